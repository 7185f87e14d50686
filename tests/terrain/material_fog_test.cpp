// What the map hands the terrain shaders (every slot, vector and keyword, on copies only), the fog
// texture's layout, first fill and uploads, the frame and the water quality.
#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"
#include "support/TestSupport.h"
#include "terrain/terrain_test_fixture.h"

using namespace Ostrel;

namespace {

// Builds a small hex map in a new test world for each test, changes it through the map's own
// calls, then reads back materials, fog texels, frame transforms or water components. Fog changes
// are deferred: SetFowState marks a cell and the texture follows on the next Step, so tests step a
// frame before they expect a new value. Material tests hand the map a clone and compare its slots
// with the world's catalogue. Keywords are read twice, from the material and from the engine-wide
// Shader state, because the map sets both. The quality cases derive from this fixture and share
// its helpers.
class MaterialFogTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        world = std::make_unique<terraintest::World>(false);
    }
    TerrainHexMap* Map(int w, int l, int fow = 1) {
        // Step is passed as a callback so that the build can run frames itself. fow is the fog
        // state the cells start in: 1 is UnExplored, 0 is Explored.
        return world->Build(w, l, [&] { Step(); }, fow);
    }
    // The cast gives null if the map holds another kind of shader data, so a test can assert on
    // the result before using it.
    static HexGridShaderData* Fog(TerrainHexMap* m) { return dynamic_cast<HexGridShaderData*>(m->gridShaderData.get()); }
    static HexTerrainChunk* Chunk(TerrainHexMap* m, int i) {
        return dynamic_cast<HexTerrainChunk*>(m->chunks2[static_cast<size_t>(i)].get());
    }
    // As a member of the derived fixture, the world outlives TearDown but is destroyed before the
    // base fixture's own members.
    std::unique_ptr<terraintest::World> world;
};

TEST_F(MaterialFogTest, UpdateMaterialSetsEverySlotVectorAndKeyword) {
    TerrainHexMap* map = Map(8, 8);
    auto m = world->terrainMaterial->Clone();
    // Read after the map is built, so the comparison at the end covers this one UpdateMaterial
    // call.
    const uint64_t bundleVersion = world->terrainMaterial->version();
    map->UpdateMaterial(m);
    const auto& cat = *world->catalogue;
    // Shader slots count from 1 and catalogue layers from 0, so _Splat4 takes layer 3.
    EXPECT_EQ(m->GetTexture("_Splat1"), cat.GetSplat(0));
    EXPECT_EQ(m->GetTexture("_Splat2"), cat.GetSplat(1));
    EXPECT_EQ(m->GetTexture("_Splat4"), cat.GetSplat(3));
    EXPECT_EQ(m->GetTexture("_Splat3")->name(), "splat_forest_own") << "layer 2 stays the material's own";
    EXPECT_EQ(m->GetTexture("_Cliff"), cat.cliffTexture);
    EXPECT_EQ(m->GetTexture("_Control"), dynamic_cast<HexTerrain*>(map->hexTerrain.get())->controlTex);
    EXPECT_EQ(m->GetTexture("_HexFogTex"), Fog(map)->fogTexture);
    // One vector carries two things: x and y are the margin around the cells, z and w the full
    // world size including that margin.
    const engine::Vec4 lb = m->GetVector("_PaddingLB");
    EXPECT_FLOAT_EQ(lb.x, 8.660254f);
    EXPECT_FLOAT_EQ(lb.y, 8.660254f);
    EXPECT_FLOAT_EQ(lb.z, map->worldWidth);
    EXPECT_FLOAT_EQ(lb.w, map->worldLength);
    // 164.54482 is 9.5 times 17.320508: eight columns, half a column for the shifted rows, and a
    // margin of 8.660254 on both sides.
    EXPECT_NEAR(map->worldWidth, 164.54482f, 1e-3f);
    EXPECT_NEAR(map->worldLength, 142.32051f, 1e-3f);
    // The fog rectangle has its own margins. Its size is the hex area plus twice the margin on
    // each axis: 17.320508 is 2 x 8.660254 and 14.641014 is 2 x 7.320507.
    const engine::Vec4 fp = m->GetVector("_FogPadding");
    EXPECT_FLOAT_EQ(fp.x, 8.660254f);
    EXPECT_FLOAT_EQ(fp.y, 7.320507f);
    EXPECT_NEAR(fp.z, map->hexWidth + 17.320508f, 1e-4f);
    EXPECT_NEAR(fp.w, map->hexLength + 14.641014f, 1e-4f);
    EXPECT_TRUE(m->IsKeywordEnabled("GRID_ON"));
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("GRID_ON"));
    // Pins the quality level that the two ADVANCE_BLEND checks below depend on; at level 0 or 1
    // the keyword would be off.
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(m->IsKeywordEnabled("ADVANCE_BLEND"));
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("ADVANCE_BLEND"));
    EXPECT_EQ(world->terrainMaterial->version(), bundleVersion) << "the bundle's material is never touched";
}

