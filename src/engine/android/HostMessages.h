#pragma once
// Messages that Android code sends to a named scene object: object name, method name, one text.
// They may be sent from any thread and are delivered on the main thread during the next frame's
// update, to every behaviour of the first active object of that name that receives host messages.
// A message for an object that does not exist is lost; a throwing receiver is logged.
#include <string>

namespace engine::android {

class HostMessageReceiver {
public:
    virtual ~HostMessageReceiver() = default;
    // Returns false when the receiver has no method of that name (the message is then ignored).
    virtual bool OnHostMessage(const std::string& method, const std::string& argument) = 0;
};

// Any thread.
void SendHostMessage(const std::string& objectName, const std::string& method, const std::string& argument);
// Main thread: makes the delivering object (kept across scene loads) if it does not exist yet.
// The frame loop calls nothing by itself; the player and tests call this once after the engine is
// made. Delivery of what was sent before runs in the next frame.
void InstallHostMessagePump();
// Main thread: delivers what is queued now. Returns the number of messages taken.
int DeliverHostMessages();

} // namespace engine::android
