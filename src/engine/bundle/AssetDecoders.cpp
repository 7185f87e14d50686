/*
 * Turns the payload of one bundle entry into a live asset, choosing the decoder by type name.
 * Decode hands images, plain bytes, audio, object templates and manifests to their own parsers;
 * every other type is parsed as JSON once and passed to a decoder that pulls out its fields
 * through the small typed readers at the top. References to other assets go through Ref, which
 * asks the caller's resolver. Problems travel as exceptions between the helpers, and Decode turns
 * them into a null result with a reason, while DecodeMaterial lets them reach its caller.
 */
#include "engine/bundle/AssetDecoders.h"

#include <stdexcept>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/AudioMixer.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/StoredAssetTypes.h"
#include "engine/render/LightProbes.h"
#include "engine/serial/InlineMesh.h"
#include "engine/serial/JsonInteger.h"
#include "engine/serial/JsonReader.h"
#include "engine/serial/ObjectTemplate.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// The last argument switches off the library's own exceptions, so malformed text comes back as a
// discarded value and is reported here with one fixed message.
Json ParseJson(const std::string& payload) {
    Json j = Json::parse(payload, nullptr, false);
    if (j.is_discarded()) {
        throw std::runtime_error("malformed JSON");
    }
    return j;
}

// An absent key gives the fallback, but a key that is present must hold a number: an explicit null
// throws instead of falling back. Integers are accepted too, so 100 and 100.0 read the same. Int,
// Bool and Text follow the same rule for absent and mistyped keys.
float Num(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    if (!it->is_number()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not a number");
    }
    return it->get<float>();
}

int Int(const Json& j, const char* key, int fallback) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    // The test is on how the number is written: 3 passes, while 3.0 is held as floating point and
    // throws.
    if (!it->is_number_integer()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
    }
    // The range is checked on the 64-bit value before narrowing, so 3000000000 is reported as out
    // of range and never reaches the cast.
    const std::optional<int64_t> v = JsonInteger(*it, INT32_MIN, INT32_MAX);
    if (!v) {
        throw std::runtime_error(std::string("\"") + key + "\" is out of range");
    }
    return static_cast<int>(*v);
}

bool Bool(const Json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    if (!it->is_boolean()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not a flag");
    }
    return it->get<bool>();
}

std::string Text(const Json& j, const char* key, const std::string& fallback = {}) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    if (!it->is_string()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not a text");
    }
    return it->get<std::string>();
}

// n floats of a list.
template <size_t N> std::array<float, N> Floats(const Json& j, const char* what) {
    // The length must match exactly. A rect of three or five numbers is refused, not padded or
    // cut.
    if (!j.is_array() || j.size() != N) {
        throw std::runtime_error(std::string(what) + " needs " + std::to_string(N) + " numbers");
    }
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
        if (!j[i].is_number()) {
            throw std::runtime_error(std::string(what) + " needs numbers");
        }
        out[i] = j[i].get<float>();
    }
    return out;
}

// Returns a reference into j, or to one shared empty object when the key is absent, so callers can
// loop over the result without testing for the key. The reference matters: the loops below call
// items() on it, and before C++23 a temporary returned by value would be gone before the first
// pass. j must outlive the result.
const Json& Object(const Json& j, const char* key) {
    static const Json empty = Json::object();
    auto it = j.find(key);
    if (it == j.end()) {
        return empty;
    }
    if (!it->is_object()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not an object");
    }
    return *it;
}

// Works as Object does, for lists: an absent key gives a shared empty list, so the loop over it
// runs zero times.
const Json& List(const Json& j, const char* key) {
    static const Json empty = Json::array();
    auto it = j.find(key);
    if (it == j.end()) {
        return empty;
    }
    if (!it->is_array()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not a list");
    }
    return *it;
}

// Resolves one stored reference to an asset of type T. Null comes back for an explicit null, an
// empty name, a missing resolver, an asset that was not found or one of another type, so a caller
// that needs the asset has to test for it, as DecodeSprite does. Only a malformed reference
// throws.
template <class T>
std::shared_ptr<T> Ref(const Json& ref, const AssetDecoders::RefResolver& refs, const char* what) {
    if (ref.is_null()) {
        return nullptr;
    }
    std::string name, bundle;
    // Tested before the named forms, so an object with both "inline" and "asset" is built from its
    // embedded data and the resolver is not asked.
    if (ref.is_object() && ref.contains("inline")) {
        try {
            return std::dynamic_pointer_cast<T>(AssetResolver::LoadInline(ref));
        } catch (const std::exception& e) {
            // Puts the name of the field in front, so the reason tells which reference of the
            // payload failed.
            throw std::runtime_error(std::string(what) + ": " + e.what());
        }
    }
    if (ref.is_string()) {
        // A plain name leaves the bundle name empty, which the resolver takes as the bundle being
        // decoded.
        name = ref.get<std::string>();
    } else if (ref.is_object()) {
        name = Text(ref, "asset");
        bundle = Text(ref, "bundle");
    } else {
        throw std::runtime_error(std::string(what) + " is not an asset reference");
    }
    if (name.empty() || !refs) {
        return nullptr;
    }
    // The filter tells the resolver which type is wanted, and the cast still checks what came
    // back: a mismatch becomes null, not a wrongly typed pointer.
    return std::dynamic_pointer_cast<T>(refs(name, bundle, AssetTypeFilter::Of<T>()));
}

