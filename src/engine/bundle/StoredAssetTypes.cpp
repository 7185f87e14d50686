/*
 * Keeps stored asset types by name in one process-wide table, with a mutex held for each access.
 */
#include "engine/bundle/StoredAssetTypes.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<StoredAssetTypes::Type>> types;
};

Registry& R() {
    static Registry r;
    return r;
}

} // namespace

void StoredAssetTypes::Register(const std::string& name, Type type) {
    std::lock_guard<std::mutex> lock(R().mutex);
    // Registering a name again frees the old Type, so pointers from an earlier Find of it no
    // longer hold.
    R().types[name] = std::make_shared<Type>(std::move(type));
}

const StoredAssetTypes::Type* StoredAssetTypes::Find(const std::string& name) {
    std::lock_guard<std::mutex> lock(R().mutex);
    auto it = R().types.find(name);
    return it == R().types.end() ? nullptr : it->second.get();
}

} // namespace engine