struct QualityCase {
    int level;
    bool advance;
};

class QualityTest : public MaterialFogTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(QualityTest, AdvanceBlendFollowsTheQualityLevel) {
    TerrainHexMap* map = Map(4, 4);
    // The level changes after the map is built, so UpdateMaterial has to read it at the time of
    // the call rather than rely on a value kept from the build.
    engine::QualitySettings::SetQualityLevel(GetParam().level);
    auto m = world->terrainMaterial->Clone();
    map->UpdateMaterial(m);
    EXPECT_EQ(m->IsKeywordEnabled("ADVANCE_BLEND"), GetParam().advance);
    EXPECT_EQ(engine::Shader::IsKeywordEnabled("ADVANCE_BLEND"), GetParam().advance);
}

// The switch lies between 1 and 2. Level 5 shows that higher levels count as advanced too, so the
// rule is a threshold and not a match on 2.
INSTANTIATE_TEST_SUITE_P(Levels, QualityTest,
                         ::testing::Values(QualityCase{0, false}, QualityCase{1, false}, QualityCase{2, true},
                                           QualityCase{5, true}));

TEST_F(MaterialFogTest, ShowGridSwitchesGridOnForChunksAndGlobally) {
    TerrainHexMap* map = Map(8, 8);
    map->ShowGrid(false);
    for (const auto& ref : map->chunks2) {
        auto* c = dynamic_cast<HexTerrainChunk*>(ref.get());
        ASSERT_NE(c->terrainMaterial, nullptr);
        EXPECT_FALSE(c->terrainMaterial->IsKeywordEnabled("GRID_ON"));
        // The renderer must share the very object the chunk holds. With a separate copy, switching
        // the keyword on the chunk's material would not show on screen.
        EXPECT_EQ(c->GetComponent<engine::MeshRenderer>()->sharedMaterial(), c->terrainMaterial);
        // Chunks draw with copies, so switching the grid leaves the world's source material alone.
        EXPECT_NE(c->terrainMaterial, world->terrainMaterial);
        EXPECT_EQ(c->terrainMaterial->GetTexture("_ModelTex"), world->catalogue->coastTexture);
    }
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("GRID_ON"));
    map->ShowGrid(true);
    EXPECT_TRUE(Chunk(map, 0)->terrainMaterial->IsKeywordEnabled("GRID_ON"));
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("GRID_ON"));
}

