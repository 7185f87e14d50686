#pragma once
// Script timers: a function called after a delay, once, a given number of times or for ever, each
// timer a frame-stepped task of the manager (stepped by game time). An error in a timer's function
// ends that timer's task only; its record stays until removed. The manager also keeps the event
// tick, a repeating call that hands TimerUpdate to the registered TimerInfo entries. Registered
// with the facade as "TimeManager". Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "app/Manager.h"
#include "engine/core/Task.h"
#include "script/ScriptFunction.h"
#include "script/TimerInfo.h"

namespace Brimwork {

class TimerManager : public Manager {
public:
    using Function = ScriptFunction<void()>;

    struct LuaTimerInfo {
        Function function;
        float interval = 0.0f; // seconds between calls, above 0
        int loop = 0;          // below 0: for ever; 0 or 1: once; n: n times
        engine::TaskHandle handle;
    };

    // Calls one timer's function once. Kept for the scripts' surface; the manager makes none.
    struct TimerThread {
        std::shared_ptr<LuaTimerInfo> info;
        void Run() const {
            if (info && info->function) {
                info->function.call();
            }
        }
    };

    std::string typeName() const override { return "Brimwork.TimerManager"; }
    void Start() override;

    // The handle of the timer's task; empty for an empty function (logged) or an interval of 0 or less.
    engine::TaskHandle AddTimer(Function function, float interval, int loop = 0);
    // The first timer, in creation order, with the same function / with that handle.
    void RemoveTimer(const Function& function);
    void RemoveTimer(const engine::TaskHandle& handle);

    // Starts a further repeating event tick: at once, then every `value` seconds.
    void StartTimer(float value);
    // Cancels every event tick.
    void StopTimer();
    void AddTimerEvent(const std::shared_ptr<TimerInfo>& info);
    void RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info);
    void StopTimerEvent(const std::shared_ptr<TimerInfo>& info);
    void ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info);
    // Writing it changes no tick that already runs.
    float Interval() const { return interval; }
    void SetInterval(float value) { interval = value; }

    // The event tick (what each repeating call runs).
    void Run();

    // --- For tests ---
    const std::vector<std::shared_ptr<LuaTimerInfo>>& LuaTimers() const { return luaTimers; }
    const std::vector<std::shared_ptr<TimerInfo>>& Objects() const { return objects; }

private:
    engine::Task TimerTask(std::shared_ptr<LuaTimerInfo> info);
    void Drop(const LuaTimerInfo* info);
    bool Registered(const std::shared_ptr<TimerInfo>& info) const;

    float interval = 0.0f;
    std::vector<std::shared_ptr<TimerInfo>> objects;
    std::vector<std::shared_ptr<LuaTimerInfo>> luaTimers;
};

} // namespace Brimwork
