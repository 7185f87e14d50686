// vkta: the client executable. Until the start-up pipeline is in place it runs the engine on a
// small scene for a few frames, headless, and exits.
#include <cstdio>
#include <string>
#include <vector>

#include "app/lua_app.h"
#include "common/lua_common.h"
#include "content/lua_content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "lua/EngineBindings.h"
#include "lua/Registry.h"
#include "net/lua_net.h"
#include "platform/lua_platform.h"

namespace {

class Spinner : public engine::Behaviour {
public:
    void Start() override { engine::Log::Info("vkta: scene started"); }
    void Update() override {
        transform()->Rotate(engine::Vec3(0, 90.0f * engine::Time::deltaTime(), 0));
        ++frames;
    }
    void OnDestroy() override { engine::Log::Info("vkta: " + std::to_string(frames) + " frames"); }
    int frames = 0;
};

} // namespace

// Every folder's script-visible surface, in registration order: a class's base comes before it
// (the engine's classes first). Called explicitly: a self-registering static would be dropped by
// the static-library link.
std::vector<lua::Registrar> Registrars() {
    return {lua::RegisterEngine, RegisterCommon, RegisterContent, RegisterApp, RegisterNet, RegisterPlatform};
}

int main(int argc, char** argv) {
    int frames = 10;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--frames") {
            frames = std::stoi(argv[i + 1]);
        }
    }
    engine::Engine engine;
    engine.settings().isPlaying = true;
    engine.settings().targetFrameRate = 60;
    engine::SceneObject* root = engine::SceneObject::Create("Root");
    root->AddComponent<Spinner>();
    engine.Run(engine::RunLimits{frames, -1});
    engine.Quit();
    return 0;
}
