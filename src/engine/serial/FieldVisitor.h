#pragma once
// The stored-field visitor. Every storable type (a component, a plain record, a serialisable
// container) lists its stored fields once:
//
//   void Visit(engine::FieldVisitor& v) {
//       v.Field("width", width);
//       v.Field("cells", cells);         // std::vector<Cell>, Cell has its own Visit
//       v.Field("camera", camera);       // Ref<Camera>: an object of the same template
//       v.Field("material", material);   // std::shared_ptr<Material>: an asset
//   }
//
// The same list serves loading, saving and cloning. Loading leaves a field that the stored form
// lacks at its current value. Types that implement SerialCallbacks get OnBeforeSerialize before
// they are saved and OnAfterDeserialize after they were loaded; an error raised by either is logged
// and survived.
//
// Registration, the JSON stored form and instantiation live beside this header: ComponentTypes.h,
// ObjectTemplate.h, Instantiate.h, SceneLoader.h, AssetResolver.h.
#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class Component;
class SceneObject;

// Hooks of containers that keep a stored form apart from their live content.
class SerialCallbacks {
public:
    virtual ~SerialCallbacks() = default;
    virtual void OnBeforeSerialize() {}
    virtual void OnAfterDeserialize() {}
};

// Records stored behind a base pointer carry a type tag; register each concrete type once.
class PolyRecord {
public:
    virtual ~PolyRecord() = default;
    virtual const char* recordType() const = 0;
    virtual void Visit(class FieldVisitor& v) = 0;
};

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsOptionalVector : std::false_type {};
template <class T> struct IsOptionalVector<std::optional<std::vector<T>>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T>
concept HasVisit = requires(T& t, FieldVisitor& v) {
    t.Visit(v);
};
// The shortest decimal that reads back as the same float, so 0.1f is stored as 0.1 rather than
// 0.10000000149011612.
inline double WidenFloat(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    if (r.ec == std::errc()) {
        std::from_chars(buf, r.ptr, d);
    }
    return d;
}
// Stored numbers come from files: out-of-range or NaN values are clamped instead of converted
// with undefined behaviour.
inline uint8_t StoredByte(float f) {
    return f >= 255.0f ? 255 : (f > 0.0f ? static_cast<uint8_t>(f) : 0);
}
inline int StoredInt(float f) {
    return f >= 2147483520.0f ? 2147483647
                              : (f > -2147483648.0f ? static_cast<int>(f) : (f < 0 ? -2147483647 - 1 : 0));
}
} // namespace detail

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    // True while reading a stored form into objects.
    virtual bool loading() const = 0;

    template <class T> void Field(const char* name, T& value);

    // Factories for tagged records, filled by RecordTypes::Register.
    using RecordFactory = std::shared_ptr<PolyRecord> (*)();
    static void RegisterRecordType(const std::string& tag, RecordFactory factory);
    // Null (with a warning) for a tag nobody registered.
    static std::shared_ptr<PolyRecord> MakeRecord(const std::string& tag);

    // Runs a serialisation hook; an exception is logged as an error and goes no further.
    static void CallBeforeSave(SerialCallbacks& s);
    static void CallAfterLoad(SerialCallbacks& s);

    // --- Primitives each stored form implements. `name` is null for list elements. ---
    virtual void Int(const char* name, int64_t& v) = 0;
    virtual void Float(const char* name, double& v) = 0;
    virtual void Bool(const char* name, bool& v) = 0;
    virtual void String(const char* name, std::string& v) = 0;
    // Fixed groups of floats: vectors, quaternions, colours, rects, bounds.
    virtual void Floats(const char* name, float* v, int count) = 0;
    // Objects and components of the same template, by local id. Null stays null.
    virtual void ObjectRef(const char* name, Ref<Object>& v) = 0;
    // Assets: by bundle and name, or embedded (meshes made in code are stored inline). `type` is
    // the field's declared asset type; a loaded asset of another type reads as null.
    virtual void AssetRef(const char* name, std::shared_ptr<Object>& v, const std::type_info& type) = 0;
    // A nested record. On load it tells whether the stored form has the record; EndRecord follows
    // only a Present. `typeTag` is read on load and written on save when given. On save it always
    // opens the record and returns Present.
    enum class Presence { Missing, Null, Present };
    virtual Presence BeginRecord(const char* name, std::string* typeTag) = 0;
    virtual void EndRecord() = 0;
    // On save: a null record pointer.
    virtual void Null(const char* name) = 0;
    // A list. On save `count` and `isNone` are inputs; on load outputs. Returns false on load when
    // the field is missing (the list is left as it is).
    virtual bool BeginList(const char* name, size_t& count, bool& isNone) = 0;
    virtual void EndList() = 0;

private:
    template <class T> void Element(T& value) { Field<T>(nullptr, value); }
    template <class T> void VisitRecord(const char* name, T& value);
};

template <class T> void FieldVisitor::VisitRecord(const char* name, T& value) {
    if (BeginRecord(name, nullptr) != Presence::Present) {
        return;
    }
    if constexpr (std::is_base_of_v<SerialCallbacks, T>) {
        if (!loading()) {
            CallBeforeSave(value);
        }
    }
    value.Visit(*this);
    EndRecord();
    if constexpr (std::is_base_of_v<SerialCallbacks, T>) {
        if (loading()) {
            CallAfterLoad(value);
        }
    }
}

