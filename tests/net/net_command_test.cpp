// NetCommand and the console command that feeds it, through the developer console.
#include "engine/console/ConsoleReader.h"
#include "engine/console/DevConsole.h"
#include "net/CMD_Send.h"
#include "net/NetCommand.h"
#include "net/Protocal.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Exercises NetCommand's single callback slot, by direct calls and by console lines that CMD_Send
// joins and passes on. The fixture's tests rely on a new engine for each of them: callbacks here
// capture a test's locals by reference, so one that outlived its test would write to dead
// variables.
class NetCommandTest : public vtest::EngineTest {};

TEST_F(NetCommandTest, ConsoleSendJoinsItsArgumentsWithSingleBlanks) {
    std::vector<std::string> sent;
    NetCommand::Instance()->RegisterSendCommand([&](const std::string& text) { sent.push_back(text); });
    engine::DevConsole::Register(std::make_shared<CMD_Send>());

    // Runs of blanks and the tab separate arguments, so this line arrives as "login user 42".
    // Quotes keep "two words" as one argument and are dropped, the command name ignores case, and
    // a bare "send" still calls back, with an empty text.
    EXPECT_TRUE(engine::DevConsole::Run("send  login   user\t42"));
    EXPECT_TRUE(engine::DevConsole::Run("SEND \"two words\" x"));
    EXPECT_TRUE(engine::DevConsole::Run("send"));
    EXPECT_EQ(sent, (std::vector<std::string>{"login user 42", "two words x", ""}));
}

TEST_F(NetCommandTest, RegisterReplacesAndRemoveClearsWhateverTheName) {
    auto command = NetCommand::Instance();
    EXPECT_EQ(command, NetCommand::Instance()); // one shared instance
    command->Execute("nobody listens");         // no callback: nothing happens
    int first = 0, second = 0;
    command->RegisterSendCommand([&](const std::string&) { ++first; });
    command->RegisterSendCommand([&](const std::string&) { ++second; });
    command->Execute("x");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The name selects nothing: there is one slot, and any name empties it.
    command->RemoveSendCommand("any name at all");
    EXPECT_FALSE(command->HasSendCommand());
    command->Execute("x");
    EXPECT_EQ(second, 1);
}

TEST_F(NetCommandTest, TheInstanceIsFreshForEachEngine) {
    // The previous test's engine is gone, and with it the instance and its callback.
    EXPECT_FALSE(NetCommand::Instance()->HasSendCommand());
    EXPECT_EQ(engine::DevConsole::Find("send"), nullptr);
}

TEST_F(NetCommandTest, ConsoleReportsUnknownAndFailingCommands) {
    vtest::LogCapture log;
    struct Boom : engine::ConsoleCommand {
        Boom() : ConsoleCommand("boom") {}
        // Run catches what a command throws, logs its message as an error and returns false, the
        // same result as for an unknown name or a blank line.
        void Execute(const std::vector<std::string>&) override { throw std::runtime_error("bang"); }
    };
    engine::DevConsole::Register(std::make_shared<Boom>());
    EXPECT_FALSE(engine::DevConsole::Run("nosuch 1 2"));
    EXPECT_FALSE(engine::DevConsole::Run("   "));
    EXPECT_FALSE(engine::DevConsole::Run("boom"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "bang"));
    EXPECT_TRUE(engine::DevConsole::Unregister("BOOM"));
    EXPECT_EQ(engine::DevConsole::Names(), std::vector<std::string>{});
}

TEST(Protocal, Constants) {
    EXPECT_EQ(Brimwork::Protocal::Connect, 101);
    EXPECT_EQ(Brimwork::Protocal::Exception, 102);
    EXPECT_EQ(Brimwork::Protocal::Disconnect, 103);
}

} // namespace

namespace {

TEST_F(NetCommandTest, ThreadedTypedSendLineReachesNetCommandOnTheMainThread) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::vector<std::string> sent;
    // Latches: one call off the main thread keeps it false, whatever later calls do.
    bool onMain = true;
    NetCommand::Instance()->RegisterSendCommand([&](const std::string& text) {
        onMain = onMain && engine::Engine::IsMainThread();
        sent.push_back(text);
    });
    engine::DevConsole::Register(std::make_shared<CMD_Send>());
    {
        // Scoped so that the reader is destroyed before its descriptor is closed below.
        engine::ConsoleReader reader(fds[0]);
        const std::string typed = "send a b\n";
        ASSERT_EQ(::write(fds[1], typed.data(), typed.size()), ssize_t(typed.size()));
        // RunPending executes the typed line on this thread, so the callback can fill `sent`
        // without a lock.
        EXPECT_TRUE(vtest::StepUntil([&] { reader.RunPending(); }, [&] { return !sent.empty(); }));
    }
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(sent, std::vector<std::string>{"a b"});
    EXPECT_TRUE(onMain);
}

} // namespace
