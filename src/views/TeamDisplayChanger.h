#pragma once
// How the board shows who owns a building or unit and what lies under fog: team tints on a model's
// body, the team's minimap mark on a building, and the fog tint of a display object's parts. The
// tints change material values only and keep no state.
//
// A building's display object holds its body as child 0 and its minimap mark as child 1. Team
// numbers run from 0 (neutral) to 4; another raises an error naming it before anything changes.
#include "engine/core/SceneObject.h"

class TeamDisplayChanger {
public:
    TeamDisplayChanger() = default; // nothing keeps one; the scripts may make it

    // Team tint on the body and the team's mark ("Markcity", "Markstronghold", "Markgate").
    static void UpdateCity(engine::SceneObject* obj, int team);
    static void UpdateVillage(engine::SceneObject* obj, int team);
    static void UpdatePass(engine::SceneObject* obj, int team);
    // Team tint on the body only.
    static void UpdateObject(engine::SceneObject* obj, int team);
    // Team tint on a unit's own copy of its first child's material; nothing when that child has no
    // renderer or material.
    static void UpdateUnit(engine::SceneObject* obj, int team);
    // Fog tint on every child with a renderer whose material has "_FogColor"; nothing without obj.
    static void UnderFog(engine::SceneObject* obj);
    static void Insight(engine::SceneObject* obj);

    static void HighlightUnit(engine::SceneObject* /*obj*/) {}
    static void HighlightEquip(engine::SceneObject* /*obj*/) {}
    static void CancelHighlightUnit(engine::SceneObject* /*obj*/) {}
    static void CancelHighlightEquip(engine::SceneObject* /*obj*/) {}
};
