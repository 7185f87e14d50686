// Audio clips from WAV bytes, and mixer groups found by path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/assets/AudioMixer.h"
#include "engine/core/Object.h"

using namespace engine;

namespace {

// Writes the low byte first, as RIFF files store numbers: 0x1234 becomes 0x34, 0x12. Bits above
// the lower sixteen are dropped.
void Put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low half goes first, so the four bytes run from least to most significant.
void Put32(std::vector<std::uint8_t>& b, unsigned v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters without the terminator. Shorter tags need padding, as in "fmt "
// with its space.
void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

// Describes a WAV file, by default 16-bit mono PCM at 8000 Hz. Tests change single fields and call
// Bytes, so a broken file differs from a good one in one known way.
struct Wav {
    unsigned format = 1;
    unsigned channels = 1;
    unsigned rate = 8000;
    unsigned bits = 16;
    std::vector<std::uint8_t> pcm;
    bool extraChunk = false;
    long dataSizeDelta = 0; // declared data size minus real size

    // Without the extra chunk the layout is fixed: the RIFF header fills bytes 0 to 11, the format
    // chunk 12 to 35, the data header 36 to 43, and samples start at 44. The cut-off cases below
    // depend on these offsets.
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> b;
        PutTag(b, "RIFF");
        Put32(b, 0); // left wrong on purpose: readers must not trust it
        PutTag(b, "WAVE");
        if (extraChunk) {
            PutTag(b, "LIST");
            // The chunk declares 3 bytes but takes up 4, because chunks are padded to an even
            // length. A reader that skips only 3 would look for the next tag one byte too early.
            Put32(b, 3);
            b.insert(b.end(), {'a', 'b', 'c', 0}); // odd size plus pad byte
        }
        PutTag(b, "fmt ");
        Put32(b, 16);
        Put16(b, format);
        Put16(b, channels);
        Put32(b, rate);
        // Bytes per second, then bytes per frame: 22050 Hz, 2 channels and 16 bits give 88200 and
        // 4.
        Put32(b, rate * channels * bits / 8);
        Put16(b, channels * bits / 8);
        Put16(b, bits);
        PutTag(b, "data");
        // The sum is done in a signed type so that the difference can also be negative. Four real
        // bytes with a difference of 2 are declared as 6.
        Put32(b, static_cast<unsigned>(static_cast<long>(pcm.size()) + dataSizeDelta));
        b.insert(b.end(), pcm.begin(), pcm.end());
        return b;
    }
};

TEST(AssetsAudio, ReadsPcmWav) {
    Wav w16;
    w16.channels = 2;
    w16.rate = 22050;
    w16.pcm = {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00}; // -32768, 32767, 16384, 0
    w16.extraChunk = true;
    std::string error;
    auto clip = AudioClip::FromWav("boom", w16.Bytes(), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "boom");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    // Samples are counted per channel: 8 bytes over 2 channels of 2 bytes each make 2.
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f / 22050.0f);
    // Values are divided by 32768, so the lowest one reaches -1 exactly and the highest stays just
    // below 1.
    EXPECT_EQ(clip->data(), (std::vector<float>{-1.0f, 32767.0f / 32768.0f, 0.5f, 0.0f}));

    Wav w8;
    w8.bits = 8;
    w8.rate = 4;
    // 8-bit samples are unsigned with silence at 128, so 64 becomes (64 - 128) / 128 = -0.5.
    w8.pcm = {0, 128, 255, 64};
    clip = AudioClip::FromWav("tick", w8.Bytes());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 4);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_EQ(clip->sourceBits(), 8);
    EXPECT_EQ(clip->data(), (std::vector<float>{-1.0f, 0.0f, 127.0f / 128.0f, -0.5f}));

    std::vector<float> part(3, 9.0f);
    // Reading starts at sample 2 of 4, so only two values are left to copy. The call still
    // succeeds and the third slot keeps its 9.
    EXPECT_TRUE(clip->GetData(part, 2));
    EXPECT_EQ(part, (std::vector<float>{127.0f / 128.0f, -0.5f, 9.0f}));
}

