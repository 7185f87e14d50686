// The scenario XML: conditions, triggers, positions, points and zones written and read back, the
// readers' stop rules, and the reader's node walk.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "hexmap/AIInfo.h"
#include "hexmap/AITrigger.h"
#include "hexmap/Condition.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/MapPoint.h"
#include "hexmap/MapPosGroup.h"
#include "hexmap/MapZone.h"
#include "hexmap/Trigger.h"
#include "hexmap/VictoryConditionType.h"
#include "hexmap/VictoryOrDefeatTeamCondition.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlWriter.h"

using namespace Ostrel;

namespace {

// Writes `save` inside an element `name` and returns the text.
template <class F> std::string Write(const std::string& name, F&& save) {
    XmlWriter w;
    // The element is opened before the callback runs, because the Save methods add their
    // attributes to the open element.
    w.WriteStartElement(name);
    save(w);
    w.WriteEndElement();
    return w.ToString();
}

// Makes a condition whose member list stays null. Tests that need a group create the list on the
// result themselves.
std::shared_ptr<Condition> Leaf(int type, int a, int b, int c) {
    auto x = std::make_shared<Condition>();
    x->type = type;
    x->intValue = a;
    x->intValue2 = b;
    x->intValue3 = c;
    return x;
}

// Compares two condition trees by content, going down through the member lists. A null list and an
// empty list count as different.
void ExpectSameTree(const Condition& a, const Condition& b) {
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.intValue, b.intValue);
    EXPECT_EQ(a.intValue2, b.intValue2);
    EXPECT_EQ(a.intValue3, b.intValue3);
    // Compares whether the lists exist, not their addresses, since the trees are separate objects.
    // It is an ASSERT because the code below dereferences both lists.
    ASSERT_EQ(static_cast<bool>(a.conditions), static_cast<bool>(b.conditions));
    if (a.conditions) {
        ASSERT_EQ(a.conditions->size(), b.conditions->size());
        for (size_t i = 0; i < a.conditions->size(); ++i) {
            ExpectSameTree(*(*a.conditions)[i], *(*b.conditions)[i]);
        }
    }
}

TEST(XmlReaderTest, EmptyElementsHaveNoEndAndTextCountsAsContent) {
    // The four inner elements cover the forms of emptiness: a self-closing tag, a start and end
    // with nothing between, blanks alone, and real text.
    XmlReader r("<a><b/><c></c><d> </d><e>text</e><!-- note --></a>");
    std::string walk;
    while (r.Read()) {
        switch (r.nodeType()) {
        case XmlReader::NodeType::Element:
            // The slash records that the reader called the element empty. Such an element gets no
            // end node, so code that waits for one would read past it.
            walk += "<" + r.Name() + (r.IsEmptyElement() ? "/" : "") + ">";
            break;
        case XmlReader::NodeType::EndElement:
            walk += "</" + r.Name() + ">";
            break;
        case XmlReader::NodeType::Text:
            walk += r.Value();
            break;
        default:
            break;
        }
    }
    // Only a and e have closing tags in the walk. b, c and d all come out as empty, and the
    // comment leaves no trace.
    EXPECT_EQ(walk, "<a><b/><c/><d/><e>text</e></a>");
    // Reading again at the end is allowed and keeps returning false.
    EXPECT_FALSE(r.Read());
    EXPECT_TRUE(r.eof());
}

TEST(XmlReaderTest, MalformedInputAndEntityDeclarationsAreRefusedOrIgnored) {
    // The throw comes from the constructor, so broken markup is found before the first Read.
    // Errors raised later by a Load are about values, not markup.
    EXPECT_THROW(XmlReader("<a><b></a>"), std::runtime_error);
    EXPECT_THROW(XmlReader("<a x='1' "), std::runtime_error);
    // A document type is skipped and its entities are never expanded.
    XmlReader r("<!DOCTYPE a [<!ENTITY big \"boom\">]><a n=\"&big;&amp;\"/>");
    ASSERT_TRUE(r.ReadToFollowing("a"));
    // The built-in entity becomes an ampersand while the declared one stays as written.
    // GetAttribute gives an optional, and "?" would show that the attribute was not found.
    EXPECT_EQ(r.GetAttribute("n").value_or("?"), "&big;&");
}

