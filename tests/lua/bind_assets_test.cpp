// Assets, audio, cameras, renderers and ray casts as scripts see them, and the engine's component
// types stored in object templates.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LuaTestSupport.h"
#include "engine/assets/Mesh.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/serial/EngineComponentTypes.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "lua/EngineBindings.h"

namespace {

using namespace engine;

// Drives the engine's bound classes from Lua and compares what the chunks return as text, then
// stores a tree of components as template text and rebuilds it from C++. The fixture registers the
// component types and fixes the screen size before the script state is made, then binds the engine
// to it. Within a test, a first chunk leaves objects in Lua globals and the table rows after it
// use and change them, so the order of rows matters. The template test works on the C++ objects
// directly and needs the registered component types to store and recreate them.
class BindAssetsTest : public ltest::ScriptedTest {
protected:
    void Prepare() override {
        RegisterEngineComponentTypes();
        // The camera tests count on this size: the centre is pixel (640, 360) and the aspect 1280
        // / 720 = 1.78.
        Screen::SetResolution(1280, 720);
    }
    void Register(lua::Registry& reg) override { lua::RegisterEngine(reg); }
};

TEST_F(BindAssetsTest, CameraConversionsFromLua) {
    // `cam` is global so that the rows below can reach it. It sits 10 units before the origin
    // looking along +z, and with a 90 degree view the half height seen at distance d is d *
    // tan(45) = d.
    Run(R"lua(
        local go = GameObject('Cam')
        go.tag = 'MainCamera'
        go.transform.position = Vector3(0, 0, -10)
        cam = go:AddComponent(Camera)
        cam.fieldOfView = 90
    )lua");
    // At distance 10 the view is 10 high and 10 * 1280 / 720 = 17.78 wide on each side of the
    // centre, so y = 10 lands on pixel 720 and the top right pixel maps back to (17.78, 10). The
    // ray through the right edge runs along (1.78, 0, 1), which normalised has x = 1.78 / 2.04 =
    // 0.872. The row that turns on orthographic with size 5 stays in force for the next one: y = 5
    // is the top edge and pixel row 0 is y = -5. Disabling the camera comes last, since
    // Camera.main is nil from then on.
    Expect({
        {"return Camera.main == cam", "true"},
        {"return tostring(cam:WorldToScreenPoint(Vector3(0, 0, 0)))", "(640.00, 360.00, 10.00)"},
        {"return tostring(cam:WorldToScreenPoint(Vector3(0, 10, 0)))", "(640.00, 720.00, 10.00)"},
        {"return tostring(cam:ScreenToWorldPoint(Vector3(1280, 720, 10)))", "(17.78, 10.00, 0.00)"},
        {"return tostring(cam:WorldToViewportPoint(Vector3(0, 0, 0)))", "(0.50, 0.50, 10.00)"},
        {"return tostring(cam:ViewportToScreenPoint(Vector3(0.25, 0.5, 3)))", "(320.00, 360.00, 3.00)"},
        {"local r = cam:ScreenPointToRay(Vector3(640, 360, 0)) return tostring(r.direction)",
         "(0.00, 0.00, 1.00)"},
        {"local r = cam:ScreenPointToRay(Vector3(1280, 360, 0)) return string.format('%.3f', r.direction.x)",
         "0.872"},
        {"return cam.pixelWidth .. 'x' .. cam.pixelHeight", "1280x720"},
        {"cam.orthographic = true cam.orthographicSize = 5 "
         "return tostring(cam:WorldToScreenPoint(Vector3(0, 5, 0)))",
         "(640.00, 720.00, 10.00)"},
        {"return tostring(Camera.main:ScreenToWorldPoint(Vector3(640, 0, 10)))", "(0.00, -5.00, 0.00)"},
        {"cam.enabled = false return Camera.main == nil", "true"},
    });
}

TEST_F(BindAssetsTest, PhysicsRaycastFromLua) {
    // The box is centred at z = 5 and 2 deep, so its front face is at z = 4, 14 units from the
    // ray's start at z = -10. The other collider lies behind it on the same line, and is what a
    // ray finds when the box is left out.
    Run(R"lua(
        box = GameObject('Box')
        box.transform.position = Vector3(0, 0, 5)
        collider = box:AddComponent(BoxCollider)
        collider.size = Vector3(2, 2, 2)
        far = GameObject('Far')
        far.transform.position = Vector3(0, 0, 20)
        far:AddComponent(BoxCollider)
        ray = Ray(Vector3(0, 0, -10), Vector3(0, 0, 1))
    )lua");
    // A range of 10 falls short of the face at 14, and 14.5 reaches it. A miss still returns two
    // values, false and nil. The layer argument is a bit mask: with the box on layer 8, mask 1
    // skips it and finds Far, while 256 = 1 << 8 finds it. The row with RaycastAll puts the box
    // back on layer 0, and the last row enables its collider again, because the checks after this
    // table expect to hit it.
    Expect({
        {"local ok, hit = Physics.Raycast(ray) return tostring(ok) .. ' ' .. hit.distance .. ' ' .. "
         "tostring(hit.point) .. ' ' .. tostring(hit.normal)",
         "true 14 (0.00, 0.00, 4.00) (0.00, 0.00, -1.00)"},
        {"local ok, hit = Physics.Raycast(ray) return hit.collider == collider and hit.transform == "
         "box.transform "
         "and hit.gameObject == box",
         "true"},
        {"return select('#', Physics.Raycast(Vector3(5, 0, -10), Vector3(0, 0, 1)))", "2"},
        {"local ok, hit = Physics.Raycast(Vector3(5, 0, -10), Vector3(0, 0, 1)) return tostring(ok) .. "
         "tostring(hit)",
         "falsenil"},
        {"return Physics.Raycast(ray, 10)", "false"},
        {"return (Physics.Raycast(ray, 14.5))", "true"},
        {"box.layer = 8 local ok, hit = Physics.Raycast(ray, 100, 1) return hit.gameObject.name", "Far"},
        {"return Physics.Raycast(Vector3(0, 0, -10), Vector3(0, 0, 1), 100, 256)", "true"},
        // An array of hits, indexed from 0.
        {"box.layer = 0 local all = Physics.RaycastAll(ray) return all.Length .. all[0].gameObject.name .. "
         "all[1].gameObject.name",
         "2BoxFar"},
        {"local ok, hit = collider:Raycast(ray, 100) return tostring(ok) .. hit.distance", "true14"},
        {"collider.enabled = false local ok, hit = Physics.Raycast(ray) collider.enabled = true "
         "return hit.gameObject.name",
         "Far"},
    });
    // Picking through the main camera, the usual way scripts find what is under a touch.
    Run("local go = GameObject('Cam') go.tag = 'MainCamera' go.transform.position = Vector3(0, 0, -10) "
        "go:AddComponent(Camera)");
    // The centre pixel's ray runs straight along +z from the camera at z = -10, so it meets the
    // box before Far.
    Expect({{"local ok, hit = Physics.Raycast(Camera.main:ScreenPointToRay(Vector3(640, 360, 0))) "
             "return hit.gameObject.name",
             "Box"}});
    // A kept hit whose collider is gone reads collider, transform and object as nil.
    Expect({{"local ok, hit = Physics.Raycast(ray) GameObject.DestroyImmediate(box) "
             "return tostring(hit.collider == nil and hit.transform == nil and hit.gameObject == nil) .. "
             "hit.distance",
             "true14"}});
}

TEST_F(BindAssetsTest, ScriptMadeAssetsLiveWhileScriptsHoldThem) {
    // Two collections test two owners: the texture is held by a Lua global, while the sprite, once
    // its global is cleared, is held only through the image.
    Run(R"lua(
        tex = Texture2D(4, 4)
        collectgarbage('collect')
        tex:SetPixel(1, 2, Color(1, 0, 0, 1))
        tex:Apply()
        sprite = Sprite.Create(tex, Rect(0, 0, 4, 4), Vector2(0.5, 0.5))
        local go = GameObject('Img')
        img = go:AddComponent(Image)
        img.sprite = sprite
        sprite = nil
        collectgarbage('collect')
    )lua");
    // rawequal ignores any equality operator, so it shows that Lua gets the very same object back
    // and not a second wrapper. In Lua `x and y` gives y when x is true, hence the wanted "100" is
    // pixelsPerUnit and also proves the textures match. Bytes 2 to 4 of a PNG file spell PNG, and
    // loading it resizes the 1x1 texture to width 4. A material made from another takes over its
    // keyword, but its later _Cutoff of 1 leaves the source at 0.5.
    Expect({
        {"return tex.width .. 'x' .. tex.height .. ' ' .. tostring(tex:GetPixel(1, 2))",
         "4x4 RGBA(1.000, 0.000, 0.000, 1.000)"},
        {"return rawequal(img.sprite.texture, tex) and img.sprite.pixelsPerUnit", "100"},
        {"img:SetNativeSize() return tostring(img.rectTransform.sizeDelta)", "(4.00, 4.00)"},
        {"local png = tex:EncodeToPNG() local t2 = Texture2D(1, 1) return png:sub(2, 4) .. ' ' .. "
         "tostring(t2:LoadImage(png)) .. ' ' .. t2.width",
         "PNG true 4"},
        {"return Texture2D(2, 2):LoadImage('not an image')", "false"},
        {"return rawequal(Shader.Find('UI/HSB'), Shader.Find('UI/HSB'))", "true"},
        {"local m = Material(Shader.Find('UI/HSB')) m:SetFloat('_Cutoff', 0.5) m:EnableKeyword('GRID_ON') "
         "local c = Material(m) c:SetFloat('_Cutoff', 1) "
         "return m.shader.name .. ' ' .. m:GetFloat('_Cutoff') .. ' ' .. c:GetFloat('_Cutoff') .. ' ' .. "
         "tostring(c:IsKeywordEnabled('GRID_ON'))",
         "UI/HSB 0.5 1 true"},
        {"local m = Material(Shader.Find('UI/Outline')) m:SetColor('_Color', Color(0, 1, 0, 1)) "
         "m.mainTexture = tex return tostring(m.color.g) .. tostring(rawequal(m.mainTexture, tex))",
         "1true"},
        {"return TextAsset('abc').text .. #TextAsset('xyz').bytes", "abc3"},
        {"return Font.default.dynamic and Font.default:HasCharacter('A')", "true"},
        {"return AnimationClip().length", "0"},
    });
}

TEST_F(BindAssetsTest, MeshesRenderersLightsAndSettings) {
    // The first row leaves `mesh` in a global that later rows use. The ray at (0.5, 0.5) passes
    // inside the triangle, since x + y = 1 is below 2, and "true50" reads as true, distance 5,
    // triangle 0. Reading `material` or `mesh` gives the renderer or filter its own instance,
    // which then also replaces the shared one. The mesh has no name, so its instance's name starts
    // with a space. The renderer's bounds are in world space: their minimum moves to x = 10 with
    // the object.
    Expect({
        {"mesh = Mesh() mesh.vertices = {Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, 2, 0)} "
         "mesh.triangles = {0, 1, 2} mesh:RecalculateBounds() return mesh.vertexCount .. ' ' .. "
         "tostring(mesh.bounds.size) .. ' ' .. #mesh.triangles",
         "3 (2.00, 2.00, 0.00) 3"},
        {"local go = GameObject('Tri') local mc = go:AddComponent(MeshCollider) mc.sharedMesh = mesh "
         "local ok, hit = Physics.Raycast(Vector3(0.5, 0.5, -5), Vector3(0, 0, 1)) "
         "return tostring(ok) .. hit.distance .. hit.triangleIndex",
         "true50"},
        {"local go = GameObject('R') local r = go:AddComponent(MeshRenderer) local m = "
         "Material(Shader.Find('Standard')) m.name = 'Stone' r.sharedMaterial = m local own = r.material "
         "return own.name .. ' ' .. tostring(rawequal(own, m)) .. ' ' .. tostring(rawequal(r.sharedMaterial, "
         "own))",
         "Stone (Instance) false true"},
        {"local go = GameObject('F') go.transform.position = Vector3(10, 0, 0) "
         "local f = go:AddComponent(MeshFilter) f.sharedMesh = mesh local r = go:AddComponent(MeshRenderer) "
         "local own = f.mesh return own.name .. ' ' .. tostring(rawequal(own, mesh)) .. ' ' .. "
         "tostring(rawequal(f.sharedMesh, own)) .. ' ' .. tostring(r.bounds.min)",
         " (Instance) false true (10.00, 0.00, 0.00)"},
        {"local s = GameObject('S'):AddComponent(SkinnedMeshRenderer) s.sharedMesh = mesh "
         "return tostring(s.bounds.size)",
         "(2.00, 2.00, 0.00)"},
        {"local l = GameObject('L'):AddComponent(Light) l.type = LightType.Directional l.intensity = 2 "
         "return l.type .. ' ' .. l.intensity",
         "1 2"},
        {"RenderSettings.fog = true RenderSettings.fogColor = Color(0.5, 0.5, 0.5, 1) "
         "return tostring(RenderSettings.fog) .. RenderSettings.fogColor.r",
         "true0.5"},
    });
}

TEST_F(BindAssetsTest, LineRendererFromLua) {
    // The points go in as a plain Lua sequence; a later row passes a mesh's vertex array to the
    // same method.
    Run(R"lua(
        line = GameObject('Path'):AddComponent(LineRenderer)
        line:SetPositions({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 1, 0)})
        line.startWidth = 0.5
        line.endWidth = 0.25
        line.startColor = Color(1, 0, 0, 1)
        line.endColor = Color(0, 1, 0, 0.5)
    )lua");
    // Raising positionCount from 3 to 5 adds points at the origin. The row that passes two mesh
    // vertices brings the count down to 2, which the error check after the table names in its
    // text.
    Expect({
        {"return line.positionCount", "3"},
        {"return tostring(line:GetPosition(2))", "(2.00, 1.00, 0.00)"},
        {"line:SetPosition(0, Vector3(5, 5, 5)) return tostring(line:GetPosition(0))", "(5.00, 5.00, 5.00)"},
        {"return line.startWidth .. ' ' .. line.endWidth .. ' ' .. line.endColor.a", "0.5 0.25 0.5"},
        {"line.positionCount = 5 return line.positionCount .. ' ' .. tostring(line:GetPosition(4))",
         "5 (0.00, 0.00, 0.00)"},
        {"line.enabled = false return tostring(line.enabled)", "false"},
        {"local m = Mesh() m.vertices = {Vector3(1, 0, 0), Vector3(2, 0, 0)} line:SetPositions(m.vertices) "
         "return line.positionCount .. ' ' .. tostring(line:GetPosition(1))",
         "2 (2.00, 0.00, 0.00)"},
        {"line.loop = true line.useWorldSpace = false return tostring(line.loop) .. tostring(line.useWorldSpace)",
         "truefalse"},
    });
    EXPECT_NE(ErrorOf("line:SetPosition(5, Vector3(0, 0, 0))")
                  .find("LineRenderer.SetPosition: index 5 is out of range (positionCount 2)"),
              std::string::npos);
    // A negative index is reported as out of range; it does not count back from the end as it
    // would in some Lua functions.
    EXPECT_NE(ErrorOf("return line:GetPosition(-1)").find("index -1 is out of range"), std::string::npos);
}

