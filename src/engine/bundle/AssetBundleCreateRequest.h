#pragma once
// A bundle being read (and opened) on the bundle worker thread. Once isDone() holds, assetBundle()
// on the main thread gives the bundle, or null when reading or opening failed (error() says why).
#include <memory>
#include <string>

#include "engine/core/AsyncOperation.h"

namespace engine {

class AssetBundle;
class BundleArchive;

class AssetBundleCreateRequest : public AsyncOperation {
public:
    explicit AssetBundleCreateRequest(std::string source) : source_(std::move(source)) {}

    // Main thread. Made (and registered) on first call after the request is done.
    std::shared_ptr<AssetBundle> assetBundle();
    const std::string& error() const { return isDone() ? error_ : empty_; }
    const std::string& source() const { return source_; }

    // Worker side: the outcome, published by MarkDone.
    void Finish(std::shared_ptr<BundleArchive> archive, std::string error);

private:
    std::string source_;
    std::shared_ptr<BundleArchive> archive_;
    std::shared_ptr<AssetBundle> bundle_;
    std::string error_;
    std::string empty_;
    bool made_ = false;
};

} // namespace engine
