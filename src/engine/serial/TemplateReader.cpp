/*
 * Checks the structure of stored objects and builds live ones from them. Check comes first, since
 * the building code reads flags, ids and types without testing their kinds again. Build then makes
 * the whole tree under inactive roots, noting each id and queueing component fields; next it loads
 * the queued fields, resolving references through the ids, and last it activates the roots in
 * order. The id tables are shared by the roots of one Build call and emptied at its end.
 */
#include "engine/serial/TemplateReader.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/serial/AssetResolver.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/JsonInteger.h"
#include "engine/serial/JsonReader.h"
#include "engine/serial/SerialError.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Gives null for a missing key and also when j is not an object, because find then returns end.
// Resolve relies on this when a reference is, say, a plain number. The pointer leads into j and is
// good only while j is unchanged.
const Json* Member(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

std::string Text(const Json& j, const char* key, const char* fallback) {
    const Json* m = Member(j, key);
    return m && m->is_string() ? m->get<std::string>() : fallback;
}

// A local id, wherever it stands (object, transform, component): a signed 64-bit integer.
void CheckId(const Json& owner, const std::string& source, const std::string& where) {
    const Json* id = Member(owner, "id");
    if (!id) {
        return;
    }
    if (!id->is_number_integer()) {
        throw SerialError(source + ": " + where + ": 'id' must be an integer");
    }
    // The library counts unsigned values as integers too, so 9223372036854775808 passes the kind
    // test above although it does not fit a signed 64-bit id. Remember reads the id as int64_t and
    // depends on this limit.
    if (!JsonInteger(*id, INT64_MIN, INT64_MAX)) {
        throw SerialError(source + ": " + where + ": 'id' " + id->dump() + " is out of range");
    }
}

void CheckObject(const Json& j, const std::string& source, const std::string& path, int depth) {
    auto fail = [&](const std::string& what) {
        throw SerialError(source + ": " + (path.empty() ? std::string("root") : path) + ": " + what);
    };
    // The root has depth 0, so depth 1000 still passes and 1001 fails. The test stands before the
    // recursion, and it also bounds how deep BuildObject recurses later.
    if (depth > TemplateReader::kMaxDepth) {
        fail("objects nested deeper than " + std::to_string(TemplateReader::kMaxDepth) + " levels");
    }
    if (!j.is_object()) {
        fail("an object must be a JSON object");
    }
    // A missing member is fine; the test result counts only when the key is present. Callers
    // compute it beforehand, and their && chains make sure that a value is read only after its
    // kind is known.
    auto kind = [&](const char* key, bool ok, const char* what) {
        if (Member(j, key) && !ok) {
            fail(std::string("'") + key + "' must be " + what);
        }
    };
    const Json* m = nullptr;
    kind("name", (m = Member(j, "name")) && m->is_string(), "a text");
    kind("tag", (m = Member(j, "tag")) && m->is_string(), "a text");
    kind("layer", (m = Member(j, "layer")) && m->is_number_integer() && Layers::Valid(m->get<long long>()),
         "a layer number from 0 to 31");
    kind("active", (m = Member(j, "active")) && m->is_boolean(), "a flag");
    kind("transform", (m = Member(j, "transform")) && m->is_object(), "an object");
    kind("components", (m = Member(j, "components")) && m->is_array(), "a list");
    kind("children", (m = Member(j, "children")) && m->is_array(), "a list");
    // Path of names down to this object, used for its parts and children: "Gun" under the root
    // "Hero" gives "Hero/Gun".
    const std::string here = path.empty() ? Text(j, "name", "") : path + "/" + Text(j, "name", "");
    CheckId(j, source, path.empty() ? std::string("root") : path);
    auto checkComponent = [&](const Json& c, const std::string& where) {
        if (!c.is_object()) {
            throw SerialError(source + ": " + where + ": a component must be a JSON object");
        }
        const Json* t = Member(c, "type");
        if (!t || !t->is_string()) {
            throw SerialError(source + ": " + where + ": a component needs a 'type' text");
        }
        const Json* f = Member(c, "fields");
        if (f && !f->is_object()) {
            throw SerialError(source + ": " + where + ": 'fields' must be an object");
        }
        const Json* e = Member(c, "enabled");
        if (e && !e->is_boolean()) {
            throw SerialError(source + ": " + where + ": 'enabled' must be a flag");
        }
        CheckId(c, source, where);
    };
    if (const Json* t = Member(j, "transform")) {
        const Json* ty = Member(*t, "type");
        // Unlike a component, a transform may leave out its type; BuildObject then makes a plain
        // Transform. Only the fields and the id remain to be checked in that case.
        if (ty) {
            checkComponent(*t, here + " transform");
        } else {
            const Json* f = Member(*t, "fields");
            if (f && !f->is_object()) {
                fail("transform 'fields' must be an object");
            }
            CheckId(*t, source, here + " transform");
        }
    }
    if (const Json* cs = Member(j, "components")) {
        for (size_t i = 0; i < cs->size(); ++i) {
            checkComponent((*cs)[i], here + " component " + std::to_string(i));
        }
    }
    if (const Json* ch = Member(j, "children")) {
        for (const Json& c : *ch) {
            CheckObject(c, source, here, depth + 1);
        }
    }
}

} // namespace

