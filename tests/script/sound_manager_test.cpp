// The sound manager with a driven clock: music cross-fades and fade-outs, fades interrupted by new
// requests, the music and effect preferences, and the temporary effect objects.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppFacade.h"
#include "app/ManagerName.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "script/ScriptAssets.h"
#include "script/SoundManager.h"
#include "support/TestSupport.h"

using Brimwork::SoundManager;
using engine::AudioSource;
using engine::SceneObject;

namespace {

constexpr float kDt = 0.1f;

class FakeAssets : public Brimwork::ScriptAssets {
public:
    std::map<std::string, std::shared_ptr<engine::Object>> assets; // bundle + "|" + asset
    std::vector<std::string> loads;
    std::shared_ptr<engine::Object> LoadAsset(const std::string& ab, const std::string& asset,
                                              const engine::AssetTypeFilter& type) override {
        // Recorded before the lookup, so failed requests are counted too;
        // SameEffectTwiceUsesOneCachedClip relies on that.
        loads.push_back(ab + "|" + asset);
        auto it = assets.find(ab + "|" + asset);
        return it != assets.end() && type.accepts(*it->second) ? it->second : nullptr;
    }
    int Count(const std::string& key) const {
        int n = 0;
        for (auto& l : loads) {
            n += l == key ? 1 : 0;
        }
        return n;
    }
};

class SoundManagerTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* name : {"A", "B"}) {
            // 10000 samples at 1000 per second make a piece of 10 s, so no test plays long enough
            // for it to loop.
            assets->assets[std::string("musics|") + name] = engine::AudioClip::Create(name, 10000, 1, 1000);
        }
        assets->assets["sounds|click"] = engine::AudioClip::Create("click", 500, 1, 1000); // 0.5 s
        auto mixer = std::make_shared<engine::AudioMixer>("Master");
        mixer->AddGroupPath("Master/SFX");
        mixer->AddGroupPath("Master/UI");
        assets->assets["mixer|Master"] = mixer;

        SceneObject* gm = SceneObject::Create("GameManager");
        // The tests watch the manager through this source, on which it sets the clip, the volume
        // and the loop flag. The source is in place before the manager is added.
        music = gm->AddComponent<AudioSource>();
        AppFacade::Instance().AddManager<SoundManager>(ManagerName::Sound);
        sm = AppFacade::Instance().GetManager<SoundManager>(ManagerName::Sound);
        sm->SetAssets(assets);
        Frames(1); // the fades read the last frame's time
    }

public:
    void Frames(int n) { Steps(n, kDt); }
    std::string ClipName() const { return music->clip() ? music->clip()->name() : ""; }
    static std::vector<SceneObject*> TempAudio() {
        std::vector<SceneObject*> out;
        for (SceneObject* o : engine::Engine::Get().AllObjects()) {
            if (o->alive() && o->name() == "TempAudio") {
                out.push_back(o);
            }
        }
        return out;
    }
    // Plays A to full volume.
    void PlayingA() {
        sm->PlayBackSound("A");
        Frames(12);
        // An ASSERT in a helper returns from the helper alone; the calling test goes on with the
        // failure recorded.
        ASSERT_EQ(ClipName(), "A");
        ASSERT_TRUE(music->isPlaying());
        ASSERT_FALSE(sm->IsFading());
    }

    // SetUp fills this object again but does not empty its loads, so a test that calls SetUp
    // itself cannot rely on Count.
    std::shared_ptr<FakeAssets> assets = std::make_shared<FakeAssets>();
    AudioSource* music = nullptr;
    SoundManager* sm = nullptr;
};

} // namespace

TEST_F(SoundManagerTest, FirstPieceFadesUp) {
    sm->PlayBackSound("A");
    // The switch happens in the first step: nothing was playing, so there is nothing to fade down.
    EXPECT_EQ(ClipName(), "A");
    EXPECT_EQ(sm->Music(), "A");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    // The call itself makes the first step, using the 0.1 s of the frame that SetUp ran, so the
    // volume is 0.1 before any further frame; four more bring it to 0.5.
    EXPECT_NEAR(music->volume(), 0.1f, 1e-5f);
    Frames(4);
    EXPECT_NEAR(music->volume(), 0.5f, 1e-5f);
    EXPECT_TRUE(sm->IsFading());
    Frames(8);
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
    EXPECT_FALSE(sm->IsFading());
}

