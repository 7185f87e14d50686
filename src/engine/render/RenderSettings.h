#pragma once
// The scene's fog and ambient light as process-wide data. Reset to the defaults when an engine
// shuts down.
#include "engine/math/Color.h"

namespace engine {

enum class FogMode : int { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
// Skybox is 0: ambient light taken from the sky.
enum class AmbientMode : int { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };

class RenderSettings {
public:
    RenderSettings() = delete;

    static bool fog();
    static void setFog(bool on);
    static FogMode fogMode();
    static void setFogMode(FogMode mode);
    static Color fogColor();
    static void setFogColor(Color c);
    static float fogStartDistance();
    static void setFogStartDistance(float d);
    static float fogEndDistance();
    static void setFogEndDistance(float d);
    static float fogDensity();
    static void setFogDensity(float d);

    static AmbientMode ambientMode();
    static void setAmbientMode(AmbientMode mode);
    static Color ambientSkyColor();
    static void setAmbientSkyColor(Color c);
    static Color ambientEquatorColor();
    static void setAmbientEquatorColor(Color c);
    static Color ambientGroundColor();
    static void setAmbientGroundColor(Color c);
    // The flat ambient colour is the sky colour.
    static Color ambientLight() { return ambientSkyColor(); }
    static void setAmbientLight(Color c) { setAmbientSkyColor(c); }
    static float ambientIntensity();
    static void setAmbientIntensity(float v);

    static void Reset();
};

} // namespace engine