void TemplateReader::Check(const Json& object, const std::string& source) {
    CheckObject(object, source, "", 0);
}

void TemplateReader::Remember(const Json& j, Object* o) {
    const Json* id = Member(j, "id");
    if (!id) {
        return;
    }
    const int64_t key = id->get<int64_t>();
    // A repeated id is not an error: the later object is still built, but references lead to the
    // first one.
    if (FindId(key)) {
        Log::Warning(source_ + ": local id " + std::to_string(key) + " is used twice; the first one holds");
        return;
    }
    ++idCount_;
    // An id is stored once, in the table or the map; FindId looks in both, so the first one holds
    // whichever place it went to.
    const size_t limit = std::max(dense_.size(), 2 * idCount_ + 1024);
    // With the first id the count is 1 and the limit 1026, so 1025 goes to the table and 1026 to
    // the map. The limit is never below the table's size, so an id that already has a slot needs
    // no growth.
    if (key >= 0 && static_cast<uint64_t>(key) < limit) {
        const size_t i = static_cast<size_t>(key);
        if (i >= dense_.size()) {
            // Skipped ids get slots with used still false: a first id of 5 makes six slots, five
            // of them unused.
            dense_.resize(i + 1);
        }
        dense_[i] = {Ref<Object>(o), true};
    } else {
        sparse_.emplace(key, Ref<Object>(o));
    }
}

void TemplateReader::ClearIds() {
    dense_.clear();
    sparse_.clear();
    idCount_ = 0;
}

// Null means the id was never noted. The pointer returned leads into the table or map, so it must
// not be held across a Remember or ClearIds call.
const Ref<Object>* TemplateReader::FindId(int64_t id) const {
    if (id >= 0 && static_cast<uint64_t>(id) < dense_.size() && dense_[static_cast<size_t>(id)].used) {
        return &dense_[static_cast<size_t>(id)].object;
    }
    // An unused slot is no proof that the id is unknown. Id 1100 seen first goes to the map; the
    // table may later grow past 1100 and hold an unused slot there, so the map has to be asked as
    // well.
    if (sparse_.empty()) {
        return nullptr;
    }
    auto it = sparse_.find(id);
    return it == sparse_.end() ? nullptr : &it->second;
}

Object* TemplateReader::Resolve(const Json& ref) {
    if (const Json* r = Member(ref, "ref"); r && r->is_number_integer()) {
        if (const Ref<Object>* found = FindId(r->get<int64_t>())) {
            return found->get();
        }
        Log::Warning(source_ + ": reference to unknown local id " + r->dump() + " loads as none");
        return nullptr;
    }
    // Counts only when an outside list was set; otherwise the form ends in the warning below. The
    // unsigned test keeps negative indices out, and an index past the end loads as none without a
    // warning.
    if (const Json* r = Member(ref, "outside"); r && r->is_number_unsigned() && outside_) {
        size_t i = r->get<size_t>();
        return i < outside_->size() ? (*outside_)[i].get() : nullptr;
    }
    Log::Warning(source_ + ": unreadable reference " + ref.dump() + " loads as none");
    return nullptr;
}

