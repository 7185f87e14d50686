/*
 * Generates the kit's textures, materials, templates and stored assets and writes them through
 * KitFiles. WriteKit drives it: two tables describe textures and materials, KitAssets makes a
 * small live object for each row and remembers its name and bundle, and the scene trees and tile
 * catalogue point at those objects while they are saved. Order matters: the live objects come
 * before the trees, the pieces before their copies and the tables, and the tile config before the
 * theme that holds it.
 */
#include "TerrainKit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "KitFiles.h"
#include "MapPictures.h"
#include "AddRegistered.h"
#include "PieceMeshes.h"
#include "TerrainTables.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/bundle/StoredAssetTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/AssetResolver.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/JsonWriter.h"
#include "engine/serial/ObjectTemplate.h"
#include "hexmap/Tile.h"
#include "hexmap/TileConfig.h"
#include "hexmap/TileTheme.h"

namespace fs = std::filesystem;

namespace mapgen {
namespace {

using Json = nlohmann::ordered_json;
using engine::Color32;

constexpr const char* kTerrainBundle = "battle-terrain";
constexpr const char* kConfigBundle = "config";
constexpr const char* kPieceFolder = "RawAssets/Stages/Dibiao/Prefabs";
constexpr const char* kModelFolder = "RawAssets/Stages/Dibiao/MPrefabs";

// A small integer hash: the same noise on every machine and every run.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so the overflowing products give the same bits
    // everywhere; with signed ints the overflow would be undefined.
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Takes the low 16 bits and divides by 65535, so the result covers 0 to 1 with both ends possible.
float Noise(int x, int y, uint32_t seed) {
    return static_cast<float>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xffffu) / 65535.0f;
}
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// One row of the texture table. The name serves as file name, asset name and lookup key in
// KitAssets; texel is called once per pixel with the size as its third argument.
struct TextureSpec {
    const char* name;
    int size;
    std::function<Color32(int x, int y, int size)> texel;
};

// One noise value shifts all three channels alike, so the speckle is lighter and darker rather
// than coloured. It spans half of amount each way: red 0.42 with amount 0.12 ranges from 0.36 to
// 0.48.
Color32 Speckled(float r, float g, float b, float amount, int x, int y, uint32_t seed) {
    const float n = (Noise(x, y, seed) - 0.5f) * amount;
    return Color32(Byte(r + n), Byte(g + n), Byte(b + n), 255);
}

// The list order is also the order of the written files and of KitTextures. Each speckled entry
// has its own seed, which keeps the noise patterns different; a new entry needs an unused one.
const std::vector<TextureSpec>& Textures() {
    static const std::vector<TextureSpec> specs{
        {"splat_grass", 64, [](int x, int y, int) { return Speckled(0.42f, 0.60f, 0.28f, 0.12f, x, y, 1); }},
        {"splat_dirt", 64, [](int x, int y, int) { return Speckled(0.58f, 0.45f, 0.30f, 0.14f, x, y, 2); }},
        {"splat_forest", 64, [](int x, int y, int) { return Speckled(0.20f, 0.40f, 0.18f, 0.16f, x, y, 3); }},
        {"splat_sand", 64, [](int x, int y, int) { return Speckled(0.86f, 0.77f, 0.52f, 0.08f, x, y, 4); }},
        // A soft disc in alpha: the brush mask of every tile.
        {"blend_soft", 64,
         [](int x, int y, int s) {
             // With size 64 the centre is 31.5 and the divisor 32, so the middle of a side has d
             // of about 0.98 and a corner about 1.39, which clamps to alpha 0.
             const float c = (static_cast<float>(s) - 1.0f) * 0.5f;
             const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (c + 0.5f);
             const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
             // The cubic flattens both ends of the fade: a = 0.25 gives about 0.156, while a = 0.5
             // stays 0.5.
             return Color32(255, 255, 255, Byte(a * a * (3.0f - 2.0f * a)));
         }},
        {"cliff_rock", 64, [](int x, int y, int) { return Speckled(0.45f, 0.42f, 0.38f, 0.20f, x, y, 5); }},
        {"coast_sand", 64, [](int x, int y, int) { return Speckled(0.80f, 0.72f, 0.50f, 0.10f, x, y, 6); }},
        {"mountain_rock", 64, [](int x, int y, int) { return Speckled(0.47f, 0.44f, 0.41f, 0.22f, x, y, 7); }},
        {"water", 64, [](int x, int y, int) { return Speckled(0.16f, 0.36f, 0.62f, 0.06f, x, y, 8); }},
        {"frame", 32,
         [](int x, int y, int s) {
             const bool edge = x < 2 || y < 2 || x >= s - 2 || y >= s - 2;
             return edge ? Color32(60, 48, 36, 255) : Speckled(0.36f, 0.30f, 0.24f, 0.10f, x, y, 9);
         }},
        {"fog_blend", 16,
         [](int x, int y, int s) {
             const float c = (static_cast<float>(s) - 1.0f) * 0.5f;
             const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (c + 0.5f);
             // Falls off in a straight line; at the corners d is about 1.33, and Byte turns the
             // negative result into 0.
             return Color32(255, 255, 255, Byte(1.0f - d));
         }},
        {"fog_base", 16, [](int x, int y, int) { return Speckled(0.12f, 0.12f, 0.14f, 0.04f, x, y, 10); }},
    };
    return specs;
}

std::string EncodeTexture(const TextureSpec& t) {
    engine::Texture2D tex(t.size, t.size, engine::TextureFormat::RGBA32, false);
    std::vector<Color32> texels;
    texels.reserve(static_cast<size_t>(t.size) * static_cast<size_t>(t.size));
    // Rows are the outer loop, so the texel of (x, y) lands at index y * size + x.
    for (int y = 0; y < t.size; ++y) {
        for (int x = 0; x < t.size; ++x) {
            texels.push_back(t.texel(x, y, t.size));
        }
    }
    tex.SetPixels32(texels);
    return EncodePng(tex);
}

// One row of the material table, used twice: KitAssets makes a live material from it and
// MaterialJson writes the stored one. The live material gets just the shader and the name; the
// texture bindings go to the file alone.
struct MaterialSpec {
    const char* name;
    const char* shader;
    std::vector<std::pair<const char*, const char*>> textures; // property -> texture of the bundle
};

const std::vector<MaterialSpec>& Materials() {
    static const std::vector<MaterialSpec> specs{
        // The terrain material carries its own last splat layer; the map never sets it.
        {"HexTerrain", "vkta/Terrain", {{"_Splat3", "splat_sand"}}},
        {"HexTerrain2", "vkta/TerrainModel", {}},
        {"HexGridOverlay", "vkta/GridOverlay", {}},
        {"Water", "vkta/Water", {{"_MainTex", "water"}}},
        {"FrameLR", "vkta/Unlit", {{"_MainTex", "frame"}}},
        {"FrameTB", "vkta/Unlit", {{"_MainTex", "frame"}}},
        {"FrameCorner", "vkta/Unlit", {{"_MainTex", "frame"}}},
    };
    return specs;
}

// Keys come out in the order they are set here, since Json is the ordered variant. The empty
// sections are set explicitly, as a key left alone would be missing from the text.
std::string MaterialJson(const MaterialSpec& m) {
    Json j = Json::object();
    j["shader"] = m.shader;
    j["renderQueue"] = -1;
    Json textures = Json::object();
    for (const auto& [prop, tex] : m.textures) {
        textures[prop] = tex;
    }
    j["textures"] = textures;
    j["colors"] = Json::object();
    j["floats"] = Json::object();
    j["keywords"] = Json::array();
    return engine::ObjectTemplate::Format(j);
}

// Live stand-ins of the kit's assets, named for saving: what the templates and stored assets
// refer to.
class KitAssets {
public:
    // The textures are single pixels because the picture data is written separately by
    // EncodeTexture. Remember ties each object to its name and bundle, so that saved references
    // can name it.
    KitAssets() {
        for (const TextureSpec& t : Textures()) {
            auto tex = std::make_shared<engine::Texture2D>(1, 1);
            tex->setName(t.name);
            engine::AssetResolver::Remember(tex, {t.name, kTerrainBundle});
            textures_.push_back(tex);
        }
        for (const MaterialSpec& m : Materials()) {
            auto mat = std::make_shared<engine::Material>(engine::Shader::Find(m.shader));
            mat->setName(m.name);
            engine::AssetResolver::Remember(mat, {m.name, kTerrainBundle});
            materials_.push_back(mat);
        }
    }
    // Throws on an unknown name, so a misspelt texture in the catalogue stops the kit instead of
    // leaving an empty reference.
    std::shared_ptr<engine::Texture2D> Texture(const std::string& name) const {
        for (const auto& t : textures_) {
            if (t->name() == name) {
                return t;
            }
        }
        throw std::runtime_error("the kit has no texture \"" + name + "\"");
    }
    std::shared_ptr<engine::Material> Material(const std::string& name) const {
        for (const auto& m : materials_) {
            if (m->name() == name) {
                return m;
            }
        }
        throw std::runtime_error("the kit has no material \"" + name + "\"");
    }

private:
    std::vector<std::shared_ptr<engine::Texture2D>> textures_;
    std::vector<std::shared_ptr<engine::Material>> materials_;
};


void ShowMesh(engine::SceneObject* o, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> mat) {
    o->AddComponent<engine::MeshFilter>()->setSharedMesh(std::move(mesh));
    o->AddComponent<engine::MeshRenderer>()->setSharedMaterial(std::move(mat));
}

// Saves the tree as a template file and destroys it.
void SaveTree(engine::SceneObject* root, const fs::path& path, KitFiles& files) {
    // The template is taken first, as the tree is gone after the next line; callers must not use
    // root or its children afterwards.
    const auto tpl = engine::ObjectTemplate::FromObject(*root);
    engine::Engine::DestroyImmediate(root);
    files.Write(path, tpl->ToText());
}

// Turns the description into a live config that shares the kit's textures. Each key is read with
// at(), so a missing one throws. The blend map and tile size are read once and given to every
// tile.
std::shared_ptr<Ostrel::TileConfig> Catalogue(const nlohmann::json& d, const KitAssets& assets) {
    auto config = std::make_shared<Ostrel::TileConfig>();
    config->setName("Ostrel.TileConfig");
    config->name = d.at("name").get<std::string>();
    config->cliffTexture = assets.Texture(d.at("cliffTexture").get<std::string>());
    config->mountainTexture = assets.Texture(d.at("mountainTexture").get<std::string>());
    config->coastTexture = assets.Texture(d.at("coastTexture").get<std::string>());
    const auto blend = assets.Texture(d.at("blendMap").get<std::string>());
    const auto tileSize = d.at("tileSize").get<std::vector<float>>();
    if (tileSize.size() != 2) {
        throw std::runtime_error("tileSize needs two numbers");
    }
    for (const auto& t : d.at("tiles")) {
        auto tile = std::make_shared<Ostrel::Tile>();
        tile->name = t.at("name").get<std::string>();
        const int id = t.at("id").get<int>();
        // The bit below is a flag in a signed int: id 5 gives 32 and id 30 gives 1073741824, while
        // 31 would reach the sign bit.
        if (id < 0 || id > 30) {
            throw std::runtime_error("tile ids run from 0 to 30");
        }
        tile->id = id;
        tile->bit = 1 << id;
        tile->canPass = t.at("canPass").get<bool>();
        tile->isWater = t.at("isWater").get<bool>();
        tile->splatID = t.at("splatID").get<int>();
        const auto rgb = t.at("color").get<std::vector<float>>();
        if (rgb.size() != 3) {
            throw std::runtime_error("a tile colour needs three numbers");
        }
        tile->color = engine::Color(rgb[0], rgb[1], rgb[2], 1.0f);
        tile->splatStyle->texture = assets.Texture(t.at("splat").get<std::string>());
        tile->splatStyle->tileSize = engine::Vec2(tileSize[0], tileSize[1]);
        tile->blendMap = blend;
        config->AddTile(tile);
    }
    return config;
}

} // namespace