TEST(EditorConfigTest, ReadersWithDefaults) {
    // The values cover a minus sign, a plus sign with blanks around it, both spellings of a
    // boolean, and two that cannot be read.
    XmlReader r("<e n=\"-4\" p=\" +7 \" f=\"true\" g=\"0\" bad=\"4x\" flag=\"yes\"/>");
    ASSERT_TRUE(r.Read());
    EXPECT_EQ(EditorConfig::ReadInt(r, "n", 9), -4);
    EXPECT_EQ(EditorConfig::ReadInt(r, "p", 9), 7);
    EXPECT_EQ(EditorConfig::ReadInt(r, "absent", 9), 9);
    EXPECT_TRUE(EditorConfig::ReadBool(r, "f", false));
    EXPECT_FALSE(EditorConfig::ReadBool(r, "g", true));
    EXPECT_TRUE(EditorConfig::ReadBool(r, "absent", true));
    // The default covers a missing attribute, not a bad one: a value that is present but
    // unreadable throws.
    EXPECT_THROW(EditorConfig::ReadInt(r, "bad", 0), std::runtime_error);
    EXPECT_THROW(EditorConfig::ReadBool(r, "flag", false), std::runtime_error);
    // The path is compared letter by letter, so its spelling has to stay as it stands.
    EXPECT_EQ(EditorConfig::GetBuildingPath(3), "Stages/Default/Prefabs/Default_woodbirdge_1_1");
    EXPECT_EQ(EditorConfig::GetBuildingPath(9), "");
}

TEST(ConditionXmlTest, TreesRoundTripAndCloneDeeply) {
    // The attribute values run from 1 to 9 across the tree without repeating, so swapped fields or
    // members show up in the comparison.
    auto group = Leaf(VictoryConditionType::AndGroup, 1, 2, 3);
    group->conditions = NewList<std::shared_ptr<Condition>>();
    group->conditions->push_back(Leaf(VictoryConditionType::Reach, 4, 5, 6));
    group->conditions->push_back(Leaf(VictoryConditionType::Survive, 7, 8, 9));
    const std::string text = Write("Condition", [&](XmlWriter& w) { group->Save(w); });
    EXPECT_NE(text.find("<Conditions>"), std::string::npos);
    // The type is written as its number, so the Reach condition appears as 6.
    EXPECT_NE(text.find("<Condition type=\"6\" intValue=\"4\" intValue2=\"5\" intValue3=\"6\" />"),
              std::string::npos);

    XmlReader r(text);
    ASSERT_TRUE(r.ReadToFollowing("Condition"));
    Condition back;
    back.Load(r);
    ExpectSameTree(back, *group);
    EXPECT_FALSE((*back.conditions)[0]->conditions); // leaves come back without a member list

    const auto copy = group->Clone();
    ExpectSameTree(*copy, *group);
    // The content is equal but neither the list nor its members are shared, so changing the copy
    // leaves the source alone.
    EXPECT_NE(copy->conditions, group->conditions);
    EXPECT_NE((*copy->conditions)[0], (*group->conditions)[0]);
}

TEST(ConditionXmlTest, EmptyMemberListsReadBackEmptyWithoutSwallowingWhatFollows) {
    // Two conditions side by side in a team's list, the first with an empty member list.
    auto first = Leaf(VictoryConditionType::OrGroup, 1, 0, 0);
    // The list is created but left empty, which makes Save write an empty "Conditions" element.
    // With a null list that element would be missing.
    first->conditions = NewList<std::shared_ptr<Condition>>();
    const auto second = Leaf(VictoryConditionType::KillArmy, 2, 0, 0);
    XmlWriter w;
    w.WriteStartElement("TeamCondition");
    w.WriteAttributeString("type", "Victory");
    w.WriteAttributeString("team", "1");
    for (const auto& c : {first, second}) {
        w.WriteStartElement("Condition");
        c->Save(w);
        w.WriteEndElement();
    }
    w.WriteEndElement();
    EXPECT_NE(w.ToString().find("<Conditions />"), std::string::npos);

    XmlReader r(w.ToString());
    ASSERT_TRUE(r.Read());
    VictoryOrDefeatTeamCondition team;
    team.Load(r);
    // If the empty list had been read on to a later end tag, the second condition would have been
    // taken into the first and the count would be 1.
    ASSERT_EQ(team.conditions->size(), 2u);
    ASSERT_TRUE((*team.conditions)[0]->conditions);
    EXPECT_TRUE((*team.conditions)[0]->conditions->empty());
    EXPECT_EQ((*team.conditions)[1]->type, VictoryConditionType::KillArmy);
}

