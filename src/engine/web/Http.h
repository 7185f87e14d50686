#pragma once
// Blocking HTTP(S) requests, callable from any thread. Only http and https reach libcurl (with
// certificate and host verification, TLS 1.2 or newer, redirects to http and https only); a status of
// 400 or more is an error. GET of a "file://" address is read by LocalFile and of a
// "jar:file://...!/..." address by PackageReader; any other scheme fails.
#include "engine/web/HttpResult.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::web {

class Http {
public:
    // Byte counts so far (totals 0 when unknown); returning false aborts the request.
    using ProgressHook = std::function<bool(int64_t dlNow, int64_t dlTotal, int64_t ulNow, int64_t ulTotal)>;

    static HttpResult Get(const std::string& url, long timeoutMs = 0);
    // The same request; the body is raw bytes.
    static HttpResult GetBytes(const std::string& url, long timeoutMs = 0);
    static HttpResult PostText(const std::string& url, const std::string& body,
                               const std::string& contentType, long timeoutMs = 0);
    static HttpResult PostForm(const std::string& url, std::vector<FormField> fields,
                               std::vector<FormFile> files, long timeoutMs = 0);
    static HttpResult Perform(const HttpRequest& request, const ProgressHook& hook = {});

    // The address's scheme in lower case ("https"), empty when it has none.
    static std::string SchemeOf(const std::string& url);
};

} // namespace engine::web
