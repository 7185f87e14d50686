// Scenario objects: the factory, copying, display turns and the "Property" element form.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "hexmap/BoardDisplay.h"
#include "hexmap/BrigeProperty.h"
#include "hexmap/CityProperty.h"
#include "hexmap/CommonProperty.h"
#include "hexmap/PassProperty.h"
#include "hexmap/UnitProperty.h"
#include "hexmap/VillageProperty.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlWriter.h"
#include "support/TestSupport.h"

using namespace Ostrel;

namespace {

// Checks the unit and building records from four sides: creation by kind and sub-kind, writing and
// reading as XML, copying, and display updates. SaveProperty wraps a record in a "Property"
// element and LoadProperty finds that element in a text and lets ObjectProperty::LoadObject pick
// the kind, so the two chained together make a round trip. The display test installs a recorder in
// place of the board display, updates records and then compares the calls collected, in order.
std::string SaveProperty(const ObjectProperty& p) {
    XmlWriter w;
    w.WriteStartElement("Property");
    // Save adds to the element that is open at the moment, so it has to run between the start and
    // the end calls.
    p.Save(w);
    w.WriteEndElement();
    return w.ToString();
}

std::shared_ptr<ObjectProperty> LoadProperty(const std::string& text) {
    XmlReader r(text);
    // This is an EXPECT because the fatal ASSERT forms return without a value and do not compile
    // in a function that returns one.
    EXPECT_TRUE(r.ReadToFollowing("Property"));
    return ObjectProperty::LoadObject(r);
}

TEST(ScenarioObjectTest, CreateByKindAndSubKind) {
    struct Case {
        ObjectType type;
        int subType;
        const char* kind; // null: none
    };
    // The sub-kind picks the class for buildings alone: a unit with sub-kind 0 is still a
    // UnitProperty. Building sub-kinds 1 to 4 have their own classes, 5 and 8 share
    // CommonProperty, and 0 and 9 lie outside the range. The cast builds a type value that is
    // neither unit nor building, which also gives none.
    const Case cases[] = {
        {ObjectType::Unit, 1, "Ostrel.UnitProperty"},
        {ObjectType::Unit, 0, "Ostrel.UnitProperty"},
        {ObjectType::Building, 1, "Ostrel.CityProperty"},
        {ObjectType::Building, 2, "Ostrel.VillageProperty"},
        {ObjectType::Building, 3, "Ostrel.BrigeProperty"},
        {ObjectType::Building, 4, "Ostrel.PassProperty"},
        {ObjectType::Building, 5, "Ostrel.CommonProperty"},
        {ObjectType::Building, 8, "Ostrel.CommonProperty"},
        {ObjectType::Building, 0, nullptr},
        {ObjectType::Building, 9, nullptr},
        {static_cast<ObjectType>(2), 1, nullptr},
    };
    for (const auto& k : cases) {
        // Names the failing row in the output as type/subType, since all rows run through the same
        // lines.
        SCOPED_TRACE(std::to_string(int(k.type)) + "/" + std::to_string(k.subType));
        const auto p = ObjectProperty::Create(k.type, k.subType);
        if (!k.kind) {
            EXPECT_FALSE(p);
            continue;
        }
        ASSERT_TRUE(p);
        EXPECT_STREQ(p->recordType(), k.kind);
        // The factory must store both numbers in the new record, because CommonProperty covers
        // several sub-kinds and the class alone would not tell them apart.
        EXPECT_EQ(p->type, k.type);
        EXPECT_EQ(p->subType, k.subType);
    }
}

TEST(ScenarioObjectTest, DefaultUnitRoundTrips) {
    // The unchecked cast relies on the factory giving a UnitProperty for this pair, which the
    // table in the test above covers.
    auto unit = std::static_pointer_cast<UnitProperty>(ObjectProperty::Create(ObjectType::Unit, 1));
    unit->id = 7;
    unit->name = "Guard";
    const std::string text = SaveProperty(*unit);
    // The search text fixes the order and spacing of the attributes as well as their values. The
    // type is written by name, flags as 0 or 1, and team 2 and enable 1 are the values of a fresh
    // unit.
    EXPECT_NE(
        text.find(
            "id=\"7\" type=\"Unit\" subType=\"1\" name=\"Guard\" modelType=\"0\" dir=\"0\" baseID=\"0\" "
            "isCommander=\"0\" team=\"2\" enable=\"1\" canDefect=\"0\""),
        std::string::npos)
        << text;
    // A unit without triggers still writes an empty list element.
    EXPECT_NE(text.find("<Triggers type=\"1\" />"), std::string::npos) << text;

    const auto back = std::dynamic_pointer_cast<UnitProperty>(LoadProperty(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, 7);
    EXPECT_EQ(back->name, "Guard");
    EXPECT_EQ(back->team, 2);
    EXPECT_TRUE(back->enable);
    EXPECT_FALSE(back->canDefect);
    // The list must exist even when it holds nothing, since callers dereference it without a
    // check, as the next line does.
    ASSERT_TRUE(back->aiCommandTriggers);
    EXPECT_TRUE(back->aiCommandTriggers->empty());
}

TEST(ScenarioObjectTest, UnitWithTriggersAndOptionalFlags) {
    UnitProperty u;
    // This record is not made by the factory, so its type is set by hand; LoadObject needs it in
    // the text to choose the class.
    u.type = ObjectType::Unit;
    u.id = 3;
    u.dir = 4;
    u.baseID = 1001;
    u.isCommander = true;
    u.team = 1;
    u.canDefect = true;
    for (int i = 0; i < 2; ++i) {
        auto t = std::make_shared<AITrigger>();
        t->Init(AIActionType::ChangeCommand);
        // Type and army differ per trigger (0 with 10, 1 with 11), so the checks on index 1 also
        // prove that the order is kept.
        t->type = i;
        t->armies->push_back(10 + i);
        u.aiCommandTriggers->push_back(t);
    }
    const auto back = std::dynamic_pointer_cast<UnitProperty>(LoadProperty(SaveProperty(u)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dir, 4);
    EXPECT_EQ(back->baseID, 1001);
    EXPECT_TRUE(back->isCommander);
    EXPECT_TRUE(back->canDefect);
    ASSERT_EQ(back->aiCommandTriggers->size(), 2u);
    EXPECT_EQ((*back->aiCommandTriggers)[1]->type, 1);
    EXPECT_EQ(*(*back->aiCommandTriggers)[1]->armies, std::vector<int32_t>{11});

    // Without the optional flags: enabled, not defecting, commander flag as the record had it.
    XmlReader r("<Property id=\"1\" modelType=\"0\" dir=\"0\" baseID=\"0\" team=\"3\"/>");
    // Load expects the reader to stand on the element already. Called directly, it does without
    // the type and subType attributes that LoadObject uses.
    ASSERT_TRUE(r.Read());
    UnitProperty plain;
    plain.isCommander = true;
    // This flag and the next start at the opposite of the expected result, so the checks show that
    // Load writes a default when the attribute is absent.
    plain.enable = false;
    plain.canDefect = true;
    plain.Load(r);
    EXPECT_TRUE(plain.isCommander);
    EXPECT_TRUE(plain.enable);
    EXPECT_FALSE(plain.canDefect);
}

TEST(ScenarioObjectTest, TriggerListsFollowTheActionType) {
    // The same text is used three times and carries actionType 1. Inside the list of type 2 it
    // must still read as 1, which shows that the list's type does not override it.
    const char* trig =
        "<Trigger type=\"0\" intValue=\"0\" intValue2=\"0\" actionType=\"1\" actionSubType=\"0\" "
        "actionIntValue=\"0\" actionIntValue2=\"0\" actionIntValue3=\"0\" actionIntValue4=\"0\"/>";
    const std::string text =
        std::string("<Property id=\"1\" type=\"Unit\" subType=\"1\" modelType=\"0\" dir=\"0\" "
                    "baseID=\"0\" team=\"1\">") +
        trig + // before any list: not kept
        "<Triggers type=\"1\">" + trig + "</Triggers><Triggers type=\"2\">" + trig + "</Triggers></Property>";
    const auto u = std::dynamic_pointer_cast<UnitProperty>(LoadProperty(text));
    ASSERT_TRUE(u);
    // Of the three triggers in the text two are kept: the one inside the first list and the one
    // inside the second.
    ASSERT_EQ(u->aiCommandTriggers->size(), 2u); // the type-2 trigger joins the list being collected
    EXPECT_EQ(int((*u->aiCommandTriggers)[0]->actionType), 1);
    EXPECT_EQ(int((*u->aiCommandTriggers)[1]->actionType), 1); // read from its own attribute
}

TEST(ScenarioObjectTest, BuildingsRoundTrip) {
    CityProperty city;
    city.type = ObjectType::Building;
    city.subType = 1;
    city.id = 5;
    city.team = 3;
    city.dir = 2;
    city.isMainCity = true;
    city.flourishing = 3;
    const auto c = std::dynamic_pointer_cast<CityProperty>(LoadProperty(SaveProperty(city)));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->team, 3);
    EXPECT_EQ(c->dir, 2);
    EXPECT_TRUE(c->isMainCity);
    EXPECT_EQ(c->flourishing, 3);

    struct Case {
        int subType;
        const char* attrs;
        int team, dir;
    };
    // The -1 for the bridge is never compared, because that branch checks dir alone. Sub-kind 7
    // stands for the range that ends up as CommonProperty.
    const Case cases[] = {
        {2, "team=\"1\" dir=\"5\"", 1, 5},
        {3, "dir=\"3\"", -1, 3},
        {4, "team=\"4\" dir=\"1\"", 4, 1},
        {7, "team=\"0\" dir=\"2\"", 0, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.subType);
        // The type is given as a number here, where other tests use the name; 0 means building, so
        // both forms must be accepted.
        const std::string text = "<Property id=\"9\" type=\"0\" subType=\"" + std::to_string(k.subType) +
                                 "\" modelType=\"2\" " + k.attrs + "/>";
        const auto p = LoadProperty(text);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->subType, k.subType);
        EXPECT_EQ(p->modelType, 2);
        // Saving and loading once more sends the values through both directions before they are
        // compared, so a field that is read but not written would show up.
        const auto again = LoadProperty(SaveProperty(*p));
        ASSERT_TRUE(again);
        EXPECT_STREQ(again->recordType(), p->recordType());
        if (auto* v = dynamic_cast<VillageProperty*>(again.get())) {
            EXPECT_EQ(v->team, k.team);
            EXPECT_EQ(v->dir, k.dir);
        } else if (auto* b = dynamic_cast<BrigeProperty*>(again.get())) {
            EXPECT_EQ(b->dir, k.dir);
        } else if (auto* s = dynamic_cast<PassProperty*>(again.get())) {
            EXPECT_EQ(s->team, k.team);
        } else if (auto* m = dynamic_cast<CommonProperty*>(again.get())) {
            EXPECT_EQ(m->dir, k.dir);
        } else {
            // A class that matches no branch fails the test here; without this the row would pass
            // with nothing compared.
            ADD_FAILURE() << "unexpected kind";
        }
    }

    // A city element without the optional attributes keeps the record's values.
    XmlReader r("<Property id=\"1\" modelType=\"0\" team=\"1\" dir=\"0\"/>");
    ASSERT_TRUE(r.Read());
    // The record still holds true and 3 from the round trip above. Unlike the unit's enable and
    // canDefect, these two fields are not reset when their attributes are missing.
    c->Load(r);
    EXPECT_TRUE(c->isMainCity);
    EXPECT_EQ(c->flourishing, 3);
}

TEST(ScenarioObjectTest, ReadErrors) {
    struct Case {
        const char* xml;
        bool none; // true: LoadObject gives none without error
    };
    // An unknown sub-kind number yields no record. The other rows throw: an unknown type name, a
    // missing subType, a missing id, a flag that is not a boolean, and a city without dir.
    const Case cases[] = {
        {"<Property id=\"1\" type=\"Building\" subType=\"9\" modelType=\"0\"/>", true},
        {"<Property id=\"1\" type=\"Tower\" subType=\"1\" modelType=\"0\"/>", false},
        {"<Property id=\"1\" type=\"Unit\" modelType=\"0\"/>", false},
        {"<Property type=\"Unit\" subType=\"1\" modelType=\"0\" dir=\"0\" baseID=\"0\" team=\"1\"/>", false},
        {"<Property id=\"1\" type=\"Unit\" subType=\"1\" modelType=\"0\" dir=\"0\" baseID=\"0\" team=\"1\" "
         "enable=\"yes\"/>",
         false},
        {"<Property id=\"1\" type=\"Building\" subType=\"1\" modelType=\"0\" team=\"1\"/>", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.xml);
        XmlReader r(k.xml);
        ASSERT_TRUE(r.Read());
        if (k.none) {
            EXPECT_FALSE(ObjectProperty::LoadObject(r));
        } else {
            EXPECT_THROW(ObjectProperty::LoadObject(r), std::runtime_error);
        }
    }
}

TEST(ScenarioObjectTest, CloneCopiesOnlyWhatTheKindsShare) {
    CityProperty city;
    city.id = 1;
    city.type = ObjectType::Building;
    city.subType = 1;
    city.name = "Ostra";
    city.modelType = 2;
    city.team = 3;
    VillageProperty village;
    village.team = 4;
    // Copying across classes takes over id, name, modelType and subType, so the village ends up
    // with the city's sub-kind 1 while it stays a VillageProperty. The team is held by each class
    // itself and keeps its 4.
    village.Clone(city);
    EXPECT_EQ(village.id, 1);
    EXPECT_EQ(village.name, "Ostra");
    EXPECT_EQ(village.modelType, 2);
    EXPECT_EQ(village.subType, 1);
    EXPECT_EQ(village.team, 4);

    UnitProperty a;
    a.team = 1;
    a.aiCommandTriggers->push_back(std::make_shared<AITrigger>());
    UnitProperty b;
    b.Clone(a);
    EXPECT_EQ(b.team, 1);
    EXPECT_NE(b.aiCommandTriggers, a.aiCommandTriggers);             // a new list...
    EXPECT_EQ((*b.aiCommandTriggers)[0], (*a.aiCommandTriggers)[0]); // ...of the same triggers
    // The form without an argument makes a new record that points to the same list, so a trigger
    // added through one of them appears in the other. Clone(a) above gives a separate list.
    const auto copy = std::dynamic_pointer_cast<UnitProperty>(a.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->aiCommandTriggers, a.aiCommandTriggers); // shared
}

// Writes each call as a word and a number into one shared list, so the order between turning and
// tinting can be compared as well as the values. The object passed in is ignored.
class RecordingDisplay : public BoardDisplay {
public:
    void CommonRoateFromDir(engine::SceneObject*, int dir) override {
        calls.push_back("turn " + std::to_string(dir));
    }
    void UpdateUnit(engine::SceneObject*, int team) override {
        calls.push_back("unit " + std::to_string(team));
    }
    void UpdateCity(engine::SceneObject*, int team) override {
        calls.push_back("city " + std::to_string(team));
    }
    void UpdatePass(engine::SceneObject*, int team) override {
        calls.push_back("pass " + std::to_string(team));
    }
    std::vector<std::string> calls;
};

class ScenarioDisplayTest : public vtest::EngineTest {};

TEST_F(ScenarioDisplayTest, TurnsAndTints) {
    auto display = std::make_shared<RecordingDisplay>();
    // UpdateDisplay takes no display argument, so the recorder has to be installed before the
    // first update. The test keeps its own pointer to read the calls afterwards.
    BoardDisplay::Install(display);
    auto* obj = engine::SceneObject::Create("model");

    UnitProperty u;
    u.dir = 3;
    u.team = 4;
    u.UpdateDisplay(obj);
    CityProperty c;
    c.dir = 1;
    c.team = 2;
    c.UpdateDisplay(obj);
    // Each record turns the model first and tints it second, so two updates give four entries.
    EXPECT_EQ(display->calls, (std::vector<std::string>{"turn 3", "unit 4", "turn 1", "city 2"}));
    EXPECT_THROW(u.UpdateDisplay(nullptr), std::invalid_argument);

    struct Case {
        bool bridge;
        int dir;
        float yaw;
    };
    // The same dir can mean different angles: 3 leaves a pass at 0 degrees but turns a bridge by
    // 90.
    const Case cases[] = {{false, 1, -60}, {false, 2, 60}, {false, 3, 0},
                          {true, 1, -60},  {true, 3, 90},  {true, 0, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.bridge) + " " + std::to_string(k.dir));
        obj->transform()->setLocalEulerAngles({10, 20, 30}); // reset first, whatever it was
        if (k.bridge) {
            BrigeProperty b;
            b.dir = k.dir;
            b.UpdateDisplay(obj);
        } else {
            PassProperty p;
            p.dir = k.dir;
            p.UpdateDisplay(obj);
        }
        const engine::Quat want = engine::Quat::AngleAxis(k.yaw, engine::Vec3::up());
        // A quaternion and its negative describe the same rotation, hence the absolute value. The
        // dot product is the cosine of half the angle between the two, so a missed turn of 60
        // degrees gives about 0.87 and fails, while the tolerance lets through less than about 2
        // degrees.
        EXPECT_NEAR(std::abs(engine::Quat::Dot(obj->transform()->localRotation(), want)), 1.0f, 1e-4f);
    }
}

} // namespace
