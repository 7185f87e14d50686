/*
 * Turns an HTTP call into a pooled job whose outcome is polled or waited for. The Get and Post
 * helpers fill in an HttpRequest and pass it to Send, which posts the job and returns the handle
 * at once. While the transfer runs, its progress callback updates the shares through atomics and
 * decides whether to go on; the result is stored once, just before the request is marked done.
 */
#include "engine/web/WebRequest.h"

#include "engine/web/Http.h"
#include "engine/web/WebWorkers.h"

namespace engine::web {
namespace {

// An unknown total gives 0, and 50 of 200 gives 0.25. A full count gives 0.999 instead of 1, which
// uploadProgress() reports only once the request is done.
float Share(int64_t now, int64_t total) {
    if (total <= 0 || now <= 0) {
        return 0.0f;
    }
    return now >= total ? 0.999f : static_cast<float>(static_cast<double>(now) / static_cast<double>(total));
}

} // namespace

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Send(HttpRequest request) {
    // Copies the address out before the job takes the request by move.
    auto self = std::make_shared<WebRequest>(Key{}, request.url);
    std::weak_ptr<WebRequest> weak = self;
    // The job holds the request only weakly, so dropping the last handle abandons the transfer.
    WebWorkers::Post([weak, request = std::move(request)] {
        HttpResult result;
        // A job that waited in the queue may start after shut-down or after its last handle went,
        // so it then skips the network.
        if (WebWorkers::Stopping() || weak.expired()) {
            result.error = "request aborted";
        } else {
            result = Http::Perform(request,
                                   [&weak](int64_t dlNow, int64_t dlTotal, int64_t ulNow, int64_t ulTotal) {
                                       if (WebWorkers::Stopping()) {
                                           return false;
                                       }
                                       // The lock keeps the request alive for the rest of this
                                       // callback, even if the caller drops its handle meanwhile.
                                       std::shared_ptr<WebRequest> alive = weak.lock();
                                       if (!alive || alive->abort_.load(std::memory_order_relaxed)) {
                                           return false;
                                       }
                                       alive->SetProgress(Share(dlNow, dlTotal));
                                       alive->upload_.store(Share(ulNow, ulTotal), std::memory_order_relaxed);
                                       return true;
                                   });
        }
        if (std::shared_ptr<WebRequest> alive = weak.lock()) {
            alive->Finish(std::move(result));
        }
    });
    return self;
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, long timeoutMs) {
    HttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    return Send(std::move(request));
}

std::shared_ptr<WebRequest> WebRequest::GetBytes(const std::string& url, long timeoutMs) {
    return Get(url, timeoutMs);
}

std::shared_ptr<WebRequest> WebRequest::PostText(const std::string& url, const std::string& body,
                                                 const std::string& contentType, long timeoutMs) {
    HttpRequest request;
    request.method = HttpMethod::PostText;
    request.url = url;
    request.body = body;
    request.contentType = contentType;
    request.timeoutMs = timeoutMs;
    return Send(std::move(request));
}

std::shared_ptr<WebRequest> WebRequest::PostForm(const std::string& url, std::vector<FormField> fields,
                                                 std::vector<FormFile> files, long timeoutMs) {
    HttpRequest request;
    request.method = HttpMethod::PostForm;
    request.url = url;
    request.fields = std::move(fields);
    request.files = std::move(files);
    request.timeoutMs = timeoutMs;
    return Send(std::move(request));
}

void WebRequest::Finish(HttpResult result) {
    // Must come before the wake: readers look at result_ without a lock as soon as isDone() holds.
    result_ = std::move(result);
    FinishAndWake();
}

} // namespace engine::web
