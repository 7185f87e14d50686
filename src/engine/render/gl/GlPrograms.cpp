/*
 * Turns a shader name and a set of keywords into a linked OpenGL ES program. GLSL snippets are
 * joined into one vertex and one fragment source behind a header of #define lines, then compiled,
 * linked and cached under the look plus its define text. LookOf picks the look, BlendOf its
 * blending, and Get finds or builds the program. After linking, Get lists the active uniforms in
 * the GlProgram it returns, so a caller sets values by stored location. Building and destroying
 * programs issue GL calls, so a context has to be current for both.
 */
#include "engine/render/gl/GlPrograms.h"

#include <cctype>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The attribute locations must match GlAttrib. v_uv carries the scaled and offset coordinate,
// v_uv0 the raw one for looks that apply their own scale or address an atlas. Uniforms start at
// zero after linking, so until _MainTex_ST is set v_uv collapses to (0, 0). A zero normal, as from
// a mesh without normals, becomes straight up because normalizing it would divide by zero.
const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv0;
layout(location = 4) in vec2 a_uv1;
layout(location = 5) in vec4 a_tangent;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec4 _MainTex_ST;
out vec4 v_color;
out vec2 v_uv;
out vec2 v_uv0;
out vec2 v_uv1;
out vec4 v_tangent;
out vec3 v_world;
out vec3 v_normal;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    vec3 n = mat3(u_model) * a_normal;
    v_normal = dot(n, n) > 0.0 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    v_color = a_color;
    v_uv0 = a_uv0;
    v_uv = a_uv0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_uv1 = a_uv1;
    v_tangent = a_tangent;
    gl_Position = u_projection * u_view * world;
}
)";

// Shared by every fragment stage.
const char* kFragmentCommon = R"(
in vec4 v_color;
in vec2 v_uv;
in vec2 v_uv0;
in vec2 v_uv1;
in vec4 v_tangent;
in vec3 v_world;
in vec3 v_normal;
out vec4 o_color;
uniform vec4 u_tint; // the draw's colour: a UI element's or a sprite's, else white
uniform float u_time;
uniform vec3 u_lightDir;
uniform vec4 u_lightColor;
uniform vec4 u_ambient;
vec3 Lit(vec3 c) {
    float d = max(dot(normalize(v_normal), -u_lightDir), 0.0);
    return c * (u_ambient.rgb + u_lightColor.rgb * d);
}
)";

// A _Cutoff of 0 turns the alpha test off. Otherwise fragments below it are discarded, which also
// keeps them out of depth and stencil. The test uses the alpha after vertex colour and tint, so a
// fading element loses its soft edges first.
const char* kUiDefault = R"(
uniform sampler2D _MainTex;
uniform float _Cutoff;
uniform float _GrayscaleAmount;
void main() {
    vec4 c = texture(_MainTex, v_uv) * v_color * u_tint;
    if (_Cutoff > 0.0 && c.a < _Cutoff) discard;
    float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = mix(c.rgb, vec3(l), clamp(_GrayscaleAmount, 0.0, 1.0));
    o_color = c;
}
)";

// The glyph's atlas rectangle travels in the tangent (min x, min y, max x, max y) and the glow's
// reach in uv1, so the quad can be larger than the glyph without sampling its neighbours.
const char* kUiOutline = R"(
uniform sampler2D _MainTex;
uniform vec4 _GlowColor;
uniform float _Strength;
float GlyphAt(vec2 uv) {
    vec4 r = v_tangent;
    if (r.z >= r.x && r.w >= r.y && (uv.x < r.x || uv.y < r.y || uv.x > r.z || uv.y > r.w)) return 0.0;
    return texture(_MainTex, uv).a;
}
void main() {
    float glyph = GlyphAt(v_uv0);
    float reach = 0.0;
    for (int i = 0; i < 16; ++i) {
        float a = float(i) * 0.39269908;
        vec2 d = vec2(cos(a), sin(a)) * v_uv1;
        reach = max(reach, max(GlyphAt(v_uv0 + d), GlyphAt(v_uv0 + 0.5 * d)));
    }
    float glow = clamp(reach * max(_Strength, 0.0), 0.0, 1.0) * _GlowColor.a;
    float ta = v_color.a * glyph;
    float a = ta + glow * (1.0 - ta);
    vec3 rgb = a > 0.0 ? (v_color.rgb * ta + _GlowColor.rgb * glow * (1.0 - ta)) / a : vec3(0.0);
    o_color = vec4(rgb, a) * u_tint;
}
)";

