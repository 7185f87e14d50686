/*
 * Numbers objects from 1 upward through an atomic counter that both constructors share by
 * delegation.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : instanceId_(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}
Object::Object(std::string name) : Object() { name_ = std::move(name); }
Object::~Object() = default;

} // namespace engine
