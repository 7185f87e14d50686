#pragma once
// The loading view: shows the start-up pipeline's status line and the download line. Its texts may
// be written from the downloader's thread ("UpdateProgress", "UpdateDownload"), so they are kept
// behind a lock and put into the text elements on the main thread each frame.
#include <mutex>
#include <string>
#include <vector>

#include "app/View.h"
#include "engine/core/Object.h"

namespace engine {
class FieldVisitor;
class Text;
} // namespace engine

class Preloading : public View {
public:
    std::string typeName() const override { return "Preloading"; }

    engine::Ref<engine::Text> loadingMessage;
    engine::Ref<engine::Text> downloadMessage;
    bool shown = false;
    bool updated = false;

    static const std::vector<std::string>& MessageList();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnMessage(IMessage& message) override;

    void UpdateMessage(const std::string& data);
    void UpdateExtract(const std::string& data);
    void UpdateDownload(const std::string& data);
    void UpdateProgress(const std::string& data);

    std::string message() const;
    std::string dMessage() const;

    void Visit(engine::FieldVisitor& v);

private:
    mutable std::mutex mutex_;
    std::string message_ = "正在检查更新...";
    std::string dMessage_;
};
