// Movement paths on a loaded map: the pushed end point, the smoothed and grounded points of the body
// and the two end pieces, the ids, and a missing path template.
#include <gtest/gtest.h>

#include <vector>

#include "board_fixture.h"
#include "engine/render/LineRenderer.h"

namespace {

using namespace Ostrel;
using boardtest::BoardTest;
using engine::Vec3;

std::vector<float> Xs(const engine::LineRenderer* line) {
    std::vector<float> out;
    for (const Vec3& p : line->positions()) {
        out.push_back(p.x);
    }
    return out;
}

// A piece's points run from `from` to `to`, with smoothed points between in order.
void ExpectRun(const engine::LineRenderer* line, float from, float to) {
    const auto got = Xs(line);
    ASSERT_GE(got.size(), 2u);
    EXPECT_NEAR(got.front(), from, 1e-3f);
    EXPECT_NEAR(got.back(), to, 1e-3f);
    for (size_t i = 1; i < got.size(); ++i) {
        EXPECT_GE(got[i], got[i - 1] - 1e-3f) << i;
    }
}

void ExpectXs(const engine::LineRenderer* line, std::vector<float> want) {
    const auto got = Xs(line);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-3f) << i;
    }
}

struct PathLines {
    engine::LineRenderer* body;
    engine::LineRenderer* start;
    engine::LineRenderer* end;
};
PathLines LinesOf(HexMap& map, int id) {
    engine::SceneObject* o = map.lines.at(id).get();
    return {o->GetComponent<engine::LineRenderer>(), o->child(0)->GetComponent<engine::LineRenderer>(),
            o->child(1)->GetComponent<engine::LineRenderer>()};
}

class BoardPathTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        map = LoadMap();
        ASSERT_TRUE(map);
    }
    void ExpectGrounded(const engine::LineRenderer* line) {
        for (const Vec3& p : line->positions()) {
            EXPECT_FLOAT_EQ(p.y, map->GetHeight(p.x, p.z)) << p.x;
            EXPECT_FLOAT_EQ(p.z, 20.0f);
        }
    }
    HexMap* map = nullptr;
};

TEST_F(BoardPathTest, TwoPointsThirtyApart) {
    std::vector<Vec3> path{{20, 0, 20}, {50, 0, 20}};
    const int id = map->ShowPath(path);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(path[1], Vec3(53, 0, 20)); // pushed 3 further, in the caller's array
    EXPECT_EQ(path[0], Vec3(20, 0, 20));
    const PathLines l = LinesOf(*map, id);
    // P: 12 points 3 apart from 20 to 53. The body shows P[2] to P[10], the start piece runs from
    // P[0] to P[3], the end piece from P[9] to P[11] (each smoothed again over its grounded ends).
    ExpectXs(l.body, {26, 29, 32, 35, 38, 41, 44, 47, 50});
    ExpectRun(l.start, 20, 29);
    ExpectRun(l.end, 47, 53);
    for (const engine::LineRenderer* line : {l.body, l.start, l.end}) {
        ExpectGrounded(line);
        EXPECT_EQ(line->startWidth(), 5.0f);
        EXPECT_EQ(line->endWidth(), 5.0f);
    }
    EXPECT_EQ(map->lines.at(id)->parentObject(), map->sceneObject());
}

TEST_F(BoardPathTest, OnePointIsDrawnWithoutPush) {
    std::vector<Vec3> path{{30, 0, 20}};
    const int id = map->ShowPath(path);
    EXPECT_EQ(path[0], Vec3(30, 0, 20));
    const PathLines l = LinesOf(*map, id);
    ExpectXs(l.body, {30});
    ExpectXs(l.start, {30, 30});
    ExpectXs(l.end, {30, 30});
    ExpectGrounded(l.body);
}

TEST_F(BoardPathTest, IdsGrowAndHiddenPathsGoAtTheEndOfTheFrame) {
    std::vector<Vec3> empty;
    EXPECT_EQ(map->ShowPath(empty), 0);
    EXPECT_TRUE(map->lines.empty());
    EXPECT_EQ(map->lineIndex, 0);

    std::vector<Vec3> a{{20, 0, 20}, {30, 0, 20}};
    std::vector<Vec3> b = a;
    EXPECT_EQ(map->ShowPath(a), 0);
    EXPECT_EQ(map->ShowPath(b), 1);
    engine::Ref<engine::SceneObject> first = map->lines.at(0);
    map->HidePath(0);
    map->HidePath(7); // unknown: nothing
    EXPECT_EQ(map->lines.count(0), 0u);
    EXPECT_TRUE(first); // until the end of the frame
    Step();
    EXPECT_FALSE(first);
    ASSERT_EQ(map->lines.count(1), 1u);
    EXPECT_TRUE(map->lines.at(1));
    std::vector<Vec3> c{{20, 0, 20}};
    EXPECT_EQ(map->ShowPath(c), 2);
}

TEST_F(BoardPathTest, AMissingPathTemplateFailsWithoutChangingTheArrayOrTakingAnId) {
    assets->loader->Remove("prefabs-path", "Path");
    std::vector<Vec3> path{{20, 0, 20}, {30, 0, 20}};
    try {
        map->ShowPath(path);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("\"prefabs-path\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"Path\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(path[1], Vec3(30, 0, 20));
    EXPECT_EQ(map->lineIndex, 0);

    // A template without its two end pieces is refused and removed.
    assets->loader->Add("prefabs-path", "Path", boardtest::Stored(engine::SceneObject::Create("Path")));
    const int children = map->sceneObject()->childCount();
    EXPECT_THROW(map->ShowPath(path), std::runtime_error);
    EXPECT_EQ(map->sceneObject()->childCount(), children);
    EXPECT_EQ(path[1], Vec3(30, 0, 20));
}

} // namespace
