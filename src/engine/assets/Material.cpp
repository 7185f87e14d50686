/*
 * Stores a material's values in three maps keyed by name, one each for texture slots, vectors and
 * floats, beside a shader pointer and a keyword list. Setters write to one map and raise version_,
 * creating the entry if it is absent; getters look the name up without inserting, so reading never
 * changes what HasProperty reports. Colours pass through the vector calls and are converted on the
 * way in and out. Shader and texture objects are held by shared pointer, so copying a material
 * copies the pointers and not the objects behind them.
 */
#include "engine/assets/Material.h"

#include <algorithm>

#include "engine/assets/Shader.h"
#include "engine/assets/Texture.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {}

// version_ is left out of the list, so a copy starts counting at 0 whatever the source had
// reached.
Material::Material(const Material& other)
    : Asset(other), shader_(other.shader_), renderQueue_(other.renderQueue_), textures_(other.textures_),
      vectors_(other.vectors_), floats_(other.floats_), keywords_(other.keywords_) {}

Material::~Material() = default;

std::string Material::shaderName() const {
    return shader_ ? shader_->name() : std::string();
}

// Resolved at each call, so while the stored value is kQueueFromShader a newly set shader changes
// the result at once.
int Material::renderQueue() const {
    if (renderQueue_ != kQueueFromShader) {
        return renderQueue_;
    }
    return shader_ ? shader_->renderQueue() : Shader::kQueueGeometry;
}

// The maps are independent: one name may hold a texture, a vector and a float together. A slot
// made by setting just an offset or scale counts too.
bool Material::HasProperty(const std::string& name) const {
    return textures_.count(name) || vectors_.count(name) || floats_.count(name);
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    // Indexing creates a missing slot with offset (0, 0) and scale (1, 1), and leaves both as they
    // were in an existing one. A null texture empties the slot but does not remove it.
    textures_[name].texture = std::move(texture);
    ++version_;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture;
}

void Material::SetTextureOffset(const std::string& name, Vec2 offset) {
    textures_[name].offset = offset;
    ++version_;
}

Vec2 Material::GetTextureOffset(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Vec2{0.0f, 0.0f} : it->second.offset;
}

void Material::SetTextureScale(const std::string& name, Vec2 scale) {
    textures_[name].scale = scale;
    ++version_;
}

Vec2 Material::GetTextureScale(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Vec2{1.0f, 1.0f} : it->second.scale;
}

std::vector<std::string> Material::GetTexturePropertyNames() const {
    std::vector<std::string> names;
    for (const auto& [name, slot] : textures_) {
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> Material::GetVectorPropertyNames() const {
    std::vector<std::string> names;
    for (const auto& [name, v] : vectors_) {
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> Material::GetFloatPropertyNames() const {
    std::vector<std::string> names;
    for (const auto& [name, v] : floats_) {
        names.push_back(name);
    }
    return names;
}

void Material::SetColor(const std::string& name, Color color) {
    SetVector(name, static_cast<Vec4>(color));
}

Color Material::GetColor(const std::string& name) const {
    return Color(GetVector(name));
}

void Material::SetVector(const std::string& name, Vec4 v) {
    vectors_[name] = v;
    ++version_;
}

Vec4 Material::GetVector(const std::string& name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? Vec4() : it->second;
}

void Material::SetFloat(const std::string& name, float v) {
    floats_[name] = v;
    ++version_;
}

float Material::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::EnableKeyword(const std::string& keyword) {
    // Keeps the list free of repeats, and the version still when nothing changes.
    if (!IsKeywordEnabled(keyword)) {
        keywords_.push_back(keyword);
        ++version_;
    }
}

void Material::DisableKeyword(const std::string& keyword) {
    auto it = std::find(keywords_.begin(), keywords_.end(), keyword);
    if (it != keywords_.end()) {
        keywords_.erase(it);
        ++version_;
    }
}

bool Material::IsKeywordEnabled(const std::string& keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::SetShaderKeywords(std::vector<std::string> keywords) {
    keywords_.clear();
    for (auto& k : keywords) {
        // The test runs against the list built so far, so the first occurrence wins: "A", "", "B",
        // "A" becomes "A", "B".
        if (!k.empty() && !IsKeywordEnabled(k)) {
            keywords_.push_back(std::move(k));
        }
    }
    ++version_;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // Copying onto itself would change no value, so the version stays too.
    if (&other == this) {
        return;
    }
    renderQueue_ = other.renderQueue_;
    // Whole maps are replaced, not merged: a value this material alone held is gone afterwards.
    textures_ = other.textures_;
    vectors_ = other.vectors_;
    floats_ = other.floats_;
    keywords_ = other.keywords_;
    ++version_;
}

} // namespace engine