TEST_F(SoundManagerTest, CrossFadeToAnotherPiece) {
    PlayingA();
    sm->PlayBackSound("B");
    EXPECT_EQ(sm->NewMusic(), "B");
    Frames(4);
    EXPECT_EQ(ClipName(), "A"); // still fading down
    EXPECT_NEAR(music->volume(), 0.5f, 1e-4f);
    Frames(8);
    EXPECT_EQ(ClipName(), "B");
    EXPECT_EQ(sm->Music(), "B");
    EXPECT_EQ(sm->NewMusic(), "");
    EXPECT_LT(music->volume(), 0.5f);
    EXPECT_TRUE(sm->IsFading());
    Frames(12);
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
    EXPECT_FALSE(sm->IsFading());
    EXPECT_EQ(assets->Count("musics|B"), 1);
}

// Each action starts with A at full volume and must end with no fade left. The frames waited in
// the actions give a stale fade the time to show itself through a wrong clip or volume.
TEST_F(SoundManagerTest, InterruptedFades) {
    struct Case {
        const char* name;
        std::function<void(SoundManagerTest&)> act;
        const char* clip;
        bool playing;
        const char* musicName;
    };
    const Case cases[] = {
        {"the playing piece again stops the fade where it is",
         [](SoundManagerTest& t) {
             t.sm->PlayBackSound("B");
             t.Frames(3);
             // About 0.6 here: 1.0 less four steps of 0.1. Asking for A again holds that level
             // instead of raising it back to 1.
             const float held = t.music->volume();
             t.sm->PlayBackSound("A");
             EXPECT_FALSE(t.sm->IsFading());
             EXPECT_EQ(t.sm->NewMusic(), ""); // the stopped cross-fade forgets B
             t.Frames(20);
             EXPECT_FLOAT_EQ(t.music->volume(), held);
         },
         "A", true, "A"},
        {"a stopped switch is not taken up by a later restart",
         [](SoundManagerTest& t) {
             t.sm->PlayBackSound("B");
             t.Frames(3);
             t.sm->PlayBackSound("A"); // stops the cross-fade before its switch
             t.sm->StopBackSound();
             t.Frames(12);
             EXPECT_FALSE(t.music->isPlaying());
             // If the stopped cross-fade still remembered B, this restart would switch to it; the
             // expected clip A rules that out.
             t.sm->PlayBackSound("A"); // the same piece, stopped: restarts it
             t.Frames(25);
         },
         "A", true, "A"},
        {"stopping the music ends a running cross-fade",
         [](SoundManagerTest& t) {
             t.sm->PlayBackSound("B");
             t.Frames(5);
             t.sm->StopBackSound();
             EXPECT_EQ(t.sm->NewMusic(), "");
             t.Frames(30);
         },
         "A", false, "A"},
        {"stopping during the fade-up of the new piece",
         [](SoundManagerTest& t) {
             t.sm->PlayBackSound("B");
             // Some ten frames fade A out, so after fourteen B is already the clip, at a partial
             // volume.
             t.Frames(14);
             t.sm->StopBackSound();
             t.Frames(30);
         },
         "B", false, "B"},
        {"a new piece within a second of stopping cross-fades to it",
         [](SoundManagerTest& t) {
             t.sm->StopBackSound();
             t.Frames(4);
             EXPECT_TRUE(t.music->isPlaying());
             t.sm->PlayBackSound("B");
             t.Frames(30);
             EXPECT_FLOAT_EQ(t.music->volume(), 1.0f);
         },
         "B", true, "B"},
        {"the empty name restarts the piece that plays",
         [](SoundManagerTest& t) {
             t.Frames(20); // A is well into its clip
             t.sm->PlayBackSound("");
             t.Frames(10);
             // Without a restart the play time would be about 4 s: 12 + 20 + 10 frames of 0.1 s.
             EXPECT_LT(t.music->time(), 0.5f); // started again from the beginning
             t.Frames(15);
             EXPECT_FLOAT_EQ(t.music->volume(), 1.0f);
         },
         "A", true, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PlayingA();
        c.act(*this);
        EXPECT_EQ(ClipName(), c.clip);
        EXPECT_EQ(music->isPlaying(), c.playing);
        EXPECT_EQ(sm->Music(), c.musicName);
        EXPECT_FALSE(sm->IsFading());
    }
}

TEST_F(SoundManagerTest, StopFadesOutThenStops) {
    sm->StopBackSound(); // no clip yet: nothing
    EXPECT_FALSE(sm->IsFading());
    PlayingA();
    sm->StopBackSound();
    Frames(5);
    // 1.0 less the step in the call and five frames leaves 0.4; six more frames carry it to zero,
    // where the source stops but keeps its clip.
    EXPECT_NEAR(music->volume(), 0.4f, 1e-4f);
    EXPECT_TRUE(music->isPlaying());
    Frames(6);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(sm->IsFading());
    EXPECT_EQ(ClipName(), "A");
}

// While music is off, a request still sets the clip and the name but starts no playback and no
// fade. A request for the same piece after switching on finds the clip in place and fades it up.
TEST_F(SoundManagerTest, MusicOffOnlyRemembersThePiece) {
    engine::Prefs::SetInt("MusicOn", 0);
    EXPECT_FALSE(sm->CanPlayBackSound());
    sm->PlayBackSound("A");
    Frames(15);
    EXPECT_EQ(ClipName(), "A");
    EXPECT_EQ(sm->Music(), "A");
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(sm->IsFading());
    sm->PlayBackSound(""); // an empty name changes nothing while off
    EXPECT_EQ(ClipName(), "A");

    engine::Prefs::SetInt("MusicOn", 1);
    sm->PlayBackSound("A"); // the same piece, not playing: it starts with a fade-up
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->volume(), 0.1f, 1e-5f);
    Frames(12);
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);

    engine::Prefs::SetInt("MusicOn", 2); // only exactly 1 is on
    EXPECT_FALSE(sm->CanPlayBackSound());
}