TEST(AssetsAudio, RefusesBrokenWav) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    Wav good;
    good.pcm = {1, 0, 2, 0};
    const auto ok = good.Bytes();
    // Overwrites four bytes of a copy of the good file: offset 0 holds the RIFF tag and offset 8
    // the WAVE tag, with the size field between them.
    auto withHeader = [&](const char* tag, size_t at) {
        auto b = ok;
        for (size_t i = 0; i < 4; ++i) {
            b[at + i] = static_cast<std::uint8_t>(tag[i]);
        }
        return b;
    };
    Wav nonPcm = good;
    nonPcm.format = 3;
    Wav bits24 = good;
    bits24.bits = 24;
    // Three bytes are one whole 24-bit frame, so the refusal must come from the sample size and
    // not from a partial frame.
    bits24.pcm = {1, 2, 3};
    Wav longData = good;
    longData.dataSizeDelta = 2;
    Wav halfFrame = good;
    // Three bytes are one and a half frames of 16-bit mono.
    halfFrame.pcm = {1, 0, 2};
    Wav noChannels = good;
    noChannels.channels = 0;
    // The good file is 48 bytes long. Keeping 12 leaves no chunk at all, and keeping 30 leaves 10
    // of the 16 format bytes.
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE"},
        {"wrong RIFF tag", withHeader("RIFX", 0), "not a RIFF/WAVE"},
        {"wrong WAVE tag", withHeader("AVI ", 8), "not a RIFF/WAVE"},
        {"header only", std::vector<std::uint8_t>(ok.begin(), ok.begin() + 12), "no format chunk"},
        {"cut in the format chunk", std::vector<std::uint8_t>(ok.begin(), ok.begin() + 30), "truncated"},
        {"cut in the data", std::vector<std::uint8_t>(ok.begin(), ok.end() - 1), "truncated"},
        {"data longer than the file", longData.Bytes(), "truncated"},
        {"float samples", nonPcm.Bytes(), "not PCM"},
        {"24-bit samples", bits24.Bytes(), "not supported"},
        {"half a frame", halfFrame.Bytes(), "inside a sample frame"},
        {"no channels", noChannels.Bytes(), "channel"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(AudioClip::FromWav("x", c.bytes, &error), nullptr) << c.what;
        // Matching a part of the message proves that the file was refused for the intended reason.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST(AssetsAudio, MixerGroupsByPath) {
    auto mixer = std::make_shared<AudioMixer>("Master");
    // The first part of a path must name the mixer's root group; "Other/Music" is therefore
    // refused with null.
    auto music = mixer->AddGroupPath("Master/Music");
    auto battle = mixer->AddGroupPath("Master/Music/Battle");
    auto sfx = mixer->AddGroupPath("Master/SFX");
    ASSERT_TRUE(music && battle && sfx);
    EXPECT_EQ(mixer->AddGroupPath("Master/Music"), music); // reused
    EXPECT_EQ(mixer->AddGroupPath("Other/Music"), nullptr);
    EXPECT_EQ(battle->path(), "Master/Music/Battle");
    EXPECT_EQ(battle->audioMixer(), mixer.get());

    struct Case {
        const char* query;
        std::vector<std::string> paths;
    };
    // A query matches anywhere in the full path, even across a slash. "Music" therefore also finds
    // Battle, whose path contains it. Parents are listed before their children.
    const Case cases[] = {
        {"Master", {"Master", "Master/Music", "Master/Music/Battle", "Master/SFX"}},
        {"Master/Music", {"Master/Music", "Master/Music/Battle"}},
        {"Music", {"Master/Music", "Master/Music/Battle"}},
        {"SFX", {"Master/SFX"}},
        {"usic/B", {"Master/Music/Battle"}},
        {"Voice", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& g : mixer->FindMatchingGroups(c.query)) {
            got.push_back(g->path());
        }
        EXPECT_EQ(got, c.paths) << c.query;
    }
    EXPECT_EQ(mixer->FindGroup("Master/Music"), music);
    // Unlike the search above, FindGroup wants the complete path.
    EXPECT_EQ(mixer->FindGroup("Music"), nullptr);

    float v = 0.0f;
    // A parameter is unknown until it has been set, and asking for it then returns false.
    EXPECT_FALSE(mixer->GetFloat("MusicVolume", v));
    mixer->SetFloat("MusicVolume", -10.0f);
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", v));
    EXPECT_EQ(v, -10.0f);

    // A group held past its mixer stays usable and no longer points at it.
    Ref<AudioMixer> ref(mixer);
    // The test still owns all three groups, so the mixer has to cut their links as it goes. Battle
    // loses its parent even though music is alive, yet still reports its full path.
    mixer.reset();
    EXPECT_FALSE(ref);
    EXPECT_EQ(battle->audioMixer(), nullptr);
    EXPECT_EQ(battle->parent(), nullptr);
    EXPECT_EQ(battle->path(), "Master/Music/Battle");
}

} // namespace
