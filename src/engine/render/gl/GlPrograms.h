#pragma once
// The built-in GLSL ES 3.00 programs, found by a material's shader name. Material and global
// keywords become #defines, so one look has a compiled variant per keyword set; variants are made
// on first use and kept.
//
// Every program shares one vertex stage and its attribute slots; the fragment stage of each look
// reads material properties through uniforms of the property's own name ("_MainTex", "_Color",
// "_Splat1", ...), each texture's scale and offset as "<name>_ST" and whether a texture was set at
// all as "u_has<name>". The device fills them from the material, falling back to the global value
// of the same name.
#include <GLES3/gl3.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Mat4.h"

namespace engine {

enum class GlLook {
    UiDefault,
    UiOutline,
    UiHsb,
    Terrain,
    TerrainModel,
    GridOverlay,
    Water,
    Unlit,
    Toon,
    ToonTeam,
    Standard,
    Invert,
    LinesColored,
    ParticlesAdditive,
    VertexColor, // immediate-mode drawing without a material
    Fallback,    // a shader name not built in: unlit _MainTex × _Color
};

// Tint multiplies what is below by the colour, weighted by its alpha: white or see-through leaves
// the ground as it is.
enum class GlBlend { Opaque, Alpha, Additive, Tint };

// Vertex attribute slots of every program.
enum GlAttrib : GLuint {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribColor = 2,
    kAttribUv0 = 3,
    kAttribUv1 = 4,
    kAttribTangent = 5,
};

struct GlUniform {
    std::string name;
    GLenum type = 0;
    GLint location = -1;
    int unit = -1; // texture unit of a sampler
};

struct GlProgram {
    GLuint id = 0;
    GlLook look = GlLook::Fallback;
    std::vector<GlUniform> properties; // uniforms named after material properties (and samplers)
    GLint model = -1, view = -1, projection = -1, tint = -1, time = -1;
    GLint lightDir = -1, lightColor = -1, ambient = -1;
    std::map<std::string, GLint> hasTexture; // sampler name -> its "u_has<name>" location
    // The view and projection it holds, so a run of draws of one camera sets them once.
    bool viewSet = false;
    Mat4 lastView, lastProjection;
};

class GlPrograms {
public:
    GlPrograms();
    ~GlPrograms();
    GlPrograms(const GlPrograms&) = delete;
    GlPrograms& operator=(const GlPrograms&) = delete;

    // The look of a shader name; `known` is false for names that are not built in.
    static GlLook LookOf(const std::string& shaderName, bool& known);
    // The blending a look draws with; transparent render queues (from 2500) blend the opaque looks.
    static GlBlend BlendOf(GlLook look, int renderQueue);
    // Keywords that can become defines: identifiers only, so no text from content reaches the
    // shader source in any other form.
    static bool IsDefinable(const std::string& keyword);

    // The program of a look with these defines (compiled on first use); null when it failed to
    // build, which is logged once.
    GlProgram* Get(GlLook look, const std::set<std::string>& defines);

private:
    std::map<std::pair<GlLook, std::string>, std::unique_ptr<GlProgram>> programs_;
};

} // namespace engine