const char* kUiHsb = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
vec3 ToHsv(vec3 c) {
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}
vec3 ToRgb(vec3 c) {
    vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
    return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}
void main() {
    vec4 t = texture(_MainTex, v_uv);
    vec3 h = ToHsv(t.rgb);
    h.x = fract(h.x + _Color.r);
    h.y = clamp(h.y * 2.0 * _Color.g, 0.0, 1.0);
    h.z = clamp(h.z * 2.0 * _Color.b, 0.0, 1.0);
    o_color = vec4(ToRgb(h), t.a * _Color.a) * v_color * u_tint;
}
)";

// Map-local fog and grid, shared by the terrain and its overlay. The fog texture covers the hex
// area ("_PaddingLB".xy is its lower-left corner) widened by "_FogPadding".xy on each side, over
// "_FogPadding".zw world units.
const char* kMapCommon = R"(
uniform sampler2D _HexFogTex;
uniform float u_has_HexFogTex;
uniform vec4 _PaddingLB;
uniform vec4 _FogPadding;
float FogAlpha() {
    if (u_has_HexFogTex < 0.5) return 1.0;
    vec2 uv = (v_world.xz - _PaddingLB.xy + _FogPadding.xy) / max(_FogPadding.zw, vec2(1.0e-4));
    return texture(_HexFogTex, uv).a;
}
// 1 on the outline of the pointy-top cell under the point, 0 inside.
float GridLine() {
    const vec2 origin = vec2(17.320507, 18.660254);
    const vec2 period = vec2(17.320508, 30.0);
    const vec2 shift = vec2(8.660254, 15.0);
    vec2 p = v_world.xz - origin;
    vec2 a = p - period * floor(p / period + 0.5);
    vec2 q = p - shift;
    vec2 b = q - period * floor(q / period + 0.5);
    vec2 d = abs(dot(a, a) < dot(b, b) ? a : b);
    float edge = 8.660254 - max(d.x, dot(d, vec2(0.5, 0.8660254)));
    return 1.0 - smoothstep(0.15, 0.55, edge);
}
)";

