#pragma once
// The process-wide quality level the materials and water read. Level 2 until set; an engine's
// teardown puts it back.
namespace engine {

class QualitySettings {
public:
    static constexpr int kDefaultLevel = 2;
    static int GetQualityLevel();
    static void SetQualityLevel(int level);
};

} // namespace engine
