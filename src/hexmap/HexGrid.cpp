/*
 * Holds the state of one map cell and passes changes on to the objects that draw it. A new
 * elevation, colour or fog state is stored first and then handed to the terrain chunks, the
 * overlay chunk or the board display. Init has to run before cells are linked with SetNeighbor,
 * because it creates the six neighbour slots. The mountain, cliff and corner queries follow those
 * links and combine the tiles or elevations of the cells that meet there. The highlight is a task
 * that drives setColor once a frame until it is stopped.
 */
#include "hexmap/HexGrid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/assets/Material.h"
#include "engine/core/Clock.h"
#include "engine/render/Renderer.h"
#include "hexmap/BoardDisplay.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexDirExtensions.h"
#include "hexmap/HexMap.h"

namespace Ostrel {

namespace {

int I(HexDir d) {
    return static_cast<int>(d);
}

// Unit vector towards the neighbour in direction d, with the vertical factor of the caller.
engine::Vec3 Towards(HexDir d, float s) {
    // A value outside the six directions gives the zero vector and so adds nothing to an offset.
    switch (d) {
    case HexDir::NE:
        return {0.5f, 0.0f, s};
    case HexDir::E:
        return {1.0f, 0.0f, 0.0f};
    case HexDir::SE:
        return {0.5f, 0.0f, -s};
    case HexDir::SW:
        return {-0.5f, 0.0f, -s};
    case HexDir::W:
        return {-1.0f, 0.0f, 0.0f};
    case HexDir::NW:
        return {-0.5f, 0.0f, s};
    default:
        return {};
    }
}

// For one corner, p and q are the directions of the two neighbours that share it with the cell,
// and pToQ leads from p's cell to q's. At N these are NE, NW and W: one step west from the
// north-east neighbour lands on the north-west one.
struct CornerSides {
    HexDir p, q, pToQ;
    bool cliffTakesP; // the side a cliff corner turns from when both sides are cliffs
};

// The corner's number is the index, so the rows must stay in HexCorner order.
const CornerSides kCorners[6] = {
    {HexDir::NE, HexDir::NW, HexDir::W, true},  // N
    {HexDir::E, HexDir::NE, HexDir::NW, false}, // NE
    {HexDir::E, HexDir::SE, HexDir::SW, false}, // SE
    {HexDir::SW, HexDir::SE, HexDir::E, true},  // S
    {HexDir::W, HexDir::SW, HexDir::SE, true},  // SW
    {HexDir::W, HexDir::NW, HexDir::NE, false}, // NW
};

bool IsTransparent(const std::shared_ptr<engine::Material>& m) {
    if (!m) {
        return false;
    }
    const std::string shader = m->shaderName();
    return shader == "Toon/Transparent" || shader == "Toon/TransparentTeam";
}

} // namespace

std::shared_ptr<Tile> HexGrid::tile() const {
    HexMap* m = map.get();
    if (!m || !m->tileConfig) {
        return nullptr;
    }
    return m->tileConfig->TryGetTileByIndex(m_TileID);
}

void HexGrid::setTile(const std::shared_ptr<Tile>& t) {
    if (!t) {
        throw std::invalid_argument("HexGrid.tile: no tile");
    }
    m_TileID = t->id;
}

void HexGrid::setElevation(int32_t level) {
    // Stored before the rebuild, so the chunks and the map called below find the new level when
    // they read this cell.
    m_Elevation = level;
    std::vector<engine::Ref<HexTerrainChunkBase>> chunks;
    const auto add = [&](HexTerrainChunkBase* c) {
        // Neighbouring cells often share a chunk; keeping each pointer once means one Triangulate
        // per chunk however many of the seven cells lie in it.
        if (c && std::none_of(chunks.begin(), chunks.end(), [&](const auto& r) { return r.get() == c; })) {
            chunks.emplace_back(c);
        }
    };
    add(chunk2.get());
    for (int d = 0; d < 6; ++d) {
        if (HexGrid* n = Neighbor(static_cast<HexDir>(d))) {
            add(n->chunk2.get());
        }
    }
    for (const auto& c : chunks) {
        if (c) {
            c->Triangulate();
        }
    }
    // Runs after the chunks are rebuilt and receives the same list. A cell without a map skips
    // this step.
    if (HexMap* m = map.get()) {
        m->CreateRenderGrid(this, chunks);
    }
}

void HexGrid::setColor(engine::Color c) {
    m_Color = c;
    if (HexGridChunk* ch = m_Chunk.get()) {
        ch->ChangeGridColor(this, c);
    }
}

void HexGrid::setHighlight(bool b) {
    m_Highlight = b;
    // The old pulse has to stop before a new one starts, or two tasks would write the colour in
    // the same frame.
    if (heightlightCO.running()) {
        StopTask(heightlightCO);
    }
    heightlightCO = engine::TaskHandle();
    if (!b) {
        return;
    }
    // The pulse itself writes m_Color, so restarting a running one takes the shade reached at that
    // moment as its new start.
    startColor = m_Color;
    constexpr float lift = 150.0f / 255.0f;
    // Raises each colour channel by about 0.588 without clamping here and leaves alpha alone: a
    // red of 0.2 aims for 0.788.
    highlightFinalColor = engine::Color(m_Color.r + lift, m_Color.g + lift, m_Color.b + lift, m_Color.a);
    heightlightCO = StartTask(Pulse(), "heightlightCO");
}

engine::Task HexGrid::Pulse() {
    // The loop has no exit of its own; setHighlight(false) ends it through StopTask and leaves the
    // last colour written.
    for (;;) {
        // t swings between 0 and 0.8, so the colour covers at most 80 percent of the way to the
        // final one, and a full swing takes 1.6 time units. It follows the global clock, which
        // keeps highlighted cells in step whenever they were started.
        const float t = engine::Maths::PingPong(engine::Time::time(), 0.8f);
        const engine::Color a = startColor;
        const engine::Color b = highlightFinalColor;
        setColor(engine::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                               a.a + (b.a - a.a) * t));
        co_await engine::NextFrame();
    }
}

