/*
 * Carries messages from any thread to scene objects on the main thread. Senders append to a queue
 * under a mutex; the pump component's Update takes the whole queue and calls the receivers. An
 * engine reset empties the queue and forgets the pump, so InstallHostMessagePump must run again
 * before frames deliver anything.
 */
#include "engine/android/HostMessages.h"

#include <mutex>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::android {

namespace {

struct Message {
    std::string object;
    std::string method;
    std::string argument;
};

std::mutex g_mutex;
std::vector<Message> g_queue;
bool g_resetHooked = false;

class HostMessagePump final : public Behaviour {
public:
    std::string typeName() const override { return "HostMessagePump"; }
    void Update() override { DeliverHostMessages(); }
};

Ref<HostMessagePump> g_pump;

// The flag is never cleared, so repeated installs register the hook once.
void HookReset() {
    if (g_resetHooked) {
        return;
    }
    g_resetHooked = true;
    Engine::AddResetHook([] {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_queue.clear();
        g_pump.reset();
    });
}

} // namespace

void SendHostMessage(const std::string& objectName, const std::string& method, const std::string& argument) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.push_back({objectName, method, argument});
}

void InstallHostMessagePump() {
    HookReset();
    if (g_pump) {
        return;
    }
    SceneObject* o = SceneObject::Create("AndroidMessages");
    Engine::KeepAcrossLoads(o);
    g_pump = o->AddComponent<HostMessagePump>();
}

int DeliverHostMessages() {
    std::vector<Message> batch;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Taking the batch frees the lock before receivers run, so a receiver may call
        // SendHostMessage without deadlock; its message waits for the next delivery.
        batch.swap(g_queue);
    }
    for (auto& m : batch) {
        SceneObject* target = SceneObject::Find(m.object);
        if (!target) {
            Log::Warning("host message to a missing object: " + m.object + "." + m.method);
            continue;
        }
        bool handled = false;
        for (auto* r : target->GetComponents<HostMessageReceiver>()) {
            // The call stands left of `||` so that a receiver still gets the message after another
            // has handled it.
            Engine::Guard("host message", [&] { handled = r->OnHostMessage(m.method, m.argument) || handled; });
        }
        if (!handled) {
            Log::Warning("host message has no receiver: " + m.object + "." + m.method);
        }
    }
    // Messages that were lost or ignored count too.
    return static_cast<int>(batch.size());
}

} // namespace engine::android
