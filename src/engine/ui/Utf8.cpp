/*
 * Encodes code points as UTF-8, with Append doing the work one character at a time, and leaves
 * decoding to the font code.
 */
#include "engine/ui/Utf8.h"

#include "engine/assets/Font.h"

namespace engine {

void Utf8::Append(std::string& out, char32_t cp) {
    // Surrogates and values past the Unicode range have no UTF-8 form, so they become the
    // replacement character U+FFFD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC, for example, gives E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::FromCodePoints(const std::vector<char32_t>& cps) {
    std::string out;
    // One byte per character is the minimum, exact for ASCII; other text may grow the buffer.
    out.reserve(cps.size());
    for (char32_t c : cps) {
        Append(out, c);
    }
    return out;
}

std::vector<char32_t> Utf8::ToCodePoints(const std::string& utf8) {
    return Font::CodePoints(utf8);
}

} // namespace engine
