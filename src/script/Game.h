#pragma once
// The editor-play entry: must sit on the scene object "GameManager". Adds five managers (no
// download worker and no game manager) and runs "Logic/GameFromEditor".
#include <string>

#include "engine/core/Component.h"

namespace Brimwork {

class Game : public engine::Behaviour {
public:
    std::string typeName() const override { return "Game"; }
    void Awake() override;
    void OnDestroy() override;
};

} // namespace Brimwork
