/*
 * Builds simple sample content for the board in code (empty models, coloured boxes with a mark
 * above them, a three-part path and small minimap pictures) and writes it out as bundle source
 * files. The name lists drive everything: the Make functions accept only names from them, and
 * WriteBundleSources walks them to build, store and destroy one object after another. The base
 * pieces come from a single table, so a new row there gets its name, its object and its file
 * without further changes.
 */
#include "views/BoardSampleContent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Engine.h"
#include "engine/math/Color32.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/ObjectTemplate.h"
#include "hexmap/EditorConfig.h"

namespace Ostrel {

namespace {

using engine::Vec2;
using engine::Vec3;

struct PieceShape {
    // Compared exactly, spelling included, and reused for the object, its materials and meshes,
    // and the file.
    const char* name;
    Vec3 size; // the body's box, standing on the ground and centred on the cell
    engine::Color color;
};

// Built at the first call and kept, so references into it stay valid. The order of the rows is
// also the order in which the files are written.
const std::vector<PieceShape>& Pieces() {
    static const std::vector<PieceShape> pieces{
        {"Default_city_1_1", {11, 6, 11}, {0.92f, 0.88f, 0.80f, 1}},
        {"Default_city_1_2", {11, 6, 11}, {0.85f, 0.90f, 0.95f, 1}},
        {"Default_city_2_1", {8, 4, 8}, {0.86f, 0.76f, 0.60f, 1}},
        {"Default_city_2_2", {9, 3, 6}, {0.86f, 0.76f, 0.60f, 1}},
        {"Default_city_2_3", {8, 4, 8}, {0.80f, 0.85f, 0.90f, 1}},
        {"Default_city_2_4", {9, 3, 6}, {0.80f, 0.85f, 0.90f, 1}},
        {"Default_woodbirdge_1_1", {16, 1, 5}, {0.55f, 0.40f, 0.25f, 1}},
        {"Default_woodbirdge_1_3", {16, 1, 5}, {0.65f, 0.65f, 0.70f, 1}},
        {"Default_city_3_1", {13, 7, 4}, {0.70f, 0.66f, 0.60f, 1}},
        {"Default_city_3_2", {13, 7, 4}, {0.82f, 0.84f, 0.88f, 1}},
        {"Bartizan_1", {4, 10, 4}, {0.60f, 0.48f, 0.34f, 1}},
        {"Bartizan_2", {4, 10, 4}, {0.78f, 0.80f, 0.84f, 1}},
        {"Resist_1", {9, 2, 2}, {0.50f, 0.38f, 0.26f, 1}},
        {"Resist_2", {9, 2, 2}, {0.74f, 0.76f, 0.80f, 1}},
        {"Food_1", {5, 3, 5}, {0.80f, 0.70f, 0.40f, 1}},
        {"Food_2", {5, 3, 5}, {0.84f, 0.84f, 0.78f, 1}},
        {"Mine_1", {6, 5, 6}, {0.45f, 0.42f, 0.40f, 1}},
    };
    return pieces;
}

constexpr float kMarkSize = 12.0f;
// Above the tallest body in the table, which is 10 high, so the mark lies clear of every piece.
constexpr float kMarkHeight = 14.0f;
// The limits in MarkTexel are fitted to this size and have to change with it.
constexpr int kMarkTexels = 16;

engine::SceneObject* Child(engine::SceneObject* parent, const std::string& name) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    return o;
}

// A closed box standing on y = 0, centred on x and z, with a face normal per side.
std::shared_ptr<engine::Mesh> BoxMesh(const std::string& name, Vec3 s) {
    // Half sizes for x and z but the full height for y, as the box stands on the ground: a size of
    // (11, 6, 11) spans -5.5 to 5.5 sideways and 0 to 6 upwards.
    const float x = s.x * 0.5f;
    const float z = s.z * 0.5f;
    const float h = s.y;
    struct Face {
        Vec3 n;
        Vec3 a, b, c, d; // counter-clockwise seen from outside
    };
    // In each row the cross product of b - a and c - a points along n. A new or reordered face has
    // to keep that, or it would be turned the other way from its neighbours.
    const Face faces[] = {
        {{0, 1, 0}, {-x, h, -z}, {-x, h, z}, {x, h, z}, {x, h, -z}},
        {{0, -1, 0}, {-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}},
        {{1, 0, 0}, {x, 0, -z}, {x, h, -z}, {x, h, z}, {x, 0, z}},
        {{-1, 0, 0}, {-x, 0, z}, {-x, h, z}, {-x, h, -z}, {-x, 0, -z}},
        {{0, 0, 1}, {x, 0, z}, {x, h, z}, {-x, h, z}, {-x, 0, z}},
        {{0, 0, -1}, {-x, 0, -z}, {-x, h, -z}, {x, h, -z}, {x, 0, -z}},
    };
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<int> triangles;
    for (const Face& f : faces) {
        // Taken before the corners are added, so it is the index of the face's first one: the
        // second face starts at 4 and gives the triangles 4, 5, 6 and 4, 6, 7. Corners are not
        // shared between faces, which makes 24 vertices and lets each side keep its own normal.
        const int i = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {f.a, f.b, f.c, f.d});
        normals.insert(normals.end(), {f.n, f.n, f.n, f.n});
        uvs.insert(uvs.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
        triangles.insert(triangles.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    }
    auto mesh = std::make_shared<engine::Mesh>(name);
    // The lists are moved into the mesh and are not used afterwards. The bounds are computed last,
    // once the vertices are in.
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(0, std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateBounds();
    return mesh;
}

// A flat square facing up, centred on the origin.
std::shared_ptr<engine::Mesh> FlatQuad(const std::string& name, float size) {
    const float r = size * 0.5f;
    auto mesh = std::make_shared<engine::Mesh>(name);
    // Same corner order as the top of BoxMesh. The texture's v axis runs along +z and its u axis
    // along +x.
    mesh->SetVertices({Vec3(-r, 0, -r), Vec3(-r, 0, r), Vec3(r, 0, r), Vec3(r, 0, -r)});
    mesh->SetNormals({Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(0, 1, 0)});
    mesh->SetUVs(0, {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<engine::Material> NamedMaterial(const std::string& name, const char* shader) {
    // A new material at each call, so that colours set for one piece do not reach another.
    auto m = std::make_shared<engine::Material>(engine::Shader::Find(shader));
    m->setName(name);
    return m;
}

void Show(engine::SceneObject* o, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> m) {
    o->AddComponent<engine::MeshFilter>()->setSharedMesh(std::move(mesh));
    o->AddComponent<engine::MeshRenderer>()->setSharedMaterial(std::move(m));
}

engine::LineRenderer* Line(engine::SceneObject* o, engine::Color start, engine::Color end) {
    auto* line = o->AddComponent<engine::LineRenderer>();
    line->setSharedMaterial(NamedMaterial("PathLine", "Lines/Colored Blended"));
    line->SetColors(start, end);
    line->SetWidth(5.0f, 5.0f);
    // The line's points count as world positions, whatever the transform of the object that
    // carries it. None are set here.
    line->setUseWorldSpace(true);
    return line;
}

// Which shape a mark draws, from its name's kind.
bool MarkTexel(const std::string& kind, int x, int y) {
    // The centre lies between texels 7 and 8, at 7.5, so distances along an axis run from 0.5 to
    // 7.5.
    const float c = (kMarkTexels - 1) * 0.5f;
    const float dx = std::fabs(static_cast<float>(x) - c);
    const float dy = std::fabs(static_cast<float>(y) - c);
    if (kind == "Markcity") {
        // A filled square over texels 2 to 13 on both axes, 12 by 12, with a clear border of two
        // texels.
        return dx <= 6.0f && dy <= 6.0f;
    }
    if (kind == "Markstronghold") {
        // A filled diamond: in the two middle rows it covers texels 1 to 14.
        return dx + dy <= 7.5f;
    }
    // Every other kind gets a ring, clear in the middle: the four central texels have a distance
    // of about 0.7, well under 4.
    const float d = std::hypot(dx, dy);
    return d <= 7.5f && d >= 4.0f;
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    // The bundle's folder may not exist yet, and the write below needs it. Failure of the write is
    // thrown with the path and the reason.
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    if (!engine::AtomicFile::Write(path.string(), bytes, &error)) {
        throw std::runtime_error("cannot write " + path.string() + ": " + error);
    }
}

} // namespace

const std::vector<std::string>& BoardSampleContent::ModelNames() {
    // Also the list that MakeModel checks against, so a model has to be added here to be built at
    // all.
    static const std::vector<std::string> names{"TownModel", "VillageModel", "BridgeModel", "PassModel",
                                                "CommonModel"};
    return names;
}

const std::vector<std::string>& BoardSampleContent::BasePieceNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const PieceShape& p : Pieces()) {
            out.emplace_back(p.name);
        }
        return out;
    }();
    return names;
}

const std::vector<std::string>& BoardSampleContent::MarkNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const char* kind : {"Markcity", "Markstronghold", "Markgate"}) {
            // The team is a single digit at the end of the name, and MakeMark reads just that one
            // character. Three kinds with teams 0 to 4 make 15 names.
            for (int team = 0; team < 5; ++team) {
                out.push_back(kind + std::to_string(team));
            }
        }
        return out;
    }();
    return names;
}

