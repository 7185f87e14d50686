#pragma once
// The board display's world for tests: an engine with the hex map's and the views' types, the
// map fixture's loader holding the sample board content as the bundles do (models, base pieces,
// the path and the minimap marks, made by the same code the scene tool saves), and small object
// trees made in code where a test needs a material of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/EngineComponentTypes.h"
#include "engine/serial/ObjectTemplate.h"
#include "hexmap/HexMap.h"
#include "hexmap/map_fixture.h"
#include "support/TestSupport.h"
#include "views/BoardSampleContent.h"
#include "views/ViewsTypes.h"

namespace boardtest {

inline std::shared_ptr<engine::ObjectTemplate> Stored(engine::SceneObject* tree) {
    auto tpl = engine::ObjectTemplate::FromObject(*tree);
    engine::Engine::DestroyImmediate(tree);
    return tpl;
}

inline void AddBoardContent(Ostrel::InMemoryAssetLoader& loader) {
    using Ostrel::BoardSampleContent;
    for (const std::string& m : BoardSampleContent::ModelNames()) {
        loader.Add(BoardSampleContent::ModelBundle(m), m, Stored(BoardSampleContent::MakeModel(m)));
    }
    for (const std::string& b : BoardSampleContent::BasePieceNames()) {
        loader.Add("battle-terrain", b, Stored(BoardSampleContent::MakeBasePiece(b)));
    }
    loader.Add("prefabs-path", "Path", Stored(BoardSampleContent::MakePath()));
    for (const std::string& mark : BoardSampleContent::MarkNames()) {
        loader.Add("ui-minimap", mark, BoardSampleContent::MakeMark(mark));
    }
}

// What every board test needs once its engine is up: the types and the loader with the content.
inline std::unique_ptr<maptest::Assets> MakeBoardWorld() {
    engine::RegisterEngineComponentTypes();
    auto assets = std::make_unique<maptest::Assets>();
    ViewsTypes::Register();
    AddBoardContent(*assets->loader);
    return assets;
}

// Loads the map fixture's map under a new parent "Battle" and steps until it finished loading.
inline Ostrel::HexMap* LoadBoardMap(maptest::Assets& assets, vtest::EngineTest& test,
                                    const maptest::MapSpec& spec = {}) {
    assets.AddMap(spec);
    engine::Transform* parent = engine::SceneObject::Create("Battle")->transform();
    auto done = std::make_shared<bool>(false);
    Ostrel::HexMap::LoadMapAsync(
        spec.name, parent, [done](bool) { *done = true; }, nullptr, nullptr);
    EXPECT_TRUE(test.StepUntil([done] { return *done; }));
    return parent->childCount() ? parent->GetChild(0)->sceneObject()->GetComponent<Ostrel::HexMap>() : nullptr;
}

class BoardTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        assets = MakeBoardWorld();
        layer = engine::SceneObject::Create("Layer")->transform();
    }
    void TearDown() override {
        assets.reset();
        vtest::EngineTest::TearDown();
    }

public:
    // A material on the team shader holding the three colours the display reads.
    static std::shared_ptr<engine::Material> TeamMaterial(float teamAlpha, float fogAlpha = 1.0f) {
        auto m = std::make_shared<engine::Material>(engine::Shader::Find("Toon/TransparentTeam"));
        m->SetColor("_TeamColor", engine::Color(1, 1, 1, teamAlpha));
        m->SetColor("_Color", engine::Color(1, 1, 1, 1));
        m->SetColor("_FogColor", engine::Color(1, 1, 1, fogAlpha));
        return m;
    }
    // A child of `parent` drawing with `m`; without a renderer when `renderer` is false.
    static engine::SceneObject* Part(engine::SceneObject* parent, const std::string& name,
                                     std::shared_ptr<engine::Material> m, bool renderer = true) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->transform()->SetParent(parent->transform(), false);
        if (renderer) {
            o->AddComponent<engine::MeshRenderer>()->setSharedMaterial(std::move(m));
        }
        return o;
    }
    static engine::Material& MaterialOf(engine::SceneObject* o) {
        return *o->GetComponent<engine::Renderer>()->sharedMaterial();
    }

    Ostrel::HexMap* LoadMap(const maptest::MapSpec& spec = {}) { return LoadBoardMap(*assets, *this, spec); }

    std::unique_ptr<maptest::Assets> assets;
    engine::Transform* layer = nullptr;
};

} // namespace boardtest