std::shared_ptr<Asset> DecodeTexture(const std::string& name, const std::string& payload) {
    auto tex = std::make_shared<Texture2D>(2, 2);
    // A failed load throws, so a texture without its picture is not handed out.
    if (!tex->LoadImage(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size())) {
        throw std::runtime_error("not a PNG or JPEG image");
    }
    tex->setName(name);
    return tex;
}

// The texture has to be resolved first, because the default rect comes from its size and the
// sprite is created over it. Here an unresolved reference ends the decode, whereas a font or
// material carries on with null.
std::shared_ptr<Asset> DecodeSprite(const std::string& name, const Json& j,
                                    const AssetDecoders::RefResolver& refs) {
    auto tex = j.contains("texture") ? Ref<Texture2D>(j["texture"], refs, "texture") : nullptr;
    if (!tex) {
        throw std::runtime_error("sprite without its texture");
    }
    // In pixels: a 64 by 32 texture gives the rect (0, 0, 64, 32) unless the payload names its
    // own.
    Rect rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    if (j.contains("rect")) {
        auto r = Floats<4>(j["rect"], "rect");
        rect = Rect(r[0], r[1], r[2], r[3]);
    }
    Vec2 pivot(0.5f, 0.5f);
    if (j.contains("pivot")) {
        auto p = Floats<2>(j["pivot"], "pivot");
        pivot = Vec2(p[0], p[1]);
    }
    Vec4 border;
    if (j.contains("border")) {
        auto b = Floats<4>(j["border"], "border");
        border = Vec4(b[0], b[1], b[2], b[3]);
    }
    auto s = Sprite::Create(tex, rect, pivot, Num(j, "pixelsPerUnit", 100.0f), border);
    // Create answers with null when it refuses the sprite, and that is turned into an error here.
    if (!s) {
        throw std::runtime_error("sprite rect outside its texture");
    }
    s->setName(name);
    return s;
}

// Groups must be added before volumes are applied, since the volumes are looked up among the
// groups the mixer already has.
std::shared_ptr<Asset> DecodeMixer(const std::string& name, const Json& j) {
    auto mixer = std::make_shared<AudioMixer>(name, Text(j, "master", "Master"));
    for (const Json& g : List(j, "groups")) {
        if (!g.is_string() || !mixer->AddGroupPath(g.get<std::string>())) {
            throw std::runtime_error("mixer group path not under the master group");
        }
    }
    // The keys are group paths. A path that FindGroup does not know fails the whole mixer, so a
    // misspelt group is noticed at load time.
    for (const auto& [path, db] : Object(j, "volumes").items()) {
        auto group = mixer->FindGroup(path);
        if (!group || !db.is_number()) {
            throw std::runtime_error("mixer volume of an unknown group " + path);
        }
        group->setVolumeDb(db.get<float>());
    }
    for (const auto& [param, value] : Object(j, "parameters").items()) {
        if (!value.is_number()) {
            throw std::runtime_error("mixer parameter " + param + " is not a number");
        }
        mixer->SetFloat(param, value.get<float>());
    }
    return mixer;
}