TEST_F(BindAssetsTest, AudioFromLua) {
    // 44100 samples at 44100 per second make a clip of exactly 1 second. With playOnAwake off, it
    // is the explicit Play that starts the sound.
    Run(R"lua(
        clip = AudioClip.Create('beep', 44100, 1, 44100, false)
        local go = GameObject('Music')
        source = go:AddComponent(AudioSource)
        source.playOnAwake = false
        source.clip = clip
        source.volume = 3
        source:Play()
    )lua");
    // The volume was set to 3 but reads 1, so it is held to that upper limit.
    EXPECT_EQ(Eval("return tostring(source.isPlaying) .. ' ' .. source.volume .. ' ' .. clip.length"),
              "true 1 1");
    Step(0.5f);
    EXPECT_EQ(Eval("return string.format('%.1f', source.time)"), "0.5");
    // 0.5 + 0.6 = 1.1 seconds is past the clip's end, and a source that does not loop stops there
    // by itself.
    Step(0.6f);
    EXPECT_EQ(Eval("return source.isPlaying"), "false");
    Run("AudioSource.PlayClipAtPoint(clip, Vector3(1, 2, 3), 0.5)");
    // PlayClipAtPoint returns nothing used here, so the object it makes is found by its name,
    // which makes that name part of what scripts can rely on.
    EXPECT_EQ(
        Eval("local o = GameObject.Find('One shot audio') return tostring(o.transform.position) .. ' ' .. "
             "o:GetComponent(AudioSource).volume"),
        "(1.00, 2.00, 3.00) 0.5");
    // Like a source's volume, the listener's is limited: 2 reads back as 1, while 0.25 is kept.
    EXPECT_EQ(Eval("AudioListener.volume = 2 local a = AudioListener.volume AudioListener.volume = 0.25 "
                   "return a .. ' ' .. AudioListener.volume"),
              "1 0.25");
    // The first Play and the destruction succeed; the error comes from the second Play, whose Lua
    // value has outlived its component.
    EXPECT_NE(ErrorOf("source:Play() GameObject.DestroyImmediate(source.gameObject) source:Play()")
                  .find("attempt to use a destroyed AudioSource"),
              std::string::npos);
}

