#pragma once
// Builds scene objects from the template form (see TemplateWriter.h). Building is linear in the
// number of objects: every object and component is made first, under a root held inactive, then
// the fields are loaded (so references to any object of the template resolve), and last each
// root takes its stored active flag, which runs the creation callbacks when it ends up active.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneObject.h"
#include "nlohmann/json.hpp"

namespace engine {

struct ComponentType;

class TemplateReader {
public:
    using Json = nlohmann::ordered_json;

    // `source` names the template or scene in warnings.
    explicit TemplateReader(std::string source) : source_(std::move(source)) {}

    // Objects referenced as {"outside": index} (cloning a live object).
    void SetOutside(const std::vector<Ref<Object>>* outside) { outside_ = outside; }
    // Assets a live clone's writer kept by pointer.
    void SetKeptAssets(const std::vector<std::shared_ptr<Object>>* kept) { kept_ = kept; }
    // Roots get this appended to their names ("(Clone)" for copies).
    void SetNameSuffix(std::string suffix) { suffix_ = std::move(suffix); }
    // Called for each root after it was built and parented, before it takes its active flag.
    void SetBeforeActivate(std::function<void(SceneObject*)> fn) { beforeActivate_ = std::move(fn); }

    // `objects` is one object or a list of root objects, already checked by Check.
    std::vector<SceneObject*> Build(const Json& objects, Transform* parent = nullptr,
                                    bool worldPositionStays = false);

    // Throws SerialError naming the first structural fault (a wrong kind of value where the format
    // needs an object, list, text, flag or integer; nesting deeper than kMaxDepth).
    static void Check(const Json& object, const std::string& source);
    static constexpr int kMaxDepth = 1000;

private:
    struct Pending {
        Ref<Component> component;
        const ComponentType* type;
        const Json* fields;
        std::string context;
    };
    SceneObject* BuildObject(const Json& j, Transform* parent, bool worldPositionStays, bool root);
    Object* Resolve(const Json& ref);
    void Remember(const Json& j, Object* o);

    std::string source_;
    std::string suffix_;
    const std::vector<Ref<Object>>* outside_ = nullptr;
    const std::vector<std::shared_ptr<Object>>* kept_ = nullptr;
    std::function<void(SceneObject*)> beforeActivate_;
    // Local ids. The writer numbers objects 1, 2, 3, ... so nearly every id indexes a flat table
    // (one access per reference, instead of a hash node per object scattered over the heap, which
    // made large templates miss the cache on every lookup); ids far beyond the count of ids seen
    // (hand-made templates) go to the map, so a huge id cannot make the table huge.
    struct Slot {
        Ref<Object> object;
        bool used = false;
    };
    const Ref<Object>* FindId(int64_t id) const;
    void ClearIds();
    std::vector<Slot> dense_;
    std::unordered_map<int64_t, Ref<Object>> sparse_;
    size_t idCount_ = 0;
    std::vector<Pending> pending_;
    std::vector<Ref<SceneObject>> built_;
};

} // namespace engine
