#pragma once
// The embedded form of meshes made in code (terrain chunks, map meshes), so a saved map keeps its
// geometry:
//
//   {"inline": "Mesh", "data": {"name": ..., "indexFormat": 0, "vertices": [x, y, z, ...],
//    "normals": [...], "tangents": [...], "colors": [r, g, b, a, ...] or "colors32": [...],
//    "uv0".."uv3": [u, v, ...], "subMeshes": [{"topology": 0, "baseVertex": 0, "indices": [...]}],
//    "bounds": [cx, cy, cz, ex, ey, ez]}}
//
// Streams are flat number lists; empty streams are left out.
#include <memory>

#include "engine/assets/Mesh.h"
#include "engine/serial/AssetResolver.h"
#include "nlohmann/json.hpp"

namespace engine {

class InlineMesh {
public:
    static nlohmann::ordered_json Save(const Mesh& mesh);
    // Throws std::runtime_error naming what the mesh refused.
    static std::shared_ptr<Mesh> Load(const nlohmann::ordered_json& data);
    // The codec AssetResolver uses for every mesh that was not found by name.
    static AssetResolver::InlineCodec Codec();
};

} // namespace engine
