// fuzz-links: vkta_content
// Version files ("check", "pack") are read back from the data folder and the package: any bytes
// split into lines that hold no line break, none longer than the text, and the accessors agree
// with the lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/VersionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Brimwork::VersionFile file = Brimwork::VersionFile::Parse(text);
    std::size_t total = 0;
    for (const std::string& line : file.lines()) {
        if (line.find_first_of("\r\n") != std::string::npos) {
            std::abort();
        }
        total += line.size();
    }
    if (total > size) {
        std::abort();
    }
    const std::size_t n = file.lines().size();
    if (file.HashId().has_value() != (n >= 1) || file.AppUrl().has_value() != (n >= 4)) {
        std::abort();
    }
    if (file.ForceUpdate() && (n < 3 || file.lines()[2] != "1")) {
        std::abort();
    }
    if (n < 2 && file.VersionOr("fallback") != "fallback") {
        std::abort();
    }
    return 0;
}
