// Blocking requests through Http against an in-process server.
#include "engine/web/Http.h"
#include "support/TestSupport.h"
#include "web_server.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using engine::web::FormField;
using engine::web::FormFile;
using engine::web::Http;
using engine::web::HttpMethod;
using engine::web::HttpRequest;
using engine::web::HttpResult;

// Yields 1024 bytes, the values 0 to 255 in rising order four times over. Zero bytes, line ends
// and bytes above 127 all occur in it, so a body cut at a zero byte or altered as text no longer
// compares equal.
std::string BinaryPayload() {
    std::string bytes;
    for (int round = 0; round < 4; ++round) {
        for (int b = 0; b < 256; ++b) {
            bytes.push_back(static_cast<char>(b));
        }
    }
    return bytes;
}

// What the /upload handler noted from a request. hasFile tells a missing "file" part from one that
// came with empty strings, which the text fields alone could not show.
struct SeenUpload {
    std::string field, fileName, contentType, content, mode;
    bool hasFile = false;
};

// GoogleTest builds a new fixture for each test, so every test starts with its own server and an
// empty seen_. Handlers run on the server's threads while the test body runs on its own, which is
// why seen_ is written and read under mutex_.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Routes are registered before Start() below, so the server cannot be reached while some
        // of them are still absent.
        auto& s = server_.http();
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            // The escapes spell two three-byte UTF-8 characters, which keeps the expected bytes
            // independent of how the source file is encoded. The test repeats the same literal.
            res.set_content("hello, \xe4\xb8\x96\xe7\x95\x8c\nsecond line", "text/plain; charset=utf-8");
        });
        s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(BinaryPayload(), "application/octet-stream");
        });
        // The digits in the path become both the status and the body text: /status/404 answers 404
        // with "page says 404". One route thus serves every status the test asks for.
        s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("page says " + std::string(req.matches[1]), "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Type and body come back joined by "|", so one string comparison checks what was sent
            // in both places.
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        s.Post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            seen_.hasFile = req.has_file("file");
            if (seen_.hasFile) {
                auto file = req.get_file_value("file");
                seen_.field = file.name;
                seen_.fileName = file.filename;
                seen_.contentType = file.content_type;
                seen_.content = file.content;
            }
            // The server library looks up multipart parts by name through has_file, including a
            // plain field without a file name, so "mode" is read the same way as "file".
            if (req.has_file("mode")) {
                seen_.mode = req.get_file_value("mode").content;
            }
            res.set_content("stored", "text/plain");
        });
        s.Get("/redirect",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4000, 'x'), "text/plain");
        });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server_.Start());
    }

    // Returns a copy made under the lock, so the caller can compare its fields without holding the
    // mutex.
    SeenUpload Seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    webtest::TestServer server_;
    std::mutex mutex_;
    SeenUpload seen_;
};

TEST_F(HttpTest, GetsTextAndRawBytes) {
    HttpResult text = Http::Get(server_.url("/text"), 5000);
    EXPECT_TRUE(text.ok) << text.error;
    EXPECT_EQ(text.status, 200);
    EXPECT_EQ(text.body, "hello, \xe4\xb8\x96\xe7\x95\x8c\nsecond line");
    EXPECT_TRUE(text.error.empty());

    HttpResult bytes = Http::GetBytes(server_.url("/bytes"), 5000);
    EXPECT_TRUE(bytes.ok) << bytes.error;
    EXPECT_EQ(bytes.body, BinaryPayload()); // zero bytes and all 256 values survive
}

TEST_F(HttpTest, ErrorStatusFailsButKeepsStatusAndBody) {
    // An error status is a failed result but not an empty one: the number stands in status and in
    // the error text, and the server's page stays in body for the caller to show.
    for (int status : {400, 404, 500, 503}) {
        SCOPED_TRACE(status);
        HttpResult r = Http::Get(server_.url("/status/" + std::to_string(status)), 5000);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, status);
        EXPECT_NE(r.error.find(std::to_string(status)), std::string::npos) << r.error;
        EXPECT_EQ(r.body, "page says " + std::to_string(status));
    }
    // 204 is in the success range, so ok is true although the status is not 200. The body is not
    // compared, since a 204 reply carries none.
    HttpResult below = Http::Get(server_.url("/status/204"), 5000);
    EXPECT_TRUE(below.ok) << below.error;
    EXPECT_EQ(below.status, 204);
}

TEST_F(HttpTest, SilentServerTimesOut) {
    webtest::SilentListener silent;
    // The limit is 200 ms and no reply comes within it. Status 0 means that no HTTP status was
    // received, which sets this apart from a server that answered with an error.
    HttpResult r = Http::Get(silent.url("/never"), 200);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(HttpTest, RefusedConnectionIsAnError) {
    // The port is taken while the server still runs and the URL is then put together by hand, so
    // the address does not depend on what the stopped server reports.
    int port = server_.port();
    server_.Stop();
    HttpResult r = Http::Get("http://127.0.0.1:" + std::to_string(port) + "/text", 2000);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpTest, PostTextSendsBodyAndContentType) {
    HttpResult r =
        Http::PostText(server_.url("/echo"), "a=1&b=\xe4\xb8\x96", "text/plain; charset=utf-8", 5000);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "text/plain; charset=utf-8|a=1&b=\xe4\xb8\x96");

    // With an empty content type the request goes out as application/x-www-form-urlencoded, and
    // the empty body leaves nothing after the bar.
    HttpResult empty = Http::PostText(server_.url("/echo"), "", "", 5000);
    EXPECT_TRUE(empty.ok) << empty.error;
    EXPECT_EQ(empty.body, "application/x-www-form-urlencoded|");
}

