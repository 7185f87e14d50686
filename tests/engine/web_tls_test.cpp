// Certificate and host verification of https requests, against an in-process TLS server whose
// certificate the test makes.
#include "engine/web/Http.h"
#include "support/TestSupport.h"
#include "web_server.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace {

using engine::web::Http;
using engine::web::HttpRequest;
using engine::web::HttpResult;

// A self-signed certificate for the given subject alternative name, written to a PEM file too.
struct SelfSigned {
    // Both objects are owned here and freed in the destructor. Either is null when its creation
    // failed; the constructor then returns before it signs or writes anything, and valid() gives
    // false.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;

    SelfSigned(const std::string& altName, const std::string& pemPath) {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        if (!key || !cert) {
            return;
        }
        // The version field counts from zero, so 2 means X.509 v3, which extensions require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from one hour ago until one day ahead, so a small clock difference does not make a
        // fresh certificate "not yet valid".
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("vkta test"), -1, -1, 0);
        // Issuer and subject are the same name, which together with CA:TRUE below lets a client
        // use this one certificate as its trust anchor.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, altName.c_str()},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            if (ext) {
                // X509_add_ext stores a copy, so the original still has to be freed here.
                X509_add_ext(cert, ext, -1);
                X509_EXTENSION_free(ext);
            }
        }
        // The signature covers the fields set above, so it comes after the last of them; a later
        // change would invalidate it.
        X509_sign(cert, key, EVP_sha256());
        if (std::FILE* f = std::fopen(pemPath.c_str(), "w")) {
            PEM_write_X509(f, cert);
            std::fclose(f);
        }
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    bool valid() const { return key && cert; }
};

class TlsTest : public ::testing::Test {
protected:
    // Serves "/hello" over TLS with a certificate naming altName.
    void Serve(const std::string& altName) {
        cert_ = std::make_unique<SelfSigned>(altName, caFile());
        ASSERT_TRUE(cert_->valid());
        auto ssl = std::make_unique<httplib::SSLServer>(cert_->cert, cert_->key);
        ASSERT_TRUE(ssl->is_valid());
        server_ = std::make_unique<webtest::TestServer>(std::move(ssl));
        // The route goes in before Start(), because from then on a second thread serves requests
        // from the same server object.
        server_->http().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secret hello", "text/plain");
        });
        ASSERT_TRUE(server_->Start());
    }
    // Stops and joins the server thread while the certificate and the temporary directory still
    // exist.
    void TearDown() override { server_.reset(); }

    std::string caFile() const { return dir_.file("ca.pem"); }

    HttpResult Fetch(bool trusted) {
        HttpRequest request;
        request.url = server_->url("/hello", "https");
        request.timeoutMs = 5000;
        if (trusted) {
            request.caFile = caFile();
        }
        return Http::Perform(request);
    }

    vtest::TempDir dir_;
    std::unique_ptr<SelfSigned> cert_;
    std::unique_ptr<webtest::TestServer> server_;
};

TEST_F(TlsTest, UntrustedCertificateIsRefused) {
    Serve("IP:127.0.0.1");
    // No caFile is passed, so the request carries nothing that makes the self-signed certificate
    // known to the client.
    HttpResult r = Fetch(false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(r.error.empty());
}

TEST_F(TlsTest, TrustedCertificateForTheHostIsAccepted) {
    Serve("IP:127.0.0.1");
    HttpResult r = Fetch(true);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "secret hello");
}

TEST_F(TlsTest, TrustedCertificateForAnotherHostIsRefused) {
    Serve("DNS:other.invalid");
    HttpResult r = Fetch(true);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(r.error.empty());
}

} // namespace
