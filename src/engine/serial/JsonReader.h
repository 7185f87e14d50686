#pragma once
// Loads stored fields from a JSON object. A field the stored form lacks keeps its current value;
// a field of the wrong kind is left as it is with a warning naming the field.
#include <functional>
#include <string>
#include <vector>

#include "engine/serial/FieldVisitor.h"
#include "nlohmann/json.hpp"

namespace engine {

class JsonReader final : public FieldVisitor {
public:
    using Json = nlohmann::ordered_json;
    // Turns a stored reference (`{"ref": N}`) into the live object, or null.
    using RefReader = std::function<Object*(const Json&)>;

    // `context` starts every warning (for example "'Hero' Mover").
    JsonReader(const Json& source, RefReader refs, std::string context);

    // The list a live clone's writer kept its assets in ({"kept": index}).
    void SetKeptAssets(const std::vector<std::shared_ptr<Object>>* kept) { kept_ = kept; }

    bool loading() const override { return true; }
    void Int(const char* name, int64_t& v) override;
    void Float(const char* name, double& v) override;
    void Bool(const char* name, bool& v) override;
    void String(const char* name, std::string& v) override;
    void Floats(const char* name, float* v, int count) override;
    void ObjectRef(const char* name, Ref<Object>& v) override;
    void AssetRef(const char* name, std::shared_ptr<Object>& v, const std::type_info& type) override;
    Presence BeginRecord(const char* name, std::string* typeTag) override;
    void EndRecord() override;
    void Null(const char*) override {}
    bool BeginList(const char* name, size_t& count, bool& isNone) override;
    void EndList() override;

    // A stored number, or one of "NaN", "Infinity", "-Infinity".
    static bool ReadNumber(const Json& j, double& out);

private:
    struct Frame {
        const Json* node;
        size_t next; // lists: the next element; records: the member after the last one found
    };
    const Json* Get(const char* name);
    void Mismatch(const char* name, const char* expected);
    std::vector<Frame> stack_;
    RefReader refs_;
    const std::vector<std::shared_ptr<Object>>* kept_ = nullptr;
    std::string context_;
    size_t lastIndex_ = 0;
};

} // namespace engine