// Makes one object with its transform and components, then recurses into its children. Transform
// fields are loaded on the spot, component fields only queued. Problems with a single type or its
// fields are logged and the rest is still built; other exceptions pass up to Build, which removes
// all roots.
SceneObject* TemplateReader::BuildObject(const Json& j, Transform* parent, bool worldPositionStays,
                                         bool root) {
    std::string name = Text(j, "name", "");
    if (root) {
        name += suffix_;
    }
    const Json* tj = Member(j, "transform");
    const ComponentType* tt = nullptr;
    std::shared_ptr<Transform> t;
    if (tj) {
        std::string tname = Text(*tj, "type", "Transform");
        if (tname != "Transform") {
            tt = ComponentTypes::Find(tname);
            if (tt) {
                t = std::dynamic_pointer_cast<Transform>(tt->make());
            }
            if (!t) {
                Log::Warning(source_ + ": '" + name + "' has unknown transform type '" + tname +
                             "'; a plain transform is used");
                // Cleared because the type may exist and yet make something other than a
                // Transform. The fields below must then be loaded as those of a plain transform,
                // not with the visitor of that type.
                tt = nullptr;
            }
        }
    }
    if (!t) {
        t = std::make_shared<Transform>();
    }
    SceneObject* o = SceneObject::CreateWithTransform(name, std::move(t));
    if (root) {
        // Held inactive while it is built: no callback runs on a half-made object.
        o->SetActive(false);
        // Noted before any further step can throw, so that the cleanup in Build finds this root.
        built_.emplace_back(o);
    }
    Remember(j, o);
    if (const Json* tag = Member(j, "tag")) {
        o->setTag(tag->get<std::string>());
    }
    if (const Json* layer = Member(j, "layer")) {
        o->setLayer(static_cast<int>(layer->get<int64_t>()));
    }
    if (tj) {
        Remember(*tj, o->transform());
        if (const Json* f = Member(*tj, "fields")) {
            // Transforms load at once: a child's pose is then set before it has children to update.
            JsonReader r(
                *f, [this](const Json& ref) { return Resolve(ref); }, source_ + ": '" + name + "' transform");
            r.SetKeptAssets(kept_);
            try {
                if (tt) {
                    ComponentTypes::VisitComponent(*tt, *o->transform(), r);
                } else {
                    ComponentTypes::VisitTransform(*o->transform(), r);
                }
            } catch (const std::exception& e) {
                Log::Error(source_ + ": loading the transform of '" + name + "': " + e.what());
            }
        }
    }
    // Comes after SetActive(false), so a root joining a live parent is already inactive. The
    // caller's worldPositionStays reaches roots only; children are built with false.
    if (parent) {
        o->transform()->SetParent(parent, worldPositionStays);
    }
    if (const Json* cs = Member(j, "components")) {
        for (const Json& c : *cs) {
            // Looking up a missing key on a const object is undefined behaviour, so this line
            // depends on Check having found a 'type' text.
            const std::string type = c["type"].get<std::string>();
            const ComponentType* ct = ComponentTypes::Find(type);
            // A skipped component's id is not noted, so references to it end in the unknown id
            // warning and load as none.
            if (!ct) {
                Log::Warning(source_ + ": unknown component type '" + type + "' on '" + name +
                             "' is skipped");
                continue;
            }
            std::shared_ptr<Component> comp;
            Component* raw = nullptr;
            try {
                comp = ct->make();
                // The object already has its transform, so a type that makes another one is
                // refused here: raw stays null and the component is skipped below.
                if (comp && !dynamic_cast<Transform*>(comp.get())) {
                    raw = o->AddComponent(std::move(comp));
                }
            } catch (const std::exception& e) {
                Log::Error(source_ + ": making " + type + " on '" + name + "': " + e.what());
            }
            if (!raw) {
                Log::Warning(source_ + ": component type '" + type + "' on '" + name +
                             "' cannot be added; skipped");
                continue;
            }
            if (const Json* en = Member(c, "enabled"); en && !en->get<bool>() && ct->setEnabled) {
                ct->setEnabled(*raw, false); // before activation: a disabled behaviour gets no OnEnable
            }
            Remember(c, raw);
            if (const Json* f = Member(c, "fields")) {
                // Keeps a pointer into the stored form instead of a copy, so the JSON passed to
                // Build must stay alive and unchanged until the fields are loaded.
                pending_.push_back({Ref<Component>(raw), ct, f, "'" + name + "' " + type});
            }
        }
    }
    // A child can take its flag now because its root is still inactive. The root's own flag waits
    // for the end of Build, since setting it earlier could run callbacks before fields are loaded.
    if (!root) {
        if (const Json* a = Member(j, "active"); a && !a->get<bool>()) {
            o->SetActive(false);
        }
    }
    if (const Json* ch = Member(j, "children")) {
        for (const Json& c : *ch) {
            BuildObject(c, o->transform(), false, false);
        }
    }
    return o;
}