TEST_F(MaterialFogTest, FogTextureLayoutOfAFourByFourMap) {
    TerrainHexMap* map = Map(4, 4, /*UnExplored*/ 1);
    HexGridShaderData* fog = Fog(map);
    ASSERT_NE(fog, nullptr);
    // A cell covers 2 x 2 texels, odd rows are shifted right by one texel, and a one-texel border
    // surrounds the whole. Four columns give 2 x 4 + 1 + 2 = 11 texels across, four rows give 2 x
    // 4 + 2 = 10 up.
    EXPECT_EQ(fog->fogTexture->width(), 11);
    EXPECT_EQ(fog->fogTexture->height(), 10);
    EXPECT_EQ(fog->fogTexture->filterMode(), engine::FilterMode::Bilinear);
    EXPECT_EQ(fog->fogTexture->wrapModeU(), engine::TextureWrapMode::Clamp);
    EXPECT_EQ(fog->fogTexture->wrapModeV(), engine::TextureWrapMode::Clamp);
    EXPECT_FALSE(fog->fogTexture->mipChain());
    // Cell (column 0, row 1) owns x 2-3, y 3-4; make only it passable.
    for (auto& g : map->grids) {
        // The tile id is written straight to the field, so the fog has to be told about each cell
        // through RefreshCanPass.
        g->m_TileID = terraintest::Ocean;
        fog->RefreshCanPass(g.get());
    }
    // Cells are stored row by row, so the index is row x width + column, here 4.
    HexGrid* cell = map->grids[1 * 4 + 0].get();
    cell->m_TileID = terraintest::Grass;
    fog->RefreshCanPass(cell);
    Step();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 11; ++x) {
            // Red holds passability. The cell's first texel is x = 1 + 2 x column + 1 for an odd
            // row = 2 and y = 1 + 2 x row = 3.
            const bool owned = (x == 2 || x == 3) && (y == 3 || y == 4);
            EXPECT_EQ(fog->fogTexture->GetPixel(x, y).r, owned ? 1.0f : 0.0f) << x << ", " << y;
            EXPECT_EQ(fog->fogTexture->GetPixel(x, y).a, 1.0f) << "first fill with UnExplored";
        }
    }
}

TEST_F(MaterialFogTest, FirstFillAlphaIsZeroOnlyForExplored) {
    TerrainHexMap* map = Map(4, 4, /*Explored*/ 0);
    Step();
    // Texel (5, 5) belongs to column 2, row 2, well away from the border.
    EXPECT_EQ(Fog(map)->fogTexture->GetPixel(5, 5).a, 0.0f);
}

TEST_F(MaterialFogTest, SetFowStateRepaintsOnceLateInTheFrame) {
    TerrainHexMap* map = Map(4, 4, 1);
    HexGridShaderData* fog = Fog(map);
    Step();
    // Counted after a first Step, so that uploads still pending from the build do not disturb the
    // comparison.
    const int uploads = fog->fogTexture->uploadCount();
    Step();
    EXPECT_EQ(fog->fogTexture->uploadCount(), uploads) << "no change, no upload";
    // Column 1, row 2 (axial (0, 2)): texels x 3-4, y 5-6.
    map->SetFowState(0, 2, static_cast<int>(FogState::Insight));
    EXPECT_EQ(fog->fogTexture->GetPixel(3, 5).a, 1.0f);
    map->SetFowState(0, 2, static_cast<int>(FogState::Covered));
    // Two state changes on the same cell leave one dirty entry, so the last state, Covered, is the
    // one painted.
    EXPECT_EQ(fog->dirtyCount(), 1u);
    Step();
    EXPECT_EQ(fog->fogTexture->uploadCount(), uploads + 1);
    for (int y : {5, 6}) {
        for (int x : {3, 4}) {
            EXPECT_EQ(fog->fogTexture->GetPixel(x, y).a, 0.0f);
        }
    }
    // A texel of cell (0, 0) keeps its first fill, which shows that the repaint touched the
    // changed cell's texels and not the whole texture.
    EXPECT_EQ(fog->fogTexture->GetPixel(1, 1).a, 1.0f);
    map->SetFowState(0, 2, static_cast<int>(FogState::Insight));
    Step();
    EXPECT_EQ(fog->fogTexture->GetPixel(4, 6).a, 1.0f);
}

TEST_F(MaterialFogTest, FogWritesOutsideTheTextureAreSkippedWithAWarning) {
    TerrainHexMap* map = Map(8, 8, 1);
    HexGridShaderData* fog = Fog(map);
    // Initialising again for 4 x 4 cells shrinks the texture to 11 x 10 while the map still has 8
    // x 8 cells.
    fog->Initialize(4, 4, map); // the map is larger than the texture now
    Step();
    vtest::LogCapture log;
    // The last cell, column 7, row 7, would own texels x 16-17 and y 15-16, beyond both edges of
    // that texture.
    HexGrid* far = map->grids[7 * 8 + 7].get();
    EXPECT_NO_THROW(fog->RefreshCanPass(far));
    map->SetFowState(far->coord().x(), far->coord().z(), static_cast<int>(FogState::Insight));
    // The fog write is deferred, so an out-of-range cell from SetFowState is met here, inside the
    // frame, and must not throw there either.
    EXPECT_NO_THROW(Step());
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "lies outside the fog texture"));
    EXPECT_EQ(fog->fogTexture->width(), 11);
}

