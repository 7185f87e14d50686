#pragma once
// An object template: the stored form of one tree of scene objects (see TemplateWriter.h for the
// layout). It is an asset, so bundles can carry templates; copies are made with Instantiate
// (Instantiate.h). The stored form is immutable once parsed and shared between copies of the asset.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/core/SceneObject.h"
#include "nlohmann/json.hpp"

namespace engine {

class ObjectTemplate : public Asset {
public:
    using Json = nlohmann::ordered_json;

    // Use the factories: they check the structure so that instantiating cannot fail half-way.
    ObjectTemplate(std::string name, std::shared_ptr<const Json> root);
    std::string typeName() const override { return "ObjectTemplate"; }

    // Throw SerialError with the template's name and what is wrong (malformed JSON, a list where
    // an object belongs, ...).
    static std::shared_ptr<ObjectTemplate> Parse(std::string_view text, std::string name = "template");
    static std::shared_ptr<ObjectTemplate> FromJson(Json root, std::string name = "template");
    static std::shared_ptr<ObjectTemplate> LoadFile(const std::string& path);
    // The stored form of a live tree; the template is named after the root object.
    static std::shared_ptr<ObjectTemplate> FromObject(const SceneObject& root);

    const Json& json() const { return *root_; }
    // Shared with the template, so a copy in progress keeps the stored form alive.
    std::shared_ptr<const Json> sharedJson() const { return root_; }
    // Two-space indented, keys in stored order, trailing newline: the same tree gives the same bytes.
    std::string ToText() const;
    // Written to a temporary name and renamed into place. False (with an error logged) on failure.
    bool SaveFile(const std::string& path) const;

    // Formats JSON the way templates and scenes are written.
    static std::string Format(const Json& j);

private:
    std::shared_ptr<const Json> root_;
};

} // namespace engine
