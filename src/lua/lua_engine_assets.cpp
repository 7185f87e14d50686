// The script-visible surface of the engine's assets (textures, sprites, materials, shaders, meshes,
// fonts, text assets, clips), audio, rendering (cameras, renderers, lights, render settings) and
// physics ray casts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/AudioMixer.h"
#include "engine/assets/AudioMixerGroup.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/assets/Texture2D.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/bundle/SpriteRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "lua/EngineBindings.h"
#include "lua/LuaApi.h"
#include "lua/Registry.h"

namespace lua {

namespace {

using engine::Bounds;
using engine::Color;
using engine::Ray;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Copies the script's bytes into the vector form the image loader takes. Elements are copied by
// position up to the end of the container, so zero bytes inside an image survive and empty input
// gives an empty vector. The result is independent of b, so the callee can keep or change it
// freely.
std::vector<std::uint8_t> ToBytes(const Bytes& b) {
    return {b.data.begin(), b.data.end()};
}
// The reverse of ToBytes, used to hand encoded PNG and JPG data back to scripts.
Bytes FromBytes(const std::vector<std::uint8_t>& v) {
    // The size is passed next to the pointer because encoded images contain zero bytes, and a
    // terminator-based copy would stop at the first one. For an empty vector data() may be null,
    // so the Bytes constructor has to accept a null pointer with size 0.
    return Bytes(v.data(), v.size());
}

// Registers the two small geometry types that the later groups hand to scripts or take from them.
// Camera ray methods produce a Ray that Physics.Raycast accepts, and sprites, meshes, renderers
// and colliders have a bounds property.
void RegisterValues(Registry& reg) {
    // direction is a data member, yet writes to it go through SetDirection, so a script assignment
    // can't bypass whatever that setter enforces. The getter returns a copy: changing a component
    // of the vector just read leaves the ray alone, and a script has to assign the whole vector
    // back.
    reg.Class<Ray>("Ray")
        .Ctor<Vec3, Vec3>()
        .Property("origin", &Ray::origin)
        .Property(
            "direction", [](const Ray& r) { return r.direction; }, [](Ray& r, Vec3 d) { r.SetDirection(d); })
        .Method("GetPoint", &Ray::GetPoint);

    // Encapsulate and Expand are each registered twice under one name, and the argument type picks
    // the entry: Expand(2.0) reaches the float form, Expand(Vec3) the per-axis one. The lambdas
    // with typed parameters are needed because the address of an overloaded member function is
    // ambiguous in a template call.
    reg.Class<Bounds>("Bounds")
        .Ctor<Vec3, Vec3>()
        .Property("center", &Bounds::center)
        .Property("extents", &Bounds::extents)
        .Property("size", &Bounds::size, &Bounds::SetSize)
        .Property("min", &Bounds::min, &Bounds::SetMin)
        .Property("max", &Bounds::max, &Bounds::SetMax)
        .Method("SetMinMax", &Bounds::SetMinMax)
        .Method("Contains", &Bounds::Contains)
        .Method("Encapsulate", [](Bounds& b, Vec3 p) { b.Encapsulate(p); })
        .Method("Encapsulate", [](Bounds& b, const Bounds& o) { b.Encapsulate(o); })
        .Method("Expand", [](Bounds& b, float a) { b.Expand(a); })
        .Method("Expand", [](Bounds& b, Vec3 a) { b.Expand(a); });
}

// Registers bases ahead of the classes built on them: Asset, then Texture, then Texture2D and
// RenderTexture, and last Sprite, whose Create takes a Texture2D. Keep that order when adding a
// type.
void RegisterTextures(Registry& reg) {
    // Has no members of its own here. It is the common script base of textures, sprites,
    // materials, shaders, meshes, fonts, text assets, clips and mixers, so a member added to it
    // would reach all of them.
    reg.Class<engine::Asset>("Asset").Base<engine::Object>();

    using engine::FilterMode;
    using engine::TextureWrapMode;
    // Script names are tied to C++ enumerators and not to numbers, so reordering the C++ enum
    // needs no change here. A new enumerator does need its own Value entry, or scripts have no
    // name for it.
    reg.Enum<FilterMode>("FilterMode")
        .Value("Point", FilterMode::Point)
        .Value("Bilinear", FilterMode::Bilinear)
        .Value("Trilinear", FilterMode::Trilinear);
    reg.Enum<TextureWrapMode>("TextureWrapMode")
        .Value("Repeat", TextureWrapMode::Repeat)
        .Value("Clamp", TextureWrapMode::Clamp)
        .Value("Mirror", TextureWrapMode::Mirror)
        .Value("MirrorOnce", TextureWrapMode::MirrorOnce);

    using engine::Texture;
    // Holds what both texture kinds share, so Texture2D and RenderTexture register just their
    // additions. wrapMode sits beside wrapModeU and wrapModeV, each with its own setter, so how
    // the combined value and the two axes affect each other is decided in Texture and not in the
    // binding.
    reg.Class<Texture>("Texture")
        .Base<engine::Asset>()
        .Property("width", &Texture::width)
        .Property("height", &Texture::height)
        .Property("texelSize", &Texture::texelSize)
        .Property("filterMode", &Texture::filterMode, &Texture::setFilterMode)
        .Property("anisoLevel", &Texture::anisoLevel, &Texture::setAnisoLevel)
        .Property("wrapMode", &Texture::wrapMode, &Texture::setWrapMode)
        .Property("wrapModeU", &Texture::wrapModeU, &Texture::setWrapModeU)
        .Property("wrapModeV", &Texture::wrapModeV, &Texture::setWrapModeV)
        .Property("mipmapCount", &Texture::mipmapCount);

    using engine::TextureFormat;
    reg.Enum<TextureFormat>("TextureFormat")
        .Value("Alpha8", TextureFormat::Alpha8)
        .Value("RGB24", TextureFormat::RGB24)
        .Value("RGBA32", TextureFormat::RGBA32)
        .Value("ARGB32", TextureFormat::ARGB32)
        .Value("RFloat", TextureFormat::RFloat)
        .Value("RGBAFloat", TextureFormat::RGBAFloat);

    using engine::Texture2D;
    // Constructors return shared_ptr, so a texture made by a script can be co-owned by the sprites
    // or materials it is given to. They take two, four or five arguments: a script that names a
    // format must also say whether it wants mipmaps. Apply, Resize, LoadImage and EncodeToJPG have
    // one entry per argument count because a function pointer carries no default arguments; the
    // shorter entries leave the rest to the C++ call. LoadImage converts through ToBytes into a
    // temporary that lives until the call returns.
    reg.Class<Texture2D>("Texture2D")
        .Base<Texture>()
        .Ctor([](int w, int h) { return std::make_shared<Texture2D>(w, h); })
        .Ctor(
            [](int w, int h, TextureFormat f, bool mip) { return std::make_shared<Texture2D>(w, h, f, mip); })
        .Ctor([](int w, int h, TextureFormat f, bool mip, bool linear) {
            return std::make_shared<Texture2D>(w, h, f, mip, linear);
        })
        .Property("format", &Texture2D::format)
        .Property("isReadable", &Texture2D::isReadable)
        .Method("GetPixel", &Texture2D::GetPixel)
        .Method("GetPixelBilinear", &Texture2D::GetPixelBilinear)
        .Method("SetPixel", &Texture2D::SetPixel)
        .Method("GetPixels", [](const Texture2D& t) { return t.GetPixels(); })
        .Method("GetPixels",
                [](const Texture2D& t, int x, int y, int w, int h) { return t.GetPixels(x, y, w, h); })
        .Method("SetPixels", [](Texture2D& t, const std::vector<Color>& c) { return t.SetPixels(c); })
        .Method("SetPixels", [](Texture2D& t, int x, int y, int w, int h,
                                const std::vector<Color>& c) { return t.SetPixels(x, y, w, h, c); })
        .Method("Apply", [](Texture2D& t) { t.Apply(); })
        .Method("Apply", [](Texture2D& t, bool mips) { t.Apply(mips); })
        .Method("Apply",
                [](Texture2D& t, bool mips, bool noLongerReadable) { t.Apply(mips, noLongerReadable); })
        .Method("Resize", [](Texture2D& t, int w, int h) { return t.Resize(w, h); })
        .Method("Resize",
                [](Texture2D& t, int w, int h, TextureFormat f, bool mip) { return t.Resize(w, h, f, mip); })
        .Method("LoadImage", [](Texture2D& t, const Bytes& b) { return t.LoadImage(ToBytes(b)); })
        .Method("LoadImage", [](Texture2D& t, const Bytes& b,
                                bool nonReadable) { return t.LoadImage(ToBytes(b), nonReadable); })
        .Method("EncodeToPNG", [](const Texture2D& t) { return FromBytes(t.EncodeToPNG()); })
        .Method("EncodeToJPG", [](const Texture2D& t) { return FromBytes(t.EncodeToJPG()); })
        .Method("EncodeToJPG", [](const Texture2D& t, int q) { return FromBytes(t.EncodeToJPG(q)); })
        .Method("ReadPixels", [](Texture2D& t, const Rect& r, int x, int y) { t.ReadPixels(r, x, y); })
        .StaticProperty("whiteTexture", [] { return Texture2D::whiteTexture(); })
        .StaticProperty("blackTexture", [] { return Texture2D::blackTexture(); });

    using engine::RenderTexture;
    // active is read as the raw pointer inside the handle, which is null when no render texture is
    // active, and is written through setActive. GetTemporary and ReleaseTemporary belong together:
    // a script that borrows a texture has to return it with the second. ReleaseTemporary takes its
    // shared_ptr by value, so the object outlives the call even if that was the last other
    // reference.
    reg.Class<RenderTexture>("RenderTexture")
        .Base<Texture>()
        .Ctor([](int w, int h, int depth) { return std::make_shared<RenderTexture>(w, h, depth); })
        .Property("depth", &RenderTexture::depth, &RenderTexture::setDepth)
        .Property("antiAliasing", &RenderTexture::antiAliasing, &RenderTexture::setAntiAliasing)
        .Method("Create", &RenderTexture::Create)
        .Method("IsCreated", &RenderTexture::IsCreated)
        .Method("Release", &RenderTexture::Release)
        .Method("DiscardContents", &RenderTexture::DiscardContents)
        .StaticProperty(
            "active", [] { return RenderTexture::active().get(); },
            [](RenderTexture* t) { RenderTexture::setActive(t); })
        .Static("GetTemporary", [](int w, int h) { return RenderTexture::GetTemporary(w, h); })
        .Static("GetTemporary",
                [](int w, int h, int depth) { return RenderTexture::GetTemporary(w, h, depth); })
        .Static("ReleaseTemporary",
                [](std::shared_ptr<RenderTexture> t) { RenderTexture::ReleaseTemporary(t); });

    using engine::Sprite;
    // There is no constructor entry, so scripts build sprites with Sprite.Create, in forms of
    // three, four or five arguments. The optional ones are positional: to give a border, a script
    // must give the pixels-per-unit value before it. Each lambda owns its shared_ptr parameter, so
    // moving it on just saves a reference count change.
    reg.Class<Sprite>("Sprite")
        .Base<engine::Asset>()
        .Static("Create", [](std::shared_ptr<Texture2D> t, const Rect& r,
                             Vec2 pivot) { return Sprite::Create(std::move(t), r, pivot); })
        .Static("Create", [](std::shared_ptr<Texture2D> t, const Rect& r, Vec2 pivot,
                             float ppu) { return Sprite::Create(std::move(t), r, pivot, ppu); })
        .Static("Create", [](std::shared_ptr<Texture2D> t, const Rect& r, Vec2 pivot, float ppu,
                             Vec4 border) { return Sprite::Create(std::move(t), r, pivot, ppu, border); })
        .Property("texture", &Sprite::texture)
        .Property("rect", &Sprite::rect)
        .Property("textureRect", &Sprite::textureRect)
        .Property("pivot", &Sprite::pivot)
        .Property("pixelsPerUnit", &Sprite::pixelsPerUnit)
        .Property("border", &Sprite::border)
        .Property("bounds", &Sprite::bounds)
        .Property("packed", &Sprite::packed);
}

// Shader comes first because a Material is constructed from one and exposes it as a property. Both
// derive from Asset, so RegisterTextures has to run earlier to keep bases ahead of derived
// classes.
void RegisterMaterials(Registry& reg) {
    using engine::Shader;
    // Scripts get a shader by name with Shader.Find, as no constructor is registered. The keyword
    // and SetGlobal functions are static and so act without any material, while Material has
    // instance methods with the same keyword names: Shader.EnableKeyword(k) and
    // material:EnableKeyword(k) are different calls.
    reg.Class<Shader>("Shader")
        .Base<engine::Asset>()
        .Property("renderQueue", &Shader::renderQueue, &Shader::setRenderQueue)
        .Property("isSupported", &Shader::isSupported)
        .Static("Find", &Shader::Find)
        .Static("PropertyToID", &Shader::PropertyToID)
        .Static("EnableKeyword", &Shader::EnableKeyword)
        .Static("DisableKeyword", &Shader::DisableKeyword)
        .Static("IsKeywordEnabled", &Shader::IsKeywordEnabled)
        .Static("SetGlobalFloat", &Shader::SetGlobalFloat)
        .Static("GetGlobalFloat", &Shader::GetGlobalFloat)
        .Static("SetGlobalColor", &Shader::SetGlobalColor)
        .Static("GetGlobalColor", &Shader::GetGlobalColor)
        .Static("SetGlobalVector", &Shader::SetGlobalVector)
        .Static("GetGlobalVector", &Shader::GetGlobalVector)
        .Static("SetGlobalTexture", &Shader::SetGlobalTexture)
        .Static("GetGlobalTexture", &Shader::GetGlobalTexture);

    using engine::Material;
    using engine::Texture;
    // Both constructors take one argument, so its type alone decides between them. The copy form
    // makes a new Material through the copy constructor, whereas CopyPropertiesFromMaterial writes
    // into one that exists already. Most members are bound by plain address, which works while
    // each name has a single C++ signature. Adding an overload, say of SetTexture, makes
    // &Material::SetTexture ambiguous and stops the build here; wrap each form in a typed lambda
    // then, as Texture2D does.
    reg.Class<Material>("Material")
        .Base<engine::Asset>()
        // From a shader, or a copy of another material.
        .Ctor([](std::shared_ptr<Shader> s) { return std::make_shared<Material>(std::move(s)); })
        .Ctor([](const Material& m) { return std::make_shared<Material>(m); })
        .Property("shader", &Material::shader, &Material::setShader)
        .Property("renderQueue", &Material::renderQueue, &Material::setRenderQueue)
        .Property("mainTexture", &Material::mainTexture, &Material::setMainTexture)
        .Property("mainTextureOffset", &Material::mainTextureOffset, &Material::setMainTextureOffset)
        .Property("mainTextureScale", &Material::mainTextureScale, &Material::setMainTextureScale)
        .Property("color", &Material::color, &Material::setColor)
        .Property("shaderKeywords", &Material::shaderKeywords, &Material::SetShaderKeywords)
        .Method("HasProperty", &Material::HasProperty)
        .Method("SetTexture", &Material::SetTexture)
        .Method("GetTexture", &Material::GetTexture)
        .Method("SetTextureOffset", &Material::SetTextureOffset)
        .Method("GetTextureOffset", &Material::GetTextureOffset)
        .Method("SetTextureScale", &Material::SetTextureScale)
        .Method("GetTextureScale", &Material::GetTextureScale)
        .Method("GetTexturePropertyNames", &Material::GetTexturePropertyNames)
        .Method("SetColor", &Material::SetColor)
        .Method("GetColor", &Material::GetColor)
        .Method("SetVector", &Material::SetVector)
        .Method("GetVector", &Material::GetVector)
        .Method("SetFloat", &Material::SetFloat)
        .Method("GetFloat", &Material::GetFloat)
        .Method("SetInt", &Material::SetInt)
        .Method("GetInt", &Material::GetInt)
        .Method("EnableKeyword", &Material::EnableKeyword)
        .Method("DisableKeyword", &Material::DisableKeyword)
        .Method("IsKeywordEnabled", &Material::IsKeywordEnabled)
        .Method("CopyPropertiesFromMaterial", &Material::CopyPropertiesFromMaterial);
}

// Registers the assets that mainly carry data: meshes, fonts, text, animation clips and animator
// controllers. Each class derives from Asset, and each enum is registered just ahead of the class
// it accompanies.
void RegisterDataAssets(Registry& reg) {
    using engine::Mesh;
    using engine::MeshTopology;
    reg.Enum<MeshTopology>("MeshTopology")
        .Value("Triangles", MeshTopology::Triangles)
        .Value("Quads", MeshTopology::Quads)
        .Value("Lines", MeshTopology::Lines)
        .Value("LineStrip", MeshTopology::LineStrip)
        .Value("Points", MeshTopology::Points);
    // The list getters return copies, so mesh.vertices[1] = p changes a temporary table and not
    // the mesh; a script reads the list, edits it and assigns it back. Property setters drop the
    // result of the C++ call, while the Set methods return it, so a script that wants the outcome
    // should use the method. uv is channel 0: mesh.uv = t does the same as mesh:SetUVs(0, t). The
    // triangles property leaves the submesh to the C++ default, but the SetTriangles method
    // requires it. The lambdas pass index values on unchanged, with no shift for Lua's one-based
    // tables.
    reg.Class<Mesh>("Mesh")
        .Base<engine::Asset>()
        .Ctor([] { return std::make_shared<Mesh>(); })
        .Property("vertexCount", &Mesh::vertexCount)
        .Property(
            "vertices", [](const Mesh& m) { return m.vertices(); },
            [](Mesh& m, std::vector<Vec3> v) { m.SetVertices(std::move(v)); })
        .Property(
            "normals", [](const Mesh& m) { return m.normals(); },
            [](Mesh& m, std::vector<Vec3> v) { m.SetNormals(std::move(v)); })
        .Property(
            "uv", [](const Mesh& m) { return m.uv(0); },
            [](Mesh& m, std::vector<Vec2> v) { m.SetUVs(0, std::move(v)); })
        .Property(
            "colors", [](const Mesh& m) { return m.colors(); },
            [](Mesh& m, std::vector<Color> v) { m.SetColors(std::move(v)); })
        .Property(
            "triangles", [](const Mesh& m) { return m.triangles(); },
            [](Mesh& m, std::vector<int> t) { m.SetTriangles(std::move(t)); })
        .Property("subMeshCount", &Mesh::subMeshCount, &Mesh::SetSubMeshCount)
        .Property("bounds", &Mesh::bounds, &Mesh::SetBounds)
        .Property("isReadable", &Mesh::isReadable)
        .Method("SetVertices", [](Mesh& m, std::vector<Vec3> v) { return m.SetVertices(std::move(v)); })
        .Method("SetNormals", [](Mesh& m, std::vector<Vec3> v) { return m.SetNormals(std::move(v)); })
        .Method("SetColors", [](Mesh& m, std::vector<Color> v) { return m.SetColors(std::move(v)); })
        .Method("SetUVs", [](Mesh& m, int ch, std::vector<Vec2> v) { return m.SetUVs(ch, std::move(v)); })
        .Method("SetTriangles",
                [](Mesh& m, std::vector<int> t, int sub) { return m.SetTriangles(std::move(t), sub); })
        .Method("GetTriangles", &Mesh::GetTriangles)
        .Method("GetIndices", &Mesh::GetIndices)
        .Method("RecalculateBounds", &Mesh::RecalculateBounds)
        .Method("RecalculateNormals", &Mesh::RecalculateNormals)
        .Method("Clear", &Mesh::Clear)
        .Method("MarkDynamic", &Mesh::MarkDynamic)
        .Method("UploadMeshData", &Mesh::UploadMeshData);

    using engine::Font;
    // lineHeight and ascent are wrapped because the script properties take no argument, so the C++
    // call decides which size they refer to. RequestCharactersInTexture likewise has a form
    // without a size and one with it. No constructor is registered; Font.default gives scripts a
    // font to start from.
    reg.Class<Font>("Font")
        .Base<engine::Asset>()
        .Property("dynamic", &Font::dynamic)
        .Property("fontSize", &Font::fontSize)
        .Property("lineHeight", [](const Font& f) { return f.lineHeight(); })
        .Property("ascent", [](const Font& f) { return f.ascent(); })
        .Property("material", &Font::material, &Font::setMaterial)
        // A text's first character (scripts hold characters as texts).
        .Method("HasCharacter",
                [](const Font& f, const std::string& c) {
                    // Decodes the text to code points first, so a character that takes several
                    // bytes is looked up as one character and not by its first byte.
                    const auto cps = Font::CodePoints(c);
                    // The emptiness test must stay on the left: front() on an empty vector is
                    // undefined behaviour, and && skips it. An empty text therefore answers false,
                    // and "AB" answers for A alone.
                    return !cps.empty() && f.HasCharacter(cps.front());
                })
        .Method("RequestCharactersInTexture",
                [](Font& f, const std::string& s) { f.RequestCharactersInTexture(s); })
        .Method("RequestCharactersInTexture",
                [](Font& f, const std::string& s, int size) { f.RequestCharactersInTexture(s, size); })
        .StaticProperty("default", [] { return Font::Default(); });

    using engine::TextAsset;
    // The script constructor takes just the text; the first C++ argument is fixed here. bytes is
    // built anew from text() on each read, so it shows the same content as text, and changing the
    // returned value doesn't alter the asset. It has a getter and no setter.
    reg.Class<TextAsset>("TextAsset")
        .Base<engine::Asset>()
        .Ctor([](const std::string& text) { return std::make_shared<TextAsset>("", text); })
        .Property("text", &TextAsset::text)
        .Property("bytes", [](const TextAsset& t) { return Bytes(t.text()); });

    using engine::WrapMode;
    // This is the playback mode of animation clips. It is a separate enum from TextureWrapMode,
    // although both have a Clamp entry, so the two are not interchangeable in C++.
    reg.Enum<WrapMode>("WrapMode")
        .Value("Default", WrapMode::Default)
        .Value("Once", WrapMode::Once)
        .Value("Clamp", WrapMode::Clamp)
        .Value("Loop", WrapMode::Loop)
        .Value("PingPong", WrapMode::PingPong)
        .Value("ClampForever", WrapMode::ClampForever);
    using engine::AnimationClip;
    // Scripts can create an empty clip and set its frame rate, wrap mode and legacy flag. No
    // method for adding curves is registered, so length and looping can be read here but the
    // animated content can't be built through this class.
    reg.Class<AnimationClip>("AnimationClip")
        .Base<engine::Asset>()
        .Ctor([] { return std::make_shared<AnimationClip>(); })
        .Property("length", &AnimationClip::length)
        .Property("frameRate", &AnimationClip::frameRate, &AnimationClip::setFrameRate)
        .Property("wrapMode", &AnimationClip::wrapMode, &AnimationClip::setWrapMode)
        .Property("isLooping", &AnimationClip::isLooping)
        .Property("legacy", &AnimationClip::legacy, &AnimationClip::setLegacy);
    using engine::AnimatorController;
    // Has no constructor entry: scripts can inspect a controller they were given, its default
    // state and its clips, but can't make one.
    reg.Class<AnimatorController>("AnimatorController")
        .Base<engine::Asset>()
        .Property("defaultState", &AnimatorController::defaultState)
        .Property("animationClips", &AnimatorController::animationClips);
}

// Registers clips, then the mixer and its groups, then the source that ties them together, and
// last the listener. Clips and mixers are assets, while sources and listeners are behaviours
// attached to scene objects.
void RegisterAudio(Registry& reg) {
    using engine::AudioClip;
    // Create is the sole way for a script to make a clip, and it takes all five arguments,
    // including the stream flag.
    reg.Class<AudioClip>("AudioClip")
        .Base<engine::Asset>()
        .Static("Create",
                [](const std::string& name, int samples, int channels, int frequency, bool /*stream*/) {
                    // The stream flag is accepted so that five-argument calls match, but it isn't
                    // passed on: Create("beep", 44100, 1, 44100, true) and the same call with
                    // false give the same kind of clip.
                    return AudioClip::Create(name, samples, channels, frequency);
                })
        .Property("length", &AudioClip::length)
        .Property("samples", &AudioClip::samples)
        .Property("channels", &AudioClip::channels)
        .Property("frequency", &AudioClip::frequency);

    using engine::AudioMixer;
    using engine::AudioMixerGroup;
    // SetFloat and GetFloat address a mixer parameter by name. GetFloat needs the wrapper because
    // the C++ method reports its value through a reference argument, which Lua has no equivalent
    // for; the tuple turns it into two results, as in local ok, v = mixer:GetFloat(name).
    reg.Class<AudioMixer>("AudioMixer")
        .Base<engine::Asset>()
        .Method("FindMatchingGroups", &AudioMixer::FindMatchingGroups)
        .Method("SetFloat", &AudioMixer::SetFloat)
        // (found, value)
        .Method("GetFloat",
                [](const AudioMixer& m, const std::string& n) -> std::tuple<bool, float> {
                    // Starts at zero so that the second result is defined even if the lookup fails
                    // without writing to it.
                    float v = 0.0f;
                    const bool ok = m.GetFloat(n, v);
                    // After a failed lookup the second result is still a number and not nil,
                    // unlike the ray cast results further down. Scripts must test the first value,
                    // as a stored 0 and a missing parameter can look alike. The braces work
                    // because the lambda spells out its return type.
                    return {ok, v};
                })
        .Method("ClearFloat", &AudioMixer::ClearFloat);
    reg.Class<AudioMixerGroup>("AudioMixerGroup")
        .Base<engine::Asset>()
        .Property("audioMixer", &AudioMixerGroup::audioMixer);

    using engine::AudioSource;
    using Rolloff = AudioSource::RolloffMode;
    // The C++ enum is nested in AudioSource as RolloffMode, but scripts see it as a top-level
    // AudioRolloffMode. Renaming either side leaves the other as it is.
    reg.Enum<Rolloff>("AudioRolloffMode")
        .Value("Logarithmic", Rolloff::Logarithmic)
        .Value("Linear", Rolloff::Linear)
        .Value("Custom", Rolloff::Custom);
    // Volume, pitch, spatial blend, time and the distances are bound with a setter, so script
    // writes run the engine's own code; loop, mute, priority and similar entries name a single
    // member. PlayOneShot passes its own clip argument and doesn't assign the clip property.
    // PlayClipAtPoint is static: it needs a clip and a position but no AudioSource from the
    // script. Both have a second form with a trailing volume factor, and the shorter one leaves
    // that to the C++ default.
    reg.Class<AudioSource>("AudioSource")
        .Base<engine::Behaviour>()
        .Property("clip", &AudioSource::clip, &AudioSource::setClip)
        .Property("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Property("loop", &AudioSource::loop)
        .Property("mute", &AudioSource::mute)
        .Property("playOnAwake", &AudioSource::playOnAwake)
        .Property("priority", &AudioSource::priority)
        .Property("pitch", &AudioSource::pitch, &AudioSource::setPitch)
        .Property("volume", &AudioSource::volume, &AudioSource::setVolume)
        .Property("spatialBlend", &AudioSource::spatialBlend, &AudioSource::setSpatialBlend)
        .Property("panStereo", &AudioSource::panStereo)
        .Property("dopplerLevel", &AudioSource::dopplerLevel)
        .Property("rolloffMode", &AudioSource::rolloffMode)
        .Property("minDistance", &AudioSource::minDistance, &AudioSource::setMinDistance)
        .Property("maxDistance", &AudioSource::maxDistance, &AudioSource::setMaxDistance)
        .Property("isPlaying", &AudioSource::isPlaying)
        .Property("time", &AudioSource::time, &AudioSource::setTime)
        .Property("timeSamples", &AudioSource::timeSamples)
        .Method("Play", &AudioSource::Play)
        .Method("PlayDelayed", &AudioSource::PlayDelayed)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("PlayOneShot",
                [](AudioSource& s, std::shared_ptr<AudioClip> c) { s.PlayOneShot(std::move(c)); })
        .Method("PlayOneShot", [](AudioSource& s, std::shared_ptr<AudioClip> c,
                                  float scale) { s.PlayOneShot(std::move(c), scale); })
        .Static("PlayClipAtPoint",
                [](std::shared_ptr<AudioClip> c, Vec3 p) { AudioSource::PlayClipAtPoint(std::move(c), p); })
        .Static("PlayClipAtPoint", [](std::shared_ptr<AudioClip> c, Vec3 p, float volume) {
            AudioSource::PlayClipAtPoint(std::move(c), p, volume);
        });

    using engine::AudioListener;
    // volume and pause are static, so they are set on the class, as in AudioListener.volume = 0.5,
    // and not on one listener. AudioSource.volume has the same name but belongs to a single
    // source.
    reg.Class<AudioListener>("AudioListener")
        .Base<engine::Behaviour>()
        .StaticProperty("volume", &AudioListener::volume, &AudioListener::setVolume)
        .StaticProperty("pause", &AudioListener::pause, &AudioListener::setPause);
}

// Registers cameras, the renderer family, lights and the scene-wide render settings. Renderer
// precedes the classes derived from it, and each enum precedes the class whose properties use it.
void RegisterRendering(Registry& reg) {
    using engine::Camera;
    using engine::CameraClearFlags;
    // SolidColor and Color are two script names for one C++ value. A camera set through either one
    // reads back the same flag, so nothing can tell later which name the script used.
    reg.Enum<CameraClearFlags>("CameraClearFlags")
        .Value("Skybox", CameraClearFlags::Skybox)
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("Color", CameraClearFlags::SolidColor)
        .Value("Depth", CameraClearFlags::Depth)
        .Value("Nothing", CameraClearFlags::Nothing);
    // The static properties call into Camera on each read, so a script that keeps Camera.main in a
    // local holds the camera of that moment. WorldToScreenPoint and ScreenPointToRay go through
    // lambdas that fix the form taking just a Vec3; the other conversions are bound by address.
    // The ray methods return a Ray that goes straight into a cast, as in
    // Physics.Raycast(cam:ScreenPointToRay(p)).
    reg.Class<Camera>("Camera")
        .Base<engine::Behaviour>()
        .StaticProperty("main", [] { return Camera::main(); })
        .StaticProperty("allCameras", [] { return Camera::allCameras(); })
        .StaticProperty("allCamerasCount", [] { return Camera::allCamerasCount(); })
        .Property("fieldOfView", &Camera::fieldOfView, &Camera::setFieldOfView)
        .Property("orthographic", &Camera::orthographic, &Camera::setOrthographic)
        .Property("orthographicSize", &Camera::orthographicSize, &Camera::setOrthographicSize)
        .Property("nearClipPlane", &Camera::nearClipPlane, &Camera::setNearClipPlane)
        .Property("farClipPlane", &Camera::farClipPlane, &Camera::setFarClipPlane)
        .Property("depth", &Camera::depth, &Camera::setDepth)
        .Property("cullingMask", &Camera::cullingMask, &Camera::setCullingMask)
        .Property("clearFlags", &Camera::clearFlags, &Camera::setClearFlags)
        .Property("backgroundColor", &Camera::backgroundColor, &Camera::setBackgroundColor)
        .Property("allowMSAA", &Camera::allowMSAA, &Camera::setAllowMSAA)
        .Property("aspect", &Camera::aspect, &Camera::setAspect)
        .Property("rect", &Camera::rect, &Camera::setRect)
        .Property("pixelRect", &Camera::pixelRect)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Property("targetTexture", &Camera::targetTexture, &Camera::setTargetTexture)
        .Method("ResetAspect", &Camera::ResetAspect)
        .Method("WorldToScreenPoint", [](const Camera& c, Vec3 p) { return c.WorldToScreenPoint(p); })
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint)
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint)
        .Method("ScreenPointToRay", [](const Camera& c, Vec3 p) { return c.ScreenPointToRay(p); })
        .Method("ViewportPointToRay", &Camera::ViewportPointToRay)
        .Method("Render", &Camera::Render);

