#pragma once
// A shader plus named property values and keywords. Properties live by name; reading one the
// material does not have gives the zero value (null texture, offset (0, 0), scale (1, 1)). Integers
// share the float storage and colours the vector storage, as the shaders see only floats and
// 4-vectors. A copy is a new material (new instance
// id) with the same shader, values, keywords and render queue, and changes to either never reach
// the other.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec4.h"

namespace engine {

class Shader;
class Texture;

class Material : public Asset {
public:
    // Render queue that means "the shader's own".
    static constexpr int kQueueFromShader = -1;

    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    ~Material() override;
    std::string typeName() const override { return "Material"; }
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }
    // The shader's name, or "" without one.
    std::string shaderName() const;

    // The set value, else the shader's queue, else geometry.
    int renderQueue() const;
    void setRenderQueue(int queue) { renderQueue_ = queue; }
    int rawRenderQueue() const { return renderQueue_; }

    // True when the material holds a value of that name, of any kind.
    bool HasProperty(const std::string& name) const;

    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    void SetTextureOffset(const std::string& name, Vec2 offset);
    Vec2 GetTextureOffset(const std::string& name) const;
    void SetTextureScale(const std::string& name, Vec2 scale);
    Vec2 GetTextureScale(const std::string& name) const;
    // Names of texture slots set on this material, in name order.
    std::vector<std::string> GetTexturePropertyNames() const;
    // Names of vector (and colour) and float (and integer) values set on this material, in name order.
    std::vector<std::string> GetVectorPropertyNames() const;
    std::vector<std::string> GetFloatPropertyNames() const;

    void SetColor(const std::string& name, Color color);
    Color GetColor(const std::string& name) const;
    void SetVector(const std::string& name, Vec4 v);
    Vec4 GetVector(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    void SetInt(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
    // Truncates toward zero.
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }

    // The "_MainTex" and "_Color" slots.
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void setMainTextureOffset(Vec2 v) { SetTextureOffset("_MainTex", v); }
    Vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void setMainTextureScale(Vec2 v) { SetTextureScale("_MainTex", v); }
    Color color() const { return GetColor("_Color"); }
    void setColor(Color c) { SetColor("_Color", c); }

    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(const std::string& keyword) const;
    // Enabled keywords in the order they were first enabled.
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }
    void SetShaderKeywords(std::vector<std::string> keywords);

    // Values, keywords and queue of `other` (the shader stays).
    void CopyPropertiesFromMaterial(const Material& other);

    // Counts every change, so renderers and tests can tell a material was touched.
    uint64_t version() const { return version_; }

private:
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vec2 offset{0.0f, 0.0f};
        Vec2 scale{1.0f, 1.0f};
    };

    std::shared_ptr<Shader> shader_;
    int renderQueue_ = kQueueFromShader;
    std::map<std::string, TextureSlot> textures_;
    std::map<std::string, Vec4> vectors_;
    std::map<std::string, float> floats_;
    std::vector<std::string> keywords_;
    uint64_t version_ = 0;
};

} // namespace engine