// Shared by Decode and DecodeMaterial, so both accept the same payload form. The shader is settled
// first because the material is constructed from it; the properties are then laid over it.
std::shared_ptr<Asset> DecodeMaterialPayload(const std::string& name, const Json& j,
                                             const AssetDecoders::RefResolver& refs) {
    auto m = std::make_shared<Material>(Shader::Find(Text(j, "shader", "Standard")));
    m->setName(name);
    m->setRenderQueue(Int(j, "renderQueue", Material::kQueueFromShader));
    for (const auto& [prop, t] : Object(j, "textures").items()) {
        // Tells the two texture forms apart. {"texture": "wood", "scale": [2, 2]} is a slot whose
        // inner value is the reference, while "wood" or {"asset": "wood"} has no "texture" key and
        // is itself the reference. Offset and scale are read in the slot form only.
        const bool slot = t.is_object() && t.contains("texture");
        m->SetTexture(prop, Ref<Texture>(slot ? t["texture"] : t, refs, "texture"));
        if (slot && t.contains("offset")) {
            auto o = Floats<2>(t["offset"], "offset");
            m->SetTextureOffset(prop, Vec2(o[0], o[1]));
        }
        if (slot && t.contains("scale")) {
            auto s = Floats<2>(t["scale"], "scale");
            m->SetTextureScale(prop, Vec2(s[0], s[1]));
        }
    }
    for (const auto& [prop, c] : Object(j, "colors").items()) {
        // Four components are required, so a colour given as [1, 0, 0] without alpha throws.
        auto v = Floats<4>(c, "colour");
        m->SetColor(prop, Color(v[0], v[1], v[2], v[3]));
    }
    for (const auto& [prop, c] : Object(j, "vectors").items()) {
        auto v = Floats<4>(c, "vector");
        m->SetVector(prop, Vec4(v[0], v[1], v[2], v[3]));
    }
    for (const auto& [prop, f] : Object(j, "floats").items()) {
        if (!f.is_number()) {
            throw std::runtime_error("material float " + prop + " is not a number");
        }
        m->SetFloat(prop, f.get<float>());
    }
    for (const Json& k : List(j, "keywords")) {
        if (!k.is_string()) {
            throw std::runtime_error("material keyword is not a text");
        }
        m->EnableKeyword(k.get<std::string>());
    }
    return m;
}


std::shared_ptr<Asset> DecodeFont(const std::string& name, const Json& j,
                                  const AssetDecoders::RefResolver& refs) {
    auto f = std::make_shared<Font>(name, Int(j, "fontSize", 14));
    f->SetLineHeight(Int(j, "lineHeight", 0));
    f->SetAscent(Int(j, "ascent", 0));
    // Without the key the font's material is left alone, while a key whose reference cannot be
    // resolved sets it to null.
    if (j.contains("material")) {
        f->setMaterial(Ref<Material>(j["material"], refs, "material"));
    }
    for (const Json& c : List(j, "characters")) {
        if (!c.is_object()) {
            throw std::runtime_error("font character is not an object");
        }
        CharacterInfo info;
        // The fallback of -1 lies outside the accepted range, so a missing index and a negative
        // one fail the same test. The upper bound is the last Unicode code point, which keeps the
        // cast to char32_t valid.
        const int index = Int(c, "index", -1);
        if (index < 0 || index > 0x10FFFF) {
            throw std::runtime_error("font character without a code point");
        }
        info.index = static_cast<char32_t>(index);
        // Characters carry no size of their own in the payload; each takes the size the font was
        // created with.
        info.size = f->fontSize();
        info.advance = Int(c, "advance", 0);
        info.minX = Int(c, "minX", 0);
        info.maxX = Int(c, "maxX", 0);
        info.minY = Int(c, "minY", 0);
        info.maxY = Int(c, "maxY", 0);
        if (c.contains("uv")) {
            // The order is bottom left, then top right: [0, 0.5, 0.25, 1] gives the corners (0,
            // 0.5) and (0.25, 1).
            auto uv = Floats<4>(c["uv"], "uv");
            info.uvBottomLeft = Vec2(uv[0], uv[1]);
            info.uvTopRight = Vec2(uv[2], uv[3]);
        }
        f->SetCharacter(info);
    }
    return f;
}

