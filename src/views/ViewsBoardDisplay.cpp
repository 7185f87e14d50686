/*
 * Forwards each board display call with its arguments unchanged to static functions and keeps no
 * state of its own. Nothing is caught here, so an exception for a bad team number or a missing
 * child reaches the map model that made the call.
 */
#include "views/ViewsBoardDisplay.h"

#include "common/Util.h"
#include "views/TeamDisplayChanger.h"

namespace Ostrel {

// Only the turn goes to Util; the other calls go to TeamDisplayChanger.
void ViewsBoardDisplay::CommonRoateFromDir(engine::SceneObject* obj, int dir) {
    Util::CommonRoateFromDir(obj, dir);
}
void ViewsBoardDisplay::UpdateUnit(engine::SceneObject* obj, int team) {
    ::TeamDisplayChanger::UpdateUnit(obj, team);
}
void ViewsBoardDisplay::UpdateCity(engine::SceneObject* obj, int team) {
    ::TeamDisplayChanger::UpdateCity(obj, team);
}
void ViewsBoardDisplay::UpdateVillage(engine::SceneObject* obj, int team) {
    ::TeamDisplayChanger::UpdateVillage(obj, team);
}
void ViewsBoardDisplay::UpdatePass(engine::SceneObject* obj, int team) {
    ::TeamDisplayChanger::UpdatePass(obj, team);
}
void ViewsBoardDisplay::UpdateObject(engine::SceneObject* obj, int team) {
    ::TeamDisplayChanger::UpdateObject(obj, team);
}
void ViewsBoardDisplay::Insight(engine::SceneObject* obj) {
    ::TeamDisplayChanger::Insight(obj);
}
void ViewsBoardDisplay::UnderFog(engine::SceneObject* obj) {
    ::TeamDisplayChanger::UnderFog(obj);
}

} // namespace Ostrel
