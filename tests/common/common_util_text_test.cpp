// The helpers that need no scene: DES against fixed vectors and its failure returns, RFC 822
// dates, the text emoji filter, the slice helpers and the profiler counter.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ClientProfiler.h"
#include "common/Ex.h"
#include "common/Util.h"
#include "engine/core/Log.h"
#include "support/TestSupport.h"

using Ostrel::Ex;
using Ostrel::Util;

namespace {

// Expected cipher texts computed independently with
//   printf TEXT | openssl enc -des-cbc -K <key hex> -iv <iv hex> -provider legacy -provider default | base64
struct DesVector {
    // UTF-8 plain text. The last vector is a 4-byte character plus one letter, so 5 bytes, which
    // pad to a single block.
    const char* text;
    const char* key;
    // Base64 of the raw DES output. The 12 bytes of "hello, world" pad to 16, which gives 24
    // Base64 characters; the empty text still yields one 8-byte block and so 12 characters.
    const char* cipher;
};
const DesVector kDesVectors[] = {
    {"hello, world", "12345678", "A+T61QZHwJ0R30PAHX8quQ=="},
    {"", "12345678 and more", "F2Ex08uKu48="},            // only the first 8 characters count
    {"12345678", "12345678", "u2MnJk8fY2FfSD4PUXNYQg=="}, // a full block gets a padding block
    {"\xE5\xAF\x86\xE9\x92\xA5\xE6\xB5\x8B\xE8\xAF\x95 ok", "abcdefgh", "HfrbrBMud9n6OQLHNYqlGA=="},
    {"\U0001F600a", "12345678", "AnNjydYT4is="},
};

class DesTest : public vtest::EngineTest {};

} // namespace

