/*
 * Stores a light's settings and baking results behind plain getters and setters. Construction
 * enters the light in the list that allLights() reads, whether or not it is enabled. Visit passes
 * the settings to a field visitor, with the baking output nested as one field that has a Visit of
 * its own.
 */
#pragma once
// A light as data: kind, colour, intensity, range, shadows and the output of baking. Nothing
// lights anything here.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

enum class LightType : int { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows : int { None = 0, Hard = 1, Soft = 2 };
// The values 1, 2 and 4 leave out 0, so a zeroed value matches no enumerator.
enum class LightmapBakeType : int { Mixed = 1, Baked = 2, Realtime = 4 };
enum class MixedLightingMode : int { IndirectOnly = 0, Subtractive = 1, Shadowmask = 2 };

// What baking left for a light; the renderer reads it to know which lighting is baked.
struct LightBakingOutput {
    // The defaults describe a light that baking has not touched: realtime, not baked, and -1 where
    // an index or channel would be zero or more.
    int probeOcclusionLightIndex = -1;
    int occlusionMaskChannel = -1;
    LightmapBakeType lightmapBakeType = LightmapBakeType::Realtime;
    MixedLightingMode mixedLightingMode = MixedLightingMode::IndirectOnly;
    bool isBaked = false;

    // The strings name the stored fields, so changing one breaks the match with data saved under
    // the old name.
    void Visit(FieldVisitor& v) {
        v.Field("probeOcclusionLightIndex", probeOcclusionLightIndex);
        v.Field("occlusionMaskChannel", occlusionMaskChannel);
        v.Field("lightmapBakeType", lightmapBakeType);
        v.Field("mixedLightingMode", mixedLightingMode);
        v.Field("isBaked", isBaked);
    }
};

class Light : public Behaviour {
public:
    Light();
    ~Light() override;
    std::string typeName() const override { return "Light"; }

    // Every live light, in creation order.
    static std::vector<Light*> allLights();

    // Setters store what they are given without clamping; a negative range or intensity reads back
    // unchanged.
    LightType type() const { return type_; }
    void setType(LightType t) { type_ = t; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float intensity() const { return intensity_; }
    void setIntensity(float v) { intensity_ = v; }
    float range() const { return range_; }
    void setRange(float v) { range_ = v; }
    float spotAngle() const { return spotAngle_; }
    void setSpotAngle(float v) { spotAngle_ = v; }
    LightShadows shadows() const { return shadows_; }
    void setShadows(LightShadows s) { shadows_ = s; }
    float shadowStrength() const { return shadowStrength_; }
    void setShadowStrength(float v) { shadowStrength_ = v; }
    int cullingMask() const { return cullingMask_; }
    void setCullingMask(int m) { cullingMask_ = m; }

    // Returns a reference to the member, so a later setBakingOutput shows through it; copy the
    // struct to keep a snapshot.
    const LightBakingOutput& bakingOutput() const { return bakingOutput_; }
    void setBakingOutput(const LightBakingOutput& o) { bakingOutput_ = o; }

    void Visit(FieldVisitor& v);

private:
    LightType type_ = LightType::Point;
    Color color_ = Color::white();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    LightShadows shadows_ = LightShadows::None;
    float shadowStrength_ = 1.0f;
    // -1 sets every bit of the mask.
    int cullingMask_ = -1;
    LightBakingOutput bakingOutput_;
};

} // namespace engine
