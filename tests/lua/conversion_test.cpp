// Script numbers into C++ integers of every width, and the error texts a script sees: a member's
// own text unchanged, the binding's conversion errors with position and member.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "LuaTestSupport.h"
#include "lua/EngineBindings.h"

namespace {

// Binds small static functions to Lua, an echo for signed and unsigned integers of 8 to 64 bits
// and three that throw, then calls them from one-line chunks. A script number therefore travels
// the whole path: converted to the C++ parameter, handed to the lambda, and returned as text or
// stopped with an error. Accepted values are listed beside the text they must give, rejected ones
// beside a piece of the message. The last test separates errors thrown inside a bound function,
// whose text must arrive as thrown, from those the binding raises before the function runs.
enum class Level : int32_t { Low = 0, High = 7 };

// Empty tag type: it gives Class<T> a distinct type to register under, and since the bound
// functions are static no instance is needed.
struct Ints {};
struct Failing {};

class ConversionTest : public ltest::ScriptedTest {
protected:
    void Register(lua::Registry& reg) override {
        lua::RegisterEngine(reg);
        // The echo lambdas return their argument, so the text a chunk yields shows the value that
        // arrived after conversion. Level casts back to int32_t so that the enum returns as a
        // plain number.
        reg.Class<Ints>("Test.Ints")
            .Static("I8", [](int8_t v) { return v; })
            .Static("U8", [](uint8_t v) { return v; })
            .Static("I16", [](int16_t v) { return v; })
            .Static("U16", [](uint16_t v) { return v; })
            .Static("I32", [](int32_t v) { return v; })
            .Static("U32", [](uint32_t v) { return v; })
            // 64-bit results go back as text: a script number cannot hold every one of them.
            .Static("I64", [](int64_t v) { return std::to_string(v); })
            .Static("U64", [](uint64_t v) { return std::to_string(v); })
            .Static("Level", [](Level l) { return static_cast<int32_t>(l); });
        // Three exception types cover the ways a bound function can fail. The explicit return
        // types matter, because a lambda whose body only throws would otherwise be deduced as
        // returning void.
        reg.Class<Failing>("Test.Failing")
            .Static("Digest", [](const std::string& path) -> std::string {
                throw std::runtime_error("md5file() fail, error:" + path + ": no such file");
            })
            .Static("Script", [](const std::string& why) -> int { throw lua::Error(why); })
            .Static("Logic", []() -> int { throw std::logic_error("not now"); });
    }
};

TEST_F(ConversionTest, NumbersInRangeConvertTruncatingTowardZero) {
    // Truncation comes before the range check: U8(-0.5) becomes 0 and passes, while U8(-1) in the
    // next test is refused. Doubles just below 2^63 are 1024 apart, which makes 2^63 - 1024 the
    // highest one I64 can take.
    Expect({
        {"return Test.Ints.I8(-128) .. ',' .. Test.Ints.I8(127)", "-128,127"},
        {"return Test.Ints.U8(255) .. ',' .. Test.Ints.U8(-0.5)", "255,0"},
        {"return Test.Ints.I16(-32768) .. ',' .. Test.Ints.U16(65535)", "-32768,65535"},
        {"return Test.Ints.I32(-2^31) .. ',' .. Test.Ints.I32(2^31 - 1)", "-2147483648,2147483647"},
        {"return Test.Ints.I32(1.9) .. ',' .. Test.Ints.I32(-1.9)", "1,-1"},
        {"return Test.Ints.U32(2^32 - 1)", "4294967295"},
        {"return Test.Ints.I64(-2^63)", "-9223372036854775808"},
        {"return Test.Ints.I64(2^53)", "9007199254740992"},
        // The largest double below 2^63.
        {"return Test.Ints.I64(2^63 - 1024)", "9223372036854774784"},
        {"return Test.Ints.U64(2^63)", "9223372036854775808"},
        {"return Test.Ints.I32('12')", "12"},
        {"return Test.Ints.Level(7)", "7"},
    });
}

TEST_F(ConversionTest, NumbersOutsideTheTypeAndNonFiniteOnesAreClearErrors) {
    // 2^63 is the delicate row: the largest int64_t has no exact double and rounds up to 2^63, so
    // a plain "greater than max" comparison would let it through. NaN compares false with both
    // bounds and needs its own handling. Its row leaves out the word before "nan", so a printed
    // "-nan" matches too. Level reports 32 bits because that is its underlying type.
    const Case cases[] = {
        {"Test.Ints.I8(128)", "number 128 is outside the range of an 8-bit integer"},
        {"Test.Ints.U8(256)", "number 256 is outside the range of an unsigned 8-bit integer"},
        {"Test.Ints.U8(-1)", "number -1 is outside the range of an unsigned 8-bit integer"},
        {"Test.Ints.I16(32768)", "number 32768 is outside the range of a 16-bit integer"},
        {"Test.Ints.I32(2^31)", "number 2147483648 is outside the range of a 32-bit integer"},
        {"Test.Ints.I32(-2^31 - 1)", "number -2147483649 is outside the range of a 32-bit integer"},
        {"Test.Ints.U32(2^32)", "number 4294967296 is outside the range of an unsigned 32-bit integer"},
        {"Test.Ints.I64(2^63)", "number 9.2233720368547758e+18 is outside the range of a 64-bit integer"},
        {"Test.Ints.I64(-2^64)", "is outside the range of a 64-bit integer"},
        {"Test.Ints.U64(2^64)", "is outside the range of an unsigned 64-bit integer"},
        {"Test.Ints.I32(math.huge)", "number inf is outside the range of a 32-bit integer"},
        {"Test.Ints.I64(-math.huge)", "number -inf is outside the range of a 64-bit integer"},
        {"Test.Ints.I32(0/0)", "nan is outside the range of a 32-bit integer"},
        {"Test.Ints.Level(2^40)", "is outside the range of a 32-bit integer"},
        {"Test.Ints.Level(0/0)", "is outside the range of a 32-bit integer"},
        {"Test.Ints.I32('x')", "number expected, got string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::string err = ErrorOf(c.chunk);
        // rfind with position 0 matches at the very start or not at all, so the message has to
        // open with the chunk position and the member name.
        EXPECT_EQ(err.rfind("chunk:1: Test.Ints.", 0), 0u) << err;
        EXPECT_NE(err.find("bad argument #1 ("), std::string::npos) << err;
        EXPECT_NE(err.find(c.want), std::string::npos) << err;
    }
}

TEST_F(ConversionTest, AMembersOwnErrorReachesTheScriptUnchanged) {
    Expect({
        {"local ok, e = pcall(Test.Failing.Digest, '/no/file') return e",
         "md5file() fail, error:/no/file: no such file"},
        {"local ok, e = pcall(Test.Failing.Script, 'stop here') return e", "stop here"},
        {"local ok, e = pcall(Test.Failing.Logic) return e", "not now"},
        // The binding's own complaint says where and for which member.
        {"local ok, e = pcall(function() Test.Failing.Digest({}) end) return e",
         "chunk:1: Test.Failing.Digest: bad argument #1 (string expected, got table)"},
    });
}

} // namespace