void HexGrid::setFowState(FogState v) {
    if (v != fowState) {
        SetFowState(v);
    }
}

void HexGrid::setMountainModel(MountainModelBase* m) {
    MountainModelBase* old = m_MountainModel.get();
    // The cell leaves its old model before joining the next. Setting the same model again skips
    // RemoveGrid but still calls AddGrid.
    if (old && old != m) {
        old->RemoveGrid(this);
    }
    m_MountainModel = m;
    if (m) {
        m->AddGrid(this);
    }
}

void HexGrid::Init(const HexCoord& c, int32_t t, HexMap* m) {
    m_Coord = c;
    m_TileID = t;
    map = m;
    // Six empty slots, one per direction. Until they exist, SetNeighbor and GetNeighbor throw for
    // every direction.
    neighbors.assign(6, engine::Ref<HexGrid>());
    editInfo = std::make_shared<HexGridEditInfo>(this);
}

float HexGrid::GetHeight() const {
    // Level 0 lies at 3 and level 2 at 2 * 4 + 3 = 11.
    return static_cast<float>(m_Elevation) * HexConfig::elevationStep + HexConfig::landHeight;
}

engine::Vec3 HexGrid::TransformPoint(engine::Vec3 p) const {
    // WorldCoord gives the centre at height 0, so only its x and z are used and the cell's own
    // height supplies y.
    const engine::Vec3 centre = m_Coord.WorldCoord();
    return p + engine::Vec3(centre.x, GetHeight(), centre.z);
}