TEST(ConditionXmlTest, ContentWithoutMemberListReadsOnToTheNextListEnd) {
    // The first condition has content but no "Conditions": it takes the following conditions as
    // its members, up to the end of the enclosing list.
    XmlReader r("<Condition type=\"7\" intValue=\"0\" intValue2=\"0\" intValue3=\"0\"><Conditions>"
                "<Condition type=\"1\" intValue=\"0\" intValue2=\"0\" intValue3=\"0\"><x/></Condition>"
                "<Condition type=\"2\" intValue=\"0\" intValue2=\"0\" intValue3=\"0\"/>"
                "</Conditions></Condition>");
    ASSERT_TRUE(r.Read());
    Condition c;
    c.Load(r);
    // The list in the text holds two conditions, but the outer record gets one, because the
    // condition of type 2 went into the one of type 1.
    ASSERT_EQ(c.conditions->size(), 1u);
    const auto& swallowing = (*c.conditions)[0];
    ASSERT_TRUE(swallowing->conditions);
    ASSERT_EQ(swallowing->conditions->size(), 1u);
    EXPECT_EQ((*swallowing->conditions)[0]->type, 2);
}

TEST(ConditionXmlTest, ErrorsAndDepthLimit) {
    {
        XmlReader r("<Condition type=\"1\" intValue=\"2\" intValue2=\"x\" intValue3=\"0\"/>");
        ASSERT_TRUE(r.Read());
        Condition c;
        EXPECT_THROW(c.Load(r), std::runtime_error);
        // Load fills the record as it goes, so after a throw the record is partly changed: type
        // and intValue are new when intValue2 fails.
        EXPECT_EQ(c.type, 1); // read before the failing attribute
        EXPECT_EQ(c.intValue, 2);
    }
    std::string deep;
    // Each level adds a condition inside the member list of the one before. The closing tags below
    // match in number, so the text is well formed and the reader's constructor accepts it.
    for (int i = 0; i < 1000; ++i) {
        deep += "<Condition type=\"1\" intValue=\"0\" intValue2=\"0\" intValue3=\"0\"><Conditions>";
    }
    for (int i = 0; i < 1000; ++i) {
        deep += "</Conditions></Condition>";
    }
    XmlReader r(deep);
    ASSERT_TRUE(r.Read());
    Condition c;
    // The throw must come from Load's limit on nesting, as the constructor has already run outside
    // this check.
    EXPECT_THROW(c.Load(r), std::runtime_error);
}

TEST(TeamConditionXmlTest, ReadsOutcomeTeamAndConditions) {
    struct Case {
        const char* xml;
        bool ok;
        VictoryOrDefeat type;
        int team;
        int count; // -1: the record keeps its list
    };
    // The outcome may be a name or a number, so "0" reads as Victory. An unknown name, the number
    // 5 and a missing team are errors, and in those rows the last three values are not compared.
    const Case cases[] = {
        {"<TeamCondition type=\"Defeat\" team=\"2\"><Condition type=\"5\" intValue=\"30\" intValue2=\"0\" "
         "intValue3=\"0\"/></TeamCondition>",
         true, VictoryOrDefeat::Defeat, 2, 1},
        {"<TeamCondition type=\"0\" team=\"1\"/>", true, VictoryOrDefeat::Victory, 1, -1},
        {"<TeamCondition type=\"Win\" team=\"1\"/>", false, VictoryOrDefeat::Victory, 0, -1},
        {"<TeamCondition type=\"5\" team=\"1\"/>", false, VictoryOrDefeat::Victory, 0, -1},
        {"<TeamCondition type=\"Defeat\"/>", false, VictoryOrDefeat::Defeat, 0, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.xml);
        XmlReader r(k.xml);
        ASSERT_TRUE(r.Read());
        VictoryOrDefeatTeamCondition t;
        // Keeps the list pointer from before the load, so that a list left alone can be told from
        // a new empty one.
        const auto kept = t.conditions;
        if (!k.ok) {
            EXPECT_THROW(t.Load(r), std::runtime_error);
            continue;
        }
        t.Load(r);
        EXPECT_EQ(t.type, k.type);
        EXPECT_EQ(t.team, k.team);
        // A self-closing element must leave the very same list object in place.
        if (k.count < 0) {
            EXPECT_EQ(t.conditions, kept);
        } else {
            EXPECT_EQ(static_cast<int>(t.conditions->size()), k.count);
        }
    }
}