    using engine::Renderer;
    // Derives from Component and not Behaviour, which is why enabled and isActiveAndEnabled are
    // registered here. The material and materials getters take a mutable Renderer, so a read may
    // change the renderer, for instance by giving it a material of its own. Scripts that just want
    // to look should read sharedMaterial or sharedMaterials. Keep the reference non-const if these
    // lambdas are edited.
    reg.Class<Renderer>("Renderer")
        .Base<engine::Component>()
        .Property("enabled", &Renderer::enabled, &Renderer::setEnabled)
        .Property("isVisible", &Renderer::isVisible)
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::setSharedMaterial)
        .Property(
            "material", [](Renderer& r) { return r.material(); }, &Renderer::setMaterial)
        .Property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::setSharedMaterials)
        .Property(
            "materials", [](Renderer& r) { return r.materials(); }, &Renderer::setMaterials)
        .Property("lightmapIndex", &Renderer::lightmapIndex, &Renderer::setLightmapIndex)
        .Property("lightmapScaleOffset", &Renderer::lightmapScaleOffset, &Renderer::setLightmapScaleOffset)
        .Property("realtimeLightmapIndex", &Renderer::realtimeLightmapIndex,
                  &Renderer::setRealtimeLightmapIndex)
        .Property("realtimeLightmapScaleOffset", &Renderer::realtimeLightmapScaleOffset,
                  &Renderer::setRealtimeLightmapScaleOffset)
        .Property("sortingOrder", &Renderer::sortingOrder, &Renderer::setSortingOrder)
        .Property("sortingLayerID", &Renderer::sortingLayerID, &Renderer::setSortingLayerID)
        .Property("receiveShadows", &Renderer::receiveShadows, &Renderer::setReceiveShadows)
        .Property("castShadows", &Renderer::castShadows, &Renderer::setCastShadows)
        .Property("bounds", &Renderer::bounds)
        .Property("isActiveAndEnabled", &Renderer::isActiveAndEnabled);
    // Adds nothing to Renderer, but its own entry gives scripts a distinct MeshRenderer type that
    // inherits every Renderer member.
    reg.Class<engine::MeshRenderer>("MeshRenderer").Base<Renderer>();
    using engine::SkinnedMeshRenderer;
    // Carries its mesh itself, in contrast to MeshRenderer, whose mesh is found on a MeshFilter.
    reg.Class<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Base<Renderer>()
        .Property("sharedMesh", &SkinnedMeshRenderer::sharedMesh, &SkinnedMeshRenderer::setSharedMesh);
    using engine::LineRenderer;
    // SetPositions takes a Lua sequence of points.
    reg.Class<LineRenderer>("LineRenderer")
        .Base<Renderer>()
        .Property("positionCount", &LineRenderer::positionCount, &LineRenderer::setPositionCount)
        .Property("startWidth", &LineRenderer::startWidth, &LineRenderer::setStartWidth)
        .Property("endWidth", &LineRenderer::endWidth, &LineRenderer::setEndWidth)
        .Property("startColor", &LineRenderer::startColor, &LineRenderer::setStartColor)
        .Property("endColor", &LineRenderer::endColor, &LineRenderer::setEndColor)
        .Property("useWorldSpace", &LineRenderer::useWorldSpace, &LineRenderer::setUseWorldSpace)
        .Property("loop", &LineRenderer::loop, &LineRenderer::setLoop)
        .Method("SetPosition", &LineRenderer::SetPosition)
        .Method("GetPosition", &LineRenderer::GetPosition)
        .Method("SetPositions", &LineRenderer::SetPositions)
        .Method("SetWidth", &LineRenderer::SetWidth)
        .Method("SetColors", &LineRenderer::SetColors);
    using engine::MeshFilter;
    // The same split as on Renderer: sharedMesh is the plain accessor pair, while the mesh getter
    // needs a mutable MeshFilter and so may change the filter when read.
    reg.Class<MeshFilter>("MeshFilter")
        .Base<engine::Component>()
        .Property("sharedMesh", &MeshFilter::sharedMesh, &MeshFilter::setSharedMesh)
        .Property(
            "mesh", [](MeshFilter& f) { return f.mesh(); }, &MeshFilter::setMesh);
    using engine::SpriteRenderer;
    // Inherits sorting, material and visibility members from Renderer and adds just what concerns
    // the sprite. color here belongs to the renderer, so it is separate from the color property of
    // a Material, which may be shared between renderers.
    reg.Class<SpriteRenderer>("SpriteRenderer")
        .Base<Renderer>()
        .Property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::setSprite)
        .Property("color", &SpriteRenderer::color, &SpriteRenderer::setColor)
        .Property("flipX", &SpriteRenderer::flipX, &SpriteRenderer::setFlipX)
        .Property("flipY", &SpriteRenderer::flipY, &SpriteRenderer::setFlipY);

    using engine::Light;
    using engine::LightShadows;
    using engine::LightType;
    reg.Enum<LightType>("LightType")
        .Value("Spot", LightType::Spot)
        .Value("Directional", LightType::Directional)
        .Value("Point", LightType::Point)
        .Value("Area", LightType::Area);
    reg.Enum<LightShadows>("LightShadows")
        .Value("None", LightShadows::None)
        .Value("Hard", LightShadows::Hard)
        .Value("Soft", LightShadows::Soft);
    // type and shadows take their values from the two enums registered just above. As a Behaviour,
    // a light inherits its enabled state, which is why no such property is listed, unlike on
    // Renderer.
    reg.Class<Light>("Light")
        .Base<engine::Behaviour>()
        .Property("type", &Light::type, &Light::setType)
        .Property("color", &Light::color, &Light::setColor)
        .Property("intensity", &Light::intensity, &Light::setIntensity)
        .Property("range", &Light::range, &Light::setRange)
        .Property("spotAngle", &Light::spotAngle, &Light::setSpotAngle)
        .Property("shadows", &Light::shadows, &Light::setShadows)
        .Property("shadowStrength", &Light::shadowStrength, &Light::setShadowStrength)
        .Property("cullingMask", &Light::cullingMask, &Light::setCullingMask);

    using engine::AmbientMode;
    using engine::FogMode;
    using engine::RenderSettings;
    reg.Enum<FogMode>("FogMode")
        .Value("Linear", FogMode::Linear)
        .Value("Exponential", FogMode::Exponential)
        .Value("ExponentialSquared", FogMode::ExponentialSquared);
    reg.Enum<AmbientMode>("AmbientMode")
        .Value("Skybox", AmbientMode::Skybox)
        .Value("Trilight", AmbientMode::Trilight)
        .Value("Flat", AmbientMode::Flat)
        .Value("Custom", AmbientMode::Custom);
    // Every entry is a static property and there is neither a constructor nor a base class, so
    // scripts use RenderSettings as a plain table of settings. A write such as RenderSettings.fog
    // = true therefore affects all code that reads these settings, and a script that wants a
    // temporary change has to save and restore the old value.
    reg.Class<RenderSettings>("RenderSettings")
        .StaticProperty("fog", &RenderSettings::fog, &RenderSettings::setFog)
        .StaticProperty("fogMode", &RenderSettings::fogMode, &RenderSettings::setFogMode)
        .StaticProperty("fogColor", &RenderSettings::fogColor, &RenderSettings::setFogColor)
        .StaticProperty("fogStartDistance", &RenderSettings::fogStartDistance,
                        &RenderSettings::setFogStartDistance)
        .StaticProperty("fogEndDistance", &RenderSettings::fogEndDistance, &RenderSettings::setFogEndDistance)
        .StaticProperty("fogDensity", &RenderSettings::fogDensity, &RenderSettings::setFogDensity)
        .StaticProperty("ambientMode", &RenderSettings::ambientMode, &RenderSettings::setAmbientMode)
        .StaticProperty("ambientSkyColor", &RenderSettings::ambientSkyColor,
                        &RenderSettings::setAmbientSkyColor)
        .StaticProperty("ambientEquatorColor", &RenderSettings::ambientEquatorColor,
                        &RenderSettings::setAmbientEquatorColor)
        .StaticProperty("ambientGroundColor", &RenderSettings::ambientGroundColor,
                        &RenderSettings::setAmbientGroundColor)
        .StaticProperty("ambientLight", &RenderSettings::ambientLight, &RenderSettings::setAmbientLight)
        .StaticProperty("ambientIntensity", &RenderSettings::ambientIntensity,
                        &RenderSettings::setAmbientIntensity);
}

