/*
 * Answers metric queries in two ways: a dynamic font computes them from the requested size, while
 * a table font looks them up and ignores the size. GetCharacterInfo is the centre of this, with
 * Advance reading its result and the dynamic branch calling lineHeight and ascent for the glyph
 * box. CodePoints stands apart and turns UTF-8 text into the code points these queries take.
 */
#include "engine/assets/Font.h"

#include "engine/math/Maths.h"

namespace engine {
namespace {
bool BuiltInHas(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        return false;
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) {
        return false;
    }
    return true;
}
} // namespace

// A size of zero or less becomes 1. At size 14 the line height is 16 (from 16.1) and the ascent 13
// (from 12.6); a table font keeps these values until SetLineHeight or SetAscent replaces them.
Font::Font(std::string name, int fontSize) : Asset(std::move(name)), fontSize_(fontSize > 0 ? fontSize : 1) {
    lineHeight_ = Maths::RoundToInt(static_cast<float>(fontSize_) * 1.15f);
    ascent_ = Maths::RoundToInt(static_cast<float>(fontSize_) * 0.9f);
}

Font::Font(DynamicTag, std::string name, int fontSize) : Font(std::move(name), fontSize) {
    dynamic_ = true;
}

Font::~Font() = default;

std::shared_ptr<Font> Font::Default() {
    // Made once and never changed after, so sharing it across engines is harmless.
    static const std::shared_ptr<Font> font(new Font(DynamicTag{}, "DefaultFont", 14));
    return font;
}

int Font::lineHeight(int size) const {
    if (!dynamic_) {
        return lineHeight_;
    }
    return Maths::RoundToInt(static_cast<float>(SizeOr(size)) * 1.15f);
}

int Font::ascent(int size) const {
    if (!dynamic_) {
        return ascent_;
    }
    return Maths::RoundToInt(static_cast<float>(SizeOr(size)) * 0.9f);
}

bool Font::HasCharacter(char32_t c) const {
    return dynamic_ ? BuiltInHas(c) : table_.count(c) != 0;
}

bool Font::GetCharacterInfo(char32_t c, CharacterInfo& info, int size) const {
    if (!dynamic_) {
        auto it = table_.find(c);
        if (it == table_.end()) {
            return false;
        }
        info = it->second;
        return true;
    }
    if (!BuiltInHas(c)) {
        return false;
    }
    const int s = SizeOr(size);
    info = CharacterInfo{};
    info.index = c;
    info.size = s;
    // Halves round to even: size 13 gives 6 (from 6.5) and size 15 gives 8 (from 7.5).
    info.advance = IsWide(c) ? s : Maths::RoundToInt(static_cast<float>(s) * 0.5f);
    info.minX = 0;
    info.maxX = info.advance;
    info.maxY = ascent(s);
    // The box spans exactly one line height, so at size 14 it runs from 13 down to -3.
    info.minY = info.maxY - lineHeight(s);
    return true;
}

int Font::Advance(char32_t c, int size) const {
    CharacterInfo info;
    return GetCharacterInfo(c, info, size) ? info.advance : 0;
}

void Font::SetCharacter(const CharacterInfo& info) {
    table_[info.index] = info;
}

bool Font::IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x2FFFD) ||
           (c >= 0x30000 && c <= 0x3FFFD);
}

std::vector<char32_t> Font::CodePoints(std::string_view utf8) {
    std::vector<char32_t> out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        int len = 0;
        char32_t cp = 0;
        // Smallest value that needs this many bytes; anything lower is an overlong form, such as
        // C0 80 for zero, and is refused below.
        char32_t min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07;
            min = 0x10000;
        }
        // A len of 0 means the byte can't start a sequence, for example a stray continuation byte.
        // The length test keeps the loop from reading past the end of a cut-off sequence.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cb = s[i + static_cast<size_t>(k)];
            if ((cb & 0xC0) != 0x80) {
                ok = false;
            } else {
                // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
                cp = (cp << 6) | (cb & 0x3F);
            }
        }
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            ok = false;
        }
        if (ok) {
            out.push_back(cp);
            i += static_cast<size_t>(len);
        } else {
            out.push_back(0xFFFD);
            // Skip one byte only, so a valid character right after a bad lead byte survives: C3 41
            // gives U+FFFD and then "A".
            ++i;
        }
    }
    return out;
}

} // namespace engine