// Splat weights are divided by their sum so brightness does not depend on the control map adding
// up to 1; an empty control texel falls back to the first layer. ADVANCE_BLEND cubes them first,
// which sharpens borders: 0.6 and 0.4 become about 0.77 and 0.23. Cliff takes over as the surface
// steepens, from none at |n.y| 0.8 to full at 0.55, projected along the normal's larger horizontal
// axis to avoid stretching. Fog is mixed last so that it darkens the grid lines too.
const char* kTerrain = R"(
uniform sampler2D _Control;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
uniform sampler2D _Splat4;
uniform sampler2D _Cliff;
uniform sampler2D _ModelTex;
uniform float u_has_Cliff;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;
uniform vec4 _Splat4_ST;
uniform vec4 _Cliff_ST;
uniform vec4 _ModelTex_ST;
uniform vec4 _FogColor;
void main() {
    vec3 n = normalize(v_normal);
#ifdef TERRAIN_MODEL
    vec4 base = texture(_ModelTex, v_uv0 * _ModelTex_ST.xy + _ModelTex_ST.zw);
#else
    vec4 w = texture(_Control, v_uv0);
#ifdef ADVANCE_BLEND
    w = w * w * w;
#endif
    float sum = w.r + w.g + w.b + w.a;
    w = sum > 0.0 ? w / sum : vec4(1.0, 0.0, 0.0, 0.0);
    // Splat layers tile every two cells, before their own scale and offset.
    vec2 p = v_world.xz / 20.0;
    vec4 base = texture(_Splat1, p * _Splat1_ST.xy + _Splat1_ST.zw) * w.r +
                texture(_Splat2, p * _Splat2_ST.xy + _Splat2_ST.zw) * w.g +
                texture(_Splat3, p * _Splat3_ST.xy + _Splat3_ST.zw) * w.b +
                texture(_Splat4, p * _Splat4_ST.xy + _Splat4_ST.zw) * w.a;
#endif
    if (u_has_Cliff > 0.5) {
        float steep = 1.0 - smoothstep(0.55, 0.8, abs(n.y));
        vec2 side = (abs(n.x) > abs(n.z) ? v_world.zy : v_world.xy) / 20.0;
        base = mix(base, texture(_Cliff, side * _Cliff_ST.xy + _Cliff_ST.zw), steep);
    }
    vec3 c = Lit(base.rgb);
#ifdef GRID_ON
    c = mix(c, vec3(0.08, 0.08, 0.08), 0.6 * GridLine());
#endif
    c = mix(c * _FogColor.rgb, c, FogAlpha());
    o_color = vec4(c, 1.0);
}
)";

// A cell's colour tints the ground under it; (1, 1, 1, a) and alpha 0 leave it untouched, so the
// white every cell starts with shows no overlay. Under fog the tint fades out with the fog alpha.
const char* kGridOverlay = R"(
void main() {
    float a = v_color.a * FogAlpha();
    o_color = vec4(v_color.rgb * a, a);
}
)";

// The picture drifts with u_time: after 50 units it has moved one full width in u and 0.65 in v.
// Coordinates therefore leave 0..1 and rely on the texture's wrap mode to repeat.
const char* kWater = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
    o_color = texture(_MainTex, v_uv + u_time * vec2(0.02, 0.013)) * _Color * u_tint;
}
)";

// Also the look of unknown shader names. Vertex colour, light and fog play no part.
const char* kUnlit = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
    o_color = texture(_MainTex, v_uv) * _Color * u_tint;
}
)";

// _FogColor multiplies the whole colour, alpha included, and is not masked by the fog texture as
// on the terrain, so white means no fog. The team colour and the light change rgb only.
const char* kLit = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _FogColor;
#ifdef TEAM
uniform vec4 _TeamColor;
#endif
void main() {
    vec4 c = texture(_MainTex, v_uv) * _Color * _FogColor * u_tint;
#ifdef TEAM
    c.rgb *= _TeamColor.rgb;
#endif
    o_color = vec4(Lit(c.rgb), c.a);
}
)";

const char* kInvert = R"(
uniform sampler2D _MainTex;
void main() {
    o_color = texture(_MainTex, v_uv);
}
)";

// Reads neither a texture nor u_tint, so colour has to come in through the vertices.
const char* kVertexColor = R"(
void main() {
    o_color = v_color;
}
)";

// Only the source colour is made here; the adding comes from the blend mode that BlendOf reports.
const char* kAdditive = R"(
uniform sampler2D _MainTex;
void main() {
    o_color = texture(_MainTex, v_uv) * v_color * u_tint;
}
)";

// Points at string literals and owns nothing.
struct LookSource {
    const char* body;
    const char* extra;   // a define the look adds to its own
    bool map = false;    // needs the fog and grid helpers
};

