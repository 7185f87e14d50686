#pragma once
// The frame's UI rebuild: after late update and before drawing, every active, enabled graphic
// under a canvas whose mesh is dirty rebuilds it once, so what is drawn (and what mesh effects and
// link boxes read) is this frame's. Inactive or disabled graphics keep their dirty mesh until they
// are shown. The engine runs it each frame; tests may call it directly.
namespace engine {

class CanvasUpdate {
public:
    // Returns the number of graphics rebuilt.
    static int Run();
};

} // namespace engine
