#pragma once
// The authoring vocabulary: label tables of the editor's pickers (each indexed by the value of the
// matching enumeration or number), the team colours the board display tints with, a few editor
// constants, the attribute readers with defaults shared by every scenario record's Load, and the
// authoring model paths of the building kinds. The tables never change once made.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

class XmlReader;

class EditorConfig {
public:
    using Labels = std::vector<std::string>;

    static const Labels themes;
    static const Labels conditionTemplates;
    static const Labels buildingTypes;
    static const Labels positions;
    static const Labels fogStates;
    static const Labels recruitmentTypes;
    static const Labels recruitmentPriorities;
    static const Labels victoryConditions;
    // One label more than there are defeat kinds: the last names no kind.
    static const Labels defeatConditions;
    static const Labels tiles;
    static const Labels aiConditions;
    static const Labels aiCommands;
    static const Labels moveTypes;
    static const Labels attackTypes;
    static const Labels teams;
    static const Labels triggerConditions;
    static const Labels triggerActions;
    static const Labels victoryOrDefeat;
    // Facing of a formation position.
    static const Labels directions;
    // The cell-direction order.
    static const Labels directions2;
    static const Labels brigeDirections;
    static const Labels brushSizes;

    static constexpr std::array<engine::Color, 4> colors{
        engine::Color(0, 0, 1, 1), engine::Color(0, 1, 0, 1), engine::Color(0, 1, 1, 1),
        engine::Color(0, 0, 0, 1)};
    // Indexed by team number (0 neutral, 1 to 4).
    static constexpr std::array<engine::Color, 5> teamColors{
        engine::Color(0.5f, 0.5f, 0.5f, 1.0f), engine::Color(0.235f, 0.467f, 0.788f, 1.0f),
        engine::Color(0.788f, 0.235f, 0.235f, 1.0f), engine::Color(0.235f, 0.788f, 0.467f, 1.0f),
        engine::Color(0.733f, 0.235f, 0.788f, 1.0f)};

    static constexpr int32_t paddingWidth = 5;
    static constexpr int32_t paddingHeight = 5;
    static constexpr float cameraPaddingWidth = static_cast<float>(paddingWidth) + 1.0f;
    static constexpr float cameraPaddingBottomHeight = static_cast<float>(paddingHeight) + 7.5f;
    static constexpr float cameraPaddingTopHeight = static_cast<float>(paddingHeight) + 7.5f;
    static constexpr int32_t varianceDepth = 4;

    // The attribute as an integer, or `d` when the element has none; a malformed value throws.
    static int32_t ReadInt(const XmlReader& reader, const std::string& name, int32_t d);
    static bool ReadBool(const XmlReader& reader, const std::string& name, bool d);
    static std::string GetBuildingPath(int32_t buildID);
};