engine::Rect HexGrid::Rect() const {
    const engine::Vec3 centre = m_Coord.WorldCoord();
    // The box around the hexagon, with world z as the rectangle's second axis. It is 20 deep while
    // rows are 15 apart, so the boxes of adjacent rows overlap by 5 and a point inside one may
    // belong to another cell.
    return {centre.x - HexConfig::ir, centre.z - HexConfig::or_, HexConfig::columnStep,
            2.0f * HexConfig::or_};
}

void HexGrid::SetFowState(FogState v) {
    fowState = v;
    BoardDisplay& display = BoardDisplay::Current();
    const auto paint = [&](engine::SceneObject* o) {
        if (!o) {
            return;
        }
        // There are two looks only: every state other than Insight is painted as under fog.
        if (v == FogState::Insight) {
            display.Insight(o);
        } else {
            display.UnderFog(o);
        }
    };
    paint(decor.get());
    if (ObjectModel* b = buildingModel.get()) {
        paint(b->go.get());
    }
}

bool HexGrid::CanPass() const {
    const auto t = tile();
    if (!t) {
        throw std::runtime_error("HexGrid.CanPass: tile " + std::to_string(m_TileID) +
                                 " is not in the catalogue");
    }
    return t->canPass;
}

void HexGrid::SetNeighbor(HexDir direction, HexGrid* grid) {
    if (!grid) {
        throw std::invalid_argument("HexGrid.SetNeighbor: no cell");
    }
    const int d = I(direction);
    const int o = I(HexDirExtensions::Opposite(direction));
    // Both slots are checked before either is written, so a call that throws leaves neither cell
    // half linked. The other cell needs its six slots too, which means Init must have run on both.
    if (d < 0 || static_cast<size_t>(d) >= neighbors.size() || o < 0 ||
        static_cast<size_t>(o) >= grid->neighbors.size()) {
        throw std::out_of_range("HexGrid.SetNeighbor: direction " + std::to_string(d) + " out of range");
    }
    neighbors[static_cast<size_t>(d)] = grid;
    grid->neighbors[static_cast<size_t>(o)] = this;
}

HexGrid* HexGrid::GetNeighbor(HexDir direction) const {
    const int d = I(direction);
    if (d < 0 || static_cast<size_t>(d) >= neighbors.size()) {
        throw std::out_of_range("HexGrid.GetNeighbor: direction " + std::to_string(d) + " out of range");
    }
    return neighbors[static_cast<size_t>(d)].get();
}

// The lenient counterpart of GetNeighbor: a bad direction or a cell before Init gives null instead
// of an exception, which suits loops over all six directions.
HexGrid* HexGrid::Neighbor(HexDir d) const {
    const int i = I(d);
    return i >= 0 && static_cast<size_t>(i) < neighbors.size() ? neighbors[static_cast<size_t>(i)].get()
                                                               : nullptr;
}

bool HexGrid::IsMountain(HexDir dir) const {
    HexGrid* n = GetNeighbor(dir);
    if (!n) {
        return false;
    }
    const auto t = n->tile();
    if (!t) {
        throw std::runtime_error("HexGrid.IsMountain: the neighbour's tile " + std::to_string(n->m_TileID) +
                                 " is not in the catalogue");
    }
    return t->isMountain();
}

bool HexGrid::IsCliff(HexDir dir) const {
    HexGrid* n = GetNeighbor(dir);
    // One level of difference is still a slope; 0 against 2 is a cliff, whichever side is higher.
    // The subtraction is done in 64 bits so extreme levels cannot overflow, and a missing
    // neighbour is no cliff.
    return n && std::abs(int64_t{n->m_Elevation} - m_Elevation) > 1;
}

bool HexGrid::isEdge() const {
    HexMap* m = map.get();
    if (!m) {
        throw std::logic_error("HexGrid.isEdge: the cell has no map");
    }
    const engine::Vec2 o = m_Coord.OffsetCoord();
    const int col = static_cast<int>(o.x);
    const int row = static_cast<int>(o.y);
    // Columns and rows count from 0, so on a map of width 4 columns 0 and 3 are edges.
    return col == 0 || row == 0 || col + 1 == m->width || row + 1 == m->length;
}