// A ray cast hit as scripts keep it: the collider by weak handle, so a hit kept after its
// collider was destroyed reads collider and transform as nil.
struct ScriptHit {
    // The point, normal, distance and triangle index are copied out of the engine's hit, so they
    // stay readable however long a script keeps the hit, whatever becomes of the collider.
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
    // The default of -1 can't be mistaken for a real triangle, as index 0 is a valid one.
    int triangleIndex = -1;
    // A weak handle neither keeps the collider alive nor dangles. It has to be resolved again at
    // each use; storing the pointer it yields would lose that protection.
    engine::Ref<engine::Collider> collider;

    // Declaring the constructor below suppresses the implicit default one, so it is requested
    // explicitly. It gives distance 0, triangle index -1 and an empty collider handle.
    ScriptHit() = default;
    // Explicit, so an engine hit becomes a script hit just where the code says so. The weak handle
    // is taken from the collider here, while the hit is fresh and the collider still exists.
    explicit ScriptHit(const engine::RaycastHit& h)
        : point(h.point), normal(h.normal), distance(h.distance), triangleIndex(h.triangleIndex),
          collider(h.collider) {}
};

using HitResult = std::tuple<bool, std::optional<ScriptHit>>;
// Turns the engine's pair of success flag and filled-in hit into the two results scripts receive.
// Collider.Raycast and all forms of Physics.Raycast return through it, so they behave alike on a
// miss.
HitResult Hit(bool ok, const engine::RaycastHit& h) {
    // On a miss h holds nothing meaningful, so it is dropped and the second result is empty.
    // Passing it on would give scripts a hit at distance 0 that looks real.
    if (!ok) {
        return {false, std::nullopt};
    }
    return {true, ScriptHit(h)};
}
// Converts a list of hits in the order the engine returned them, without sorting. No hits gives an
// empty list and not nil, so scripts can loop over the result or test its length without a nil
// check.
std::vector<ScriptHit> Hits(const std::vector<engine::RaycastHit>& hits) {
    // The braces pick the vector's iterator-range constructor, since an iterator doesn't convert
    // to a ScriptHit. That constructor builds each element directly, so it works with the explicit
    // conversion.
    return {hits.begin(), hits.end()};
}

