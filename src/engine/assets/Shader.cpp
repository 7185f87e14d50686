/*
 * Holds the process-wide shader registry, property ids, keywords and global properties in one
 * ShaderState, reached through State(). The first call to State() also hooks ResetAll into the
 * engine reset. Each setter of a keyword or property raises globalsChanged, even when the value
 * stays the same, so an unchanged count proves that nothing was set, while a changed one does not
 * prove a difference. Registering shaders and handing out property ids leave the count alone.
 */
#include "engine/assets/Shader.h"

#include <mutex>

#include "engine/assets/Texture.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {
// Outlives resets, so a value seen before one never matches after it.
uint64_t globalsChanged = 0;
} // namespace
namespace {
// Each property type has its own map, so one name can hold a float, a colour, a vector and a
// texture at once. The ordered set is what gives GlobalKeywords() its name order.
struct ShaderState {
    std::map<std::string, std::shared_ptr<Shader>> shaders;
    std::map<std::string, int> propertyIds;
    std::set<std::string> keywords;
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, Vec4> vectors;
    std::map<std::string, std::shared_ptr<Texture>> textures;
};

ShaderState& State() {
    static ShaderState state;
    static std::once_flag hook;
    std::call_once(hook, [] { Engine::AddResetHook([] { Shader::ResetAll(); }); });
    return state;
}

// Shaders named for the UI and for transparent effects sort after opaque geometry.
int DefaultQueueFor(const std::string& name) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "UI/Default" passes, "Custom/UI/Default" does not.
    auto starts = [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (starts("UI/") || starts("Sprites/") || name.find("Particles") != std::string::npos ||
        name.find("Transparent") != std::string::npos || name.find("Blended") != std::string::npos) {
        return Shader::kQueueTransparent;
    }
    return Shader::kQueueGeometry;
}
} // namespace

Shader::Shader(std::string name, int renderQueue) : Asset(std::move(name)), renderQueue_(renderQueue) {}
Shader::~Shader() = default;

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    auto& shaders = State().shaders;
    auto it = shaders.find(name);
    if (it != shaders.end()) {
        return it->second;
    }
    // The queue is guessed from the name only here; a shader passed to Register keeps the queue it
    // came with.
    auto shader = std::make_shared<Shader>(name, DefaultQueueFor(name));
    shaders.emplace(name, shader);
    return shader;
}

bool Shader::IsRegistered(const std::string& name) {
    return State().shaders.count(name) != 0;
}

void Shader::Register(const std::shared_ptr<Shader>& shader) {
    if (shader && !shader->name().empty()) {
        // Code that already holds an earlier shader of this name keeps that object; only later
        // Find calls see the new one.
        State().shaders[shader->name()] = shader;
    }
}

int Shader::PropertyToID(const std::string& name) {
    auto& ids = State().propertyIds;
    auto it = ids.find(name);
    if (it != ids.end()) {
        return it->second;
    }
    // Counted before the insertion, so the first name gets 1 and the third new name gets 3, and 0
    // is never handed out. Entries are not removed singly, which keeps ids unique; ResetAll
    // restarts the numbering, so a cached id is good only until then.
    const int id = static_cast<int>(ids.size()) + 1;
    ids.emplace(name, id);
    return id;
}

void Shader::EnableKeyword(const std::string& keyword) {
    ++globalsChanged;
    State().keywords.insert(keyword);
}
void Shader::DisableKeyword(const std::string& keyword) {
    ++globalsChanged;
    State().keywords.erase(keyword);
}
bool Shader::IsKeywordEnabled(const std::string& keyword) {
    return State().keywords.count(keyword) != 0;
}

std::vector<std::string> Shader::GlobalKeywords() {
    return {State().keywords.begin(), State().keywords.end()};
}

bool Shader::TryGetGlobalVector(const std::string& name, Vec4& out) {
    // A colour hides a vector of the same name, even one set later: after SetGlobalColor("_Tint",
    // c) and SetGlobalVector("_Tint", v) this yields c, while GetGlobalVector("_Tint") yields v.
    if (auto c = State().colors.find(name); c != State().colors.end()) {
        out = Vec4(c->second.r, c->second.g, c->second.b, c->second.a);
        return true;
    }
    if (auto v = State().vectors.find(name); v != State().vectors.end()) {
        out = v->second;
        return true;
    }
    return false;
}

bool Shader::TryGetGlobalFloat(const std::string& name, float& out) {
    auto it = State().floats.find(name);
    if (it == State().floats.end()) {
        return false;
    }
    out = it->second;
    return true;
}

void Shader::SetGlobalFloat(const std::string& name, float value) {
    ++globalsChanged;
    State().floats[name] = value;
}
float Shader::GetGlobalFloat(const std::string& name) {
    auto it = State().floats.find(name);
    // An unset name reads as 0, the same as a stored 0; TryGetGlobalFloat tells them apart.
    return it == State().floats.end() ? 0.0f : it->second;
}
void Shader::SetGlobalColor(const std::string& name, Color value) {
    ++globalsChanged;
    State().colors[name] = value;
}
Color Shader::GetGlobalColor(const std::string& name) {
    auto it = State().colors.find(name);
    return it == State().colors.end() ? Color() : it->second;
}
void Shader::SetGlobalVector(const std::string& name, Vec4 value) {
    ++globalsChanged;
    State().vectors[name] = value;
}
Vec4 Shader::GetGlobalVector(const std::string& name) {
    auto it = State().vectors.find(name);
    return it == State().vectors.end() ? Vec4() : it->second;
}
void Shader::SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    ++globalsChanged;
    // The map shares ownership, so the texture stays alive until the name is set again or ResetAll
    // runs.
    State().textures[name] = std::move(texture);
}
std::shared_ptr<Texture> Shader::GetGlobalTexture(const std::string& name) {
    auto it = State().textures.find(name);
    return it == State().textures.end() ? nullptr : it->second;
}

void Shader::ResetAll() {
    // Swap out first: freeing a texture must not find the state half cleared.
    ShaderState old;
    std::swap(old, State());
    // The old content is freed after this line, when the function returns, so destructors already
    // see the empty state and the new count.
    ++globalsChanged;
}

uint64_t Shader::globalVersion() {
    return globalsChanged;
}

} // namespace engine
