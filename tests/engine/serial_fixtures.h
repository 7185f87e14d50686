/*
 * Supplies the components and records that the serial tests save, load and clone. Each type lists
 * its stored fields in a Visit method, and the same list serves writing and reading because fields
 * are passed by reference. RegisterTypes ties the types to the names used in stored text, so it
 * has to run before a template that names them is instantiated. Some types misbehave on purpose or
 * report their callbacks, which lets tests see the order of loading and how failures are handled.
 */
#pragma once
// Component and record types shared by the serial tests, registered once per test binary.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/Mesh.h"
#include "engine/core/Engine.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/FieldVisitor.h"

namespace serialtest {

using namespace engine;

// The values have gaps, so a test can tell a stored value (Siege is 7) from a position in the list
// (2).
enum class Mode { Idle = 0, March = 3, Siege = 7 };

struct Cell {
    int x = 0;
    float height = 0.0f;
    std::string label;
    void Visit(FieldVisitor& v) {
        v.Field("x", x);
        v.Field("height", height);
        v.Field("label", label);
    }
};

// Records held through a base pointer need a type name in the stored form to be rebuilt as the
// right class. Circle and Square supply it through recordType.
struct Shape : PolyRecord {
    int sides = 0;
    void Visit(FieldVisitor& v) override { v.Field("sides", sides); }
};
struct Circle : Shape {
    float radius = 0.0f;
    const char* recordType() const override { return "Circle"; }
    void Visit(FieldVisitor& v) override {
        // The base fields come first, which fixes the stored order: a circle is written as sides,
        // then radius.
        Shape::Visit(v);
        v.Field("radius", radius);
    }
};
struct Square : Shape {
    Vec2 size;
    const char* recordType() const override { return "Square"; }
    void Visit(FieldVisitor& v) override {
        Shape::Visit(v);
        v.Field("size", size);
    }
};

// A table stored as `_keys`/`_values` and rebuilt after loading, like the serialisable dictionary.
struct PairTable : SerialCallbacks {
    std::vector<std::string> _keys;
    std::vector<int> _values;
    std::map<std::string, int> live;
    void OnBeforeSerialize() override {
        // Both lists are rebuilt from `live` on each save, so saving twice does not append the
        // entries again. The map walks its keys in sorted order, which keeps the output stable.
        _keys.clear();
        _values.clear();
        for (auto& [k, v] : live) {
            _keys.push_back(k);
            _values.push_back(v);
        }
    }
    void OnAfterDeserialize() override {
        // The map is emptied before the sizes are compared, so a mismatch leaves an empty table
        // and not stale entries.
        live.clear();
        if (_keys.size() != _values.size()) {
            throw std::runtime_error("there are " + std::to_string(_keys.size()) + " keys and " +
                                     std::to_string(_values.size()) +
                                     " values after deserialization. Make sure that both key and value types "
                                     "are serializable.");
        }
        for (size_t i = 0; i < _keys.size(); ++i) {
            // When a key is listed twice, emplace keeps the first value and ignores the later one.
            live.emplace(_keys[i], _values[i]);
        }
    }
    void Visit(FieldVisitor& v) {
        v.Field("_keys", _keys);
        v.Field("_values", _values);
    }
};

class Blob : public Asset {
public:
    using Asset::Asset;
    // This name is passed to the asset resolver as the wanted type.
    std::string typeName() const override { return "Blob"; }
};

// Every kind of stored field.
class Kitchen : public Behaviour {
public:
    int64_t big = 0;
    int small = 0;
    float ratio = 0.0f;
    float notANumber = 0.0f;
    double precise = 0.0;
    bool flag = false;
    std::string text;
    Mode mode = Mode::Idle;
    Vec2 v2;
    Vec3 v3;
    Vec4 v4;
    Quat q = Quat::identity();
    Color color;
    Color32 color32;
    Vec2i cell;
    Rect rect;
    Bounds bounds;
    std::vector<int> ints;
    // None and an empty list are different states, stored as null and [], and a round trip has to
    // keep them apart.
    std::optional<std::vector<int>> maybeNone;
    std::optional<std::vector<int>> maybeEmpty;
    std::vector<std::vector<int>> nested;
    std::vector<Cell> cells;
    std::shared_ptr<Shape> shape;
    std::shared_ptr<Shape> noShape;
    std::vector<std::shared_ptr<Shape>> shapes;
    std::shared_ptr<Cell> boxedCell;
    Ref<SceneObject> target;
    Ref<Kitchen> peer;
    Ref<Transform> place;
    std::vector<Ref<Component>> refs;
    std::shared_ptr<Blob> blob;
    PairTable table;

