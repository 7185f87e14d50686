/*
 * Turns update messages into two lines of text on the loading screen. OnMessage picks the handler
 * by message name, the handlers store strings under the mutex, and Update copies them into the
 * text elements every frame. "UpdateComplete" ends the view. Awake registers for the names in
 * MessageList and OnDestroy removes the same list.
 */
#include "app/Preloading.h"

#include <any>

#include "app/IMessage.h"
#include "content/TextManager.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Text.h"

namespace {
// Unlike Message::BodyText, a body that is not text gives an empty string: a progress sent as the
// number 5 would hide the download line, "5" would show it.
std::string BodyText(const IMessage& m) {
    const std::any& b = m.Body();
    if (const auto* s = std::any_cast<std::string>(&b)) {
        return *s;
    }
    if (const auto* c = std::any_cast<const char*>(&b)) {
        return *c ? std::string(*c) : std::string();
    }
    return {};
}
} // namespace

const std::vector<std::string>& Preloading::MessageList() {
    static const std::vector<std::string> list = {"UpdateMessage", "UpdateExtract", "UpdateDownload",
                                                  "UpdateProgress", "UpdateComplete"};
    return list;
}

void Preloading::Awake() {
    // Removal has to come first; the other way round would leave the view listening to nothing.
    RemoveMessage(this, MessageList());
    RegisterMessage(this, MessageList());
}

void Preloading::OnDestroy() { RemoveMessage(this, MessageList()); }

void Preloading::OnMessage(IMessage& m) {
    const std::string& name = m.Name();
    if (name.empty()) {
        return;
    }
    if (name == "UpdateMessage" || name == "UpdateExtract") {
        UpdateMessage(BodyText(m));
    } else if (name == "UpdateDownload") {
        // The body is not used: this message only clears the download line, which stays hidden
        // until the next "UpdateProgress" with text.
        UpdateDownload({});
    } else if (name == "UpdateProgress") {
        UpdateProgress(BodyText(m));
    } else if (name == "UpdateComplete") {
        updated = true;
        // Destruction is requested with a delay, so it does not take effect within this call.
        engine::Engine::Destroy(sceneObject(), 0.5f);
    }
}

void Preloading::UpdateMessage(const std::string& data) {
    std::lock_guard<std::mutex> lock(mutex_);
    message_ = data;
}

void Preloading::UpdateExtract(const std::string& data) { UpdateMessage(data); }

void Preloading::UpdateDownload(const std::string&) {
    std::lock_guard<std::mutex> lock(mutex_);
    dMessage_.clear();
}

void Preloading::UpdateProgress(const std::string& data) {
    std::lock_guard<std::mutex> lock(mutex_);
    dMessage_ = data;
}

// Returns a copy, since a reference would be read after the lock is released.
std::string Preloading::message() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return message_;
}

std::string Preloading::dMessage() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dMessage_;
}

void Preloading::Update() {
    // Each getter takes and releases the lock itself, so none is held while the text elements are
    // changed.
    const std::string status = message();
    const std::string download = dMessage();
    if (engine::Text* t = loadingMessage.get()) {
        t->setText(status);
    }
    if (engine::Text* d = downloadMessage.get()) {
        if (download.empty()) {
            d->sceneObject()->SetActive(false);
        } else {
            d->sceneObject()->SetActive(true);
            // The prefix alone is the translation key, so the progress text is appended after the
            // lookup.
            d->setText(TextManager::GetText("下载中:") + download);
        }
    }
}

void Preloading::Visit(engine::FieldVisitor& v) {
    v.Field("loadingMessage", loadingMessage);
    v.Field("downloadMessage", downloadMessage);
}