std::shared_ptr<Asset> DecodeClip(const std::string& name, const Json& j) {
    auto clip = std::make_shared<AnimationClip>(name);
    // Set only when the payload gives it, so a clip without "length" keeps what the clip itself
    // works out or starts with.
    if (j.contains("length")) {
        clip->setLength(Num(j, "length", 0.0f));
    }
    clip->setFrameRate(Num(j, "frameRate", 60.0f));
    clip->setWrapMode(static_cast<WrapMode>(Int(j, "wrapMode", 0)));
    clip->setLoop(Bool(j, "loop", false));
    clip->setLegacy(Bool(j, "legacy", false));
    // Events are gathered first and handed over in one call, so a malformed event throws before
    // the clip has received any of them.
    std::vector<AnimationEvent> events;
    for (const Json& e : List(j, "events")) {
        if (!e.is_object()) {
            throw std::runtime_error("clip event is not an object");
        }
        AnimationEvent ev;
        ev.time = Num(e, "time", 0.0f);
        ev.functionName = Text(e, "functionName");
        ev.stringParameter = Text(e, "stringParameter");
        ev.floatParameter = Num(e, "floatParameter", 0.0f);
        ev.intParameter = Int(e, "intParameter", 0);
        events.push_back(std::move(ev));
    }
    clip->SetEvents(std::move(events));
    for (const Json& c : List(j, "curves")) {
        if (!c.is_object()) {
            throw std::runtime_error("clip curve is not an object");
        }
        std::vector<Keyframe> keys;
        for (const Json& k : List(c, "keys")) {
            if (!k.is_object()) {
                throw std::runtime_error("curve key is not an object");
            }
            // A key without tangents gets 0 for both, which is a flat slope on either side.
            keys.emplace_back(Num(k, "time", 0.0f), Num(k, "value", 0.0f), Num(k, "inTangent", 0.0f),
                              Num(k, "outTangent", 0.0f));
        }
        AnimationCurve curve(std::move(keys));
        curve.setPreWrapMode(static_cast<WrapMode>(Int(c, "preWrapMode", 1)));
        curve.setPostWrapMode(static_cast<WrapMode>(Int(c, "postWrapMode", 1)));
        // Path, type and property together say what the curve drives; an absent one is passed on
        // as an empty text.
        clip->SetCurve(Text(c, "path"), Text(c, "type"), Text(c, "property"), curve);
    }
    return clip;
}

std::shared_ptr<Asset> DecodeController(const std::string& name, const Json& j,
                                        const AssetDecoders::RefResolver& refs) {
    auto ctl = std::make_shared<AnimatorController>(name);
    for (const Json& p : List(j, "parameters")) {
        if (!p.is_object()) {
            throw std::runtime_error("controller parameter is not an object");
        }
        AnimatorControllerParameter param;
        param.name = Text(p, "name");
        param.type = static_cast<AnimatorControllerParameterType>(Int(p, "type", 1));
        param.defaultFloat = Num(p, "defaultFloat", 0.0f);
        param.defaultInt = Int(p, "defaultInt", 0);
        param.defaultBool = Bool(p, "defaultBool", false);
        ctl->AddParameter(std::move(param));
    }
    for (const Json& s : List(j, "states")) {
        if (!s.is_object()) {
            throw std::runtime_error("controller state is not an object");
        }
        AnimatorState state;
        state.name = Text(s, "name");
        // A motion that cannot be resolved leaves the state with a null clip. The state is still
        // added, so the default state can name it.
        if (s.contains("motion")) {
            state.motion = Ref<AnimationClip>(s["motion"], refs, "motion");
        }
        state.speed = Num(s, "speed", 1.0f);
        state.tag = Text(s, "tag");
        ctl->AddState(std::move(state));
    }
    // Comes after the loop so that the name can refer to any state of the list. Without the key
    // the controller's own default stands.
    if (j.contains("defaultState")) {
        ctl->SetDefaultState(Text(j, "defaultState"));
    }
    return ctl;
}

// Positions are one flat list, three numbers to a probe: 6 numbers give two probes, while 7 leave
// a remainder of 1 and throw. That check is also what keeps the reads at i + 1 and i + 2 inside
// the list.
std::shared_ptr<Asset> DecodeProbes(const std::string& name, const Json& j) {
    auto probes = std::make_shared<LightProbes>(name);
    const Json& pos = List(j, "positions");
    if (pos.size() % 3 != 0) {
        throw std::runtime_error("probe positions come in threes");
    }
    std::vector<Vec3> positions;
    for (size_t i = 0; i < pos.size(); i += 3) {
        if (!pos[i].is_number() || !pos[i + 1].is_number() || !pos[i + 2].is_number()) {
            throw std::runtime_error("probe positions need numbers");
        }
        positions.emplace_back(pos[i].get<float>(), pos[i + 1].get<float>(), pos[i + 2].get<float>());
    }
    std::vector<LightProbes::Coefficients> coefficients;
    for (const Json& c : List(j, "coefficients")) {
        // Each probe's list must have exactly 27 numbers, the size copied into the coefficients
        // below.
        auto f = Floats<27>(c, "probe coefficients");
        LightProbes::Coefficients out;
        std::copy(f.begin(), f.end(), out.begin());
        coefficients.push_back(out);
    }
    probes->SetProbes(std::move(positions), std::move(coefficients));
    return probes;
}