TEST(AIInfoXmlTest, DefaultsAndRequiredAttributes) {
    struct Case {
        const char* xml;
        bool ok;
        int group, initFlag, maxFlag, incomeFlag;
        bool autoCommand;
    };
    // In the first row group takes the team's number, 3, and the flags fall back to 15, 999 and 0.
    // The second row gives each of them a value. Leaving out priority or team is an error.
    const Case cases[] = {
        {"<AI team=\"3\" type=\"1\" priority=\"2\"/>", true, 3, 15, 999, 0, false},
        {"<AI team=\"3\" group=\"7\" type=\"1\" priority=\"2\" autoCommand=\"true\" initFlag=\"1\" "
         "maxFlag=\"2\" "
         "incomeFlag=\"3\"/>",
         true, 7, 1, 2, 3, true},
        {"<AI team=\"3\" type=\"1\"/>", false, 0, 0, 0, 0, false},
        {"<AI type=\"1\" priority=\"2\"/>", false, 0, 0, 0, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.xml);
        XmlReader r(k.xml);
        ASSERT_TRUE(r.Read());
        // Each row starts with a fresh record, so a default seen here cannot be a value left from
        // the row before.
        AIInfo info;
        if (!k.ok) {
            EXPECT_THROW(info.Load(r), std::runtime_error);
            continue;
        }
        info.Load(r);
        EXPECT_EQ(info.team, 3);
        EXPECT_EQ(info.type, 1);
        EXPECT_EQ(info.priority, 2);
        EXPECT_EQ(info.group, k.group);
        EXPECT_EQ(info.initFlag, k.initFlag);
        EXPECT_EQ(info.maxFlag, k.maxFlag);
        EXPECT_EQ(info.incomeFlag, k.incomeFlag);
        EXPECT_EQ(info.autoCommand, k.autoCommand);
    }
}

TEST(AITriggerXmlTest, RoundTripAndArmies) {
    AITrigger t;
    t.Init(AIActionType::ChangeCommand);
    t.type = 3;
    t.intValue = 1;
    t.intValue2 = 2;
    t.intValue3 = 3;
    *t.armies = {3, 7, 12};
    t.actionSubType = 4;
    t.actionIntValue = 5;
    t.actionIntValue2 = 6;
    t.actionIntValue3 = 7;
    t.actionIntValue4 = 8;
    const std::string text = Write("Trigger", [&](XmlWriter& w) { t.Save(w); });
    // The armies are written in one attribute, separated by a comma and a blank, and the reader
    // has to accept that blank.
    EXPECT_NE(text.find("armies=\"3, 7, 12\""), std::string::npos);
    XmlReader r(text);
    ASSERT_TRUE(r.Read());
    AITrigger back;
    back.Load(r);
    ASSERT_TRUE(back.armies);
    EXPECT_EQ(*back.armies, (std::vector<int32_t>{3, 7, 12}));
    EXPECT_EQ(back.actionType, AIActionType::ChangeCommand);
    EXPECT_EQ(back.intValue3, 3);
    EXPECT_EQ(back.actionIntValue4, 8);

    AITrigger none;
    XmlWriter w;
    w.WriteStartElement("Trigger");
    // This trigger never went through Init, and Save refuses it with a logic error.
    EXPECT_THROW(none.Save(w), std::logic_error);

    // An empty "armies" leaves the list alone; two commas in a row are an error.
    const char* base =
        "type=\"0\" intValue=\"0\" intValue2=\"0\" actionType=\"1\" actionSubType=\"0\" actionIntValue=\"0\" "
        "actionIntValue2=\"0\" actionIntValue3=\"0\" actionIntValue4=\"0\"";
    {
        XmlReader e(std::string("<Trigger armies=\"\" intValue3=\"9\" ") + base + "/>");
        ASSERT_TRUE(e.Read());
        AITrigger k;
        k.Init(AIActionType::ChangeCommand);
        // The 42 is put in beforehand to show that an empty "armies" neither clears the list nor
        // adds to it.
        k.armies->push_back(42);
        k.Load(e);
        EXPECT_EQ(*k.armies, std::vector<int32_t>{42});
        EXPECT_EQ(k.intValue3, 9);
    }
    {
        XmlReader e(std::string("<Trigger armies=\"1,,2\" ") + base + "/>");
        ASSERT_TRUE(e.Read());
        AITrigger k;
        EXPECT_THROW(k.Load(e), std::runtime_error);
    }
}