TEST_F(SoundManagerTest, EmptyNameWithoutClipPlaysNothing) {
    sm->PlayBackSound("");
    Frames(15);
    EXPECT_EQ(ClipName(), "");
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(sm->IsFading());
}

TEST_F(SoundManagerTest, MissingMusicLeavesNoClip) {
    sm->PlayBackSound("Nope");
    Frames(15);
    EXPECT_EQ(ClipName(), "");
    // The requested name is remembered even though no clip came of it, and the fade ends all the
    // same.
    EXPECT_EQ(sm->Music(), "Nope");
    EXPECT_FALSE(sm->IsFading());
}

TEST_F(SoundManagerTest, EffectsOnTemporaryObjects) {
    struct Case {
        const char* name;
        float speed; // < 0: never stored
        bool positioned;
        float pitch;
        const char* group;
        float spatialBlend;
    };
    // The positioned effect does not take the stored speed as it is: nothing stored gives pitch 0,
    // and 1.5 gives 1. The unpositioned one has pitch 1 and no spatial blend, and plays through
    // the root group "Master" instead of a named one.
    const Case cases[] = {
        {"positioned, speed never stored", -1.0f, true, 0.0f, "Master/SFX", 1.0f},
        {"positioned, speed 1.5", 1.5f, true, 1.0f, "Master/SFX", 1.0f},
        {"unpositioned ignores the speed", 1.5f, false, 1.0f, "Master", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // -1 is a marker that is not written, so the manager meets a missing preference.
        if (c.speed >= 0.0f) {
            engine::Prefs::SetFloat("Speed", c.speed);
        }
        vtest::LogCapture log;
        SceneObject* temp = c.positioned ? sm->PlaySoundEffect("click", engine::Vec3(1, 2, 3), "SFX")
                                         : sm->Play2DSoundEffect("click");
        ASSERT_NE(temp, nullptr);
        EXPECT_EQ(temp->name(), "TempAudio");
        auto* source = temp->GetComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->clip()->name(), "click");
        EXPECT_TRUE(source->isPlaying());
        EXPECT_FLOAT_EQ(source->pitch(), c.pitch);
        EXPECT_FLOAT_EQ(source->spatialBlend(), c.spatialBlend);
        EXPECT_FLOAT_EQ(source->minDistance(), 50.0f);
        EXPECT_FLOAT_EQ(source->maxDistance(), 150.0f);
        ASSERT_NE(source->outputAudioMixerGroup, nullptr);
        EXPECT_EQ(source->outputAudioMixerGroup->path(), c.group);
        if (c.positioned) {
            EXPECT_EQ(temp->transform()->position(), engine::Vec3(1, 2, 3));
        } else {
            EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "play sound effect:click"));
        }
        // Destroyed after the clip's length.
        Frames(4);
        // Four frames reach 0.4 s, short of the clip's 0.5 s; two more reach 0.6 s. The first case
        // has pitch 0, so the lifetime follows the clip's length and not the pitch.
        EXPECT_EQ(TempAudio().size(), 1u);
        Frames(2);
        EXPECT_TRUE(TempAudio().empty());
    }
}

