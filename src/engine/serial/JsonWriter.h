#pragma once
// Saves stored fields into a JSON object, keys in the order the fields are visited, so the same
// objects always give the same bytes.
#include <functional>
#include <vector>

#include "engine/serial/FieldVisitor.h"
#include "nlohmann/json.hpp"

namespace engine {

class JsonWriter final : public FieldVisitor {
public:
    using Json = nlohmann::ordered_json;
    // Turns a live object into its stored reference (`{"ref": N}`, or null when it has none).
    using RefWriter = std::function<Json(const Object&)>;

    // Fields are added to `target`, which becomes an object.
    JsonWriter(Json& target, RefWriter refs);

    bool loading() const override { return false; }
    void Int(const char* name, int64_t& v) override;
    void Float(const char* name, double& v) override;
    void Bool(const char* name, bool& v) override;
    void String(const char* name, std::string& v) override;
    void Floats(const char* name, float* v, int count) override;
    void ObjectRef(const char* name, Ref<Object>& v) override;
    void AssetRef(const char* name, std::shared_ptr<Object>& v, const std::type_info& type) override;
    Presence BeginRecord(const char* name, std::string* typeTag) override;
    void EndRecord() override;
    void Null(const char* name) override;
    bool BeginList(const char* name, size_t& count, bool& isNone) override;
    void EndList() override;

    // When set, assets are kept by pointer in this list and stored as {"kept": index}: a copy of a
    // live object shares its original's assets, named or not (only a reader given the same list
    // understands the form).
    void KeepAssetsIn(std::vector<std::shared_ptr<Object>>* kept) { kept_ = kept; }

    // NaN and infinities have no JSON number: they are stored as "NaN", "Infinity", "-Infinity".
    static Json Number(double v);

private:
    Json& Put(const char* name, Json value);
    std::vector<Json*> stack_;
    RefWriter refs_;
    std::vector<std::shared_ptr<Object>>* kept_ = nullptr;
};

} // namespace engine
