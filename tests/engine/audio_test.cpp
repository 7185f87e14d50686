// Audio sources with a driven clock: playback ending, looping, pitch, delays, stopping when
// disabled, one-shot objects at a point, mixer groups by path and the global volume.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/assets/AudioMixer.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "math_printers.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Moves audio sources along in fixed time steps, so that playback can be checked from isPlaying()
// and time() without listening to anything. A test builds a clip and a source, starts it, calls
// Step and then reads the state. Volume and pause on AudioListener are static and act on every
// source, and they are reset when an engine ends, so a test may leave them changed.
class AudioTest : public vtest::EngineTest {
public:
    // 1 second at 100 Hz.
    std::shared_ptr<AudioClip> Clip(float seconds = 1.0f) {
        // The length is given in samples, so 0.5 seconds becomes 50 samples at 100 Hz.
        return AudioClip::Create("beep", static_cast<int>(seconds * 100), 1, 100);
    }
    AudioSource* Source() { return SceneObject::Create("src")->AddComponent<AudioSource>(); }
};

} // namespace

TEST_F(AudioTest, PlaybackTable) {
    struct Case {
        const char* name;
        bool loop;
        float pitch;
        float delay;
        std::vector<bool> playing; // after each frame of 0.25 s (the first frame starts the source)
        float timeAtEnd;
    };
    // Each frame moves the position by 0.25 times the pitch. At pitch 1 the clip ends on the
    // fourth frame and the time returns to 0; looping, five frames make 1.25 and wrap to 0.25. A
    // delay of 0.5 uses up two frames, leaving three that reach 0.75.
    std::vector<Case> cases = {
        {"one second plays for four frames", false, 1, 0, {true, true, true, false, false}, 0.0f},
        {"looping goes on", true, 1, 0, {true, true, true, true, true}, 0.25f},
        {"pitch 2 ends twice as fast", false, 2, 0, {true, false, false, false, false}, 0.0f},
        {"pitch 0 never ends", false, 0, 0, {true, true, true, true, true}, 0.0f},
        {"delay", false, 1, 0.5f, {true, true, true, true, true}, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = Source();
        s->setClip(Clip());
        s->loop = c.loop;
        s->setPitch(c.pitch);
        if (c.delay > 0) {
            s->PlayDelayed(c.delay);
        } else {
            s->Play();
        }
        // A source waiting out its delay already counts as playing.
        EXPECT_TRUE(s->isPlaying());
        Step(0.25f); // Start and the first advance
        for (size_t i = 0; i < c.playing.size(); ++i) {
            EXPECT_EQ(s->isPlaying(), c.playing[i]) << "after frame " << i + 1;
            // No step follows the last check, as a further frame would move the time compared
            // below.
            if (i + 1 < c.playing.size()) {
                Step(0.25f);
            }
        }
        EXPECT_NEAR(s->time(), c.timeAtEnd, 1e-5f);
        // Removes the source right away, so it does not run on through the next case.
        Engine::DestroyImmediate(s->sceneObject());
    }
}

TEST_F(AudioTest, StateAndStops) {
    AudioSource* s = Source();
    s->Play(); // no clip: nothing plays
    EXPECT_FALSE(s->isPlaying());
    s->setClip(Clip());
    s->setVolume(1.5f);
    // Volume is held within 0 to 1, so 1.5 is stored as 1.
    EXPECT_EQ(s->volume(), 1.0f);
    s->setSpatialBlend(0.8f);
    s->setMinDistance(50);
    s->setMaxDistance(150);
    EXPECT_EQ(s->spatialBlend(), 0.8f);
    EXPECT_EQ(s->maxDistance(), 150.0f);
    s->Play();
    Step(0.25f);
    s->Pause();
    // A frame passes while paused and must not move the time, which stays at the 0.25 from before.
    Step(0.25f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25f, 1e-5f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    s->sceneObject()->SetActive(false); // deactivation stops it
    EXPECT_FALSE(s->isPlaying());
    s->sceneObject()->SetActive(true); // and enabling plays it again (play on awake)
    EXPECT_TRUE(s->isPlaying());
    s->setClip(Clip(2.0f)); // a new clip stops the old one
    EXPECT_FALSE(s->isPlaying());
    s->setEnabled(false);
    {
        // The capture covers just this attempt, so the warning must come from playing while
        // disabled.
        vtest::LogCapture logs;
        s->Play();
        EXPECT_FALSE(s->isPlaying());
        EXPECT_TRUE(logs.containsAt(LogLevel::Warning, "Can not play a disabled audio source"));
    }
    s->setEnabled(true);

    AudioListener::setVolume(0.5f);
    s->setVolume(0.5f);
    // The source's volume is multiplied by the listener's: 0.5 * 0.5 = 0.25. Muting makes the
    // result 0.
    EXPECT_FLOAT_EQ(s->effectiveVolume(), 0.25f);
    s->mute = true;
    EXPECT_EQ(s->effectiveVolume(), 0.0f);
    AudioListener::setVolume(3.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioTest, GlobalVolumeResetsWithTheEngine) {
    // Every engine starts at volume 1: the value is reset when an engine shuts down.
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(0.0f);
    AudioListener::setPause(true);
    AudioSource* s = Source();
    s->setClip(Clip());
    s->Play();
    // Ten frames are 2.5 seconds, well past the end of the 1-second clip, so it could not still be
    // playing unless the pause held it.
    Steps(10, 0.25f);
    EXPECT_TRUE(s->isPlaying()); // paused globally: no progress
    AudioListener::setPause(false);
}

TEST_F(AudioTest, OneShotAtAPointDestroysItself) {
    AudioSource* s = AudioSource::PlayClipAtPoint(Clip(0.5f), Vec3(1, 2, 3), 0.7f);
    ASSERT_NE(s, nullptr);
    // The Ref does not keep the object alive and reads false once it is destroyed. After that s
    // must not be used.
    Ref<SceneObject> o(s->sceneObject());
    EXPECT_EQ(o->name(), "One shot audio");
    EXPECT_EQ(o->transform()->position(), Vec3(1, 2, 3));
    EXPECT_EQ(s->spatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(s->volume(), 0.7f);
    Step(0.25f);
    EXPECT_TRUE(o);
    // Brings the total to 0.75 seconds, past the end of the 0.5-second clip, by which time the
    // object must be gone.
    Steps(2, 0.25f);
    EXPECT_FALSE(o);
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, Vec3(), 1), nullptr);
}

TEST_F(AudioTest, MixerGroupOutput) {
    auto mixer = std::make_shared<AudioMixer>("Master");
    mixer->AddGroupPath("Master/Music");
    mixer->AddGroupPath("Master/Effect");
    AudioSource* s = Source();
    // The search text is just the last part of the path, and the group found still reports its
    // full path.
    auto groups = mixer->FindMatchingGroups("Effect");
    ASSERT_FALSE(groups.empty());
    s->outputAudioMixerGroup = groups[0];
    EXPECT_EQ(s->outputAudioMixerGroup->path(), "Master/Effect");
}
