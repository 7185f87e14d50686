/*
 * Holds the parts of the visitor that need no template: the table from record tags to factories,
 * and the guarded calls of the serialisation hooks. Field asks MakeRecord for an object when it
 * loads a tagged record.
 */
#include "engine/serial/FieldVisitor.h"

#include <exception>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Filled by the folders' registration functions on the main thread before any load.
std::unordered_map<std::string, FieldVisitor::RecordFactory>& RecordFactories() {
    static std::unordered_map<std::string, FieldVisitor::RecordFactory> factories;
    return factories;
}

// The second catch is needed because a hook may throw something not derived from std::exception.
template <class F> void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(std::string(what) + ": " + e.what());
    } catch (...) {
        Log::Exception(std::string(what) + ": unknown exception");
    }
}

} // namespace

void FieldVisitor::RegisterRecordType(const std::string& tag, RecordFactory factory) {
    RecordFactories()[tag] = factory;
}

std::shared_ptr<PolyRecord> FieldVisitor::MakeRecord(const std::string& tag) {
    auto& f = RecordFactories();
    auto it = f.find(tag);
    // A tag registered with a null factory counts as unknown; the caller gets null and leaves its
    // field empty.
    if (it == f.end() || !it->second) {
        Log::Warning("unknown record type '" + tag + "': stored as none");
        return nullptr;
    }
    return it->second();
}

void FieldVisitor::CallBeforeSave(SerialCallbacks& s) {
    Guarded("OnBeforeSerialize", [&] { s.OnBeforeSerialize(); });
}

void FieldVisitor::CallAfterLoad(SerialCallbacks& s) {
    Guarded("OnAfterDeserialize", [&] { s.OnAfterDeserialize(); });
}

} // namespace engine