std::vector<SceneObject*> TemplateReader::Build(const Json& objects, Transform* parent,
                                                bool worldPositionStays) {
    std::vector<const Json*> roots;
    if (objects.is_array()) {
        for (const Json& r : objects) {
            roots.push_back(&r);
        }
    } else {
        roots.push_back(&objects);
    }
    built_.clear();
    built_.reserve(roots.size());
    // Embedded assets shared within the stored form are shared again; activation below reads
    // nothing of it, so the scope ends before any creation callback runs.
    std::optional<AssetResolver::LoadScope> embedded(std::in_place, &objects);
    try {
        for (const Json* r : roots) {
            BuildObject(*r, parent, worldPositionStays, true);
        }
    } catch (...) {
        // Nothing half-made stays behind (the roots are still inactive: no callback has run).
        for (auto& b : built_) {
            Engine::DestroyImmediate(b.get());
        }
        built_.clear();
        pending_.clear();
        ClearIds();
        throw;
    }
    std::vector<Ref<SceneObject>> built;
    built.swap(built_);
    auto refs = [this](const Json& ref) { return Resolve(ref); };
    // Every object and component has been made by now, so a reference can lead forward in the tree
    // or to another root. Each entry has its own try block: a failing component is logged and the
    // others still load.
    for (Pending& p : pending_) {
        Component* c = p.component.get();
        if (!c) {
            continue;
        }
        try {
            JsonReader r(*p.fields, refs, source_ + ": " + p.context);
            r.SetKeptAssets(kept_);
            ComponentTypes::VisitComponent(*p.type, *c, r);
        } catch (const std::exception& e) {
            Log::Error(source_ + ": loading " + p.context + ": " + e.what());
        }
    }
    pending_.clear();
    embedded.reset();
    std::vector<SceneObject*> out;
    out.reserve(built.size());
    for (size_t i = 0; i < built.size(); ++i) {
        // Activating an earlier root can run callbacks that destroy this one, so the reference is
        // asked again on each turn.
        SceneObject* o = built[i].get();
        if (!o) {
            continue;
        }
        if (beforeActivate_) {
            beforeActivate_(o);
        }
        // Each root added one entry to the built list in the order of roots, so index i means the
        // same root in both. A missing flag counts as active.
        const Json* a = Member(*roots[i], "active");
        if (!a || a->get<bool>()) {
            o->SetActive(true);
        }
        // The callbacks just run may have destroyed the object itself, in which case it is left
        // out of the result. A root stored as inactive is still returned.
        if (built[i]) {
            out.push_back(o);
        }
    }
    ClearIds();
    return out;
}

} // namespace engine
