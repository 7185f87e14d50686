/*
 * Gives the per-cell edit record its field visit and its class-wide noise values, which live in
 * one function-local object that an engine reset clears in place.
 */
#include "hexmap/HexGridEditInfo.h"

#include "engine/core/Engine.h"
#include "hexmap/HexGrid.h"

namespace Ostrel {

namespace {
struct Noise {
    std::shared_ptr<engine::Texture2D> source;
    float startX = 0.0f;
    float startZ = 0.0f;
};
Noise& N() {
    static Noise* n = [] {
        // The hook assigns into the same heap object, so references handed out earlier stay valid
        // after a reset. It calls N() itself and so must not run while this initialiser is still
        // running.
        engine::Engine::AddResetHook([] { N() = Noise(); });
        return new Noise();
    }();
    return *n;
}
} // namespace

std::shared_ptr<engine::Texture2D>& HexGridEditInfo::noiseSource() {
    return N().source;
}
float& HexGridEditInfo::noiseStartX() {
    return N().startX;
}
float& HexGridEditInfo::noiseStartZ() {
    return N().startZ;
}

HexGridEditInfo::HexGridEditInfo(HexGrid* g) : hexGrid(g) {}

void HexGridEditInfo::Visit(engine::FieldVisitor& v) {
    v.Field("coastlines", coastlines);
    v.Field("hexGrid", hexGrid);
    v.Field("isCoast", isCoast);
    v.Field("tempHighLandPoly", tempHighLandPoly);
    v.Field("tempPoly", tempPoly);
    v.Field("coastPoly", coastPoly);
    v.Field("highLandPoly", highLandPoly);
    v.Field("water", water);
    v.Field("mesh", mesh);
}

} // namespace Ostrel
