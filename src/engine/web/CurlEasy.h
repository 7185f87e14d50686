#pragma once
// One libcurl transfer carrying the settings every request of ours shares: http and https only (also
// on redirects), certificate and host verification on, TLS 1.2 or newer, loopback never proxied.
// Private to the web folder; callers go through Http, WebRequest and FileDownloader.
#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <string>

namespace engine::web {

class CurlEasy {
public:
    // Receives body bytes; false stops the transfer.
    using Sink = std::function<bool(const char* data, std::size_t size)>;
    // Byte counts so far; false stops the transfer.
    using Progress = std::function<bool(int64_t dlNow, int64_t dlTotal, int64_t ulNow, int64_t ulTotal)>;

    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    // curl_global_init, once per process and thread-safe. False when libcurl could not start.
    static bool GlobalInit(std::string& error);

    // The shared settings. False (with the reason) when any of them is refused: the transfer must not
    // run without them.
    bool Configure(const std::string& url, std::string& error);
    // 0 or less leaves the limit off.
    void SetTimeouts(long totalMs, long connectMs);
    // Goes straight to the server whatever the environment says.
    void DisableProxy();
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    void SetProgress(Progress progress) { progress_ = std::move(progress); }

    CURL* handle() const { return curl_; }
    CURLcode Perform();

    // Status of the final response, 0 when none arrived.
    long Status() const;
    // Announced length of the body, -1 when unknown.
    int64_t ContentLength() const;
    // The final response's status line ("HTTP/1.1 404 Not Found"), empty when none arrived.
    const std::string& StatusLine() const { return statusLine_; }
    // The most precise text for a failed Perform.
    std::string ErrorText(CURLcode rc) const;

private:
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                          curl_off_t ulNow);

    CURL* curl_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    Sink sink_;
    Progress progress_;
    std::string statusLine_;
    // Why a callback stopped the transfer, when it threw.
    std::string callbackError_;
};

} // namespace engine::web
