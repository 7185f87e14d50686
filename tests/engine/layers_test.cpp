// The engine's layer table: the built-in names, names the game adds, look-ups both ways, the range
// of layer numbers, and the reset that each engine's end brings.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/serial/SerialError.h"
#include "support/TestSupport.h"

namespace {

using engine::Layers;

// Checks the layer table through look-ups in both directions, then its reset together with the
// engine, then the range 0 to 31 that objects and stored templates are held to. The names belong
// to the running engine, so what one test adds is gone for the next engine.
class LayersTest : public vtest::EngineTest {};

TEST_F(LayersTest, BuiltInNamesAndNamesTheGameAdds) {
    const struct {
        const char* name;
        int layer;
    } builtIn[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    for (const auto& b : builtIn) {
        EXPECT_EQ(Layers::NameToLayer(b.name), b.layer) << b.name;
        EXPECT_EQ(Layers::LayerToName(b.layer), b.name);
    }
    // Unnamed layers, unknown names and numbers outside the table.
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(8), "");
    // Reading outside the table gives an empty name, whereas SetName below throws for the same
    // numbers.
    EXPECT_EQ(Layers::LayerToName(-1), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::NameToLayer("MinimapMark"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::NameToLayer("water"), -1); // names match exactly

    Layers::SetName(8, "MinimapMark");
    Layers::SetName(31, "Last");
    EXPECT_EQ(Layers::NameToLayer("MinimapMark"), 8);
    EXPECT_EQ(Layers::LayerToName(31), "Last");
    // The same name twice: the lower layer answers.
    Layers::SetName(9, "MinimapMark");
    EXPECT_EQ(Layers::NameToLayer("MinimapMark"), 8);
    // An empty name leaves a layer unnamed.
    Layers::SetName(8, "");
    // Clearing layer 8 uncovers layer 9, which has carried the same name since the step before.
    EXPECT_EQ(Layers::NameToLayer("MinimapMark"), 9);

    EXPECT_THROW(Layers::SetName(32, "Beyond"), std::out_of_range);
    EXPECT_THROW(Layers::SetName(-1, "Before"), std::out_of_range);
}

TEST_F(LayersTest, TheTableGoesBackToTheBuiltInNamesWithTheEngine) {
    Layers::SetName(8, "MinimapMark");
    Layers::SetName(4, "Sea");
    // The old engine has to end before the new one is built; assigning alone would construct the
    // second while the first still exists.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    EXPECT_EQ(Layers::NameToLayer("MinimapMark"), -1);
    EXPECT_EQ(Layers::NameToLayer("Sea"), -1);
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);
}

TEST_F(LayersTest, AnObjectIsOnOneOfThe32Layers) {
    engine::SceneObject* o = engine::SceneObject::Create("o");
    o->setLayer(31);
    EXPECT_EQ(o->layer(), 31);
    EXPECT_THROW(o->setLayer(32), std::out_of_range);
    EXPECT_THROW(o->setLayer(-1), std::out_of_range);
    // A refused number leaves the layer as it was.
    EXPECT_EQ(o->layer(), 31);

    // The last value is 2^32 + 8: cut to 32 bits it would pass as layer 8, so the range has to be
    // checked on the full number.
    const struct {
        const char* layer;
        bool ok;
    } stored[] = {{"0", true}, {"31", true}, {"32", false}, {"-1", false}, {"18446744073709551615", false},
                  {"4294967304", false}};
    for (const auto& s : stored) {
        // The number is spliced in as text, so the JSON can hold values that no int could carry
        // here.
        const std::string text = std::string(R"({"name": "n", "layer": )") + s.layer + "}";
        if (s.ok) {
            engine::SceneObject* made = engine::Instantiate(*engine::ObjectTemplate::Parse(text));
            ASSERT_NE(made, nullptr) << s.layer;
            EXPECT_EQ(std::to_string(made->layer()), s.layer);
        } else {
            // The refusal comes from Parse, before an object is made.
            EXPECT_THROW(engine::ObjectTemplate::Parse(text), engine::SerialError) << s.layer;
        }
    }
}

} // namespace
