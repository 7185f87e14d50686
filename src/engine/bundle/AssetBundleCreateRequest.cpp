/*
 * Hands an opened archive from the worker to the main thread. Finish stores the archive and error
 * before MarkDone, because assetBundle may read them once isDone() holds.
 */
#include "engine/bundle/AssetBundleCreateRequest.h"

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleArchive.h"

namespace engine {

void AssetBundleCreateRequest::Finish(std::shared_ptr<BundleArchive> archive, std::string error) {
    archive_ = std::move(archive);
    error_ = std::move(error);
    MarkDone();
}

std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() {
    if (!isDone()) {
        return nullptr;
    }
    // A separate flag is needed because a failed open leaves bundle_ null too.
    if (!made_) {
        made_ = true;
        bundle_ = AssetBundle::FromArchive(std::move(archive_), source_);
    }
    return bundle_ && !bundle_->isUnloaded() ? bundle_ : nullptr;
}

} // namespace engine
