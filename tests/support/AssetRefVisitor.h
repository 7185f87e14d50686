#pragma once
// A writing field visitor that ignores every stored value but the asset references, for tests that
// take stock of what a tree's stored fields hold. Subclasses say what to do with each asset.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/serial/FieldVisitor.h"

namespace vtest {

class AssetRefVisitor : public engine::FieldVisitor {
public:
    bool loading() const override { return false; }
    void Int(const char*, int64_t&) override {}
    void Float(const char*, double&) override {}
    void Bool(const char*, bool&) override {}
    void String(const char*, std::string&) override {}
    void Floats(const char*, float*, int) override {}
    void ObjectRef(const char*, engine::Ref<engine::Object>&) override {}
    Presence BeginRecord(const char*, std::string*) override { return Presence::Present; }
    void EndRecord() override {}
    void Null(const char*) override {}
    bool BeginList(const char*, size_t&, bool& isNone) override { return !isNone; }
    void EndList() override {}
};

} // namespace vtest
