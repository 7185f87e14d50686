/*
 * Writes visited fields into a JSON tree owned by the caller. A stack of pointers into that tree
 * marks where the next value goes: the target lies at the bottom and each open record or list adds
 * one entry on top. Values go through Put, which writes into the top entry, so each Begin call
 * needs its matching End before fields of the outer level follow.
 */
#include "engine/serial/JsonWriter.h"

#include <cmath>

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/serial/AssetResolver.h"

namespace engine {

JsonWriter::JsonWriter(Json& target, RefWriter refs) : refs_(std::move(refs)) {
    if (!target.is_object()) {
        target = Json::object();
    }
    stack_.push_back(&target);
}

JsonWriter::Json JsonWriter::Number(double v) {
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v > 0 ? "Infinity" : "-Infinity";
    }
    return v;
}

// A list ignores the name and appends. In an object, a repeated name overwrites the earlier value
// and keeps its place in the key order. The returned reference holds only until the same container
// grows; while an inner container is open, writes go to the inner one, so the pointers below it on
// the stack stay valid.
JsonWriter::Json& JsonWriter::Put(const char* name, Json value) {
    Json& top = *stack_.back();
    if (top.is_array() || name == nullptr) {
        if (!top.is_array()) {
            top = Json::array(); // an element outside a list: only reachable through a broken Visit
        }
        top.push_back(std::move(value));
        return top.back();
    }
    Json& slot = top[name];
    slot = std::move(value);
    return slot;
}

void JsonWriter::Int(const char* name, int64_t& v) {
    Put(name, v);
}
void JsonWriter::Float(const char* name, double& v) {
    Put(name, Number(v));
}
void JsonWriter::Bool(const char* name, bool& v) {
    Put(name, v);
}
void JsonWriter::String(const char* name, std::string& v) {
    Put(name, v);
}

void JsonWriter::Floats(const char* name, float* v, int count) {
    Json a = Json::array();
    for (int i = 0; i < count; ++i) {
        a.push_back(Number(detail::WidenFloat(v[i])));
    }
    Put(name, std::move(a));
}

void JsonWriter::ObjectRef(const char* name, Ref<Object>& v) {
    Object* o = v.get();
    Put(name, o ? refs_(*o) : Json(nullptr));
}

void JsonWriter::AssetRef(const char* name, std::shared_ptr<Object>& v, const std::type_info&) {
    auto* a = dynamic_cast<Asset*>(v.get());
    if (!a || !a->alive()) {
        Put(name, nullptr);
        return;
    }
    if (kept_) {
        Json j = Json::object();
        // The index is read before the push, so the first asset is stored as 0. An asset met twice
        // gets two entries.
        j["kept"] = kept_->size();
        kept_->push_back(v);
        Put(name, std::move(j));
        return;
    }
    if (auto embedded = AssetResolver::SaveInline(*a)) {
        Put(name, std::move(*embedded));
        return;
    }
    AssetKey key = AssetResolver::Locate(*a);
    Json j = Json::object();
    j["asset"] = key.name;
    j["bundle"] = key.bundle;
    Put(name, std::move(j));
}

FieldVisitor::Presence JsonWriter::BeginRecord(const char* name, std::string* typeTag) {
    Json j = Json::object();
    if (typeTag && !typeTag->empty()) {
        j["$type"] = *typeTag;
    }
    stack_.push_back(&Put(name, std::move(j)));
    return Presence::Present;
}

void JsonWriter::EndRecord() {
    // The target itself is never popped, so a surplus call changes nothing.
    if (stack_.size() > 1) {
        stack_.pop_back();
    }
}

void JsonWriter::Null(const char* name) {
    Put(name, nullptr);
}

bool JsonWriter::BeginList(const char* name, size_t& count, bool& isNone) {
    Json& slot = Put(name, isNone ? Json(nullptr) : Json::array());
    if (!isNone) {
        slot.get_ref<Json::array_t&>().reserve(count);
    }
    // A none list is pushed too, as its null slot, so that EndList has an entry to pop.
    stack_.push_back(&slot);
    return true;
}

void JsonWriter::EndList() {
    if (stack_.size() > 1) {
        stack_.pop_back();
    }
}

} // namespace engine