// Registers the hit type first, then the colliders, then the static Physics functions. Results
// pass through Hit or Hits on the way to a script, so engine::RaycastHit itself is never
// registered as a script type here.
void RegisterPhysics(Registry& reg) {
    // Scripts know this type as RaycastHit, but the C++ class behind it is ScriptHit. C++ code
    // that hands a hit to Lua must convert it first, as PushRaycastHit does. collider, transform
    // and gameObject are computed from the weak handle on each read and have no setters.
    reg.Class<ScriptHit>("RaycastHit")
        .Property("point", &ScriptHit::point)
        .Property("normal", &ScriptHit::normal)
        .Property("distance", &ScriptHit::distance)
        .Property("triangleIndex", &ScriptHit::triangleIndex)
        .Property("collider", [](const ScriptHit& h) { return h.collider.get(); })
        .Property("transform",
                  [](const ScriptHit& h) -> engine::Transform* {
                      // The handle is tested before it is dereferenced, because the collider may
                      // have been destroyed since the cast. The transform is looked up now and not
                      // at cast time, so it shows where the object is at present, while point
                      // keeps the place that was hit.
                      return h.collider ? h.collider->transform() : nullptr;
                  })
        .Property("gameObject", [](const ScriptHit& h) -> engine::SceneObject* {
            // Follows the same rule as transform: once the collider is gone, gameObject is null as
            // well, even if the scene object itself lives on without it.
            return h.collider ? h.collider->sceneObject() : nullptr;
        });

    using engine::Collider;
    // This Raycast tests one collider and requires maxDistance, whereas Physics.Raycast tests the
    // scene and lets the distance be left out. Box and mesh colliders inherit it through their
    // base.
    reg.Class<Collider>("Collider")
        .Base<engine::Component>()
        .Property("enabled", &Collider::enabled, &Collider::setEnabled)
        .Property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .Property("bounds", &Collider::bounds)
        // (hit, RaycastHit or nil)
        .Method("Raycast", [](const Collider& c, const Ray& r, float maxDistance) {
            // A new hit for each call, filled by reference, so nothing carries over from an
            // earlier cast.
            engine::RaycastHit h;
            const bool ok = c.Raycast(r, h, maxDistance);
            return Hit(ok, h);
        });
    using engine::BoxCollider;
    reg.Class<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Property("center", &BoxCollider::center, &BoxCollider::setCenter)
        .Property("size", &BoxCollider::size, &BoxCollider::setSize);
    using engine::MeshCollider;
    // sharedMesh is the collision mesh and is set separately from the mesh on a MeshFilter;
    // assigning one doesn't assign the other through these bindings.
    reg.Class<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Property("sharedMesh", &MeshCollider::sharedMesh, &MeshCollider::setSharedMesh)
        .Property("convex", &MeshCollider::convex, &MeshCollider::setConvex);
    using engine::PolygonCollider2D;
    // Derives from Component and not from Collider, so it has no Raycast, isTrigger or bounds in
    // scripts and needs its own enabled entry. The outline can be set as a whole through points or
    // path by path through pathCount and SetPath.
    reg.Class<PolygonCollider2D>("PolygonCollider2D")
        .Base<engine::Component>()
        .Property("enabled", &PolygonCollider2D::enabled, &PolygonCollider2D::setEnabled)
        .Property("offset", &PolygonCollider2D::offset, &PolygonCollider2D::setOffset)
        .Property("pathCount", &PolygonCollider2D::pathCount, &PolygonCollider2D::setPathCount)
        .Property("points", &PolygonCollider2D::points, &PolygonCollider2D::setPoints)
        .Method("GetPath", &PolygonCollider2D::GetPath)
        .Method("SetPath", &PolygonCollider2D::SetPath)
        .Method("OverlapPoint", &PolygonCollider2D::OverlapPoint);

    // Raycast gives (hit, RaycastHit or nil), so `if Physics.Raycast(ray) then` and
    // `local ok, hit = Physics.Raycast(ray)` both read naturally.
    using engine::Physics;
    // Being constexpr lets the lambdas below use the value without capturing it, as long as cast
    // takes its distance by value.
    constexpr float kInf = Physics::kInfinity;
    // The common body of the six Raycast forms, which differ just in how they fill in the missing
    // arguments. The registered lambdas capture cast by copy, which matters because they run long
    // after this function has returned and a reference to the local would dangle.
    auto cast = [](const Ray& r, float d, int mask) {
        engine::RaycastHit h;
        const bool ok = Physics::Raycast(r, h, d, mask);
        return Hit(ok, h);
    };
    // A mask of -1 has every bit set, so it selects each layer; DefaultRaycastLayers returns the
    // same number that the shorter Raycast forms pass, and the two should change together.
    // Raycast(ray, 10) becomes cast(ray, 10, -1), and Raycast(o, dir) becomes cast(Ray(o, dir),
    // kInf, -1). A mask can be given just together with a distance. The forms with three arguments
    // are told apart by type: a Ray, a number and a mask, or two vectors and a number. RaycastAll
    // accepts a Ray only, and its shorter forms rely on the engine's defaults.
    reg.Class<Physics>("Physics")
        .StaticProperty("DefaultRaycastLayers", [] { return -1; })
        .Static("Raycast", [cast](const Ray& r) { return cast(r, kInf, -1); })
        .Static("Raycast", [cast](const Ray& r, float d) { return cast(r, d, -1); })
        .Static("Raycast", [cast](const Ray& r, float d, int mask) { return cast(r, d, mask); })
        .Static("Raycast", [cast](Vec3 o, Vec3 dir) { return cast(Ray(o, dir), kInf, -1); })
        .Static("Raycast", [cast](Vec3 o, Vec3 dir, float d) { return cast(Ray(o, dir), d, -1); })
        .Static("Raycast", [cast](Vec3 o, Vec3 dir, float d, int mask) { return cast(Ray(o, dir), d, mask); })
        .Static("RaycastAll", [](const Ray& r) { return Hits(Physics::RaycastAll(r)); })
        .Static("RaycastAll", [](const Ray& r, float d) { return Hits(Physics::RaycastAll(r, d)); })
        .Static("RaycastAll",
                [](const Ray& r, float d, int mask) { return Hits(Physics::RaycastAll(r, d, mask)); });
}

} // namespace

// Lets C++ code outside this namespace block hand a hit to a script in the same form
// Physics.Raycast uses, which is why it isn't in the anonymous namespace. The hit is copied, so
// the caller's object may go away afterwards. It doesn't check whether anything was hit: call it
// only after a successful cast.
void PushRaycastHit(lua_State* L, const engine::RaycastHit& hit) {
    Stack<ScriptHit>::Push(L, ScriptHit(hit));
}

// The entry point that fills the registry with every type above. It holds no state of its own; all
// results go into reg.
void RegisterEngineAssets(Registry& reg) {
    RegisterValues(reg);
    // Has to stay ahead of the material, data asset and audio groups, because it registers Asset,
    // which their classes name as their base.
    RegisterTextures(reg);
    RegisterMaterials(reg);
    RegisterDataAssets(reg);
    RegisterAudio(reg);
    RegisterRendering(reg);
    RegisterPhysics(reg);
}

} // namespace lua
