/*
 * Shows one of two regional logos and silences the game while its animation plays. Awake picks the
 * logo, and animation events, dispatched by name, then call AniStart and AniEnd. The two share
 * lastVolume, so AniStart has to come first.
 */
#include "script/OpLogo.h"

#include "app/AppFacade.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "platform/SDKManager.h"
#include "script/SoundManager.h"

namespace {
engine::SceneObject* Child(engine::SceneObject* o, const char* name) {
    engine::Transform* t = o->transform()->Find(name);
    return t ? t->sceneObject() : nullptr;
}

Brimwork::SoundManager* Sound() { return AppFacade::Instance().GetManager<Brimwork::SoundManager>("SoundManager"); }
} // namespace

void OpLogo::Awake() {
    engine::SceneObject* jp = Child(sceneObject(), "Jp");
    engine::SceneObject* chn = Child(sceneObject(), "Chn");
    if (jp) {
        jp->SetActive(false);
    }
    if (chn) {
        chn->SetActive(false);
    }
    // Any code other than "ja_jp" selects "Chn". If the selected child is missing, neither is
    // shown, as both were hidden above.
    engine::SceneObject* shown = SDKManager::Instance().getCCH() == "ja_jp" ? jp : chn;
    if (shown) {
        shown->SetActive(true);
    }
}

void OpLogo::AniStart() {
    SDKManager::Instance().MobileSync(0, 3003);
    // Saved before muting: a volume of 0.8 is stored, set to 0, and put back by AniEnd.
    lastVolume = engine::AudioListener::volume();
    engine::AudioListener::setVolume(0.0f);
    if (Brimwork::SoundManager* s = Sound()) {
        s->StopBackSound();
    }
}

void OpLogo::AniEnd() {
    engine::AudioListener::setVolume(lastVolume);
    if (Brimwork::SoundManager* s = Sound()) {
        s->PlayBackSound("");
    }
}

bool OpLogo::ReceiveAnimationEvent(const std::string& functionName, const engine::AnimationEvent&) {
    if (functionName == "AniStart") {
        AniStart();
        return true;
    }
    if (functionName == "AniEnd") {
        AniEnd();
        return true;
    }
    // False tells the caller that the event name wasn't handled here.
    return false;
}
