/*
 * Reads, writes and queries a JSON list of bundles with their hashes and dependencies. Parse
 * rejects the whole text at the first malformed entry, otherwise SetEntries takes the list and
 * builds the name index behind the lookups. FillAllDependencies works on a plain entry list and
 * computes the indirect dependencies, which Write stores and the queries return without working
 * them out again.
 */
#include "engine/bundle/AssetBundleManifest.h"

#include <algorithm>

#include "engine/bundle/BundleFormat.h"
#include "nlohmann/json.hpp"

namespace engine {
namespace {

// Returned by reference for unknown names, so it has to outlive the call.
const std::vector<std::string> kNone;

bool TextList(const nlohmann::json& j, const char* key, std::vector<std::string>& out) {
    auto it = j.find(key);
    // A missing key counts as an empty list; only a value of the wrong type fails.
    if (it == j.end()) {
        return true;
    }
    if (!it->is_array()) {
        return false;
    }
    for (const auto& s : *it) {
        if (!s.is_string()) {
            return false;
        }
        out.push_back(s.get<std::string>());
    }
    return true;
}

} // namespace

AssetBundleManifest::AssetBundleManifest() : Asset(BundleFormat::kManifestAsset) {}
AssetBundleManifest::~AssetBundleManifest() = default;

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(std::string_view json, std::string& error) {
    using Json = nlohmann::json;
    // With exceptions turned off, bad JSON gives a discarded value. That isn't an object, so it
    // ends in the error below.
    Json j = Json::parse(json, nullptr, false);
    auto list = j.is_object() ? j.find("bundles") : j.end();
    if (j.is_discarded() || !j.is_object() || list == j.end() || !list->is_array()) {
        error = "malformed manifest";
        return nullptr;
    }
    std::vector<Entry> entries;
    for (const Json& b : *list) {
        Entry e;
        auto name = b.is_object() ? b.find("name") : b.end();
        if (!b.is_object() || name == b.end() || !name->is_string() || name->get<std::string>().empty()) {
            error = "malformed manifest entry";
            return nullptr;
        }
        e.name = name->get<std::string>();
        // A variant that isn't a string fails the parse, while a missing or non-string hash just
        // leaves the default one.
        if (auto v = b.find("variant"); v != b.end()) {
            if (!v->is_string()) {
                error = "malformed manifest entry " + e.name;
                return nullptr;
            }
            e.variant = v->get<std::string>();
        }
        if (auto h = b.find("hash"); h != b.end() && h->is_string()) {
            e.hash = Hash128::Parse(h->get<std::string>());
        }
        if (!TextList(b, "dependencies", e.dependencies) ||
            !TextList(b, "allDependencies", e.allDependencies)) {
            error = "malformed manifest entry " + e.name;
            return nullptr;
        }
        entries.push_back(std::move(e));
    }
    auto m = std::make_shared<AssetBundleManifest>();
    m->SetEntries(std::move(entries));
    return m;
}

std::string AssetBundleManifest::Write(const std::vector<Entry>& entries) {
    // The ordered type keeps keys as inserted, so equal entries give the same text.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Entry& e : entries) {
        list.push_back({{"name", e.name},
                        {"variant", e.variant},
                        {"hash", e.hash.ToString()},
                        {"dependencies", e.dependencies},
                        {"allDependencies", e.allDependencies}});
    }
    nlohmann::ordered_json root;
    root["bundles"] = std::move(list);
    return root.dump(2) + "\n";
}

void AssetBundleManifest::SetEntries(std::vector<Entry> entries) {
    entries_ = std::move(entries);
    // The index stores positions in entries_, so everything derived is rebuilt whenever the
    // entries change.
    all_.clear();
    withVariant_.clear();
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!index_.emplace(entries_[i].name, i).second) {
            continue; // a name listed twice keeps its first entry
        }
        all_.push_back(entries_[i].name);
        if (!entries_[i].variant.empty()) {
            withVariant_.push_back(entries_[i].name);
        }
    }
}

bool AssetBundleManifest::FillAllDependencies(std::vector<Entry>& entries, std::string& error) {
    std::unordered_map<std::string, size_t> index;
    for (size_t i = 0; i < entries.size(); ++i) {
        index.emplace(entries[i].name, i);
    }
    // Walks depth first from each entry and lists a dependency when it is first met, leaving out
    // the entry itself. If A needs B and C, and B needs D, A gets B, D, C.
    for (Entry& e : entries) {
        std::vector<std::string> all;
        std::vector<std::string> path{e.name};
        // Explicit stack of (entry, next dependency) keeps deep chains off the call stack.
        std::vector<std::pair<size_t, size_t>> stack{{index.at(e.name), 0}};
        while (!stack.empty()) {
            auto& [at, next] = stack.back();
            const Entry& cur = entries[at];
            if (next >= cur.dependencies.size()) {
                stack.pop_back();
                // path and stack grow and shrink together, so path names the chain from the
                // starting entry to the current one.
                path.pop_back();
                continue;
            }
            // The counter advances before anything is pushed, because growing the stack can
            // invalidate the reference to it.
            const std::string& dep = cur.dependencies[next++];
            auto it = index.find(dep);
            if (it == index.end()) {
                error = "bundle \"" + cur.name + "\" depends on unknown bundle \"" + dep + "\"";
                return false;
            }
            // This test must precede the one for duplicates. In A to B to C to B, B is already
            // listed when it is met again, and the walk from A would pass over the cycle.
            if (std::find(path.begin(), path.end(), dep) != path.end()) {
                error = "dependency cycle: " + cur.name + " -> " + dep;
                return false;
            }
            if (std::find(all.begin(), all.end(), dep) != all.end()) {
                continue;
            }
            all.push_back(dep);
            path.push_back(dep);
            stack.emplace_back(it->second, 0);
        }
        // Stored entry by entry, so after a failure the earlier entries already have their new
        // lists.
        e.allDependencies = std::move(all);
    }
    return true;
}

const AssetBundleManifest::Entry* AssetBundleManifest::Find(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

const std::vector<std::string>& AssetBundleManifest::GetDirectDependencies(const std::string& name) const {
    const Entry* e = Find(name);
    // The reference points into the manifest's own entries and is good until they are replaced or
    // the manifest goes away.
    return e ? e->dependencies : kNone;
}

const std::vector<std::string>& AssetBundleManifest::GetAllDependencies(const std::string& name) const {
    const Entry* e = Find(name);
    return e ? e->allDependencies : kNone;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const std::string& name) const {
    const Entry* e = Find(name);
    // An unknown name gives the same default hash as an entry without one.
    return e ? e->hash : Hash128();
}

} // namespace engine
