/*
 * Recolours display objects by swapping or editing the materials on their children's renderers.
 * The building updates pass through TintBody and, where there is a minimap mark, then through
 * ShowMark; units and fog take their own paths. The Require helpers and TeamColor turn a bad team,
 * object or child into an exception that names the calling operation. Whether a tint reaches other
 * objects depends on whether the shared material or a copy is written.
 */
#include "views/TeamDisplayChanger.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/MapAssetLoader.h"

namespace {

// The accepted range follows the size of teamColors, while the 0 to 4 in the message is fixed
// text, so a change in the number of colours touches both.
const engine::Color& TeamColor(int team, const char* op) {
    if (team < 0 || team >= static_cast<int>(EditorConfig::teamColors.size())) {
        throw std::out_of_range(std::string("TeamDisplayChanger.") + op + ": team " + std::to_string(team) +
                                " is outside 0 to 4");
    }
    return EditorConfig::teamColors[static_cast<size_t>(team)];
}

// Checks the object before its child count, so a null object raises its own error and the index is
// known to exist when child() is called.
engine::SceneObject* RequireChild(engine::SceneObject* obj, int index, const char* op, const char* what) {
    if (!obj) {
        throw std::invalid_argument(std::string("TeamDisplayChanger.") + op + ": no object");
    }
    if (obj->childCount() <= index) {
        throw std::runtime_error(std::string("TeamDisplayChanger.") + op + ": \"" + obj->name() + "\" has no " +
                                 what + " (child " + std::to_string(index) + ")");
    }
    return obj->child(index);
}

// Callers copy or edit the shared material straight away, so a renderer without one is refused
// here.
engine::Renderer& RequireRenderer(engine::SceneObject* part, const char* op) {
    auto* r = part->GetComponent<engine::Renderer>();
    if (!r || !r->sharedMaterial()) {
        throw std::runtime_error(std::string("TeamDisplayChanger.") + op + ": \"" + part->name() +
                                 "\" has no renderer with a material");
    }
    return *r;
}

// Tints child 0. The colour is looked up first, so a bad team throws before any material is
// touched.
void TintBody(engine::SceneObject* obj, int team, const char* op) {
    const engine::Color& c = TeamColor(team, op);
    engine::Renderer& r = RequireRenderer(RequireChild(obj, 0, op, "body"), op);
    const std::shared_ptr<engine::Material> shared = r.sharedMaterial();
    // Only red, green and blue come from the team; the material's own alpha is carried over.
    const float alpha = shared->GetColor("_TeamColor").a;
    // While playing, every body drawing with this material turns with it, as the content means;
    // authoring tools must not change the shared asset, so they tint a copy.
    std::shared_ptr<engine::Material> m =
        engine::Application::isPlaying() ? shared : std::make_shared<engine::Material>(*shared);
    m->SetColor("_TeamColor", engine::Color(c.r, c.g, c.b, alpha));
    r.setMaterial(m);
}

// Puts the team's texture on child 1. The name is the mark plus the number, so "Markcity" with
// team 2 loads "Markcity2" from "ui-minimap".
void ShowMark(engine::SceneObject* obj, const char* mark, int team, const char* op) {
    // Called for its range check alone; the colour is not used here.
    TeamColor(team, op);
    engine::Renderer& r = RequireRenderer(RequireChild(obj, 1, op, "minimap mark"), op);
    const std::string name = mark + std::to_string(team);
    const auto texture = Ostrel::MapAssetLoader::Current().LoadTexture("ui-minimap", name);
    if (!texture) {
        throw std::runtime_error(std::string("TeamDisplayChanger.") + op +
                                 ": the bundle \"ui-minimap\" gives no texture \"" + name + "\"");
    }
    // The texture goes on a copy, because marks sharing one material may belong to different
    // teams.
    auto copy = std::make_shared<engine::Material>(*r.sharedMaterial());
    copy->setMainTexture(texture);
    r.setMaterial(copy);
}

// Visits direct children only and skips those it cannot tint, so an object with no suitable parts
// is left as it is without an error.
void Fog(engine::SceneObject* obj, bool insight) {
    if (!obj) {
        return;
    }
    for (int i = 0; i < obj->childCount(); ++i) {
        auto* r = obj->child(i)->GetComponent<engine::Renderer>();
        if (!r) {
            continue;
        }
        // The renderer keeps the copy it makes here in its slot, so the tint needs no assigning back.
        const std::shared_ptr<engine::Material> m = r->material();
        if (!m || !m->HasProperty("_FogColor")) {
            continue;
        }
        // Fog darkens to 0.2 grey and keeps the alpha, whereas insight writes full white with
        // alpha 1, so an earlier lower alpha does not come back.
        const float alpha = m->GetColor("_FogColor").a;
        m->SetColor("_FogColor", insight ? engine::Color(1, 1, 1, 1) : engine::Color(0.2f, 0.2f, 0.2f, alpha));
    }
}

} // namespace

// The body is tinted before the mark is looked up, so a missing mark or texture throws with the
// body already in the new colour.
void TeamDisplayChanger::UpdateCity(engine::SceneObject* obj, int team) {
    TintBody(obj, team, "UpdateCity");
    ShowMark(obj, "Markcity", team, "UpdateCity");
}

void TeamDisplayChanger::UpdateVillage(engine::SceneObject* obj, int team) {
    TintBody(obj, team, "UpdateVillage");
    ShowMark(obj, "Markstronghold", team, "UpdateVillage");
}

void TeamDisplayChanger::UpdatePass(engine::SceneObject* obj, int team) {
    TintBody(obj, team, "UpdatePass");
    ShowMark(obj, "Markgate", team, "UpdatePass");
}

void TeamDisplayChanger::UpdateObject(engine::SceneObject* obj, int team) {
    TintBody(obj, team, "UpdateObject");
}

void TeamDisplayChanger::UpdateUnit(engine::SceneObject* obj, int team) {
    const engine::Color& c = TeamColor(team, "UpdateUnit");
    auto* r = RequireChild(obj, 0, "UpdateUnit", "model")->GetComponent<engine::Renderer>();
    if (!r || !r->sharedMaterial()) {
        return;
    }
    auto copy = std::make_shared<engine::Material>(*r->sharedMaterial());
    // Unlike TintBody, this sets alpha to 1 whatever the material held before, and it copies in
    // play mode too.
    copy->SetColor("_TeamColor", engine::Color(c.r, c.g, c.b, 1.0f));
    r->setMaterial(copy);
}

void TeamDisplayChanger::UnderFog(engine::SceneObject* obj) {
    Fog(obj, false);
}

void TeamDisplayChanger::Insight(engine::SceneObject* obj) {
    Fog(obj, true);
}