TEST_F(HttpTest, PostFormCarriesFileFieldWithNameAndType) {
    // The length 13 is needed because a plain literal would end at the zero byte and leave just
    // "map". The line break followed by two hyphens resembles the start of a multipart boundary,
    // so the content must not be mistaken for the end of its part.
    std::string content = std::string("map\0data\r\n--x", 13);
    HttpResult r = Http::PostForm(server_.url("/upload"), {FormField{"mode", "replace"}},
                                  {FormFile{"file", "m1", "text/plain", content}}, 5000);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "stored");
    SeenUpload seen = Seen();
    ASSERT_TRUE(seen.hasFile);
    EXPECT_EQ(seen.field, "file");
    EXPECT_EQ(seen.fileName, "m1");
    EXPECT_EQ(seen.contentType, "text/plain");
    EXPECT_EQ(seen.content, content);
    EXPECT_EQ(seen.mode, "replace");
}

TEST_F(HttpTest, FollowsRedirectsToHttpButNeverToFiles) {
    HttpResult r = Http::Get(server_.url("/redirect"), 5000);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body.substr(0, 5), "hello");

    // A server must not make us read local files.
    HttpResult file = Http::Get(server_.url("/to-file"), 5000);
    EXPECT_FALSE(file.ok);
    EXPECT_FALSE(file.error.empty());
    EXPECT_TRUE(file.body.empty()) << file.body;
}

TEST_F(HttpTest, OversizedReplyFailsInsteadOfGrowing) {
    HttpRequest request;
    request.url = server_.url("/big");
    request.timeoutMs = 5000;
    // The reply has 4000 bytes against a limit of 1000. The result is an error that names the
    // limit, with an empty body rather than the first 1000 bytes.
    request.maxBodyBytes = 1000;
    HttpResult r = Http::Perform(request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find("larger than 1000"), std::string::npos) << r.error;
}

TEST_F(HttpTest, ProgressHookCanAbort) {
    HttpRequest request;
    request.url = server_.url("/bytes");
    // A hook that returns false ends the transfer, and the caller sees it as an ordinary failed
    // result with a fixed error text.
    HttpResult r = Http::Perform(request, [](int64_t, int64_t, int64_t, int64_t) { return false; });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "request aborted");
}

TEST(HttpScheme, OnlyHttpAndHttpsReachTheNetwork) {
    struct Case {
        const char* url;
        const char* expected; // fragment of the error
    };
    const Case cases[] = {
        {"ftp://127.0.0.1/file", "\"ftp\""},
        {"FTP://127.0.0.1/file", "\"ftp\""},
        {"gopher://127.0.0.1/", "\"gopher\""},
        {"dict://127.0.0.1/", "\"dict\""},
        {"scp://127.0.0.1/x", "\"scp\""},
        {"telnet://127.0.0.1/", "\"telnet\""},
        {"", "no scheme"},
        {"127.0.0.1/page", "no scheme"},
        {"//127.0.0.1/page", "no scheme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpResult get = Http::Get(c.url, 500);
        EXPECT_FALSE(get.ok);
        EXPECT_NE(get.error.find(c.expected), std::string::npos) << get.error;
        HttpResult post = Http::PostText(c.url, "x", "text/plain", 500);
        EXPECT_FALSE(post.ok);
        EXPECT_NE(post.error.find(c.expected), std::string::npos) << post.error;
    }
}

TEST(HttpScheme, LocalAddressesAreReadNotPosted) {
    vtest::TempDir dir;
    vtest::WriteFile(dir.file("check"), "hash\n1.2.3\n");
    // A local read succeeds with status 0, as no HTTP exchange takes place. Callers therefore have
    // to test ok and not compare status with 200.
    HttpResult read = Http::Get("file:///" + dir.file("check"));
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.body, "hash\n1.2.3\n");
    EXPECT_EQ(read.status, 0);

    HttpResult missing = Http::GetBytes("file:///" + dir.file("absent"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("not found"), std::string::npos) << missing.error;

    HttpResult post = Http::PostText("file:///" + dir.file("check"), "x", "text/plain");
    EXPECT_FALSE(post.ok);
    HttpResult form =
        Http::PostForm("file:///" + dir.file("check"), {}, {FormFile{"file", "m1", "text/plain", "x"}});
    EXPECT_FALSE(form.ok);
    // Reading the file again shows that neither refused post changed it.
    EXPECT_EQ(vtest::ReadFile(dir.file("check")), "hash\n1.2.3\n");
}

// The scheme is the part before the first colon, in lower case, so a jar address gives "jar" and
// not the inner "file". A plus sign is allowed inside. A slash before the colon, a leading digit
// or nothing before the colon gives an empty string.
TEST(HttpScheme, SchemeOfReadsOnlyValidSchemes) {
    EXPECT_EQ(Http::SchemeOf("HTTPS://x"), "https");
    EXPECT_EQ(Http::SchemeOf("jar:file:///a.apk!/assets/x"), "jar");
    EXPECT_EQ(Http::SchemeOf("svn+ssh://x"), "svn+ssh");
    EXPECT_EQ(Http::SchemeOf("/abs/path:with-colon"), "");
    EXPECT_EQ(Http::SchemeOf("1http://x"), "");
    EXPECT_EQ(Http::SchemeOf(":x"), "");
}

} // namespace
