#pragma once
// Where the map model meets the code that shows it: facing a placed model towards a hex direction,
// team tints and the fog look of models. The built-in instance does nothing; the board display
// installs the real one when it is set up, so the model stays free of rendering code.
#include <memory>

namespace engine {
class SceneObject;
}

namespace Ostrel {

class BoardDisplay {
public:
    virtual ~BoardDisplay() = default;

    virtual void CommonRoateFromDir(engine::SceneObject* /*obj*/, int /*dir*/) {}
    virtual void UpdateUnit(engine::SceneObject* /*obj*/, int /*team*/) {}
    virtual void UpdateCity(engine::SceneObject* /*obj*/, int /*team*/) {}
    virtual void UpdateVillage(engine::SceneObject* /*obj*/, int /*team*/) {}
    virtual void UpdatePass(engine::SceneObject* /*obj*/, int /*team*/) {}
    virtual void UpdateObject(engine::SceneObject* /*obj*/, int /*team*/) {}
    virtual void Insight(engine::SceneObject* /*obj*/) {}
    virtual void UnderFog(engine::SceneObject* /*obj*/) {}

    static BoardDisplay& Current();
    // Null puts the built-in one back; so does an engine's teardown.
    static void Install(std::shared_ptr<BoardDisplay> display);
};

} // namespace Ostrel
