// The map upload: one multipart form post per call, awaited by a task of the map component.
#include <utility>

#include "engine/core/Log.h"
#include "hexmap/HexMap.h"

namespace Ostrel {

void HexMap::Upload(const std::string& name, const std::string& content, BoolCallback callback) {
    Request(name, std::vector<uint8_t>(content.begin(), content.end()), std::move(callback));
}

void HexMap::Request(const std::string& fileName, const std::vector<uint8_t>& bytes, BoolCallback callback) {
    engine::web::FormFile file;
    file.field = "file";
    // The name reaches the wire only through the form encoder, which escapes quotes and line breaks.
    file.fileName = fileName;
    file.contentType = "text/plain";
    file.bytes.assign(bytes.begin(), bytes.end());
    std::vector<engine::web::FormFile> files;
    files.push_back(std::move(file));
    auto request = engine::web::WebRequest::PostForm(url, {}, std::move(files));
    StartTask(PostData(std::move(request), std::move(callback)), "PostData");
}

engine::Task HexMap::PostData(std::shared_ptr<engine::web::WebRequest> request, BoolCallback callback) {
    co_await engine::WaitFor(request);
    const std::string& error = request->error();
    if (!error.empty()) {
        engine::Log::Error("error:" + error);
    }
    if (callback) {
        // Released before it runs: a script callback must not stay pinned by a finished upload.
        BoolCallback call = std::move(callback);
        callback = nullptr;
        call(error.empty());
    }
    engine::Log::Info(request->text());
}

} // namespace Ostrel
