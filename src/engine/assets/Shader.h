#pragma once
// Shaders as named entries of one registry. Find(name) always yields the registry's shader of that
// name: a name not seen before is registered on demand, so shaders that content brings along are
// found by name without a built-in list (only an empty name finds nothing). Content that carries a
// shader object registers it first with Register, and Find returns that very object.
//
// Global shader state (keywords enabled for all shaders, global properties) lives here too. All of
// it is process-wide, used on the main thread only, and cleared when an engine shuts down.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Vec4.h"

namespace engine {

class Texture;

class Shader : public Asset {
public:
    // Render queue bands.
    static constexpr int kQueueBackground = 1000;
    static constexpr int kQueueGeometry = 2000;
    static constexpr int kQueueAlphaTest = 2450;
    static constexpr int kQueueTransparent = 3000;
    static constexpr int kQueueOverlay = 4000;

    explicit Shader(std::string name, int renderQueue = kQueueGeometry);
    ~Shader() override;
    std::string typeName() const override { return "Shader"; }

    int renderQueue() const { return renderQueue_; }
    void setRenderQueue(int queue) { renderQueue_ = queue; }
    bool isSupported() const { return true; }

    // The registry's shader of that name (made and registered when new); null for an empty name.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // True when the name is registered (Find would not have to make it).
    static bool IsRegistered(const std::string& name);
    // Puts a shader in the registry under its name, replacing an earlier one of that name.
    static void Register(const std::shared_ptr<Shader>& shader);

    // A stable number per property name, for callers that cache names.
    static int PropertyToID(const std::string& name);

    // Keywords enabled for all shaders.
    static void EnableKeyword(const std::string& keyword);
    static void DisableKeyword(const std::string& keyword);
    static bool IsKeywordEnabled(const std::string& keyword);
    // Every keyword enabled for all shaders, in name order.
    static std::vector<std::string> GlobalKeywords();

    // Global properties, read by materials that lack their own value.
    static void SetGlobalFloat(const std::string& name, float value);
    static float GetGlobalFloat(const std::string& name);
    static void SetGlobalColor(const std::string& name, Color value);
    static Color GetGlobalColor(const std::string& name);
    static void SetGlobalVector(const std::string& name, Vec4 value);
    static Vec4 GetGlobalVector(const std::string& name);
    static void SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> texture);
    static std::shared_ptr<Texture> GetGlobalTexture(const std::string& name);
    // The global value of that name when one was set (a colour or a vector; a float).
    static bool TryGetGlobalVector(const std::string& name, Vec4& out);
    static bool TryGetGlobalFloat(const std::string& name, float& out);

    // Counts every change of the global keywords and properties, so a renderer can tell nothing moved.
    static uint64_t globalVersion();

    // Empties the registry and the global state (also run by every engine's shutdown).
    static void ResetAll();

private:
    int renderQueue_;
};

} // namespace engine
