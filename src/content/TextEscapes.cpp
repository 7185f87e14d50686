/*
 * Turns backslash escapes into the UTF-8 text they stand for in a single pass from left to right.
 * Each round of the loop in Unescape either copies one byte or consumes one whole escape, and
 * numeric escapes go through ReadHex or the octal loop and then AppendUtf8. Malformed input never
 * fails: the backslash stays in the output, the optional warn callback is told why, and reading
 * goes on with the next character.
 */
#include "content/TextEscapes.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The value of `digits` hexadecimal digits at `pos`, or -1 when they are not all there.
long ReadHex(std::string_view s, size_t pos, size_t digits) {
    // Tested before any digit is read, so an escape cut off by the end of the text gives -1
    // instead of reading past it.
    if (pos + digits > s.size()) {
        return -1;
    }
    long v = 0;
    for (size_t k = 0; k < digits; ++k) {
        const int h = HexValue(s[pos + k]);
        if (h < 0) {
            return -1;
        }
        v = v * 16 + h;
    }
    return v;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHighSurrogate(long u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(long u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

void TextEscapes::AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values above U+10FFFF have no UTF-8 form, so the replacement character keeps
    // the output well formed.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
    }
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // The lead byte takes the high bits and each following byte six more: U+00E9 gives 0xC0 |
        // 3 = C3 and 0x80 | 0x29 = A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string TextEscapes::Unescape(std::string_view s, const Warn& warn) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    // Must be called while i is still on the backslash, since both the quoted text and the advance
    // depend on it. The character after it is never a second backslash here, because that pair is
    // handled as punctuation, so it cannot start a new escape.
    auto keep = [&](const char* why) {
        if (warn) {
            warn(std::string("unknown escape kept as written (") + why +
                 "): " + std::string(s.substr(i, i + 1 < s.size() ? 2 : 1)));
        }
        out += '\\';
        ++i; // the character after the backslash is copied as an ordinary one
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) {
            keep("backslash at the end");
            continue;
        }
        const char d = s[i + 1];
        // Inside the switch, continue goes on with the enclosing while loop; only the default case
        // reaches the code after it.
        switch (d) {
        case 'n':
            out += '\n';
            i += 2;
            continue;
        case 't':
            out += '\t';
            i += 2;
            continue;
        case 'r':
            out += '\r';
            i += 2;
            continue;
        case 'f':
            out += '\f';
            i += 2;
            continue;
        case 'v':
            out += '\v';
            i += 2;
            continue;
        case 'a':
            out += '\a';
            i += 2;
            continue;
        case 'e':
            out += '\x1B';
            i += 2;
            continue;
        case 'x': {
            const long v = ReadHex(s, i + 2, 2);
            if (v < 0) {
                keep("\\x needs two hexadecimal digits");
                continue;
            }
            // The two digits name a code point, not a raw byte, so \xE9 comes out as the two bytes
            // C3 A9.
            AppendUtf8(out, static_cast<char32_t>(v));
            i += 4;
            continue;
        }
        case 'u': {
            const long v = ReadHex(s, i + 2, 4);
            if (v < 0) {
                keep("\\u needs four hexadecimal digits");
                continue;
            }
            // Advanced only after the digits proved valid, so that a failed escape is kept from
            // its backslash on.
            i += 6;
            if (IsHighSurrogate(v) && i + 1 < s.size() && s[i] == '\\' && s[i + 1] == 'u') {
                const long low = ReadHex(s, i + 2, 4);
                // When the second escape is malformed (-1) or no low surrogate, i still points at
                // it, so the next round decodes it on its own.
                if (IsLowSurrogate(low)) {
                    AppendUtf8(out, static_cast<char32_t>(0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00)));
                    i += 6;
                    continue;
                }
            }
            AppendUtf8(out, static_cast<char32_t>(v)); // a lone surrogate comes out as U+FFFD
            continue;
        }
        case 'c': {
            if (i + 2 < s.size() && IsAsciiLetter(s[i + 2])) {
                // Clearing bit 0x20 folds the case, and '@' lies just before 'A', so \ca and \cA
                // both give 0x01 and \cz gives 0x1A.
                const char letter = static_cast<char>(s[i + 2] & ~0x20); // upper case
                out += static_cast<char>(letter - '@');
                i += 3;
                continue;
            }
            keep("\\c needs a letter");
            continue;
        }
        default:
            break;
        }
        if (d >= '0' && d <= '7') {
            unsigned v = 0;
            size_t k = i + 1;
            // Takes at most three octal digits: \1234 is \123, which is 83 or "S", followed by a
            // plain "4".
            for (int n = 0; n < 3 && k < s.size() && s[k] >= '0' && s[k] <= '7'; ++n, ++k) {
                v = v * 8 + static_cast<unsigned>(s[k] - '0');
            }
            // Three digits can reach 511, so only the low eight bits count: \777 becomes 255,
            // written as U+00FF.
            AppendUtf8(out, static_cast<char32_t>(v & 0xFF));
            i = k;
            continue;
        }
        // The cast matters where char is signed, as bytes from 0x80 up would otherwise be negative
        // and pass as ASCII. Such a byte begins a multi-byte character and falls through to keep.
        const bool ascii = static_cast<unsigned char>(d) < 0x80;
        // Escaped punctuation, including the backslash, quotes and a space, stands for itself.
        // Letters without a case above and the digits 8 and 9 are kept with their backslash.
        if (ascii && !IsAsciiLetter(d) && !IsAsciiDigit(d)) {
            out += d;
            i += 2;
            continue;
        }
        keep("no such escape");
    }
    return out;
}
