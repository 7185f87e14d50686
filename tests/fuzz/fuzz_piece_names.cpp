// fuzz-links: vkta_terrain vkta_hexmap
// The authoring parsers of the cliff piece and mountain model names on arbitrary name lists (one
// name per line): malformed names are logged and skipped, and every entry they make stays inside
// its table: classes are cliff classes, keys are the keys of their entries, footprints are walks of
// directions and sizes match the names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "terrain/CliffConfig.h"
#include "terrain/MountainConfig.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

bool IsClass(Ostrel::CliffType c) {
    const int v = static_cast<int>(c);
    return v >= 0 && v <= 4;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    std::vector<std::string> names;
    std::string cur;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            names.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(static_cast<char>(data[i]));
        }
    }
    names.push_back(cur);

    Ostrel::CliffConfig cliffs;
    cliffs.InitAll(names);
    for (const auto& [key, e] : cliffs.transitions) {
        Check(IsClass(e.NW) && IsClass(e.NE) && IsClass(e.S) && IsClass(e.Corner_N) && IsClass(e.Corner_SE) &&
              IsClass(e.Corner_SW));
        Check(key.size() == 7 && key[3] == '-' && key == e.GetKey());
        Check(e.rotation.y == 0.0f || e.rotation.y == 120.0f || e.rotation.y == 240.0f);
    }

    Ostrel::MountainConfig mountains;
    mountains.InitAll(names);
    Check(mountains.mountains.size() % 6 == 0);
    for (size_t i = 0; i < mountains.mountains.size(); ++i) {
        const Ostrel::MountainInfo& e = mountains.mountains[i];
        Check(e.count >= 0 && e.count <= mountains.maxCount);
        Check(e.rotation.y == 60.0f * static_cast<float>(i % 6));
        Check(e.coords.Contains(Ostrel::HexCoord(0, 0)));
        const size_t v = e.name.find('v');
        Check(v != std::string::npos && static_cast<size_t>(e.coords.Count()) <= v + 1);
    }
    return 0;
}
