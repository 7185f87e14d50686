/*
 * Stores textures and materials as JSON and rebuilds them, through two codecs handed to
 * AssetResolver. A texture's pixels go out as base64 PNG beside its settings; on the way back they
 * are decoded into a scratch image, checked against the stored size and copied into a texture of
 * the stored format. A material writes its properties and passes each texture to AssetResolver, to
 * be embedded or named. Encoded images sit in one small cache shared by the saves, emptied by an
 * engine reset hook.
 */
#include "engine/serial/InlineAssets.h"

#include <stdexcept>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/bundle/AssetDecoders.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::vector<std::uint8_t>& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (size_t i = 0; i < in.size(); i += 3) {
        // Bytes past the end count as zero, and '=' then replaces the characters they would have
        // filled. The single byte 0x4D gives n = 0x4D0000, so the indices are 19 and 16 and the
        // result is "TQ==".
        const uint32_t n = (uint32_t{in[i]} << 16) | (i + 1 < in.size() ? uint32_t{in[i + 1]} << 8 : 0u) |
                           (i + 2 < in.size() ? uint32_t{in[i + 2]} : 0u);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::vector<std::uint8_t> FromBase64(const std::string& in) {
    std::vector<std::uint8_t> out;
    // Only the low `bits` bits of acc still wait to be written. Older bits stay above them and are
    // shifted out of the unsigned value in time, so acc needs no clearing.
    uint32_t acc = 0;
    int bits = 0;
    for (char ch : in) {
        // Padding ends the input and leftover bits are dropped: "TQ==" collects 12 bits, writes
        // the top 8 as 0x4D and lets the last 4 go.
        if (ch == '=') {
            break;
        }
        const char* p = std::char_traits<char>::find(kAlphabet, 64, ch);
        if (!p) {
            throw std::runtime_error("embedded texture: not base64");
        }
        acc = (acc << 6) | static_cast<uint32_t>(p - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

int IntIn(const Json& j, const char* key, int lo, int hi, int fallback) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    // A number above the int64_t range turns negative in get<int64_t>, and the callers' lower
    // bounds of 0 or 1 then refuse it. A null or a float throws too; only a missing key gets the
    // fallback.
    if (!it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi) {
        throw std::runtime_error(std::string("embedded texture: \"") + key + "\" out of range");
    }
    return static_cast<int>(it->get<int64_t>());
}

// Outside a stored file nothing is shared, so a texture is embedded wherever it is held; its
// image (and any equal image) is encoded once and reused.
struct EncodedImage {
    uint64_t hash = 0;
    int width = 0, height = 0;
    std::string png;
};

// Hashes the channel bytes alone, in pixel order. A 2x8 and a 4x4 image of one colour hash alike,
// which is why EncodedPng compares width and height as well.
uint64_t ContentHash(const Texture2D& t) {
    uint64_t h = 1469598103934665603ull;
    for (const Color32& c : t.GetPixels32()) {
        for (uint8_t b : {c.r, c.g, c.b, c.a}) {
            h = (h ^ b) * 1099511628211ull;
        }
    }
    return h;
}

// The reference points into the cache, where a later call that adds an image, or a reset, can
// invalidate it. Callers must copy the text at once, as SaveTexture does.
const std::string& EncodedPng(const Texture2D& t) {
    // Runs once, so a single hook is registered. The vector is never deleted, which keeps the
    // pointer held by the hook valid.
    static std::vector<EncodedImage>* cache = [] {
        auto* c = new std::vector<EncodedImage>();
        Engine::AddResetHook([c] { c->clear(); });
        return c;
    }();
    const uint64_t h = ContentHash(t);
    for (const EncodedImage& e : *cache) {
        if (e.hash == h && e.width == t.width() && e.height == t.height()) {
            return e.png;
        }
    }
    // Drops the entry added first. A hit does not move an entry, so this goes by arrival and not
    // by use.
    if (cache->size() >= 8) {
        cache->erase(cache->begin());
    }
    cache->push_back({h, t.width(), t.height(), Base64(t.EncodeToPNG())});
    return cache->back().png;
}

Json SaveTexture(const Texture2D& t) {
    Json j = Json::object();
    j["name"] = t.name();
    j["width"] = t.width();
    j["height"] = t.height();
    j["format"] = static_cast<int>(t.format());
    j["mipChain"] = t.mipChain();
    j["filter"] = static_cast<int>(t.filterMode());
    j["wrapU"] = static_cast<int>(t.wrapModeU());
    j["wrapV"] = static_cast<int>(t.wrapModeV());
    j["png"] = EncodedPng(t);
    return j;
}

std::shared_ptr<Texture2D> LoadTexture(const Json& j) {
    const int w = IntIn(j, "width", 1, Texture2D::kMaxSize, 1);
    const int h = IntIn(j, "height", 1, Texture2D::kMaxSize, 1);
    const auto format = static_cast<TextureFormat>(IntIn(j, "format", 1, 20, 4));
    if (Texture2D::BytesPerPixel(format) <= 0) {
        throw std::runtime_error("embedded texture: unknown format");
    }
    const bool mip = j.value("mipChain", false);
    auto png = j.find("png");
    if (png == j.end() || !png->is_string()) {
        throw std::runtime_error("embedded texture without its image");
    }
    Texture2D image(2, 2);
    const auto bytes = FromBase64(png->get<std::string>());
    // Past this check the image has the same w by h pixels as the texture they are copied into
    // below.
    if (!image.LoadImage(bytes) || image.width() != w || image.height() != h) {
        throw std::runtime_error("embedded texture: the image does not match its size");
    }
    auto t = std::make_shared<Texture2D>(w, h, format, mip);
    t->SetPixels32(image.GetPixels32());
    t->Apply(false);
    t->setName(j.value("name", std::string()));
    t->setFilterMode(static_cast<FilterMode>(IntIn(j, "filter", 0, 2, 1)));
    t->setWrapModeU(static_cast<TextureWrapMode>(IntIn(j, "wrapU", 0, 3, 0)));
    t->setWrapModeV(static_cast<TextureWrapMode>(IntIn(j, "wrapV", 0, 3, 0)));
    return t;
}

// A texture slot's reference: by name when the texture is known by name, else embedded.
Json TextureRef(const std::shared_ptr<Texture>& tex) {
    if (!tex || !tex->alive()) {
        return nullptr;
    }
    if (auto embedded = AssetResolver::SaveInline(*tex)) {
        return std::move(*embedded);
    }
    const AssetKey key = AssetResolver::Locate(*tex);
    Json j = Json::object();
    j["asset"] = key.name;
    j["bundle"] = key.bundle;
    return j;
}

// AssetDecoders::DecodeMaterial gets this whole object on load, so a change to the keys here has
// to suit that decoder too.
Json SaveMaterial(const Material& m) {
    Json j = Json::object();
    j["name"] = m.name();
    j["shader"] = m.shaderName();
    j["renderQueue"] = m.rawRenderQueue();
    Json textures = Json::object();
    for (const std::string& prop : m.GetTexturePropertyNames()) {
        Json slot = Json::object();
        slot["texture"] = TextureRef(m.GetTexture(prop));
        const Vec2 o = m.GetTextureOffset(prop);
        const Vec2 s = m.GetTextureScale(prop);
        slot["offset"] = Json::array({o.x, o.y});
        slot["scale"] = Json::array({s.x, s.y});
        textures[prop] = std::move(slot);
    }
    j["textures"] = std::move(textures);
    Json vectors = Json::object();
    for (const std::string& prop : m.GetVectorPropertyNames()) {
        const Vec4 v = m.GetVector(prop);
        vectors[prop] = Json::array({v.x, v.y, v.z, v.w});
    }
    j["vectors"] = std::move(vectors);
    Json floats = Json::object();
    for (const std::string& prop : m.GetFloatPropertyNames()) {
        floats[prop] = m.GetFloat(prop);
    }
    j["floats"] = std::move(floats);
    j["keywords"] = m.shaderKeywords();
    return j;
}

} // namespace

AssetResolver::InlineCodec InlineAssets::TextureCodec() {
    AssetResolver::InlineCodec c;
    c.accepts = [](const Asset& a) {
        // LoadTexture refuses a side below 1, so such a texture is not accepted here either. The
        // static_cast in save checks nothing and relies on this test.
        auto* t = dynamic_cast<const Texture2D*>(&a);
        return t && t->isReadable() && t->width() > 0 && t->height() > 0;
    };
    c.save = [](const Asset& a) { return SaveTexture(static_cast<const Texture2D&>(a)); };
    c.load = [](const Json& j) { return std::static_pointer_cast<Asset>(LoadTexture(j)); };
    return c;
}

AssetResolver::InlineCodec InlineAssets::MaterialCodec() {
    AssetResolver::InlineCodec c;
    c.accepts = [](const Asset& a) { return dynamic_cast<const Material*>(&a) != nullptr; };
    c.save = [](const Asset& a) { return SaveMaterial(static_cast<const Material&>(a)); };
    c.load = [](const Json& j) {
        // Resolves the textures stored by name. The filter argument is unused: the lookup asks for
        // "Texture2D" whatever the decoder passes.
        const auto refs = [](const std::string& name, const std::string& bundle, const AssetTypeFilter&) {
            return AssetResolver::Find(name, bundle, "Texture2D");
        };
        return AssetDecoders::DecodeMaterial(j.value("name", std::string()), j, refs);
    };
    return c;
}

} // namespace engine
