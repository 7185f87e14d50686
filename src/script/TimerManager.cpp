/*
 * Runs two independent kinds of timer. Script timers each have a task that waits, calls its
 * function and repeats; the record in luaTimers is how a timer is later found and stopped, by
 * function or by handle. Event entries share one repeating tick, which calls the receivers in
 * registration order. Removing an entry only sets a flag, and the end of a tick sweeps the flagged
 * ones out.
 */
#include "script/TimerManager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "script/ITimerBehaviour.h"

namespace Brimwork {

namespace {

constexpr const char* kTickName = "TimerManager.Run";

// The shortest text that reads back as the same number ("0.5", "1", "-2.25").
std::string NumberText(float v) {
    // The shortest form of a float fits well within 64 characters, so the result's error code is
    // not checked. No terminator is written, hence the length taken from r.ptr.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

void TimerManager::Start() {
    StartTimer(1.0f);
}

engine::TaskHandle TimerManager::AddTimer(Function function, float seconds, int loop) {
    if (!function) {
        engine::Log::Info("call timer:" + NumberText(seconds));
        engine::Log::Info("call timer loop:" + std::to_string(loop));
        engine::Log::Warning("timer function not exist");
        return {};
    }
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // intervals.
    if (!(seconds > 0.0f)) {
        return {};
    }
    auto info = std::make_shared<LuaTimerInfo>();
    info->function = std::move(function);
    info->interval = seconds;
    info->loop = loop;
    // The record is listed before the task's first step, which only starts the wait.
    luaTimers.push_back(info);
    info->handle = StartTask(TimerTask(info));
    return info->handle;
}

engine::Task TimerManager::TimerTask(std::shared_ptr<LuaTimerInfo> info) {
    int count = 0;
    for (;;) {
        co_await engine::WaitSeconds(info->interval);
        info->function.call();
        ++count;
        // Tested after the call, so a loop of 0 or 1 both give one call, 3 gives three, and a
        // negative loop repeats until the timer is removed.
        if (info->loop >= 0 && count >= info->loop) {
            info->function.Release();
            Drop(info.get());
            co_return;
        }
    }
}

void TimerManager::Drop(const LuaTimerInfo* info) {
    auto it = std::find_if(luaTimers.begin(), luaTimers.end(),
                           [info](const std::shared_ptr<LuaTimerInfo>& t) { return t.get() == info; });
    if (it != luaTimers.end()) {
        luaTimers.erase(it);
    }
}

// Takes out the first listed match only; a function with a null identity matches no record.
void TimerManager::RemoveTimer(const Function& function) {
    auto it = std::find_if(luaTimers.begin(), luaTimers.end(), [&](const std::shared_ptr<LuaTimerInfo>& t) {
        return t->function.SameAs(function);
    });
    if (it != luaTimers.end()) {
        // Keeps the record alive past the erase, since its handle is still needed to stop the
        // task.
        auto info = *it;
        luaTimers.erase(it);
        StopTask(info->handle);
    }
}

void TimerManager::RemoveTimer(const engine::TaskHandle& handle) {
    auto it = std::find_if(luaTimers.begin(), luaTimers.end(),
                           [&](const std::shared_ptr<LuaTimerInfo>& t) { return t->handle == handle; });
    if (it != luaTimers.end()) {
        auto info = *it;
        luaTimers.erase(it);
        StopTask(info->handle);
    }
}

void TimerManager::StartTimer(float value) {
    interval = value;
    InvokeRepeating([this] { Run(); }, 0.0f, value, kTickName);
}

void TimerManager::StopTimer() {
    CancelInvoke(kTickName);
}

bool TimerManager::Registered(const std::shared_ptr<TimerInfo>& info) const {
    return info && std::find(objects.begin(), objects.end(), info) != objects.end();
}

void TimerManager::AddTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (info && !Registered(info)) {
        objects.push_back(info);
    }
}

void TimerManager::RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (Registered(info)) {
        // Flagged rather than erased, because Run may be walking the list by index and an erase
        // would shift entries under it.
        info->delete_ = true;
    }
}

void TimerManager::StopTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (Registered(info)) {
        info->stop = true;
    }
}

void TimerManager::ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (Registered(info)) {
        info->delete_ = false;
    }
}

void TimerManager::Run() {
    if (objects.empty()) {
        return;
    }
    // By index: a receiver may register further entries while the tick runs.
    for (size_t i = 0; i < objects.size(); ++i) {
        // A copy, so the entry outlives a reallocation of the list or the end of the manager
        // during the receiver's call.
        std::shared_ptr<TimerInfo> info = objects[i];
        if (info->delete_ || info->stop) {
            continue;
        }
        auto* receiver = dynamic_cast<ITimerBehaviour*>(info->target.get());
        if (receiver == nullptr) {
            continue; // the receiver is gone
        }
        receiver->TimerUpdate();
        ++info->tick;
        if (!alive()) {
            return; // a receiver destroyed this manager or its object
        }
    }
    // Backwards, so that an erase shifts only entries already checked.
    for (size_t i = objects.size(); i-- > 0;) {
        if (objects[i]->delete_) {
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

} // namespace Brimwork
