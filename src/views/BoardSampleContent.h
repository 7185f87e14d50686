#pragma once
// The sample content of the board display, made in code so the stored templates always have the
// structure the display code reads: the five building models (each with a child "Building"), the
// base pieces of the building table (body as child 0 on "Toon/TransparentTeam", minimap mark as
// child 1 on the marks' layer), the path object with its three line renderers, and the minimap
// marks of every team. The scene tool saves them into the sample's bundle sources; tests load them
// from memory.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/SceneObject.h"

namespace Ostrel {

class BoardSampleContent {
public:
    // The layer the minimap camera sees and the board's cameras leave out.
    static constexpr int kMarkLayer = 8;

    static const std::vector<std::string>& ModelNames();     // "TownModel", ...
    static const std::vector<std::string>& BasePieceNames(); // every base piece of the table
    static const std::vector<std::string>& MarkNames();      // "Markcity0" ... "Markgate4"

    // The bundle a model's template is stored in: "prefabs-" and the name in lower case.
    static std::string ModelBundle(const std::string& model);

    // New trees at the scene root; the caller saves and destroys them.
    static engine::SceneObject* MakeModel(const std::string& name);
    static engine::SceneObject* MakeBasePiece(const std::string& name);
    static engine::SceneObject* MakePath();
    // 16 x 16 marks in the team's colour: a block for cities, a diamond for strongholds, a ring
    // for gates. A name outside MarkNames() throws.
    static std::shared_ptr<engine::Texture2D> MakeMark(const std::string& name);

    // Writes all of it as bundle sources under `bundlesDir`: "prefabs-<model>/<Model>.prefab",
    // "battle-terrain/<piece>.prefab", "prefabs-path/Path.prefab" and "ui-minimap/<mark>.png".
    // Returns the paths written, relative to `bundlesDir`; throws std::runtime_error when a file
    // cannot be written.
    static std::vector<std::string> WriteBundleSources(const std::string& bundlesDir);
};

} // namespace Ostrel
