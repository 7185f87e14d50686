#pragma once
// The shapes of the kit's cliff pieces and mountain models, made in code so every build of the kit
// gives the same vertices.
//
// A cliff piece stands on a grid vertex (the north corner of its S cell) and shows the three
// rhombi around it, one per inner cell (NW, NE, S), each at its class's height above the ground
// sheet, with vertical walls where two neighbouring rhombi differ. A mountain model is one rock
// cone per footprint cell around the base cell's centre.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Mesh.h"

namespace mapgen {

// Heights above the ground sheet of the five cliff classes, indexed by class digit (All, Ocean,
// Plane, Elevation, Elevation2).
constexpr std::array<float, 5> kClassHeights{12.0f, -3.0f, 0.0f, 4.0f, 8.0f};

struct CliffPiece {
    std::string name; // "cliff_<NW><NE><S>-000"
    std::array<int, 3> classes; // NW, NE, S
};

// One piece per class of inner trios under the 120 degree turn (the smallest of the three turned
// forms names the class), in name order; the all-flat trio has no piece.
std::vector<CliffPiece> CliffPieces();
std::shared_ptr<engine::Mesh> CliffPieceMesh(const CliffPiece& piece);

// Centres of the rhombi, in piece-local space, of the NW, NE and S cells.
std::array<engine::Vec3, 3> RhombusCentres();

struct MountainModelShape {
    std::string name;       // "rock_M<count>_<dirs>v1"
    std::string directions; // direction digits of the footprint walk
};
std::vector<MountainModelShape> MountainModels();
// The footprint walk from the base cell as world offsets of the cells' centres.
std::vector<engine::Vec3> FootprintOffsets(const std::string& directions);
std::shared_ptr<engine::Mesh> MountainMesh(const MountainModelShape& model);

// A flat w x l rectangle on local x and z from the origin, facing up, uv over [0, 1].
std::shared_ptr<engine::Mesh> QuadMesh(const std::string& name, float w, float l);

} // namespace mapgen
