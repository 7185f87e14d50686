// struct: binary packing with the usual format letters.
//   struct.pack(fmt, ...) -> string      struct.unpack(fmt, s [, pos]) -> values..., next pos
//   struct.size(fmt) -> bytes
// Format: ">" big endian, "<" little endian, "=" native, "!n" align to n (bare "!": native),
// "x" pad byte, "b"/"B" char, "h"/"H" short, "l"/"L" 64-bit long, "T" size_t, "i[n]"/"I[n]" n-byte
// integer (default 4), "f" float, "d" double, "s" zero-terminated string, "c[n]" n chars ("c0" in
// unpack: length from the previous number), spaces ignored.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "lua/NativeModules.h"
#include "lua/Stack.h"

namespace {

// Packing, unpacking and sizing walk the format one letter at a time and take the same steps for
// each. Control first handles letters that only change byte order or alignment; for the rest
// ItemSize gives the width and Gap the padding, and then the item is written, read or counted. The
// format pointer is passed by reference, so helpers also consume the digits after a letter. The
// three loops must keep these steps alike, or their offsets stop agreeing.
constexpr int kMaxIntSize = 8;
constexpr int kNativeAlign = 8;

// Settings in force at the current point of the format. An align of 1 means no padding; callers
// replace the byte order with the native one before parsing.
struct Header {
    bool little = true;
    int align = 1;
};

bool NativeLittle() {
    const uint16_t one = 1;
    uint8_t b = 0;
    std::memcpy(&b, &one, 1);
    return b == 1;
}

// Moves fmt past the digits it reads, or leaves it in place and returns def when there are none.
// An explicit 0 is therefore distinct from a missing number, which is how "c0" differs from "c".
int ReadNumber(const char*& fmt, int def) {
    if (!std::isdigit(static_cast<unsigned char>(*fmt))) {
        return def;
    }
    int n = 0;
    while (std::isdigit(static_cast<unsigned char>(*fmt))) {
        n = n * 10 + (*fmt++ - '0');
    }
    return n;
}

// Size of one item; 0 for items without a fixed size ("s", "c0") and for controls.
size_t ItemSize(lua_State* L, const char*& fmt, char opt) {
    switch (opt) {
    case 'B':
    case 'b':
    case 'x':
        return 1;
    case 'H':
    case 'h':
        return 2;
    case 'L':
    case 'l':
        return 8;
    case 'T':
        return sizeof(size_t);
    case 'f':
        return sizeof(float);
    case 'd':
        return sizeof(double);
    case 'c':
        return static_cast<size_t>(ReadNumber(fmt, 1));
    case 'i':
    case 'I': {
        const int n = ReadNumber(fmt, 4);
        // The limit keeps an integer within the uint64_t and the byte buffer used to convert it.
        if (n < 1 || n > kMaxIntSize) {
            luaL_error(L, "integral size %d is larger than limit of %d", n, kMaxIntSize);
        }
        return static_cast<size_t>(n);
    }
    // Unknown letters also end up here; the callers reject them afterwards.
    default:
        return 0;
    }
}

// Padding needed before an item, aligned to the smaller of its size and the current alignment.
// With align 8, a 4-byte item at pos 5 gives (4 - 1) & 3 = 3, and at pos 8 gives (4 - 0) & 3 = 0.
size_t Gap(size_t pos, size_t size, const Header& h) {
    const size_t align = size < static_cast<size_t>(h.align) ? size : static_cast<size_t>(h.align);
    if (align <= 1) {
        return 0;
    }
    return (align - (pos & (align - 1))) & (align - 1);
}

// Returns true when the letter was a setting, so the caller moves on without an item. A setting
// holds until a later one replaces it, so one format can mix byte orders.
bool Control(lua_State* L, char opt, const char*& fmt, Header& h) {
    switch (opt) {
    case ' ':
        return true;
    case '>':
        h.little = false;
        return true;
    case '<':
        h.little = true;
        return true;
    case '=':
        h.little = NativeLittle();
        return true;
    case '!': {
        const int a = ReadNumber(fmt, kNativeAlign);
        // A power of two shares no bit with its predecessor: 8 & 7 is 0, but 6 & 5 is 4. "!0"
        // passes too, and Gap then adds no padding.
        if (a & (a - 1)) {
            luaL_error(L, "alignment %d is not a power of 2", a);
        }
        h.align = a;
        return true;
    }
    default:
        return false;
    }
}

// Takes bytes from the low end and places them by index, so the host's byte order doesn't matter:
// 0x0102 in two bytes becomes 02 01 little endian and 01 02 big endian. Higher bytes are dropped,
// so 300 in one byte is stored as 44.
void PutInteger(std::string& out, uint64_t v, bool little, size_t size) {
    char buf[kMaxIntSize];
    for (size_t i = 0; i < size; ++i) {
        const char byte = static_cast<char>(v & 0xff);
        buf[little ? i : size - 1 - i] = byte;
        v >>= 8;
    }
    out.append(buf, size);
}

// Reverses the bytes only when the wanted order differs from the host's. Reversing twice restores
// the input, so GetFloat uses the same function for reading.
void PutBytes(std::string& out, const void* p, size_t size, bool little) {
    const char* c = static_cast<const char*>(p);
    if (little == NativeLittle()) {
        out.append(c, size);
    } else {
        for (size_t i = size; i > 0; --i) {
            out.push_back(c[i - 1]);
        }
    }
}

int Pack(lua_State* L) {
    const char* fmt = luaL_checkstring(L, 1);
    Header h;
    h.little = NativeLittle();
    std::string out;
    int arg = 2;
    while (*fmt) {
        const char opt = *fmt++;
        if (Control(L, opt, fmt, h)) {
            continue;
        }
        const size_t size = ItemSize(L, fmt, opt);
        out.append(Gap(out.size(), size, h), '\0');
        switch (opt) {
        case 'x':
            out.push_back('\0');
            break;
        case 'b':
        case 'B':
        case 'h':
        case 'H':
        case 'l':
        case 'L':
        case 'T':
        case 'i':
        case 'I': {
            const lua_Number n = luaL_checknumber(L, arg);
            // Any 64-bit pattern, signed or not; beyond that (or NaN) there is no integer to cut.
            if (!lua::detail::FitsInteger<int64_t>(n) && !lua::detail::FitsInteger<uint64_t>(n)) {
                return luaL_argerror(L, arg, "number has no 64-bit integer value");
            }
            ++arg;
            const uint64_t v =
                (n < 0) ? static_cast<uint64_t>(static_cast<int64_t>(n)) : static_cast<uint64_t>(n);
            PutInteger(out, v, h.little, size);
            break;
        }
        case 'f': {
            const float f = static_cast<float>(luaL_checknumber(L, arg++));
            PutBytes(out, &f, sizeof f, h.little);
            break;
        }
        case 'd': {
            const double d = luaL_checknumber(L, arg++);
            PutBytes(out, &d, sizeof d, h.little);
            break;
        }
        case 'c':
        case 's': {
            size_t len = 0;
            const char* s = luaL_checklstring(L, arg++, &len);
            if (opt == 's') {
                out.append(s, len);
                out.push_back('\0');
            } else {
                if (size > len && size != 0) {
                    luaL_argerror(L, arg - 1, "string too short");
                }
                out.append(s, size == 0 ? len : size);
            }
            break;
        }
        default:
            return luaL_error(L, "invalid format option '%c'", opt);
        }
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// Goes from the most significant byte down, shifting the earlier ones up: little endian 02 01
// gives 1, then 1 * 256 + 2 = 258.
uint64_t GetInteger(const char* p, bool little, size_t size) {
    uint64_t v = 0;
    for (size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(p[little ? size - 1 - i : i]);
        v = (v << 8) | byte;
    }
    return v;
}

// A float or double stored in the given byte order.
template <class F> F GetFloat(const char* p, bool little) {
    F v;
    std::string tmp;
    PutBytes(tmp, p, sizeof v, little);
    // Copied rather than read through a cast pointer, because the bytes carry no alignment
    // guarantee for F.
    std::memcpy(&v, tmp.data(), sizeof v);
    return v;
}

int Unpack(lua_State* L) {
    const char* fmt = luaL_checkstring(L, 1);
    size_t len = 0;
    const char* data = luaL_checklstring(L, 2, &len);
    size_t pos = static_cast<size_t>(luaL_optinteger(L, 3, 1)) - 1;
    Header h;
    h.little = NativeLittle();
    int results = 0;
    lua_settop(L, 2);
    while (*fmt) {
        const char opt = *fmt++;
        if (Control(L, opt, fmt, h)) {
            continue;
        }
        size_t size = ItemSize(L, fmt, opt);
        pos += Gap(pos, size, h);
        if (pos > len || size > len - pos) {
            return luaL_argerror(L, 2, "data string too short");
        }
        luaL_checkstack(L, 2, "too many results");
        switch (opt) {
        case 'x':
            break;
        case 'b':
        case 'B':
        case 'h':
        case 'H':
        case 'l':
        case 'L':
        case 'T':
        case 'i':
        case 'I': {
            uint64_t v = GetInteger(data + pos, h.little, size);
            const bool isSigned = std::islower(static_cast<unsigned char>(opt));
            if (isSigned && size < 8) {
                const uint64_t sign = uint64_t{1} << (size * 8 - 1);
                if (v & sign) {
                    v |= ~((sign << 1) - 1);
                }
            }
            lua_pushnumber(L, isSigned ? static_cast<lua_Number>(static_cast<int64_t>(v))
                                       : static_cast<lua_Number>(v));
            ++results;
            break;
        }
        case 'f':
            lua_pushnumber(L, GetFloat<float>(data + pos, h.little));
            ++results;
            break;
        case 'd':
            lua_pushnumber(L, GetFloat<double>(data + pos, h.little));
            ++results;
            break;
        case 'c': {
            if (size == 0) {
                // Length from the previous result.
                if (results == 0 || !lua_isnumber(L, -1)) {
                    return luaL_error(L, "format 'c0' needs a previous size");
                }
                // The size comes from the data itself: checked before it becomes one.
                const lua_Number n = lua_tonumber(L, -1);
                lua_pop(L, 1);
                --results;
                if (!(n >= 0 && n <= static_cast<lua_Number>(len - pos))) {
                    return luaL_argerror(L, 2, "data string too short");
                }
                size = static_cast<size_t>(n);
            }
            lua_pushlstring(L, data + pos, size);
            ++results;
            break;
        }
        case 's': {
            const void* end = std::memchr(data + pos, '\0', len - pos);
            if (!end) {
                return luaL_error(L, "unfinished string in data");
            }
            size = static_cast<size_t>(static_cast<const char*>(end) - (data + pos));
            lua_pushlstring(L, data + pos, size);
            ++results;
            size += 1;
            break;
        }
        default:
            return luaL_error(L, "invalid format option '%c'", opt);
        }
        pos += size;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(pos + 1));
    return results + 1;
}

int Size(lua_State* L) {
    const char* fmt = luaL_checkstring(L, 1);
    Header h;
    h.little = NativeLittle();
    size_t pos = 0;
    while (*fmt) {
        const char opt = *fmt++;
        if (Control(L, opt, fmt, h)) {
            continue;
        }
        const size_t size = ItemSize(L, fmt, opt);
        // Tested before the general zero check, since these letters are valid but have no size to
        // add.
        if (opt == 's' || (opt == 'c' && size == 0)) {
            return luaL_argerror(L, 1, "options 'c0' - 's' have undefined sizes");
        }
        if (size == 0) {
            return luaL_error(L, "invalid format option '%c'", opt);
        }
        // "!4bi4" gives 1, then 3 of padding and 4 for the integer, so 8. No padding is added at
        // the end: "!4i4b" is 5.
        pos += Gap(pos, size, h) + size;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(pos));
    return 1;
}

} // namespace

extern "C" int luaopen_struct(lua_State* L) {
    static const luaL_Reg fns[] = {{"pack", Pack}, {"unpack", Unpack}, {"size", Size}, {nullptr, nullptr}};
    // Fills a table named "struct" and leaves it on the stack as the return value; the null entry
    // ends the list.
    luaL_register(L, "struct", fns);
    return 1;
}