// The last resort of Decode, for types without a decoder here. The registry supplies both steps:
// make creates the asset and visit fills it from the "fields" object. With no "fields" the visit
// runs over an empty object.
std::shared_ptr<Asset> DecodeStored(const std::string& type, const std::string& name, const Json& j) {
    const StoredAssetTypes::Type* t = StoredAssetTypes::Find(type);
    if (!t) {
        throw std::runtime_error("unknown asset type \"" + type + "\"");
    }
    std::shared_ptr<Asset> asset = t->make();
    const Json& fields = Object(j, "fields");
    // This callback answers null for whatever value the reader gives it. The class is written
    // engine::Object because the helper function Object above hides the plain name here.
    JsonReader reader(
        fields, [](const Json&) -> engine::Object* { return nullptr; }, "'" + name + "' " + type);
    t->visit(*asset, reader);
    // Set after the visit, so the entry's name wins over one the fields may have set.
    asset->setName(name);
    return asset;
}

} // namespace

std::shared_ptr<Asset> AssetDecoders::Decode(const std::string& type, const std::string& name,
                                             const std::string& payload, const RefResolver& refs,
                                             std::string& error) {
    try {
        std::shared_ptr<Asset> a;
        if (type == BundleFormat::kTexture2D) {
            a = DecodeTexture(name, payload);
        } else if (type == BundleFormat::kTextAsset) {
            a = std::make_shared<TextAsset>(name, payload);
        } else if (type == BundleFormat::kAudioClip) {
            // FromWav reports failure by null and a reason; the general message is used only when
            // that reason is empty.
            std::string why;
            a = AudioClip::FromWav(name, reinterpret_cast<const std::uint8_t*>(payload.data()),
                                   payload.size(), &why);
            if (!a) {
                throw std::runtime_error(why.empty() ? "not a WAVE file" : why);
            }
        } else if (type == BundleFormat::kObjectTemplate) {
            a = ObjectTemplate::Parse(payload, name);
        } else if (type == BundleFormat::kManifest) {
            // Parse writes its own reason into error, so this path returns directly and keeps that
            // text instead of throwing a new one.
            a = AssetBundleManifest::Parse(payload, error);
            if (!a) {
                return nullptr;
            }
        } else {
            // Shared by all remaining types, including unknown ones. An unknown type with a
            // payload that is not JSON is therefore reported as malformed JSON, because its name
            // is looked up only after parsing.
            const Json j = ParseJson(payload);
            if (!j.is_object()) {
                throw std::runtime_error("payload is not a JSON object");
            }
            if (type == BundleFormat::kSprite) {
                a = DecodeSprite(name, j, refs);
            } else if (type == BundleFormat::kAudioMixer) {
                a = DecodeMixer(name, j);
            } else if (type == BundleFormat::kMaterial) {
                a = DecodeMaterialPayload(name, j, refs);
            } else if (type == BundleFormat::kMesh) {
                auto mesh = InlineMesh::Load(j);
                mesh->setName(name);
                a = mesh;
            } else if (type == BundleFormat::kFont) {
                a = DecodeFont(name, j, refs);
            } else if (type == BundleFormat::kAnimationClip) {
                a = DecodeClip(name, j);
            } else if (type == BundleFormat::kAnimatorController) {
                a = DecodeController(name, j, refs);
            } else if (type == BundleFormat::kLightProbes) {
                a = DecodeProbes(name, j);
            } else {
                a = DecodeStored(type, name, j);
            }
        }
        return a;
    } catch (const std::exception& e) {
        // Standard exceptions from the parsers and helpers end here. The partly built asset is
        // released as the stack unwinds.
        error = e.what();
        return nullptr;
    }
}

// Gives null for a null pointer and for an asset that is not a Texture2D, since the cast fails on
// both. The pivot is a fraction of the rect, so on a 128 by 64 texture it falls at pixel (64, 32).
// The sprite takes the texture's name, so it can be found under the same one.
std::shared_ptr<Asset> AssetDecoders::SpriteOfTexture(const std::shared_ptr<Asset>& texture) {
    auto tex = std::dynamic_pointer_cast<Texture2D>(texture);
    if (!tex) {
        return nullptr;
    }
    auto s =
        Sprite::Create(tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())),
                       Vec2(0.5f, 0.5f), 100.0f);
    if (s) {
        s->setName(tex->name());
    }
    return s;
}

// Works by exclusion: stored and unknown types count as JSON, in line with the final branch of
// Decode. A new type with a binary payload has to be added here as well as there.
bool AssetDecoders::IsJsonType(const std::string& type) {
    return type != BundleFormat::kTexture2D && type != BundleFormat::kTextAsset &&
           type != BundleFormat::kAudioClip;
}

// Runs outside the try block of Decode, so exceptions from the field readers and from Ref reach
// the caller.
std::shared_ptr<Asset> AssetDecoders::DecodeMaterial(const std::string& name, const nlohmann::ordered_json& j,
                                                     const RefResolver& refs) {
    return DecodeMaterialPayload(name, j, refs);
}

} // namespace engine