// The positioned and the unpositioned effect share the clip cache, so two plays cause one load.
// Both objects exist at once, as no frame runs in which the first could end.
TEST_F(SoundManagerTest, SameEffectTwiceUsesOneCachedClip) {
    sm->PlaySoundEffect("click", engine::Vec3(), "SFX");
    sm->Play2DSoundEffect("click");
    EXPECT_EQ(TempAudio().size(), 2u);
    EXPECT_EQ(assets->Count("sounds|click"), 1);
    EXPECT_EQ(assets->Count("mixer|Master"), 2); // the mixer is loaded for every effect
    EXPECT_EQ(sm->CachedClipCount(), 1u);
    EXPECT_EQ(sm->LoadAudioClip("sounds", "click"), sm->LoadAudioClip("sounds", "click"));
    EXPECT_EQ(assets->Count("sounds|click"), 1);
    // A missing clip is not cached: it is asked for again.
    EXPECT_EQ(sm->LoadAudioClip("sounds", "nope"), nullptr);
    EXPECT_EQ(sm->LoadAudioClip("sounds", "nope"), nullptr);
    EXPECT_EQ(assets->Count("sounds|nope"), 2);
}

TEST_F(SoundManagerTest, EffectsThatDoNotPlay) {
    vtest::LogCapture log;
    EXPECT_EQ(sm->PlaySoundEffect("nope", engine::Vec3(), "SFX"), nullptr);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "cannot find sound effect:nope"));
    EXPECT_EQ(sm->Play2DSoundEffect("nope"), nullptr);
    EXPECT_EQ(log.count("cannot find sound effect:nope"), 2u);
    EXPECT_EQ(sm->PlaySoundEffect("", engine::Vec3(), "SFX"), nullptr);
    // No mixer group of that name: nothing can play.
    EXPECT_EQ(sm->PlaySoundEffect("click", engine::Vec3(), "Voice"), nullptr);
    // The effects refused above, including the one with a valid clip but an unknown group, must
    // leave no object behind.
    EXPECT_TRUE(TempAudio().empty());

    engine::Prefs::SetInt("SoundEffectOn", 0);
    log.clear();
    EXPECT_EQ(sm->PlaySoundEffect("click", engine::Vec3(), "SFX"), nullptr);
    EXPECT_EQ(sm->Play2DSoundEffect("click"), nullptr);
    // Play is judged by the object count below: 1 means GameManager alone, 2 means that an effect
    // object was added.
    sm->Play(sm->LoadAudioClip("sounds", "click"), engine::Vec3());
    EXPECT_TRUE(log.texts().empty());
    Step();
    EXPECT_EQ(engine::Engine::Get().objectCount(), 1u); // GameManager alone

    engine::Prefs::SetInt("SoundEffectOn", 1);
    sm->Play(sm->LoadAudioClip("sounds", "click"), engine::Vec3());
    EXPECT_EQ(engine::Engine::Get().objectCount(), 2u);
}
