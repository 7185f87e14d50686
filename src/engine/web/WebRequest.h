#pragma once
// A web request running on a background thread, polled from the main thread (or awaited by a
// frame-stepped task) through isDone(). Its results are readable once isDone() holds. Releasing the
// last handle before it finishes is safe: the transfer is abandoned at its next progress check.
// Addresses are handled as by Http ("file://" and "jar:file://" reads included).
#include "engine/web/HttpResult.h"
#include "engine/web/WaitableOperation.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace engine::web {

class WebRequest : public WaitableOperation {
    struct Key {
        explicit Key() = default;
    };

public:
    static std::shared_ptr<WebRequest> Get(const std::string& url, long timeoutMs = 0);
    static std::shared_ptr<WebRequest> GetBytes(const std::string& url, long timeoutMs = 0);
    static std::shared_ptr<WebRequest> PostText(const std::string& url, const std::string& body,
                                                const std::string& contentType, long timeoutMs = 0);
    static std::shared_ptr<WebRequest> PostForm(const std::string& url, std::vector<FormField> fields,
                                                std::vector<FormFile> files, long timeoutMs = 0);
    static std::shared_ptr<WebRequest> Send(HttpRequest request);

    WebRequest(Key, std::string url) : url_(std::move(url)) {}
    ~WebRequest() override;

    const std::string& url() const { return url_; }
    // Stops the transfer; the request then finishes with an error.
    void Abort() { abort_.store(true, std::memory_order_relaxed); }

    // Readable once done; before that they read as empty / 0 / false.
    bool ok() const { return isDone() && result_.ok; }
    long status() const { return isDone() ? result_.status : 0; }
    const std::string& error() const { return isDone() ? result_.error : empty_; }
    const std::string& text() const { return isDone() ? result_.body : empty_; }
    const std::string& bytes() const { return text(); }
    // Share of the request body sent so far (progress() is the reply's share received).
    float uploadProgress() const { return isDone() ? 1.0f : upload_.load(std::memory_order_relaxed); }

private:
    void Finish(HttpResult result);

    std::string url_;
    HttpResult result_;
    std::string empty_;
    std::atomic<bool> abort_{false};
    std::atomic<float> upload_{0.0f};
};

} // namespace engine::web
