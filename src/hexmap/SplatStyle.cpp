/*
 * Compares and hashes styles by texture name alone; normal map, tile size and offset are stored
 * but do not count.
 */
#include "hexmap/SplatStyle.h"

#include <string>

namespace Ostrel {

namespace {

// The static empty string gives the returned reference something lasting to point to.
const std::string& TextureName(const std::shared_ptr<engine::Texture2D>& t) {
    static const std::string none;
    return t ? t->name() : none;
}

// FNV-1a: stable across runs; nothing stored depends on it.
uint32_t StringHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

} // namespace

bool SplatStyle::Equals(const SplatStyle* other) const {
    return other != nullptr && TextureName(texture) == TextureName(other->texture);
}

int32_t SplatStyle::GetHashCode() const {
    // Equal names give equal hashes, as Equals requires. The subtraction is unsigned, so it wraps.
    return static_cast<int32_t>(StringHash(TextureName(texture)) - 108467154u);
}

void SplatStyle::Visit(engine::FieldVisitor& v) {
    v.Field("texture", texture);
    v.Field("normalMap", normalMap);
    v.Field("tileSize", tileSize);
    v.Field("tileOffset", tileOffset);
}

} // namespace Ostrel