TEST(TriggerXmlTest, RoundTripAndDefaults) {
    Trigger t;
    t.conditon = 2;
    t.conditonValue = 3;
    t.conditonValue2 = 4;
    t.action = 1;
    t.actionValue = 5;
    t.actionValue2 = 6;
    t.actionValue3 = 7;
    // Values 1 to 7 each occur once in the trigger, so two fields mixed up in writing or reading
    // would be noticed where they are checked.
    XmlReader r(Write("MapTrigger", [&](XmlWriter& w) { t.Save(w); }));
    ASSERT_TRUE(r.Read());
    Trigger back;
    back.Load(r);
    EXPECT_EQ(back.conditon, 2);
    EXPECT_EQ(back.conditonValue2, 4);
    EXPECT_EQ(back.actionValue3, 7);
    XmlReader d("<MapTrigger/>");
    ASSERT_TRUE(d.Read());
    // The record is reused on purpose: it still holds the values just loaded, and an element
    // without attributes must set them back to 0.
    back.Load(d);
    EXPECT_EQ(back.conditon, 0);
    EXPECT_EQ(back.actionValue3, 0);
}

std::shared_ptr<MapPos> Pos(int pos, int dir, int x, int z) {
    auto p = std::make_shared<MapPos>();
    p->pos = pos;
    p->dir = dir;
    // A cell is given by x and z, and y follows from them because the three add up to 0: for 3 and
    // 4 it is -7.
    p->cell = HexCoord(x, z);
    return p;
}

TEST(PositionGroupXmlTest, RoundTripAndSneakPositionsAddUp) {
    MapPosGroup g;
    g.positions->push_back(Pos(1, 2, 3, 4));
    g.positions->push_back(Pos(2, 5, -1, 6));
    g.sneakPositions->push_back(Pos(3, 0, 0, 0));
    g.sneakPositions->push_back(Pos(4, 1, 7, -2));
    XmlWriter w;
    // A group writes its own "PositionGroup" element, so it needs no start and end calls around it
    // as the other records do.
    g.Save(w);
    const std::string text = w.ToString();
    EXPECT_NE(text.find("<Coord x=\"3\" y=\"-7\" z=\"4\" />"), std::string::npos);

    XmlReader r(text);
    ASSERT_TRUE(r.Read());
    MapPosGroup back;
    // One sneak position is present before the load. The two from the text are appended to it,
    // giving 3, so the last one loaded sits at index 2.
    back.sneakPositions->push_back(Pos(9, 0, 0, 0));
    back.Load(r);
    ASSERT_EQ(back.positions->size(), 2u);
    ASSERT_EQ(back.sneakPositions->size(), 3u);
    EXPECT_EQ((*back.positions)[1]->pos, 2);
    EXPECT_EQ((*back.positions)[1]->dir, 5);
    EXPECT_TRUE((*back.positions)[1]->cell.Equals(HexCoord(-1, 6)));
    EXPECT_TRUE((*back.sneakPositions)[2]->cell.Equals(HexCoord(7, -2)));

    // Empty lists, then a second group after it.
    XmlWriter e;
    MapPosGroup empty;
    empty.Save(e);
    g.Save(e);
    // The text has two elements side by side at the top level, and the reader takes it without a
    // common root.
    XmlReader er(e.ToString());
    ASSERT_TRUE(er.ReadToFollowing("PositionGroup"));
    MapPosGroup a;
    a.Load(er);
    EXPECT_TRUE(a.positions->empty());
    EXPECT_TRUE(a.sneakPositions->empty());
    // This finds the second group only if loading the empty one stopped at its own end.
    ASSERT_TRUE(er.ReadToFollowing("PositionGroup"));
    MapPosGroup b;
    b.Load(er);
    EXPECT_EQ(b.positions->size(), 2u);
}