// The engine's component types keep their stored fields through a template's text form.
TEST_F(BindAssetsTest, EngineComponentsRoundTripThroughTemplates) {
    // A value equal to a field's default would read back correctly even if it were never stored,
    // so a field added to this tree needs a value that differs from its default.
    SceneObject* root = SceneObject::Create("Screen");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->setSortingOrder(7);
    root->AddComponent<CanvasGroup>()->setAlpha(0.5f);

    SceneObject* imgObj = SceneObject::Create("Img");
    imgObj->transform()->SetParent(root->transform(), false);
    auto* img = imgObj->AddComponent<Image>();
    img->setType(Image::Type::Filled);
    img->setFillAmount(0.25f);
    img->setColor(Color(1, 0, 0, 1));
    auto* button = imgObj->AddComponent<Button>();
    button->setInteractable(false);

    SceneObject* labelObj = SceneObject::Create("Label");
    labelObj->transform()->SetParent(imgObj->transform(), false);
    auto* text = labelObj->AddComponent<Text>();
    text->setText("Hello");
    text->setFontSize(20);

    SceneObject* camObj = SceneObject::Create("Cam");
    camObj->transform()->SetParent(root->transform(), false);
    auto* cam = camObj->AddComponent<Camera>();
    cam->setFieldOfView(45.0f);
    cam->setOrthographic(true);
    cam->setOrthographicSize(3.0f);
    cam->setDepth(2.0f);
    cam->setClearFlags(CameraClearFlags::SolidColor);
    cam->setRect(Rect(0, 0, 0.5f, 1));
    auto* source = camObj->AddComponent<AudioSource>();
    source->loop = true;
    source->setVolume(0.3f);
    source->setPitch(1.5f);
    camObj->AddComponent<Light>()->setIntensity(2.0f);

    SceneObject* boxObj = SceneObject::Create("Box");
    boxObj->transform()->SetParent(root->transform(), false);
    auto* box = boxObj->AddComponent<BoxCollider>();
    box->setCenter(Vec3(1, 2, 3));
    box->setSize(Vec3(4, 5, 6));
    box->setIsTrigger(true);
    box->setEnabled(false);
    auto* renderer = boxObj->AddComponent<MeshRenderer>();
    renderer->setSortingOrder(3);
    // One mesh is shared by the collider, the filter and the skinned renderer, so three references
    // to it have to survive being stored as text.
    auto mesh = std::make_shared<Mesh>("Tri");
    mesh->SetVertices({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)});
    mesh->SetTriangles({0, 1, 2});
    boxObj->AddComponent<MeshCollider>()->setSharedMesh(mesh);
    boxObj->AddComponent<MeshFilter>()->setSharedMesh(mesh);
    SceneObject* heroObj = SceneObject::Create("Hero");
    heroObj->transform()->SetParent(root->transform(), false);
    auto* skinned = heroObj->AddComponent<SkinnedMeshRenderer>();
    skinned->setSharedMesh(mesh);
    skinned->setSortingOrder(4);

    // Capturing starts only now, so the check below sees the warnings from storing the tree and
    // none from building it.
    vtest::LogCapture log;
    const std::string stored = ObjectTemplate::FromObject(*root)->ToText();
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty()) << log.all();
    // The names are searched with their quotes: without them "Canvas" would also be found inside
    // "CanvasGroup", and "MeshRenderer" inside "SkinnedMeshRenderer". None of the objects is named
    // like a component type, so an object's name cannot satisfy the search.
    for (const char* type : {"\"Canvas\"", "\"CanvasGroup\"", "\"Image\"", "\"Button\"", "\"Text\"",
                             "\"Camera\"", "\"AudioSource\"", "\"Light\"", "\"BoxCollider\"",
                             "\"MeshRenderer\"", "\"MeshCollider\"", "\"RectTransform\"", "\"MeshFilter\"",
                             "\"SkinnedMeshRenderer\""}) {
        EXPECT_NE(stored.find(type), std::string::npos) << type;
    }

    // The original tree still exists, so every lookup below starts from the copy and cannot find
    // an original component by mistake.
    SceneObject* copy = Instantiate(*ObjectTemplate::Parse(stored, "Screen"));
    ASSERT_NE(copy, nullptr);
    auto* canvas2 = copy->GetComponent<Canvas>();
    ASSERT_NE(canvas2, nullptr);
    EXPECT_EQ(canvas2->renderMode, RenderMode::WorldSpace);
    EXPECT_EQ(canvas2->sortingOrder(), 7);
    EXPECT_FLOAT_EQ(copy->GetComponent<CanvasGroup>()->alpha(), 0.5f);

    auto* img2 = copy->GetComponentInChildren<Image>();
    ASSERT_NE(img2, nullptr);
    EXPECT_EQ(img2->type(), Image::Type::Filled);
    EXPECT_FLOAT_EQ(img2->fillAmount(), 0.25f);
    EXPECT_EQ(img2->color().g, 0.0f);
    // No line above adds a RectTransform by hand, yet the copy's image object must have one as its
    // transform.
    EXPECT_NE(dynamic_cast<RectTransform*>(img2->sceneObject()->transform()), nullptr);
    EXPECT_FALSE(img2->sceneObject()->GetComponent<Button>()->interactable());
    auto* text2 = copy->GetComponentInChildren<Text>();
    ASSERT_NE(text2, nullptr);
    EXPECT_EQ(text2->text(), "Hello");
    EXPECT_EQ(text2->fontSize(), 20);

    auto* cam2 = copy->GetComponentInChildren<Camera>();
    ASSERT_NE(cam2, nullptr);
    // The field of view has to survive although the camera is orthographic, so both projections'
    // settings are stored whichever is in use.
    EXPECT_FLOAT_EQ(cam2->fieldOfView(), 45.0f);
    EXPECT_TRUE(cam2->orthographic());
    EXPECT_FLOAT_EQ(cam2->orthographicSize(), 3.0f);
    EXPECT_FLOAT_EQ(cam2->depth(), 2.0f);
    EXPECT_EQ(cam2->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(cam2->rect().width, 0.5f);
    auto* source2 = cam2->sceneObject()->GetComponent<AudioSource>();
    ASSERT_NE(source2, nullptr);
    EXPECT_TRUE(source2->loop);
    EXPECT_FLOAT_EQ(source2->volume(), 0.3f);
    EXPECT_FLOAT_EQ(source2->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(cam2->sceneObject()->GetComponent<Light>()->intensity(), 2.0f);

    auto* box2 = copy->GetComponentInChildren<BoxCollider>(true);
    ASSERT_NE(box2, nullptr);
    EXPECT_EQ(box2->center().z, 3.0f);
    EXPECT_EQ(box2->size().y, 5.0f);
    EXPECT_TRUE(box2->isTrigger());
    // The disabled state belongs to the collider alone; the mesh renderer and the other components
    // on the same object are read as usual.
    EXPECT_FALSE(box2->enabled());
    EXPECT_EQ(box2->sceneObject()->GetComponent<MeshRenderer>()->sortingOrder(), 3);
    auto* meshCollider = box2->sceneObject()->GetComponent<MeshCollider>();
    ASSERT_NE(meshCollider, nullptr);
    ASSERT_NE(meshCollider->sharedMesh(), nullptr);
    // Only the vertex count is compared, so this does not settle whether the copies share one mesh
    // object or have one each.
    EXPECT_EQ(meshCollider->sharedMesh()->vertexCount(), 3);
    auto* filter2 = box2->sceneObject()->GetComponent<MeshFilter>();
    ASSERT_NE(filter2, nullptr);
    ASSERT_NE(filter2->sharedMesh(), nullptr);
    EXPECT_EQ(filter2->sharedMesh()->vertexCount(), 3);
    auto* skinned2 = copy->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(skinned2, nullptr);
    EXPECT_EQ(skinned2->sortingOrder(), 4);
    ASSERT_NE(skinned2->sharedMesh(), nullptr);
    EXPECT_EQ(skinned2->sharedMesh()->vertexCount(), 3);

    // The copy stores to the same text again (under the original's name).
    copy->setName("Screen");
    // Comparing the whole text also covers stored fields that have no check of their own above:
    // one that was written but not restored to the same value would differ here. The name has to
    // be set back first because it is part of the text.
    EXPECT_EQ(ObjectTemplate::FromObject(*copy)->ToText(), stored);
}

} // namespace