std::vector<engine::Ref<HexGrid>> HexGrid::GetAffectGrids() {
    std::vector<engine::Ref<HexGrid>> out{engine::Ref<HexGrid>(this)};
    for (int d = 0; d < 6; ++d) {
        HexGrid* n = Neighbor(static_cast<HexDir>(d));
        // The list starts with this cell, so the check also drops a link that leads back to it.
        if (n && std::none_of(out.begin(), out.end(), [&](const auto& r) { return r.get() == n; })) {
            out.emplace_back(n);
        }
    }
    return out;
}

void HexGrid::AddAffectChunks(std::vector<engine::Ref<HexGridChunk>>& chunks) const {
    HexGridChunk* own = m_Chunk.get();
    // Without a chunk of its own the cell adds nothing, even if its neighbours have chunks.
    if (!own) {
        return;
    }
    const auto add = [&](HexGridChunk* c) {
        if (c && std::none_of(chunks.begin(), chunks.end(), [&](const auto& r) { return r.get() == c; })) {
            chunks.emplace_back(c);
        }
    };
    add(own);
    for (int d = 0; d < 6; ++d) {
        if (HexGrid* n = Neighbor(static_cast<HexDir>(d))) {
            add(n->m_Chunk.get());
        }
    }
}

// Fades the decoration and the building; OnUnitLeave sets the same objects back to opaque. The
// unit's own model is not touched.
void HexGrid::OnUnitEnter() {
    Hide(decor.get());
    if (ObjectModel* b = buildingModel.get()) {
        Hide(b->go.get());
    }
}

void HexGrid::OnUnitLeave() {
    Show(decor.get());
    if (ObjectModel* b = buildingModel.get()) {
        Show(b->go.get());
    }
}

void HexGrid::Hide(engine::SceneObject* go) {
    if (!go) {
        return;
    }
    // Direct children only: neither the renderer of `go` itself nor deeper descendants are
    // visited.
    for (int i = 0; i < go->childCount(); ++i) {
        auto* r = go->child(i)->GetComponent<engine::Renderer>();
        if (!r || !IsTransparent(r->sharedMaterial())) {
            continue;
        }
        // The alpha is changed on a copy, because other objects using the shared material would
        // fade along with this one.
        auto copy = std::make_shared<engine::Material>(*r->sharedMaterial());
        engine::Color c = copy->GetColor("_Color");
        c.a = 0.4f;
        copy->SetColor("_Color", c);
        r->setMaterial(copy);
    }
}

void HexGrid::Show(engine::SceneObject* go) {
    if (!go) {
        return;
    }
    for (int i = 0; i < go->childCount(); ++i) {
        auto* r = go->child(i)->GetComponent<engine::Renderer>();
        if (!r || !IsTransparent(r->sharedMaterial())) {
            continue;
        }
        const auto m = r->material();
        engine::Color c = m->GetColor("_Color");
        // Sets full opacity instead of recalling an earlier alpha, so calling this without a
        // preceding Hide also ends at 1.
        c.a = 1.0f;
        m->SetColor("_Color", c);
    }
}

