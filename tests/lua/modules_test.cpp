// The native modules open and work: cjson, LuaSocket, mime, LuaSec and our own.
#include <gtest/gtest.h>

#include <string>

#include "LuaTestSupport.h"

namespace {

// Evaluates one-line chunks on a scripted state to show that the native modules load and give
// correct results, not merely that require succeeds. The table covers opening, packing of binary
// data, rejected numbers and random ranges; two further tests check the generator against a known
// MT19937 value and the value types such as Vector3. Results are compared as text, so rows with
// several values join them into one string.
TEST(LuaModules, EachOpens) {
    ltest::ScriptedState lua;
    struct Case {
        const char* chunk;
        const char* want;
    };
    // For the struct rows, sizes add up without padding: '>i2 I4 b' is 2 + 4 + 1 = 7. unpack also
    // returns the next read position: '<h I3 s' takes 2 + 3 + 3 bytes, counting the zero after
    // 'hi', so 9 follows. 'c0' takes its length from the value read before it, so the count 3
    // yields 'abc' and position 5. That is why a count of -1 or 1e300 has to be refused before it
    // is used as a length. In the match patterns, %- stands for a literal hyphen.
    const Case cases[] = {
        // The modules run on LuaJIT, not on a reference VM pulled in by a stray -llua5.1.
        {"return type(jit) == 'table' and jit.version:match('^LuaJIT') ~= nil", "true"},
        {"return require('cjson').encode({1, 2, 3})", "[1,2,3]"},
        {"return require('cjson.safe').decode('{') == nil", "true"},
        {"return type(require('socket').gettime())", "number"},
        {"return require('mime').b64('abc')", "YWJj"},
        {"local ssl = require 'ssl' return type(ssl.newcontext)", "function"},
        {"return type(require('ssl.x509'))", "table"},
        {"return type(require('ssl.config'))", "table"},
        {"return type(require('pb')) .. type(require('protobuf_c')) .. type(require('crypt'))",
         "tabletabletable"},
        {"return ForTempGlobalSet == nil and type(require('mt_random'))", "table"},
        // struct
        {"return struct.size('>i2 I4 b')", "7"},
        {"return #struct.pack('>H', 258) .. ':' .. struct.pack('>H', 258):byte(1)", "2:1"},
        {"local a, b, c, n = struct.unpack('<h I3 s', struct.pack('<h I3 s', -2, 70000, 'hi')) "
         "return a .. ',' .. b .. ',' .. c .. ',' .. n",
         "-2,70000,hi,9"},
        {"local s = struct.pack('>d f', 1.5, 0.25) local d, f = struct.unpack('>d f', s) return d + f",
         "1.75"},
        {"local s, n = struct.unpack('B c0', struct.pack('B', 3) .. 'abcd') return s .. n", "abc5"},
        {"return select(2, pcall(struct.unpack, '>I4', 'ab')):match('too short') ~= nil", "true"},
        // Numbers with no 64-bit integer value, and sizes read from the data, are checked first.
        {"return struct.pack('<i8', -2^63):byte(8) .. ',' .. struct.pack('<I8', 2^64 - 2048):byte(8)", "128,255"},
        {"return select(2, pcall(struct.pack, 'i', 2^64)):match('no 64%-bit integer') ~= nil", "true"},
        {"return select(2, pcall(struct.pack, 'I', 0/0)):match('no 64%-bit integer') ~= nil", "true"},
        {"return select(2, pcall(struct.pack, 'b', -math.huge)):match('no 64%-bit integer') ~= nil", "true"},
        {"return select(2, pcall(struct.unpack, 'b c0', struct.pack('b', -1) .. 'ab')):match('too short') ~= nil",
         "true"},
        {"return select(2, pcall(struct.unpack, 'd c0', struct.pack('d', 1e300) .. 'ab')):match('too short') ~= nil",
         "true"},
        // mt_random: seeded sequences repeat and stay in range
        {"local r = require 'mt_random' r.seed(7) local a = r.random(1, 100) r.seed(7) return a == "
         "r.random(1, 100)",
         "true"},
        {"local r = require 'mt_random' for i = 1, 1000 do local v = r.random(3, 5) "
         "if v < 3 or v > 5 or v % 1 ~= 0 then return v end end return 'ok'",
         "ok"},
        {"local r = require 'mt_random' for i = 1, 1000 do local v = r.random() if v < 0 or v >= 1 then "
         "return v end end "
         "return 'ok'",
         "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        // A module that fails to load throws out of Eval. Catching it here records the failure
        // under its own chunk and lets the remaining rows run.
        try {
            EXPECT_EQ(lua.Eval(c.chunk), c.want);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(LuaModules, MtRandomMatchesTheReferenceSequence) {
    ltest::ScriptedState lua;
    // MT19937 seeded with 5489 starts 3499211612: the integer form covers the full 32-bit range.
    EXPECT_EQ(lua.Eval("local r = require 'mt_random' r.seed(5489) return r.random(0, 4294967295)"),
              "3499211612");
}

TEST(LuaModules, ValueTypesComeFromTheBaseScript) {
    ltest::ScriptedState lua;
    EXPECT_TRUE(lua->registry().valueTypesBound());
    EXPECT_EQ(lua.Eval("return tostring(Vector3(1, 2, 3) + Vector3.one())"), "(2.00, 3.00, 4.00)");
    EXPECT_EQ(lua.Eval("return Vector3(3, 4, 0).magnitude"), "5");
    // A turn of 90 degrees about y carries forward (0, 0, 1) to (1, 0, 0); three decimals hide the
    // rounding left by the sine and cosine.
    EXPECT_EQ(lua.Eval("local q = Quaternion.Euler(0, 90, 0) local v = q * Vector3.forward() "
                       "return string.format('%.3f %.3f', v.x, v.z)"),
              "1.000 0.000");
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0, joined as
    // "240". A negative zero would print as "-0" and fail.
    EXPECT_EQ(lua.Eval("return Mathf.Round(2.5) .. Mathf.Round(3.5) .. Mathf.Round(-0.5)"), "240");
    // With the bounds reversed, the value is tested against min first and max second: 5 is not
    // below 3 but is above 1, giving 1, and 0 is below 3, giving 3.
    EXPECT_EQ(lua.Eval("return Mathf.Clamp(5, 3, 1) .. Mathf.Clamp(0, 3, 1)"), "13");
}

} // namespace
