/*
 * Defines the label tables and the lookups beside them. A label is found by position, so inserting
 * or reordering entries changes what stored numbers show as. The tables are filled during static
 * initialisation, so static initialisers in other source files cannot rely on them. The attribute
 * readers parse text that is present and otherwise return the caller's default.
 */
#include "hexmap/EditorConfig.h"

#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"

const EditorConfig::Labels EditorConfig::themes{"Default"};
const EditorConfig::Labels EditorConfig::conditionTemplates{"攻城战", "歼敌战", "战役", "平乱", "战场"};
// Positions here differ from BuildingType's numbers: City is at 0 but has the value 1, and Pass is
// at 2 but has the value 4.
const EditorConfig::Labels EditorConfig::buildingTypes{"City", "Village", "Pass"};
const EditorConfig::Labels EditorConfig::positions{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
// FogState::Covered (3) has no label, so it must not be used as an index here.
const EditorConfig::Labels EditorConfig::fogStates{"Explored", "UnExplored", "Insight"};
const EditorConfig::Labels EditorConfig::recruitmentTypes{"无", "补充", "正常"};
const EditorConfig::Labels EditorConfig::recruitmentPriorities{"平衡", "骑", "戟", "枪", "弓"};
const EditorConfig::Labels EditorConfig::victoryConditions{
    "攻占城池", "攻占建筑物数量", "攻占建筑物", "存活到某回合", "歼灭敌军", "全歼敌军",          "到达区域所需数量",
    "与",       "或",             "部队到达区域", "攻破建筑",     "抵达建筑物", "阵容位置抵达建筑物"};
// Follows DefeatConditionType: LoseTown is 4 and picks "丢失城池", AndGroup is 6 and picks "与".
const EditorConfig::Labels EditorConfig::defeatConditions{"部队被歼灭", "丢失建筑物", "队伍被全歼",
                                                          "主将被歼灭", "丢失城池",   "超过回合数",
                                                          "与",         "或",         "联盟被全歼"};
const EditorConfig::Labels EditorConfig::tiles{"Grass", "Dirt", "Forest", "Desert", "Ocean", "Mountain", "Shoal"};
const EditorConfig::Labels EditorConfig::aiConditions{"总是", "复仇", "人数足够", "视野内有敌军", "受伤", "回合"};
const EditorConfig::Labels EditorConfig::aiCommands{"急行", "群行",     "跟随",    "巡逻",
                                                    "原地警戒", "呆立", "智能急行"};
const EditorConfig::Labels EditorConfig::moveTypes{"部队", "地图位置", "建筑物", "阵容位置"};
const EditorConfig::Labels EditorConfig::attackTypes{"只移动", "限定攻击目标", "一路杀过去"};
const EditorConfig::Labels EditorConfig::teams{"中立", "队伍 1", "队伍 2", "队伍 3", "队伍 4"};
const EditorConfig::Labels EditorConfig::triggerConditions{"Round", "Reach", "ReachPoint", "ReachTeam"};
const EditorConfig::Labels EditorConfig::triggerActions{"Reinforce", "ReinforcePoint"};
const EditorConfig::Labels EditorConfig::victoryOrDefeat{"胜利条件", "失败条件"};
// Not interchangeable with directions2: 0 means E here and NE there, and the two run round the hex
// in opposite senses.
const EditorConfig::Labels EditorConfig::directions{"E", "NE", "NW", "W", "SW", "SE"};
const EditorConfig::Labels EditorConfig::directions2{"NE", "E", "SE", "SW", "W", "NW"};
const EditorConfig::Labels EditorConfig::brigeDirections{"NE-SW", "NW-SE", "W-E"};
const EditorConfig::Labels EditorConfig::brushSizes{"1", "2", "3"};

// The default covers only an absent attribute; one that is present but empty still goes to the
// parser.
int32_t EditorConfig::ReadInt(const XmlReader& reader, const std::string& name, int32_t d) {
    const auto v = reader.GetAttribute(name);
    return v ? XmlValue::ParseInt(*v, name) : d;
}

bool EditorConfig::ReadBool(const XmlReader& reader, const std::string& name, bool d) {
    const auto v = reader.GetAttribute(name);
    return v ? XmlValue::ParseBool(*v, name) : d;
}

// Ids 3 and 4 agree with BuildingType's Bridge and Pass. Any other id outside 1 to 4 gives an
// empty string, not an exception.
std::string EditorConfig::GetBuildingPath(int32_t buildID) {
    switch (buildID) {
    case 1:
        return "Stages/Default/Prefabs/Default_city_1_1";
    case 2:
        return "Stages/Default/Prefabs/Default_city_2_1";
    case 3:
        return "Stages/Default/Prefabs/Default_woodbirdge_1_1";
    case 4:
        return "Stages/Default/Prefabs/Default_city_3_1";
    default:
        return "";
    }
}
