#pragma once
// Shared test helpers: an engine per test, log capture and temporary folders.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/Wait.h"

namespace vtest {

// Put before a shell command that runs the client: the client then finds no drawing context and runs
// undrawn. The client tests check its exit status and its own leaks, which Mesa's driver, leaking at
// exit, would otherwise hide under the address sanitizer.
inline constexpr const char* kUndrawnClient = "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent ";

// Collects log lines while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines() const;
    std::vector<std::string> texts() const;
    std::vector<std::string> texts(engine::LogLevel level) const;
    bool contains(const std::string& fragment) const;
    bool containsAt(engine::LogLevel level, const std::string& fragment) const;
    size_t count(const std::string& fragment) const;
    std::string all() const;
    void clear();

private:
    int token_;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

// A test that owns one engine (is playing, persistent data path in a temporary folder).
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public: // test tables reach these through the fixture
    void Step(float dt = 1.0f / 60.0f) { engine_->Step(dt); }
    void Steps(int n, float dt = 1.0f / 60.0f) { engine_->StepFrames(n, dt); }
    // Frames until `done` holds or `limit` of real time passed (see Wait.h).
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kWaitLimit) {
        return vtest::StepUntil(*engine_, done, limit);
    }
    engine::Engine& engine() { return *engine_; }
    TempDir& temp() { return *temp_; }

    std::unique_ptr<TempDir> temp_;
    std::unique_ptr<engine::Engine> engine_;
};

// Writes a whole file, making folders as needed.
void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);

} // namespace vtest