// Finds the registered visitor of the type and lets it fill the fields object. typeName must name
// the type the asset really has, since nothing here compares the two.
std::string StoredAssetText(engine::Asset& asset, const std::string& typeName) {
    const engine::StoredAssetTypes::Type* t = engine::StoredAssetTypes::Find(typeName);
    if (!t) {
        throw std::runtime_error("the stored asset type \"" + typeName + "\" is not registered");
    }
    Json j = Json::object();
    j["type"] = typeName;
    // The ordered object keeps its members in a vector, so adding another key to j could leave
    // this reference dangling; the type therefore goes in before it.
    Json& fields = j["fields"];
    engine::JsonWriter w(fields, [](const engine::Object&) { return Json(); });
    t->visit(asset, w);
    return engine::ObjectTemplate::Format(j);
}

const std::vector<std::string>& KitTextures() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const TextureSpec& t : Textures()) {
            out.push_back(t.name);
        }
        return out;
    }();
    return names;
}

KitResult WriteKit(const std::string& out, const nlohmann::json& catalogue) {
    KitResult result;
    KitFiles files(out);
    // A std::exception from any step becomes the error text, with ok left false. The list of
    // written files is taken over after the last step, so it stays empty on failure.
    try {
        // Made before the first tree, so the materials put on renderers already have a name and
        // bundle when SaveTree turns them into text.
        const KitAssets assets;
        const fs::path terrain = kTerrainBundle;
        const fs::path config = kConfigBundle;

        for (const TextureSpec& t : Textures()) {
            files.Write(terrain / (std::string(t.name) + ".png"), EncodeTexture(t));
        }
        for (const MaterialSpec& m : Materials()) {
            files.Write(terrain / (std::string(m.name) + ".mat"), MaterialJson(m));
        }

        // The terrain chunk: the map copies it once per chunk and gives it its mesh.
        {
            engine::SceneObject* o = engine::SceneObject::Create("HexTerrainChunk");
            AddRegistered(o, "Ostrel.HexTerrainChunk");
            o->AddComponent<engine::MeshFilter>();
            o->AddComponent<engine::MeshRenderer>()->setSharedMaterial(assets.Material("HexTerrain"));
            o->AddComponent<engine::MeshCollider>();
            SaveTree(o, terrain / "HexTerrainChunk.prefab", files);
        }
        // The water plane: its first child shows a 10 x 10 quad centred on the plane's origin.
        {
            engine::SceneObject* o = engine::SceneObject::Create("WaterPlane");
            AddRegistered(o, "Ostrel.HexWater");
            engine::SceneObject* surface = engine::SceneObject::Create("Surface");
            surface->transform()->SetParent(o->transform(), false);
            // QuadMesh starts at its corner, so the shift by half the size makes the surface run
            // from -5 to 5 on x and z.
            surface->transform()->setLocalPosition(engine::Vec3(-5.0f, 0.0f, -5.0f));
            ShowMesh(surface, QuadMesh("WaterQuad", 10.0f, 10.0f), assets.Material("Water"));
            AddRegistered(surface, "WaterSurface");
            SaveTree(o, terrain / "WaterPlane.prefab", files);
        }

        // Pieces and models go to the folders the table authoring lists, then into the bundle.
        std::vector<std::pair<fs::path, fs::path>> staged;
        for (const CliffPiece& piece : CliffPieces()) {
            engine::SceneObject* o = engine::SceneObject::Create(piece.name);
            engine::SceneObject* body = engine::SceneObject::Create("Mesh");
            body->transform()->SetParent(o->transform(), false);
            ShowMesh(body, CliffPieceMesh(piece), assets.Material("HexTerrain"));
            const fs::path rel = fs::path(kPieceFolder) / (piece.name + ".prefab");
            SaveTree(o, rel, files);
            staged.emplace_back(rel, terrain / (piece.name + ".prefab"));
        }
        for (const MountainModelShape& model : MountainModels()) {
            engine::SceneObject* o = engine::SceneObject::Create(model.name);
            ShowMesh(o, MountainMesh(model), assets.Material("HexTerrain2"));
            const fs::path rel = fs::path(kModelFolder) / (model.name + ".prefab");
            SaveTree(o, rel, files);
            staged.emplace_back(rel, terrain / (model.name + ".prefab"));
        }
        for (const auto& [from, to] : staged) {
            files.Copy(from, to);
        }

        const auto tileConfig = Catalogue(catalogue, assets);
        // The theme refers to the config, so the config is remembered under its name before the
        // theme is turned into text.
        engine::AssetResolver::Remember(tileConfig, {"Ostrel.TileConfig", kConfigBundle});
        files.Write(config / "Ostrel.TileConfig.asset", StoredAssetText(*tileConfig, "Ostrel.TileConfig"));
        Ostrel::TileTheme theme;
        theme.AddTheme(tileConfig);
        files.Write(config / "Ostrel.TileTheme.asset", StoredAssetText(theme, "Ostrel.TileTheme"));

        // Comes after the pieces and models are written, because the table authoring lists their
        // folders.
        WriteTables(out, files);
        result.written = files.written();
        result.ok = true;
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

} // namespace mapgen
