/*
 * Wraps one libcurl easy handle, with static callbacks that find their object through the pointer
 * registered in Configure. The expected order is GlobalInit, construction, Configure, any optional
 * settings, then Perform; status, length and error text are read afterwards. Body bytes go to the
 * sink and byte counts to the progress function, and either can stop the transfer. Since libcurl
 * holds pointers to the object and its error buffer, it must stay in place while in use.
 */
#include "engine/web/CurlEasy.h"

#include <cstdlib>
#include <exception>
#include <mutex>

namespace engine::web {
namespace {

// Loopback addresses never go through a proxy (a proxy set in the environment would otherwise swallow
// requests to local servers); whatever the environment excludes stays excluded.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    // The first non-empty variable wins, lower case before upper. A value of "intranet" is
    // appended after the loopback names.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string v = value;
            // libcurl treats the asterisk as "every host" only when it is the whole list, so it is
            // returned alone instead of appended.
            if (v == "*") {
                return v;
            }
            list += ",";
            list += v;
            break;
        }
    }
    return list;
}

} // namespace

bool CurlEasy::GlobalInit(std::string& error) {
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    // The result is static too, so later callers get the same failure reported without a second
    // attempt.
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK) {
        error = std::string("libcurl could not start: ") + curl_easy_strerror(result);
        return false;
    }
    return true;
}

CurlEasy::CurlEasy() {
    // This may yield null; Configure turns that into an error, so it has to succeed before Perform
    // is called.
    curl_ = curl_easy_init();
}

CurlEasy::~CurlEasy() {
    if (curl_) {
        curl_easy_cleanup(curl_);
    }
}

bool CurlEasy::Configure(const std::string& url, std::string& error) {
    if (!curl_) {
        error = "libcurl could not make a transfer";
        return false;
    }
    bool good = true;
    // Remembers a refusal while the remaining options are still tried. curl_easy_setopt is
    // variadic and reads numbers as long, hence the L suffixes and the cast in the calls below.
    auto set = [&](CURLoption option, auto value) {
        if (curl_easy_setopt(curl_, option, value) != CURLE_OK) {
            good = false;
        }
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 10L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_ERRORBUFFER, errorBuffer_);
    set(CURLOPT_WRITEFUNCTION, &CurlEasy::OnWrite);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_HEADERFUNCTION, &CurlEasy::OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    set(CURLOPT_XFERINFOFUNCTION, &CurlEasy::OnProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    set(CURLOPT_NOPROGRESS, 0L);
    if (!good) {
        error = "libcurl refused the transfer's security settings";
        return false;
    }
    std::string noProxy = NoProxyList();
    curl_easy_setopt(curl_, CURLOPT_NOPROXY, noProxy.c_str()); // libcurl keeps its own copy
    curl_easy_setopt(curl_, CURLOPT_USERAGENT, "vkta");
    return true;
}

void CurlEasy::SetTimeouts(long totalMs, long connectMs) {
    // The total limit covers the whole transfer including the body, so a large download needs a
    // generous value or 0. The connect limit covers only the connection phase.
    if (totalMs > 0) {
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, totalMs);
    }
    if (connectMs > 0) {
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    }
}

void CurlEasy::DisableProxy() {
    curl_easy_setopt(curl_, CURLOPT_PROXY, "");
}

CURLcode CurlEasy::Perform() {
    // Clears what an earlier run left, so ErrorText and StatusLine describe this one. The call
    // blocks, and the callbacks run inside it.
    errorBuffer_[0] = '\0';
    statusLine_.clear();
    callbackError_.clear();
    return curl_easy_perform(curl_);
}

long CurlEasy::Status() const {
    long status = 0;
    if (curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) {
        return 0;
    }
    return status;
}

int64_t CurlEasy::ContentLength() const {
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0) {
        return -1;
    }
    return static_cast<int64_t>(length);
}

std::string CurlEasy::ErrorText(CURLcode rc) const {
    // A callback that threw comes first, because libcurl's code would only say that writing failed
    // or the transfer was aborted. Next comes a stop requested by the progress function, then
    // libcurl's detailed message, and last the generic text for the code.
    if (!callbackError_.empty()) {
        return callbackError_;
    }
    if (rc == CURLE_ABORTED_BY_CALLBACK) {
        return "request aborted";
    }
    if (errorBuffer_[0] != '\0') {
        return errorBuffer_;
    }
    return curl_easy_strerror(rc);
}

std::size_t CurlEasy::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto* easy = static_cast<CurlEasy*>(self);
    std::size_t bytes = size * count;
    // Exceptions must not travel through libcurl's C code, so they are kept as text. Returning
    // fewer bytes than received makes libcurl end the transfer with a write error. Without a sink
    // the body is discarded.
    try {
        if (easy->sink_ && !easy->sink_(data, bytes)) {
            return 0;
        }
        return bytes;
    } catch (const std::exception& e) {
        easy->callbackError_ = std::string("reply handling failed: ") + e.what();
    } catch (...) {
        easy->callbackError_ = "reply handling failed";
    }
    return 0;
}

std::size_t CurlEasy::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* easy = static_cast<CurlEasy*>(self);
    std::size_t bytes = size * count;
    try {
        // libcurl passes header lines one at a time and without a terminating zero, so the length
        // is checked first. Each response starts with such a line: "HTTP/2 200 " followed by CR LF
        // is stored as "HTTP/2 200".
        if (bytes >= 5 && std::string_view(data, 5) == "HTTP/") {
            std::string line(data, bytes);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
                line.pop_back();
            }
            easy->statusLine_ = std::move(line); // after redirects, the last one is the final reply's
        }
    } catch (...) {
        return 0;
    }
    return bytes;
}

int CurlEasy::OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                         curl_off_t ulNow) {
    auto* easy = static_cast<CurlEasy*>(self);
    try {
        // libcurl gives totals before current counts, while Progress takes the current count
        // first, so the pairs are swapped. A total is 0 while unknown. Returning non-zero aborts
        // the transfer with CURLE_ABORTED_BY_CALLBACK.
        if (easy->progress_ && !easy->progress_(dlNow, dlTotal, ulNow, ulTotal)) {
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        easy->callbackError_ = std::string("progress handling failed: ") + e.what();
    } catch (...) {
        easy->callbackError_ = "progress handling failed";
    }
    return 1;
}

} // namespace engine::web