TEST_F(MaterialFogTest, FrameStripsAndCornersFollowTheMapSize) {
    TerrainHexMap* map = Map(8, 8);
    engine::Transform* f = map->frame.get();
    ASSERT_NE(f, nullptr);
    const auto side = [&](const char* n) { return f->Find(n); };
    // A strip's scale is the side it spans divided by 60: 142.32051 / 60 = 2.372009 for left and
    // right, 164.54482 / 60 = 2.742414 for top and bottom.
    EXPECT_NEAR(side("L")->localScale().z, 2.372009f, 1e-5f);
    EXPECT_NEAR(side("R")->localScale().z, 2.372009f, 1e-5f);
    EXPECT_NEAR(side("T")->localScale().z, 2.742414f, 1e-5f);
    EXPECT_NEAR(side("B")->localScale().z, 2.742414f, 1e-5f);
    // The texture repeats a whole number of times, cut down and not rounded: 2.37 and 2.74 both
    // give 2.
    EXPECT_EQ(world->Mat("FrameLR")->GetTextureScale("_MainTex"), engine::Vec2(2, 1));
    EXPECT_EQ(world->Mat("FrameTB")->GetTextureScale("_MainTex"), engine::Vec2(2, 1));
    // The frame's origin is the lower left corner, so top parts move by the world length and right
    // parts by the world width.
    EXPECT_FLOAT_EQ(side("LT")->localPosition().z, map->worldLength);
    EXPECT_FLOAT_EQ(side("T")->localPosition().z, map->worldLength);
    EXPECT_FLOAT_EQ(side("RT")->localPosition().x, map->worldWidth);
    EXPECT_FLOAT_EQ(side("RT")->localPosition().z, map->worldLength);
    EXPECT_FLOAT_EQ(side("RB")->localPosition().x, map->worldWidth);
    EXPECT_FLOAT_EQ(side("R")->localPosition().x, map->worldWidth);
    EXPECT_FLOAT_EQ(side("LB")->localPosition().x, 0.0f);

    engine::Engine::DestroyImmediate(side("L")->sceneObject());
    // Every strip is required: with one gone, UpdateFrame throws instead of leaving a partly
    // fitted frame unnoticed.
    EXPECT_THROW(map->UpdateFrame(f), std::runtime_error);
}

TEST_F(MaterialFogTest, SetQualityHandsZeroOneOrTwoToEveryWaterSurface) {
    TerrainHexMap* map = Map(4, 4);
    auto* a = engine::SceneObject::Create("W1")->AddComponent<engine::WaterSurface>();
    engine::SceneObject* hidden = engine::SceneObject::Create("W2");
    auto* b = hidden->AddComponent<engine::WaterSurface>();
    // An inactive object must get the quality as well, otherwise its water would show the old
    // setting once it is activated.
    hidden->SetActive(false);
    // 0 and 1 pass through, and other values, whether too large or negative, end up as 2.
    for (auto [given, expected] : {std::pair{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-1, 2}}) {
        map->SetQuality(given);
        EXPECT_EQ(a->quality(), expected) << given;
        EXPECT_EQ(b->quality(), expected) << given;
    }
}

TEST_F(MaterialFogTest, UpdateThemeKeepsACellWhoseTileIsUnknown) {
    TerrainHexMap* map = Map(4, 4);
    // Cell 3 comes just before the valid cell 4, so an unknown id must neither throw nor be
    // replaced by a default.
    map->grids[3]->m_TileID = 77;
    map->grids[4]->m_TileID = terraintest::Forest;
    EXPECT_NO_THROW(map->UpdateTheme());
    EXPECT_EQ(map->grids[3]->m_TileID, 77);
    EXPECT_EQ(map->grids[4]->m_TileID, terraintest::Forest);
}

} // namespace