// The vectors above hold for this IV only, and the known-answer case sets none itself, so a
// changed default would break it as well.
TEST_F(DesTest, PlaceholderIvIsTheDefault) {
    EXPECT_EQ(Util::Keys(), (Util::DesBlock{0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(Util::DefaultKeys(), Util::Keys());
}

TEST_F(DesTest, KnownAnswersBothWays) {
    // One capture spans the loop. A failed decrypt logs a line and a failed encrypt a warning, so
    // an empty log shows that no vector took a failure path.
    vtest::LogCapture log;
    for (const DesVector& v : kDesVectors) {
        SCOPED_TRACE(v.cipher);
        EXPECT_EQ(Util::EncryptDES(v.text, v.key), v.cipher);
        EXPECT_EQ(Util::DecryptDES(v.cipher, v.key), v.text);
    }
    EXPECT_TRUE(log.lines().empty()) << log.all();
}

// CBC mixes the IV into the first block only. "hello, world" fills two blocks with the padding in
// the second, so decrypting under the wrong IV still finds valid padding and yields a different
// text instead of a failure.
TEST_F(DesTest, TheIvIsASetting) {
    Util::SetKeys(Util::DesBlock{});
    EXPECT_EQ(Util::EncryptDES("hello, world", "12345678"), "goTWM84H8NzkF3Om2pfiaw==");
    EXPECT_EQ(Util::DecryptDES("goTWM84H8NzkF3Om2pfiaw==", "12345678"), "hello, world");
    // With the other IV the first block decrypts differently, so the old cipher text no longer
    // gives the text back.
    EXPECT_NE(Util::DecryptDES("A+T61QZHwJ0R30PAHX8quQ==", "12345678"), "hello, world");
    // The IV is static state that outlives this call, and other cases rely on the default. The
    // checks above are non-fatal, so this line runs even when one of them fails.
    Util::SetKeys(Util::DefaultKeys());
}

TEST_F(DesTest, RoundTripsEveryLengthAndLongKeys) {
    std::string text;
    // The text grows at the end of each pass, so the first pass covers the empty string. Three
    // passes add 4 bytes: the length is exactly one block (8) at n = 6, two at n = 12, and 26
    // bytes at n = 19.
    for (int n = 0; n < 20; ++n) {
        // The number lies within the first 8 characters, the part that counts: n = 10 gives
        // "k3y-10-l". The rest only makes the key longer than needed.
        const std::string key = "k3y-" + std::to_string(n) + "-long-enough";
        EXPECT_EQ(Util::DecryptDES(Util::EncryptDES(text, key), key), text) << n;
        text += n % 3 == 0 ? "\xC3\xA9" : "x"; // mixes in non-ASCII characters
    }
}

// The caller gets the plain text back on failure, so the single warning is the only sign that
// nothing was encrypted.
TEST_F(DesTest, EncryptFailuresReturnTheTextAndWarnWithoutKeyOrText) {
    const std::string text = "secret text 42";
    // Length alone does not decide. The third key has 8 characters but 9 bytes, the fourth 4
    // characters in 12 bytes, and both are refused. The last two are 8 ASCII characters long and
    // fail because DES counts them as weak or semi-weak.
    const struct {
        const char* name;
        std::string key;
    } cases[] = {
        {"seven characters", "1234567"},
        {"empty key", ""},
        {"non-ASCII in the first 8", "1234567\xC3\xA9"},
        {"multi-byte characters only", "\xE5\xAF\x86\xE9\x92\xA5\xE5\xAF\x86\xE9\x92\xA5"},
        {"weak DES key", "\x01\x01\x01\x01\x01\x01\x01\x01"},
        {"semi-weak DES key", "\x01\x1F\x01\x1F\x01\x0E\x01\x0E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::LogCapture log;
        EXPECT_EQ(Util::EncryptDES(text, c.key), text);
        const auto warnings = log.texts(engine::LogLevel::Warning);
        // Fatal, because the next check reads the first warning.
        ASSERT_EQ(warnings.size(), 1u) << log.all();
        EXPECT_NE(warnings[0].find("EncryptDES"), std::string::npos);
        EXPECT_EQ(log.all().find(text), std::string::npos);
        // Searching for an empty string succeeds at position 0, so the check would fail for the
        // empty key whatever was logged.
        if (!c.key.empty()) {
            EXPECT_EQ(log.all().find(c.key), std::string::npos);
        }
    }
}

TEST_F(DesTest, DecryptFailuresLogCatchAndReturnTheInput) {
    // "QUJD" decodes to 3 bytes, not a multiple of 8. Empty input fails too, since even an empty
    // text encrypts to one padding block. Valid padding bytes run from 1 to 8, so 0 and 9 are the
    // values just outside.
    const struct {
        const char* name;
        std::string cipher;
        std::string key;
    } cases[] = {
        {"not Base64", "not base64!", "12345678"},
        {"empty", "", "12345678"},
        {"not whole blocks", "QUJD", "12345678"},
        {"padding byte 0", "9JqlKO+wMSs=", "12345678"},
        {"padding byte 9", "RcjVAsov7xA=", "12345678"},
        {"short key", "A+T61QZHwJ0R30PAHX8quQ==", "1234567"},
        {"weak key", "A+T61QZHwJ0R30PAHX8quQ==", "\x01\x01\x01\x01\x01\x01\x01\x01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::LogCapture log;
        EXPECT_EQ(Util::DecryptDES(c.cipher, c.key), c.cipher);
        // Compares the whole list, so a second Info line would fail as well as a missing one.
        EXPECT_EQ(log.texts(engine::LogLevel::Info), std::vector<std::string>{"catch"});
    }
}

TEST_F(DesTest, InvalidUtf8PlainTextDecodesToReplacementCharacters) {
    // "\xFF" encrypted under key "12345678": a plain text that is not UTF-8.
    EXPECT_EQ(Util::DecryptDES("layD0Tk0kho=", "12345678"), "\xEF\xBF\xBD");
}

TEST(Rfc822Date, FormatsUtcWithEnglishNames) {
    using namespace std::chrono;
    // The two times are added before formatting: -1 s + 500 ms is half a second before the epoch,
    // which must round down to 23:59:59 and not towards zero to 1970.
    const struct {
        long long seconds;
        milliseconds extra;
        const char* expected;
    } cases[] = {
        {0, 0ms, "Thu, 01 Jan 1970 00:00:00 GMT"},
        {951827696, 999ms, "Tue, 29 Feb 2000 12:34:56 GMT"}, // leap day; fractions are cut
        {946684799, 0ms, "Fri, 31 Dec 1999 23:59:59 GMT"},
        {-1, 500ms, "Wed, 31 Dec 1969 23:59:59 GMT"}, // before 1970 the second rounds down too
        {1798243200, 0ms, "Sat, 26 Dec 2026 00:00:00 GMT"},
        {4107542399, 0ms, "Sun, 28 Feb 2100 23:59:59 GMT"}, // 2100 is no leap year
    };
    for (const auto& c : cases) {
        // The tick of system_clock differs between libraries, so the sum in milliseconds is cast
        // explicitly.
        const system_clock::time_point t{duration_cast<system_clock::duration>(seconds(c.seconds) + c.extra)};
        EXPECT_EQ(Util::FormatRfc822Date(t), c.expected) << c.seconds;
    }
    // The current time has no fixed answer, so only the shape is checked: 25 characters of date
    // and time plus " GMT". The size is asserted first because substr throws when the start lies
    // past the end.
    const std::string now = Util::FormatRfc822Date();
    ASSERT_EQ(now.size(), 29u) << now;
    EXPECT_EQ(now.substr(25), " GMT");
}

TEST(UtilEmojiFilter, RemovesCharactersOutsideTheBasicPlane) {
    // Four-byte UTF-8 sequences go, shorter ones stay, and each byte of a malformed sequence
    // becomes its own U+FFFD. The stray byte case joins two strings because "\xFFb" would be read
    // as one longer hex escape.
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"ASCII", "Hello, world!", "Hello, world!"},
        {"CJK and accents kept", "\xE4\xB8\xAD\xE6\x96\x87 caf\xC3\xA9",
         "\xE4\xB8\xAD\xE6\x96\x87 caf\xC3\xA9"},
        {"U+1F600 removed, the rest kept", "a\U0001F600b", "ab"},
        {"U+FFFF kept", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
        {"U+10000 removed", "x\xF0\x90\x80\x80y", "xy"},
        {"U+10FFFF removed", "\xF4\x8F\xBF\xBF", ""},
        {"dingbats stay in texts", "\xE2\x9C\x82", "\xE2\x9C\x82"},
        {"stray byte becomes U+FFFD", std::string("a\xFF") + "b", "a\uFFFDb"},
        {"cut 4-byte sequence becomes U+FFFD", "a\xF0\x9F", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate becomes U+FFFD", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::EmojiFilter(c.in), c.out) << c.name;
    }
}

TEST(ExHelpers, RectUnion) {
    // The arguments are x, y, width and height: x spans 0 to 15 and y spans -5 to 10, so both
    // sides are 15.
    const engine::Rect u = Ex::union_(engine::Rect(0, 0, 10, 10), engine::Rect(5, -5, 10, 10));
    EXPECT_EQ(u, engine::Rect(0, -5, 15, 15));
    EXPECT_EQ(Ex::union_(engine::Rect(1, 2, 3, 4), engine::Rect(1, 2, 3, 4)), engine::Rect(1, 2, 3, 4));
    // A rectangle without area still counts as a point: reaching from -4 to 2 and from -4 to 3
    // gives 6 by 7.
    EXPECT_EQ(Ex::union_(engine::Rect(-4, -4, 1, 1), engine::Rect(2, 3, 0, 0)), engine::Rect(-4, -4, 6, 7));
}

TEST(ExHelpers, SlicesAndByteOrder) {
    const Ex::Bytes bytes{1, 2, 3, 4, 5};
    EXPECT_EQ(Ex::SubArray(bytes, 1, 3), (Ex::Bytes{2, 3, 4}));
    EXPECT_EQ(Ex::Reverse(bytes, 1, 3), (Ex::Bytes{4, 3, 2}));
    // A start equal to the size is allowed when the count is 0.
    EXPECT_EQ(Ex::Reverse(bytes, 5, 0), Ex::Bytes{});
    EXPECT_EQ(Ex::SubArray(bytes, 0, 5), bytes);
    // 300 as the 2 bytes of a little-endian machine becomes big-endian 0x01 0x2C.
    const Ex::Bytes le300{0x2C, 0x01};
    EXPECT_EQ(Ex::ReverseForBigEndian(le300, 0, 2), (Ex::Bytes{0x01, 0x2C}));
    EXPECT_EQ(Ex::ReverseForBigEndian(Ex::ReverseForBigEndian(le300, 0, 2), 0, 2), le300);
}

TEST(ExHelpers, SlicesOutsideTheArrayRaise) {
    const Ex::Bytes bytes{1, 2, 3, 4, 5};
    // {6, 0} fails although it asks for nothing, because the start is past the end. In the last
    // two, start + count does not fit an int, so a bounds check must not rely on that sum.
    const struct {
        int start;
        int count;
    } bad[] = {{-1, 1}, {0, -1}, {0, 6}, {4, 2}, {6, 0}, {2147483647, 1}, {1, 2147483647}};
    for (const auto& b : bad) {
        SCOPED_TRACE(std::to_string(b.start) + "," + std::to_string(b.count));
        EXPECT_THROW(Ex::SubArray(bytes, b.start, b.count), std::out_of_range);
        EXPECT_THROW(Ex::Reverse(bytes, b.start, b.count), std::out_of_range);
        EXPECT_THROW(Ex::ReverseForBigEndian(bytes, b.start, b.count), std::out_of_range);
        EXPECT_THROW(Util::SubArray(std::vector<engine::Vec3>(5), b.start, b.count), std::out_of_range);
    }
}

TEST(UtilSubArray, CopiesASliceOfAnyElementType) {
    const std::vector<engine::Vec3> points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const auto slice = Util::SubArray(points, 1, 2);
    ASSERT_EQ(slice.size(), 2u);
    EXPECT_EQ(slice[0], engine::Vec3(1, 0, 0));
    EXPECT_EQ(slice[1], engine::Vec3(2, 0, 0));
    EXPECT_TRUE(Util::SubArray(points, 4, 0).empty());
}

TEST(UtilMisc, IsMobileAndSetSubAssets) {
    EXPECT_TRUE(Util::IsMobile());
    Util::SetSubAssets({}, "/nowhere"); // does nothing
}

TEST(ClientProfiler, CountsNestingAndKeepsNames) {
    using Ostrel::ClientProfiler;
    // The counters are static, so the case starts from a known state.
    ClientProfiler::Reset();
    ClientProfiler::EndSample();
    EXPECT_EQ(ClientProfiler::sampleDepth(), 0); // never below 0
    ClientProfiler::BeginSample(1);
    ClientProfiler::BeginSample(2, "load");
    // The second name given for sample 2 replaces the first.
    ClientProfiler::BeginSample(2, "reload");
    // An empty name is stored as a name, unlike sample 1, which has none and gives a null pointer
    // below.
    ClientProfiler::BeginSample(3, "");
    EXPECT_EQ(ClientProfiler::sampleDepth(), 4);
    ASSERT_NE(ClientProfiler::showName(2), nullptr);
    EXPECT_EQ(*ClientProfiler::showName(2), "reload");
    ASSERT_NE(ClientProfiler::showName(3), nullptr);
    EXPECT_EQ(*ClientProfiler::showName(3), "");
    EXPECT_EQ(ClientProfiler::showName(1), nullptr);
    // Six ends for four begins: the two extra ones must leave the depth at 0.
    for (int i = 0; i < 6; ++i) {
        ClientProfiler::EndSample();
    }
    EXPECT_EQ(ClientProfiler::sampleDepth(), 0);
    ClientProfiler::Reset();
}
