// Object templates come from bundles and from map authoring: any text must be rejected cleanly or
// instantiate into a tree, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/serial/SerialError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    engine::Engine engine;
    engine.settings().isPlaying = true;
    try {
        auto t = engine::ObjectTemplate::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
        if (t) {
            engine::Instantiate(*t);
            engine.Step(1.0f / 60.0f);
            auto roots = engine.RootObjects();
            if (!roots.empty()) {
                (void)engine::ObjectTemplate::FromObject(*roots.front())->ToText();
            }
        }
    } catch (const engine::SerialError&) {
    } catch (const std::exception&) {
    }
    return 0;
}
