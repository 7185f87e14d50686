#pragma once
// An outline: four shadows, moved by (±x, ±y) of effectDistance, behind the element.
#include <string>

#include "engine/ui/Shadow.h"

namespace engine {

class Outline : public Shadow {
public:
    std::string typeName() const override { return "Outline"; }
    void ModifyMesh(VertexHelper& vh) override;
};

} // namespace engine
