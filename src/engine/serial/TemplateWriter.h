#pragma once
// Saves trees of scene objects in the template form:
//
//   {"id": 1, "name": "Unit", "tag": "Untagged", "layer": 0, "active": true,
//    "transform": {"id": 2, "type": "Transform", "fields": {...}},
//    "components": [{"id": 3, "type": "Mover", "enabled": true, "fields": {...}}],
//    "children": [...]}
//
// Local ids are numbered depth first from 1, so saving the same objects gives the same bytes.
// Embedded assets are numbered in the order they are written, and one that several fields hold
// is embedded once (see AssetResolver::SaveInline).
// Components of unregistered types are left out with a warning.
#include <unordered_map>
#include <vector>

#include "engine/core/SceneObject.h"
#include "nlohmann/json.hpp"

namespace engine {

class TemplateWriter {
public:
    using Json = nlohmann::ordered_json;

    // References to objects outside the saved trees are stored as none (with a warning), unless
    // `keepOutside` is set: then they go to outside() and are stored as {"outside": index}, which
    // only a reader given the same list understands (used when cloning a live object).
    explicit TemplateWriter(bool keepOutside = false) : keepOutside_(keepOutside) {}

    Json SaveObject(const SceneObject& root);
    // Several roots sharing one id space (a scene).
    Json SaveObjects(const std::vector<const SceneObject*>& roots);

    const std::vector<Ref<Object>>& outside() const { return outside_; }
    // With keepOutside, the assets the saved fields hold, by pointer.
    const std::vector<std::shared_ptr<Object>>& keptAssets() const { return keptAssets_; }

private:
    void Number(const SceneObject& o);
    Json Write(const SceneObject& o);
    Json RefTo(const Object& o);

    bool keepOutside_;
    int64_t nextId_ = 1;
    std::unordered_map<const Object*, int64_t> ids_;
    std::unordered_map<const Object*, size_t> outsideIndex_;
    std::vector<Ref<Object>> outside_;
    std::vector<std::shared_ptr<Object>> keptAssets_;
};

} // namespace engine
