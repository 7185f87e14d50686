#pragma once
// The start-up texts that must read in the player's language before any text table can be loaded:
// the unpack, update and dialog texts, translated for the "ja_jp" and "zh_tw" resource keys.
#include <string>
#include <vector>

namespace Brimwork {

class StartupTexts {
public:
    struct Entry {
        const char* key;
        const char* ja_jp; // nullptr: this variant adds nothing for the key
        const char* zh_tw;
    };
    // In the order they are added.
    static const std::vector<Entry>& Entries();

    // Adds the translations for `resKey` ("ja_jp" or "zh_tw") through TextManager::AddText; any
    // other key adds nothing.
    static void InitLanguage(const std::string& resKey);
};

} // namespace Brimwork
