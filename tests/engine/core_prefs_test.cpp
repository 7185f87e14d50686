// Stored preferences read back from their file: an integer that no int holds spoils the file the
// way any unreadable value does (it starts empty, with a warning naming the key), never a cast.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Prefs.h"
#include "support/TestSupport.h"

using engine::Prefs;

namespace {
class PrefsFileTest : public vtest::EngineTest {};
} // namespace

TEST_F(PrefsFileTest, IntegersReadBackOnlyWithinRange) {
    struct Case {
        const char* stored;
        bool loads;
    };
    const Case cases[] = {
        {"2147483647", true},   {"-2147483648", true}, {"2147483648", false},
        {"-2147483649", false}, {"1e300", false},      {"18446744073709551615", false},
        {"2.5", false},
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A data folder of its own: the preferences are read again from its file.
        engine().settings().persistentDataPath = temp().file(std::to_string(++folder));
        vtest::WriteFile(Prefs::FilePath(),
                         std::string(R"({"keep":{"t":"s","v":"x"},"n":{"t":"i","v":)") + c.stored + "}}");
        vtest::LogCapture log;
        EXPECT_EQ(Prefs::HasKey("keep"), c.loads);
        if (c.loads) {
            EXPECT_EQ(std::to_string(Prefs::GetInt("n")), c.stored);
        } else {
            EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "Preferences file unreadable, starting empty: 'n'"));
        }
    }
}
