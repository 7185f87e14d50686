/*
 * Gives tests a log recorder, temporary folders that delete themselves, whole-file helpers and a
 * fixture with a fresh engine per test. The recorder's queries all work on the copy that lines()
 * takes under the mutex, so the lock is not held while they search. The fixture makes the
 * temporary folder before the engine that is pointed at it.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vtest {

LogCapture::LogCapture() {
    // The listener keeps a pointer to this object, so the token must be handed back in the
    // destructor before the members go away.
    token_ = engine::Log::AddListener([this](engine::LogLevel level, const std::string& text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, text});
    });
}

LogCapture::~LogCapture() { engine::Log::RemoveListener(token_); }

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (auto& l : lines()) {
        out.push_back(l.text);
    }
    return out;
}

std::vector<std::string> LogCapture::texts(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (auto& l : lines()) {
        if (l.level == level) {
            out.push_back(l.text);
        }
    }
    return out;
}

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

bool LogCapture::containsAt(engine::LogLevel level, const std::string& fragment) const {
    for (auto& l : lines()) {
        if (l.level == level && l.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

size_t LogCapture::count(const std::string& fragment) const {
    size_t n = 0;
    for (auto& l : lines()) {
        if (l.text.find(fragment) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

std::string LogCapture::all() const {
    std::string s;
    for (auto& l : lines()) {
        s += l.text;
        s += '\n';
    }
    return s;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

TempDir::TempDir() {
    // mkdtemp replaces the six X characters in place, which is why the template is copied into a
    // writable buffer with its own terminating zero.
    std::string templ = (std::filesystem::temp_directory_path() / "vkta-test-XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    path_ = made ? made : templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, ec);
}

void EngineTest::SetUp() {
    engine::Log::SetEcho(std::getenv("VKTA_TEST_LOG") != nullptr);
    temp_ = std::make_unique<TempDir>();
    engine_ = std::make_unique<engine::Engine>();
    engine_->settings().isPlaying = true;
    engine_->settings().persistentDataPath = temp_->path();
}

void EngineTest::TearDown() {
    // The engine goes first, because its persistent data path is the folder that the next line
    // deletes.
    engine_.reset();
    temp_.reset();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::filesystem::path p(path);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace vtest