    // The order here is the order of the stored fields. Names are the keys in stored text, so
    // renaming one breaks the templates that use it.
    void Visit(FieldVisitor& v) {
        v.Field("big", big);
        v.Field("small", small);
        v.Field("ratio", ratio);
        v.Field("notANumber", notANumber);
        v.Field("precise", precise);
        v.Field("flag", flag);
        v.Field("text", text);
        v.Field("mode", mode);
        v.Field("v2", v2);
        v.Field("v3", v3);
        v.Field("v4", v4);
        v.Field("q", q);
        v.Field("color", color);
        v.Field("color32", color32);
        v.Field("cell", cell);
        v.Field("rect", rect);
        v.Field("bounds", bounds);
        v.Field("ints", ints);
        v.Field("maybeNone", maybeNone);
        v.Field("maybeEmpty", maybeEmpty);
        v.Field("nested", nested);
        v.Field("cells", cells);
        v.Field("shape", shape);
        v.Field("noShape", noShape);
        v.Field("shapes", shapes);
        v.Field("boxedCell", boxedCell);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("place", place);
        v.Field("refs", refs);
        v.Field("blob", blob);
        v.Field("table", table);
    }
};

// Notes its life cycle into a shared list; `value` is stored, so Awake can show it was loaded.
class Probe : public Behaviour {
public:
    // All probes share this pointer and do not own the list. While it is null nothing is noted; a
    // test that sets it must clear it before its list dies.
    static inline std::vector<std::string>* events = nullptr;
    int value = 0;
    Ref<Probe> other;
    void Visit(FieldVisitor& v) {
        v.Field("value", value);
        v.Field("other", other);
    }
    // With value 7 and a resolved reference this notes "Awake:7:linked", so the text shows whether
    // both were ready in time.
    void Awake() override { Note("Awake:" + std::to_string(value) + (other ? ":linked" : "")); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const std::string& what) {
        if (events) {
            events->push_back(sceneObject()->name() + "." + what);
        }
    }
};

// Its after-load hook fails.
class Fragile : public Behaviour, public SerialCallbacks {
public:
    int value = 0;
    bool awoke = false;
    void Visit(FieldVisitor& v) { v.Field("value", value); }
    void OnAfterDeserialize() override { throw std::runtime_error("fragile hook failed"); }
    // Awake sets the flag so a test can see that the component still came alive after its hook
    // threw.
    void Awake() override { awoke = true; }
};

// Not a behaviour, with an enabled flag of its own (as renderers and colliders have).
class Marker : public Component {
public:
    std::string label;
    // Visit leaves this flag out, so it can only survive a save through enabled() and
    // setEnabled().
    bool on = true;
    bool enabled() const { return on; }
    void setEnabled(bool e) { on = e; }
    void Visit(FieldVisitor& v) { v.Field("label", label); }
};

// Two slots let a test hold an embedded mesh beside one known by name, or the same mesh twice.
class MeshHolder : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> shared;
    void Visit(FieldVisitor& v) {
        v.Field("mesh", mesh);
        v.Field("shared", shared);
    }
};

inline void RegisterTypes() {
    // A static inside an inline function is one object for the whole program, so the guard holds
    // across all test files that include this header.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    ComponentTypes::Register<Kitchen>("Kitchen");
    ComponentTypes::Register<Probe>("Probe");
    ComponentTypes::Register<Fragile>("Fragile");
    ComponentTypes::Register<Marker>("Marker");
    ComponentTypes::Register<MeshHolder>("MeshHolder");
    // The name must equal what recordType() returns, as it is what the stored "$type" is matched
    // against on loading.
    RecordTypes::Register<Circle>("Circle");
    RecordTypes::Register<Square>("Square");
}

} // namespace serialtest
