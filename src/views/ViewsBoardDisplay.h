#pragma once
// The board display the map model calls once the views are set up: team and fog tints through
// TeamDisplayChanger, facing through the shared utilities' hex-direction turn.
#include "hexmap/BoardDisplay.h"

namespace Ostrel {

class ViewsBoardDisplay : public BoardDisplay {
public:
    void CommonRoateFromDir(engine::SceneObject* obj, int dir) override;
    void UpdateUnit(engine::SceneObject* obj, int team) override;
    void UpdateCity(engine::SceneObject* obj, int team) override;
    void UpdateVillage(engine::SceneObject* obj, int team) override;
    void UpdatePass(engine::SceneObject* obj, int team) override;
    void UpdateObject(engine::SceneObject* obj, int team) override;
    void Insight(engine::SceneObject* obj) override;
    void UnderFog(engine::SceneObject* obj) override;
};

} // namespace Ostrel
