/*
 * Turns trees of scene objects into JSON in two passes: the first hands out ids in ids_, the
 * second writes objects, transforms, components and children and looks those ids up. Numbering
 * must finish before any writing, since a field may refer to an object that is written later. Both
 * passes apply the same filters in the same order. The ids stay in the writer, so a further save
 * with it continues the numbering.
 */
#include "engine/serial/TemplateWriter.h"

#include "engine/core/Log.h"
#include "engine/serial/AssetResolver.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/JsonWriter.h"

namespace engine {

TemplateWriter::Json TemplateWriter::SaveObject(const SceneObject& root) {
    const AssetResolver::SaveScope embedded;
    Number(root);
    return Write(root);
}

TemplateWriter::Json TemplateWriter::SaveObjects(const std::vector<const SceneObject*>& roots) {
    const AssetResolver::SaveScope embedded;
    for (const SceneObject* r : roots) {
        Number(*r);
    }
    Json out = Json::array();
    for (const SceneObject* r : roots) {
        out.push_back(Write(*r));
    }
    return out;
}

// With one registered component and one child, the root gets 1, its transform 2, the component 3,
// the child 4 and the child's transform 5.
void TemplateWriter::Number(const SceneObject& o) {
    ids_[&o] = nextId_++;
    ids_[o.transform()] = nextId_++;
    for (auto& c : o.components()) {
        // A component skipped here has no id, so RefTo treats references to it like those to
        // outside objects. Write must skip the same ones, or its ids_[] lookup would insert a 0.
        if (c.get() != o.transform() && c->alive() && ComponentTypes::Find(*c)) {
            ids_[c.get()] = nextId_++;
        }
    }
    for (int i = 0, n = o.childCount(); i < n; ++i) {
        if (!o.child(i)->neverSaved()) {
            Number(*o.child(i));
        }
    }
}

TemplateWriter::Json TemplateWriter::RefTo(const Object& o) {
    if (auto it = ids_.find(&o); it != ids_.end()) {
        Json r = Json::object();
        r["ref"] = it->second;
        return r;
    }
    if (keepOutside_) {
        // The index is the list's size before the append: the first outside object gets 0, the
        // next 1, and a repeated one keeps its index.
        auto [it, added] = outsideIndex_.try_emplace(&o, outside_.size());
        if (added) {
            outside_.emplace_back(const_cast<Object*>(&o));
        }
        Json r = Json::object();
        r["outside"] = it->second;
        return r;
    }
    Log::Warning("reference to '" + o.name() + "' outside the saved objects is stored as none");
    return nullptr;
}

TemplateWriter::Json TemplateWriter::Write(const SceneObject& o) {
    auto refs = [this](const Object& target) { return RefTo(target); };
    Json j = Json::object();
    j["id"] = ids_[&o];
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.activeSelf();

    Transform* t = o.transform();
    const ComponentType* tt = ComponentTypes::Find(*t);
    if (!tt) {
        tt = ComponentTypes::Find("Transform"); // a derived transform without stored fields of its own
    }
    Json& tj = j["transform"];
    tj = Json::object();
    tj["id"] = ids_[t];
    tj["type"] = tt->name;
    Json& tf = tj["fields"];
    {
        JsonWriter w(tf, refs);
        if (keepOutside_) {
            w.KeepAssetsIn(&keptAssets_);
        }
        if (tt->type == typeid(Transform)) {
            ComponentTypes::VisitTransform(*t, w);
        } else {
            ComponentTypes::VisitComponent(*tt, *t, w);
        }
    }

    // ordered_json keeps its members in a vector, so adding a key can move the others. The
    // references tj and tf must not be used from here on.
    Json& comps = j["components"];
    comps = Json::array();
    for (auto& c : o.components()) {
        if (c.get() == t || !c->alive()) {
            continue;
        }
        const ComponentType* ct = ComponentTypes::Find(*c);
        if (!ct) {
            Log::Warning("component " + c->typeName() + " on '" + o.name() +
                         "' has no registered type and is not saved");
            continue;
        }
        Json cj = Json::object();
        cj["id"] = ids_[c.get()];
        cj["type"] = ct->name;
        cj["enabled"] = ct->getEnabled ? ct->getEnabled(*c) : true;
        Json& fields = cj["fields"];
        try {
            JsonWriter w(fields, refs);
            if (keepOutside_) {
                w.KeepAssetsIn(&keptAssets_);
            }
            ComponentTypes::VisitComponent(*ct, *c, w);
        } catch (const std::exception& e) {
            // The component is still pushed with whatever was written before the throw, so its id
            // keeps an entry in the output.
            Log::Error("saving " + ct->name + " of '" + o.name() + "': " + e.what());
        }
        comps.push_back(std::move(cj));
    }

    Json& children = j["children"];
    children = Json::array();
    for (int i = 0, n = o.childCount(); i < n; ++i) {
        if (!o.child(i)->neverSaved()) {
            children.push_back(Write(*o.child(i)));
        }
    }
    return j;
}

} // namespace engine
