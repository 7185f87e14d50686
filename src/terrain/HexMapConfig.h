#pragma once
// The two fog textures a map object carries for its shaders; nothing in the client reads them.
#include <memory>

#include "engine/assets/Texture2D.h"
#include "hexmap/HexMapConfigBase.h"

namespace Ostrel {

class HexMapConfig : public HexMapConfigBase {
public:
    std::shared_ptr<engine::Texture2D> FogBlend;
    std::shared_ptr<engine::Texture2D> FogBase;

    void Visit(engine::FieldVisitor& v) {
        v.Field("FogBlend", FogBlend);
        v.Field("FogBase", FogBase);
    }
};

} // namespace Ostrel