// Several looks share a body and differ only in a define or in their blending.
LookSource SourceOf(GlLook look) {
    switch (look) {
    case GlLook::UiDefault:
        return {kUiDefault, nullptr};
    case GlLook::UiOutline:
        return {kUiOutline, nullptr};
    case GlLook::UiHsb:
        return {kUiHsb, nullptr};
    case GlLook::Terrain:
        return {kTerrain, nullptr, true};
    case GlLook::TerrainModel:
        return {kTerrain, "TERRAIN_MODEL", true};
    case GlLook::GridOverlay:
        return {kGridOverlay, nullptr, true};
    case GlLook::Water:
        return {kWater, nullptr};
    case GlLook::Toon:
    case GlLook::Standard:
        return {kLit, nullptr};
    case GlLook::ToonTeam:
        return {kLit, "TEAM"};
    case GlLook::Invert:
        return {kInvert, nullptr};
    case GlLook::LinesColored:
    case GlLook::VertexColor:
        return {kVertexColor, nullptr};
    case GlLook::ParticlesAdditive:
        return {kAdditive, nullptr};
    case GlLook::Unlit:
    case GlLook::Fallback:
        break;
    }
    // Unlit and Fallback end here, and so would a look added to the enum without a case.
    return {kUnlit, nullptr};
}

// Returns 0 on failure, with the shader already deleted and the driver's message in `log`; on
// success `log` is untouched and the caller owns the shader.
GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        GLsizei n = 0;
        glGetShaderInfoLog(s, sizeof buf, &n, buf);
        log.assign(buf, static_cast<size_t>(n));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GlPrograms::GlPrograms() = default;

// Entries of failed builds are null and have nothing to delete.
GlPrograms::~GlPrograms() {
    for (auto& [key, p] : programs_) {
        if (p && p->id) {
            glDeleteProgram(p->id);
        }
    }
}

// The match is exact and case-sensitive. VertexColor has no name here, so callers ask for it
// directly.
GlLook GlPrograms::LookOf(const std::string& name, bool& known) {
    static const std::map<std::string, GlLook> looks = {
        {"UI/Default", GlLook::UiDefault},
        {"UI/Outline", GlLook::UiOutline},
        {"UI/HSB", GlLook::UiHsb},
        {"vkta/Terrain", GlLook::Terrain},
        {"vkta/TerrainModel", GlLook::TerrainModel},
        {"vkta/GridOverlay", GlLook::GridOverlay},
        {"vkta/Water", GlLook::Water},
        {"vkta/Unlit", GlLook::Unlit},
        {"Toon/Transparent", GlLook::Toon},
        {"Toon/TransparentTeam", GlLook::ToonTeam},
        {"Standard", GlLook::Standard},
        {"Hidden/Invert", GlLook::Invert},
        {"Lines/Colored Blended", GlLook::LinesColored},
        {"Mobile/Particles/Additive", GlLook::ParticlesAdditive},
    };
    auto it = looks.find(name);
    known = it != looks.end();
    return known ? it->second : GlLook::Fallback;
}

// The queue matters only for looks without a fixed blend: Standard is Opaque at 2000 and Alpha at
// 3000, while Water stays Alpha at both.
GlBlend GlPrograms::BlendOf(GlLook look, int renderQueue) {
    switch (look) {
    case GlLook::UiDefault:
    case GlLook::UiOutline:
    case GlLook::UiHsb:
    case GlLook::Water:
    case GlLook::LinesColored:
    case GlLook::VertexColor:
        return GlBlend::Alpha;
    case GlLook::ParticlesAdditive:
        return GlBlend::Additive;
    case GlLook::GridOverlay:
        return GlBlend::Tint;
    default:
        return renderQueue >= 2500 ? GlBlend::Alpha : GlBlend::Opaque;
    }
}

// "GRID_ON" passes; "2SIDED", "GL_X", "A__B" and "A B" do not. GLSL reserves the GL_ prefix and
// double underscores.
bool GlPrograms::IsDefinable(const std::string& k) {
    if (k.empty() || k.size() > 64 || std::isdigit(static_cast<unsigned char>(k[0])) || k.rfind("GL_", 0) == 0 ||
        k.find("__") != std::string::npos) {
        return false;
    }
    for (char c : k) {
        // The cast matters because isalnum is undefined for negative values, which bytes above 127
        // can be as plain char.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return false;
        }
    }
    return true;
}