// True when both neighbours at the corner are mountains, or when one is and the other cell exists.
// `offset` is added to, not cleared, so the caller's starting value counts, and it may have
// changed even when the answer is false.
bool HexGrid::IsMountainCorner(HexCorner corn, engine::Vec3& offset) const {
    const int k = static_cast<int>(corn);
    if (k < 0 || k > 5) {
        return false;
    }
    const CornerSides& s = kCorners[k];
    constexpr float f = 0.8660254f;
    HexGrid* p = Neighbor(s.p);
    HexGrid* q = Neighbor(s.q);
    const bool pMountain = IsMountain(s.p);
    const bool qMountain = IsMountain(s.q);
    int count = 0;
    if (pMountain) {
        offset -= Towards(s.p, f);
        count = 1;
    }
    if (qMountain) {
        offset -= Towards(s.q, f);
        count += 1;
    }
    // If p is no mountain, this asks from p's side whether the cell across the shared edge is one.
    // At N with only NW a mountain, the count reaches 2 and the offset is (0.5, -0.866) + (1, 0) =
    // (1.5, -0.866) in x and z, normalised to (0.866, -0.5), straight away from that mountain.
    if (p && !pMountain && p->IsMountain(s.pToQ)) {
        count += 1;
        if (qMountain) {
            offset -= Towards(s.pToQ, f);
        }
    }
    if (q && !qMountain && q->IsMountain(HexDirExtensions::Opposite(s.pToQ))) {
        count += 1;
        if (pMountain) {
            offset += Towards(s.pToQ, f);
        }
    }
    if (count >= 2) {
        offset.Normalize();
        return true;
    }
    return false;
}

// Three edges meet at a corner: cell to p, cell to q, and p to q. Two cliffs among them make a
// cliff corner. `offset` accumulates on the caller's value as in IsMountainCorner.
bool HexGrid::IsCliffCorner(HexCorner corn, engine::Vec3& offset) const {
    const int k = static_cast<int>(corn);
    if (k < 0 || k > 5) {
        return false;
    }
    const CornerSides& s = kCorners[k];
    constexpr float f = 0.866f;
    HexGrid* p = Neighbor(s.p);
    HexGrid* q = Neighbor(s.q);
    int count = 0;
    bool sideP = false;
    bool sideQ = false;
    if (IsCliff(s.p)) {
        offset -= Towards(s.p, f);
        sideP = true;
        count = 1;
    }
    if (IsCliff(s.q)) {
        offset -= Towards(s.q, f);
        sideQ = true;
        count += 1;
    }
    if (p || q) {
        // The third edge can be read from either end, so q answers when p is missing.
        const bool edge = p ? p->IsCliff(s.pToQ) : q->IsCliff(HexDirExtensions::Opposite(s.pToQ));
        if (edge) {
            count += 1;
            if (sideP || sideQ) {
                // With all three edges cliffs, the table picks the side. pToQ equals q minus p, so
                // taking p sums to -p - q + (q - p) = -2p, directly away from p; taking q gives
                // -2q. At N that is away from NE, (-0.5, -0.866). With one cliff side, that side
                // decides.
                const bool takeP = sideP && sideQ ? s.cliffTakesP : sideP;
                if (takeP) {
                    offset += Towards(s.pToQ, f);
                } else {
                    offset -= Towards(s.pToQ, f);
                }
            }
        }
    }
    if (count >= 2) {
        offset.Normalize();
        return true;
    }
    return false;
}

// The highlight flag and both pulse colours are visited, but the task handle is not, so visiting
// the fields does not carry a running pulse along.
void HexGrid::Visit(engine::FieldVisitor& v) {
    v.Field("m_TileID", m_TileID);
    v.Field("decor", decor);
    v.Field("decorProperty", decorProperty);
    v.Field("tileStyle", tileStyle);
    v.Field("m_Coord", m_Coord);
    v.Field("m_Color", m_Color);
    v.Field("m_Highlight", m_Highlight);
    v.Field("startColor", startColor);
    v.Field("highlightFinalColor", highlightFinalColor);
    v.Field("fowState", fowState);
    v.Field("m_Elevation", m_Elevation);
    v.Field("unit", unit);
    v.Field("buildProperty", buildProperty);
    v.Field("buildingModel", buildingModel);
    v.Field("unitModel", unitModel);
    v.Field("neighbors", neighbors);
    v.Field("m_Chunk", m_Chunk);
    v.Field("chunk2", chunk2);
    v.Field("map", map);
    v.Field("m_MountainModel", m_MountainModel);
    v.Field("editInfo", editInfo);
}

} // namespace Ostrel