template <class T> void FieldVisitor::Field(const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        Bool(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        int64_t v = static_cast<int64_t>(value);
        Int(name, v);
        value = static_cast<T>(v);
    } else if constexpr (std::is_integral_v<T>) {
        int64_t v = static_cast<int64_t>(value);
        Int(name, v);
        value = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, float>) {
        double v = loading() ? static_cast<double>(value) : detail::WidenFloat(value);
        Float(name, v);
        value = static_cast<float>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        double v = static_cast<double>(value);
        Float(name, v);
        value = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        String(name, value);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        Floats(name, &value.x, 2);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        Floats(name, &value.x, 3);
    } else if constexpr (std::is_same_v<T, Vec4>) {
        Floats(name, &value.x, 4);
    } else if constexpr (std::is_same_v<T, Quat>) {
        Floats(name, &value.x, 4);
    } else if constexpr (std::is_same_v<T, Color>) {
        Floats(name, &value.r, 4);
    } else if constexpr (std::is_same_v<T, Rect>) {
        Floats(name, &value.x, 4);
    } else if constexpr (std::is_same_v<T, Bounds>) {
        Floats(name, &value.center.x, 6);
    } else if constexpr (std::is_same_v<T, Color32>) {
        float f[4] = {float(value.r), float(value.g), float(value.b), float(value.a)};
        Floats(name, f, 4);
        value = Color32{detail::StoredByte(f[0]), detail::StoredByte(f[1]), detail::StoredByte(f[2]),
                        detail::StoredByte(f[3])};
    } else if constexpr (std::is_same_v<T, Vec2i>) {
        float f[2] = {float(value.x), float(value.y)};
        Floats(name, f, 2);
        value = Vec2i(detail::StoredInt(f[0]), detail::StoredInt(f[1]));
    } else if constexpr (std::is_same_v<T, Vec3i>) {
        float f[3] = {float(value.x), float(value.y), float(value.z)};
        Floats(name, f, 3);
        value = Vec3i(detail::StoredInt(f[0]), detail::StoredInt(f[1]), detail::StoredInt(f[2]));
    } else if constexpr (detail::IsRef<T>::value) {
        using U = std::remove_pointer_t<decltype(value.get())>;
        Ref<Object> r = value.get() ? Ref<Object>(static_cast<Object*>(value.get())) : Ref<Object>();
        ObjectRef(name, r);
        if (loading()) {
            value = Ref<U>(dynamic_cast<U*>(r.get()));
        }
    } else if constexpr (detail::IsShared<T>::value) {
        using U = typename T::element_type;
        if constexpr (std::is_base_of_v<PolyRecord, U> || detail::HasVisit<U>) {
            // A record held by pointer (tagged when it derives from PolyRecord); null is stored.
            constexpr bool tagged = std::is_base_of_v<PolyRecord, U>;
            if (!loading() && !value) {
                Null(name);
                return;
            }
            std::string tag;
            if constexpr (tagged) {
                if (value) {
                    tag = value->recordType();
                }
            }
            Presence p = BeginRecord(name, tagged ? &tag : nullptr);
            if (p == Presence::Missing) {
                return;
            }
            if (p == Presence::Null) {
                value.reset();
                return;
            }
            if (loading()) {
                if constexpr (tagged) {
                    value = std::dynamic_pointer_cast<U>(MakeRecord(tag));
                } else {
                    value = std::make_shared<U>();
                }
            }
            if (value) {
                if constexpr (std::is_base_of_v<SerialCallbacks, U>) {
                    if (!loading()) {
                        CallBeforeSave(*value);
                    }
                }
                value->Visit(*this);
            }
            EndRecord();
            if constexpr (std::is_base_of_v<SerialCallbacks, U>) {
                if (value && loading()) {
                    CallAfterLoad(*value);
                }
            }
        } else {
            static_assert(std::is_base_of_v<Object, U>, "shared_ptr fields hold assets or records");
            std::shared_ptr<Object> a = value;
            AssetRef(name, a, typeid(U));
            if (loading()) {
                value = std::dynamic_pointer_cast<U>(a);
            }
        }
    } else if constexpr (detail::IsVector<T>::value) {
        size_t count = value.size();
        bool none = false;
        if (!BeginList(name, count, none)) {
            return;
        }
        if (loading()) {
            value.clear();
            value.resize(count);
        }
        for (auto& e : value) {
            Element(e);
        }
        EndList();
    } else if constexpr (detail::IsOptionalVector<T>::value) {
        size_t count = value ? value->size() : 0;
        bool none = !value.has_value();
        if (!BeginList(name, count, none)) {
            return;
        }
        if (loading()) {
            if (none) {
                value.reset();
            } else {
                value.emplace();
                value->resize(count);
            }
        }
        if (value) {
            for (auto& e : *value) {
                Element(e);
            }
        }
        EndList();
    } else if constexpr (detail::HasVisit<T>) {
        VisitRecord(name, value);
    } else {
        static_assert(sizeof(T) == 0, "this type has no stored form");
    }
}

// Registers a tagged record type: RecordTypes::Register<UnitProperty>("UnitProperty").
struct RecordTypes {
    template <class T> static void Register(const std::string& tag) {
        FieldVisitor::RegisterRecordType(tag,
                                         [] { return std::shared_ptr<PolyRecord>(std::make_shared<T>()); });
    }
};

} // namespace engine