TEST(PositionXmlTest, CoordYIsCheckedButNotUsed) {
    struct Case {
        const char* xml;
        bool ok;
        int dir;
    };
    // For x 2 and z 5 the matching y is -7. The first row gives 99 and still yields the same cell,
    // yet y must be a number, as the third row shows. The last row fails for lack of pos.
    const Case cases[] = {
        {"<Position pos=\"1\" dir=\"3\"><Coord x=\"2\" y=\"99\" z=\"5\"/></Position>", true, 3},
        {"<Position pos=\"1\"><Coord x=\"2\" y=\"-7\" z=\"5\"/></Position>", true, 8}, // dir kept
        {"<Position pos=\"1\"><Coord x=\"2\" y=\"a\" z=\"5\"/></Position>", false, 0},
        {"<Position dir=\"1\"/>", false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.xml);
        XmlReader r(k.xml);
        ASSERT_TRUE(r.Read());
        MapPos p;
        // Set to 8 beforehand so that the row without a dir attribute can show that the old value
        // stays.
        p.dir = 8;
        if (!k.ok) {
            EXPECT_THROW(p.Load(r), std::runtime_error);
            continue;
        }
        p.Load(r);
        EXPECT_EQ(p.dir, k.dir);
        EXPECT_TRUE(p.cell.Equals(HexCoord(2, 5)));
    }
    MapPos p;
    p.cell = HexCoord(-100000, 20);
    EXPECT_EQ(p.ToString(), "(-100000, 99980, 20)");
    p.cell = HexCoord(-100000000, 20);
    // The full text has 26 characters. It is cut after 24, in the middle of the last number, and
    // three dots are added.
    EXPECT_EQ(p.ToString(), "(-100000000, 99999980, 2...");
}

// Runs the same test for both types in the list below, so each of them needs a name, a cells list,
// Save, Load and ToString that behave alike.
template <class T> class CellSetXmlTest : public ::testing::Test {};
using CellSets = ::testing::Types<MapPoint, MapZone>;
TYPED_TEST_SUITE(CellSetXmlTest, CellSets);

TYPED_TEST(CellSetXmlTest, RoundTripEmptyListsAndText) {
    TypeParam full;
    full.name = "north gate";
    full.cells->push_back(std::make_shared<HexCoord>(1, 0));
    full.cells->push_back(std::make_shared<HexCoord>(0, 1));
    // Each cell takes 12 characters including the comma and blank after it, and the last cell
    // keeps that ending too.
    EXPECT_EQ(full.ToString(), "(1, -1, 0), (0, -1, 1), "); // exactly 24: nothing cut
    TypeParam empty;
    empty.name = "nowhere";
    // A record without cells gives an empty text, not the name.
    EXPECT_EQ(empty.ToString(), "");

    // An empty record followed by a full one: the empty "Coords" must not swallow the next record.
    XmlWriter w;
    w.WriteStartElement("Points");
    for (const TypeParam* p : {&empty, &full}) {
        w.WriteStartElement("Point");
        p->Save(w);
        w.WriteEndElement();
    }
    w.WriteEndElement();
    XmlReader r(w.ToString());
    ASSERT_TRUE(r.ReadToFollowing("Point"));
    TypeParam a;
    a.Load(r);
    EXPECT_EQ(a.name, "nowhere");
    EXPECT_TRUE(a.cells->empty());
    // Succeeds only if loading the empty record left the reader before the second "Point".
    ASSERT_TRUE(r.ReadToFollowing("Point"));
    TypeParam b;
    b.Load(r);
    EXPECT_EQ(b.name, "north gate");
    ASSERT_EQ(b.cells->size(), 2u);
    EXPECT_TRUE((*b.cells)[1]->Equals(HexCoord(0, 1)));

    full.cells->push_back(std::make_shared<HexCoord>(2, 2));
    // The third cell brings the text to 36 characters, so the first 24 remain, followed by the
    // dots.
    EXPECT_EQ(full.ToString(), "(1, -1, 0), (0, -1, 1), ...");

    // An empty element keeps the record's cells; a missing name reads as empty.
    XmlReader k("<Point/>");
    ASSERT_TRUE(k.Read());
    // Holds the list pointer to prove that the load below puts no new list in its place.
    const auto kept = b.cells;
    b.Load(k);
    EXPECT_EQ(b.cells, kept);
    // Unlike the cells, the name is overwritten even when the element does not have one.
    EXPECT_EQ(b.name, "");
}

} // namespace
