// The developer console fed from a file descriptor: lines read on the reader's thread, run on the
// main thread in order.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/console/ConsoleReader.h"
#include "engine/console/DevConsole.h"
#include "support/TestSupport.h"

namespace {

struct Record : engine::ConsoleCommand {
    explicit Record(std::vector<std::string>* seen) : ConsoleCommand("rec"), seen(seen) {}
    void Execute(const std::vector<std::string>& args) override {
        std::string line = engine::Engine::IsMainThread() ? "main:" : "other:";
        for (const std::string& a : args) {
            line += "[" + a + "]";
        }
        seen->push_back(line);
    }
    std::vector<std::string>* seen;
};

class ConsoleReaderTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        ASSERT_EQ(::pipe(fds_), 0);
        engine::DevConsole::Register(std::make_shared<Record>(&seen));
    }
    void TearDown() override {
        CloseWriter();
        ::close(fds_[0]);
        vtest::EngineTest::TearDown();
    }
    void Type(const std::string& text) { ASSERT_EQ(::write(fds_[1], text.data(), text.size()), ssize_t(text.size())); }
    void CloseWriter() {
        if (fds_[1] >= 0) {
            ::close(fds_[1]);
            fds_[1] = -1;
        }
    }

    int fds_[2] = {-1, -1};
    std::vector<std::string> seen;
};

TEST_F(ConsoleReaderTest, ThreadedLinesRunInOrderOnTheMainThread) {
    vtest::LogCapture log;
    engine::ConsoleReader reader(fds_[0]);
    // Split across writes, blank lines, an unknown command, a last line without its newline.
    Type("rec a b\n\n   \nre");
    Type("c \"two words\" c\r\nnosuch 1 2\nrec last");
    CloseWriter();
    ASSERT_TRUE(vtest::StepUntil([&] { reader.RunPending(); }, [&] { return reader.ended() && seen.size() >= 3; }));
    reader.RunPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"main:[a][b]", "main:[two words][c]", "main:[last]"}));
    EXPECT_EQ(log.count("unknown command"), 1u);
    EXPECT_TRUE(log.contains("Console: unknown command nosuch"));
}

TEST_F(ConsoleReaderTest, ThreadedNothingRunsOutsideRunPendingAndAnOpenInputDoesNotHoldTheEnd) {
    const auto start = std::chrono::steady_clock::now();
    {
        engine::ConsoleReader reader(fds_[0]);
        Type("rec x\n");
        ASSERT_TRUE(vtest::StepUntil([] {}, [&] { return reader.RunPending() > 0 || !seen.empty(); }));
        EXPECT_EQ(seen, std::vector<std::string>{"main:[x]"});
        // The writer stays open: destroying the reader must not wait for more input.
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, vtest::kWaitLimit);
}

} // namespace