std::string BoardSampleContent::ModelBundle(const std::string& model) {
    std::string lower = model;
    for (char& c : lower) {
        // tolower is undefined for negative values other than EOF, hence the detour through
        // unsigned char. "TownModel" becomes "prefabs-townmodel".
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "prefabs-" + lower;
}

engine::SceneObject* BoardSampleContent::MakeModel(const std::string& name) {
    // Checked before anything is created, so an unknown name leaves no object behind.
    if (std::find(ModelNames().begin(), ModelNames().end(), name) == ModelNames().end()) {
        throw std::invalid_argument("no sample model \"" + name + "\"");
    }
    engine::SceneObject* root = engine::SceneObject::Create(name);
    // The child carries no mesh; the model consists of these two named objects.
    Child(root, "Building");
    return root;
}

engine::SceneObject* BoardSampleContent::MakeBasePiece(const std::string& name) {
    const auto it = std::find_if(Pieces().begin(), Pieces().end(), [&](const PieceShape& p) { return name == p.name; });
    if (it == Pieces().end()) {
        throw std::invalid_argument("no sample base piece \"" + name + "\"");
    }
    engine::SceneObject* root = engine::SceneObject::Create(name);
    engine::SceneObject* body = Child(root, "Body");
    auto bodyMaterial = NamedMaterial(name + "_body", "Toon/TransparentTeam");
    // The piece's own colour goes to _Color, while the team and fog colours start out white.
    bodyMaterial->SetColor("_Color", it->color);
    bodyMaterial->SetColor("_TeamColor", engine::Color(1, 1, 1, 1));
    bodyMaterial->SetColor("_FogColor", engine::Color(1, 1, 1, 1));
    Show(body, BoxMesh(name + "_body", it->size), std::move(bodyMaterial));
    engine::SceneObject* mark = Child(root, "Mark");
    // Only the mark moves to its own layer; the body stays on the layer it was created with.
    mark->setLayer(kMarkLayer);
    mark->transform()->setLocalPosition(Vec3(0, kMarkHeight, 0));
    Show(mark, FlatQuad(name + "_mark", kMarkSize), NamedMaterial(name + "_mark", "vkta/Unlit"));
    return root;
}

engine::SceneObject* BoardSampleContent::MakePath() {
    engine::SceneObject* root = engine::SceneObject::Create("Path");
    const engine::Color body(1.0f, 0.85f, 0.3f, 0.9f);
    // The root's line has one colour throughout. The start line runs from green into that colour
    // and the end line from it into red, so the three match where they meet.
    Line(root, body, body);
    Line(Child(root, "Start"), engine::Color(0.3f, 1.0f, 0.4f, 0.9f), body);
    Line(Child(root, "End"), body, engine::Color(1.0f, 0.35f, 0.25f, 0.9f));
    return root;
}

std::shared_ptr<engine::Texture2D> BoardSampleContent::MakeMark(const std::string& name) {
    // This check also guards the parsing below: a listed name is never empty and ends in a digit
    // from 0 to 4, which is then used as an index into teamColors.
    if (std::find(MarkNames().begin(), MarkNames().end(), name) == MarkNames().end()) {
        throw std::invalid_argument("no minimap mark \"" + name + "\"");
    }
    // "Markgate3" splits into the kind "Markgate" and team 3.
    const std::string kind = name.substr(0, name.size() - 1);
    const int team = name.back() - '0';
    const engine::Color& c = EditorConfig::teamColors[static_cast<size_t>(team)];
    // The team colour's own alpha is replaced by 1, so the shape is opaque on a clear ground.
    const engine::Color32 ink(engine::Color(c.r, c.g, c.b, 1.0f));
    std::vector<engine::Color32> texels;
    texels.reserve(kMarkTexels * kMarkTexels);
    // Rows are stored with y rising. The shapes are symmetrical about the centre, so the picture
    // is the same whichever way up it is read.
    for (int y = 0; y < kMarkTexels; ++y) {
        for (int x = 0; x < kMarkTexels; ++x) {
            texels.push_back(MarkTexel(kind, x, y) ? ink : engine::Color32(0, 0, 0, 0));
        }
    }
    auto tex = std::make_shared<engine::Texture2D>(kMarkTexels, kMarkTexels, engine::TextureFormat::RGBA32, false);
    tex->SetPixels32(texels);
    tex->setName(name);
    return tex;
}

std::vector<std::string> BoardSampleContent::WriteBundleSources(const std::string& bundlesDir) {
    std::vector<std::string> written;
    const auto save = [&](engine::SceneObject* tree, const std::string& relative) {
        // The template has to be taken while the tree still exists; after that only the template
        // is read. Destroying the tree at once means that no more than one sample object is alive
        // at a time.
        const auto tpl = engine::ObjectTemplate::FromObject(*tree);
        engine::Engine::DestroyImmediate(tree);
        WriteBytes(std::filesystem::path(bundlesDir) / relative, tpl->ToText());
        // Noted only after the write has succeeded. A failed write throws, which ends the run and
        // leaves the files written so far in place.
        written.push_back(relative);
    };
    for (const std::string& m : ModelNames()) {
        save(MakeModel(m), ModelBundle(m) + "/" + m + ".prefab");
    }
    for (const std::string& b : BasePieceNames()) {
        // Base pieces share one bundle folder, while each model has a folder of its own.
        save(MakeBasePiece(b), "battle-terrain/" + b + ".prefab");
    }
    save(MakePath(), "prefabs-path/Path.prefab");
    for (const std::string& mark : MarkNames()) {
        // The bytes are kept in a named vector because the view passed to WriteBytes only points
        // into them.
        const std::vector<uint8_t> png = MakeMark(mark)->EncodeToPNG();
        const std::string relative = "ui-minimap/" + mark + ".png";
        WriteBytes(std::filesystem::path(bundlesDir) / relative,
                   std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        written.push_back(relative);
    }
    // Paths relative to bundlesDir in the order written: 5 models, 17 base pieces, the path and 15
    // marks, 38 in all.
    return written;
}

} // namespace Ostrel
