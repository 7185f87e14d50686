/*
 * Stores the outcome of a package read, bytes or error, before waking waiters.
 */
#include "engine/web/PackageRequest.h"

namespace engine::web {

std::shared_ptr<PackageRequest> PackageRequest::Make(std::string address) {
    return std::make_shared<PackageRequest>(Key{}, std::move(address));
}

void PackageRequest::Finish(bool ok, std::string bytes, std::string error) {
    if (ok) {
        bytes_ = std::move(bytes);
    } else {
        // Must not stay empty, since ok() takes an empty error for success.
        error_ = error.empty() ? std::string("read failed") : std::move(error);
    }
    FinishAndWake();
}

} // namespace engine::web