// The returned pointer belongs to the cache and stays valid as long as this object. Keywords that
// are not definable are dropped silently, while a definable one the GLSL does not test still gets
// its own variant.
GlProgram* GlPrograms::Get(GlLook look, const std::set<std::string>& defines) {
    std::string defineText;
    const LookSource src = SourceOf(look);
    std::set<std::string> all;
    for (const std::string& d : defines) {
        if (IsDefinable(d)) {
            all.insert(d);
        }
    }
    if (src.extra) {
        all.insert(src.extra);
    }
    // The set is sorted and free of duplicates, so equal keyword sets give equal text and one
    // cache key. ToonTeam with GRID_ON yields GRID_ON, then TEAM.
    for (const std::string& d : all) {
        defineText += "#define " + d + " 1\n";
    }
    const auto key = std::make_pair(look, defineText);
    // A null entry counts as found, so a failed build is neither retried nor logged again.
    if (auto it = programs_.find(key); it != programs_.end()) {
        return it->second.get();
    }
    // Reserves the entry before building; the error returns below leave it null. Map references
    // stay valid across later inserts.
    auto& slot = programs_[key];
    // #version has to be the first line of the source, so the defines follow it.
    const std::string head = "#version 300 es\nprecision highp float;\nprecision highp int;\n" + defineText;
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, head + kVertex, log);
    // Order matters, as GLSL needs declarations before use: the map helpers read v_world from the
    // common part, and the body calls both. A failed vertex stage skips this one, keeping its
    // message in `log`.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER,
                             head + kFragmentCommon + (src.map ? kMapCommon : "") + src.body, log)
                   : 0;
    if (!vs || !fs) {
        Log::Error("render: a built-in program does not compile: " + log);
        if (vs) {
            glDeleteShader(vs);
        }
        return nullptr;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Attached shaders are only marked for deletion and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        GLsizei n = 0;
        glGetProgramInfoLog(id, sizeof buf, &n, buf);
        Log::Error("render: a built-in program does not link: " + std::string(buf, static_cast<size_t>(n)));
        glDeleteProgram(id);
        return nullptr;
    }
    auto p = std::make_unique<GlProgram>();
    p->id = id;
    p->look = look;
    // glUniform1i below writes to the program in use. It remains current after Get returns, but
    // only when Get has just built it.
    glUseProgram(id);
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    // Uniforms the linker dropped are not listed, so their locations stay -1, which glUniform
    // calls ignore.
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
        GlUniform u;
        u.name.assign(name, static_cast<size_t>(len));
        u.type = type;
        u.location = glGetUniformLocation(id, name);
        if (u.name == "u_model") {
            p->model = u.location;
        } else if (u.name == "u_view") {
            p->view = u.location;
        } else if (u.name == "u_projection") {
            p->projection = u.location;
        } else if (u.name == "u_tint") {
            p->tint = u.location;
        } else if (u.name == "u_time") {
            p->time = u.location;
        } else if (u.name == "u_lightDir") {
            p->lightDir = u.location;
        } else if (u.name == "u_lightColor") {
            p->lightColor = u.location;
        } else if (u.name == "u_ambient") {
            p->ambient = u.location;
        } else if (u.name.rfind("u_has", 0) == 0) {
            // Cutting the five characters of "u_has" leaves the sampler's name: "u_has_Cliff" is
            // stored under "_Cliff".
            p->hasTexture[u.name.substr(5)] = u.location;
        } else {
            // Units count up from 0 over the active samplers and are fixed here once, so drawing
            // only has to bind each texture to its sampler's stored unit.
            if (type == GL_SAMPLER_2D) {
                u.unit = unit++;
                glUniform1i(u.location, u.unit);
            }
            p->properties.push_back(u);
        }
    }
    slot = std::move(p);
    return slot.get();
}

} // namespace engine
