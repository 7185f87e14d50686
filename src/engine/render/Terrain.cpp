/*
 * Passes the four lightmap placement fields to the visitor by their stored names, one list for
 * both loading and saving.
 */
#include "engine/render/Terrain.h"

namespace engine {

Terrain::Terrain() = default;
Terrain::~Terrain() = default;

void Terrain::Visit(FieldVisitor& v) {
    v.Field("lightmapIndex", lightmapIndex_);
    v.Field("lightmapScaleOffset", lightmapScaleOffset_);
    v.Field("realtimeLightmapIndex", realtimeLightmapIndex_);
    v.Field("realtimeLightmapScaleOffset", realtimeLightmapScaleOffset_);
}

} // namespace engine
