/*
 * Routes a request by the scheme of its address: http and https go to libcurl through CurlEasy,
 * file to LocalFile, jar to PackageReader, and anything else comes back as an error. Get, PostText
 * and PostForm only fill in an HttpRequest and pass it to Perform. No state is kept between calls
 * here; each libcurl request uses a CurlEasy of its own and blocks the calling thread until it is
 * over.
 */
#include "engine/web/Http.h"

#include "engine/web/CurlEasy.h"
#include "engine/web/LocalFile.h"
#include "engine/web/PackageReader.h"

#include <exception>
#include <memory>

namespace engine::web {
namespace {

HttpResult Failure(std::string error, long status = 0) {
    HttpResult result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

// Takes over the buffers, so a large file is not copied. The status stays 0, as no HTTP reply is
// involved.
HttpResult FromLocalRead(bool ok, std::string&& bytes, std::string&& error) {
    HttpResult result;
    result.ok = ok;
    if (ok) {
        result.body = std::move(bytes);
    } else {
        result.error = std::move(error);
    }
    return result;
}

// Together with MimeDeleter this frees the header list and the form on the early returns of
// PerformCurl too.
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

// Stops at the first piece libcurl refuses; parts already added belong to mime and are freed with
// it. Values are passed with their size, so zero bytes inside them do not cut them short.
bool AddFormParts(curl_mime* mime, const HttpRequest& request) {
    for (const FormField& field : request.fields) {
        curl_mimepart* part = curl_mime_addpart(mime);
        if (!part || curl_mime_name(part, field.name.c_str()) != CURLE_OK ||
            curl_mime_data(part, field.value.data(), field.value.size()) != CURLE_OK) {
            return false;
        }
    }
    for (const FormFile& file : request.files) {
        curl_mimepart* part = curl_mime_addpart(mime);
        if (!part || curl_mime_name(part, file.field.c_str()) != CURLE_OK ||
            curl_mime_filename(part, file.fileName.c_str()) != CURLE_OK ||
            curl_mime_data(part, file.bytes.data(), file.bytes.size()) != CURLE_OK) {
            return false;
        }
        // Either branch yields a temporary string, and binding it to the reference keeps it alive
        // for the call below.
        const std::string& type =
            file.contentType.empty() ? std::string("application/octet-stream") : file.contentType;
        if (curl_mime_type(part, type.c_str()) != CURLE_OK) {
            return false;
        }
    }
    return true;
}

// The header list and the form are declared after easy, so they outlive the transfer and are freed
// before the handle.
HttpResult PerformCurl(const HttpRequest& request, const Http::ProgressHook& hook) {
    std::string error;
    if (!CurlEasy::GlobalInit(error)) {
        return Failure(error);
    }
    CurlEasy easy;
    if (!easy.Configure(request.url, error)) {
        return Failure(error);
    }
    // One value limits both the connecting and the whole request, so a slow connection may use up
    // all of the time.
    easy.SetTimeouts(request.timeoutMs, request.timeoutMs);
    CURL* curl = easy.handle();
    if (!request.caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
    }

    HttpResult result;
    bool tooLarge = false;
    easy.SetSink([&](const char* data, std::size_t size) {
        // Tested before appending, so the body never grows past the limit. With a limit of 10 and
        // 8 bytes held, a piece of 2 is taken and a piece of 3 stops the transfer.
        if (result.body.size() + size > request.maxBodyBytes) {
            tooLarge = true;
            return false;
        }
        result.body.append(data, size);
        return true;
    });
    if (hook) {
        easy.SetProgress([&hook](int64_t dlNow, int64_t dlTotal, int64_t ulNow, int64_t ulTotal) {
            return hook(dlNow, dlTotal, ulNow, ulTotal);
        });
    }

    // A server that never answers "100 Continue" would otherwise stall every larger post for a second.
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Expect:"));
    if (!headers) {
        return Failure("out of memory");
    }
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    std::string contentTypeHeader;
    switch (request.method) {
    case HttpMethod::Get:
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        break;
    case HttpMethod::PostText:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // Without an explicit size libcurl would measure the body as a C string and stop at its
        // first zero byte.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // libcurl keeps this pointer and does not copy the body; request stays valid because
        // Perform blocks.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        if (!request.contentType.empty()) {
            contentTypeHeader = "Content-Type: " + request.contentType;
            // Appending to a list that is not empty returns the same head, so headers stays valid.
            // A null return means failure and leaves the list as it was.
            if (!curl_slist_append(headers.get(), contentTypeHeader.c_str())) {
                return Failure("out of memory");
            }
        }
        break;
    case HttpMethod::PostForm:
        mime.reset(curl_mime_init(curl));
        if (!mime || !AddFormParts(mime.get(), request)) {
            return Failure("the form could not be built");
        }
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
        break;
    }
    // The "Expect:" entry has no value, which makes libcurl leave that header out. The list is not
    // copied and must live until Perform returns.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

    CURLcode rc = easy.Perform();
    result.status = easy.Status();
    // The sink's refusal also shows as an error in rc, so this test comes first to give the real
    // cause.
    if (tooLarge) {
        result.body.clear();
        result.error = "reply larger than " + std::to_string(request.maxBodyBytes) + " bytes";
        return result;
    }
    // Bytes received before the failure stay in body, so callers must look at ok before using it.
    if (rc != CURLE_OK) {
        result.error = easy.ErrorText(rc);
        return result;
    }
    if (result.status >= 400) {
        result.error =
            easy.StatusLine().empty() ? "HTTP error " + std::to_string(result.status) : easy.StatusLine();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

std::string Http::SchemeOf(const std::string& url) {
    std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return {};
    }
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // Digits and signs count only after the first character, so "9a:b" has no scheme.
        if (!letter && !(i > 0 && other)) {
            return {};
        }
        scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return scheme;
}

// Exceptions that reach this level become failed results, so callers check ok alone. The hook is
// not used for local addresses.
HttpResult Http::Perform(const HttpRequest& request, const ProgressHook& hook) {
    try {
        std::string scheme = SchemeOf(request.url);
        if (scheme == "http" || scheme == "https") {
            return PerformCurl(request, hook);
        }
        if (scheme == "file" || scheme == "jar") {
            if (request.method != HttpMethod::Get) {
                return Failure("local addresses can only be read, not posted to");
            }
            std::string bytes, error;
            bool ok = scheme == "file" ? LocalFile::Read(request.url, bytes, error)
                                       : PackageReader::ReadAll(request.url, bytes, error);
            return FromLocalRead(ok, std::move(bytes), std::move(error));
        }
        if (scheme.empty()) {
            return Failure("not a web address (no scheme)");
        }
        return Failure("unsupported protocol \"" + scheme + "\" (only http and https)");
    } catch (const std::exception& e) {
        return Failure(std::string("request failed: ") + e.what());
    } catch (...) {
        return Failure("request failed");
    }
}

// The helpers leave the reply limit at HttpRequest's default of 512 MiB; another limit, a caFile
// or a progress hook needs a direct call of Perform.
HttpResult Http::Get(const std::string& url, long timeoutMs) {
    HttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    return Perform(request);
}

HttpResult Http::GetBytes(const std::string& url, long timeoutMs) {
    return Get(url, timeoutMs);
}

HttpResult Http::PostText(const std::string& url, const std::string& body, const std::string& contentType,
                          long timeoutMs) {
    HttpRequest request;
    request.method = HttpMethod::PostText;
    request.url = url;
    request.body = body;
    request.contentType = contentType;
    request.timeoutMs = timeoutMs;
    return Perform(request);
}

HttpResult Http::PostForm(const std::string& url, std::vector<FormField> fields, std::vector<FormFile> files,
                          long timeoutMs) {
    HttpRequest request;
    request.method = HttpMethod::PostForm;
    request.url = url;
    // Moved on, so a caller that passes temporaries does not pay for a copy of the file bytes.
    request.fields = std::move(fields);
    request.files = std::move(files);
    request.timeoutMs = timeoutMs;
    return Perform(request);
}

} // namespace engine::web
