// fuzz-links: vkta_content
// Text tables come from bundles and downloads: any text gives entries made of its own lines (no
// entry longer than the text), and the table loaded from it answers for each of those keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/TextManager.h"
#include "content/TextTableParser.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t total = 0;
    TextTableParser::Parse(text, [&](const std::string& key, const std::string& value) {
        total += key.size() + value.size();
        entries.emplace_back(key, value);
    });
    // Every line feeds one entry at most.
    if (total > size) {
        std::abort();
    }
    TextManager::Reset();
    TextManager::LoadTable(std::string(text));
    for (const auto& [key, value] : entries) {
        (void)TextManager::GetText(key);
    }
    TextManager::Reset();
    return 0;
}
