#pragma once
// Asset types of the host (tile catalogues and the like) that bundles carry as stored fields:
//
//   {"type": "Ostrel.TileConfig", "fields": {...}}
//
// Each type registers once with the name its payloads give:
//   engine::StoredAssetTypes::Register<Ostrel::TileConfig>("Ostrel.TileConfig");  // T::Visit(FieldVisitor&)
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/assets/Asset.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

class StoredAssetTypes {
public:
    struct Type {
        std::function<std::shared_ptr<Asset>()> make;
        std::function<void(Asset&, FieldVisitor&)> visit;
    };

    template <class T> static void Register(const std::string& name) {
        static_assert(std::is_base_of_v<Asset, T>, "stored asset types derive from Asset");
        Type t;
        t.make = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
        t.visit = [](Asset& a, FieldVisitor& v) {
            if constexpr (detail::HasVisit<T>) {
                static_cast<T&>(a).Visit(v);
            } else {
                (void)a;
                (void)v;
            }
        };
        Register(name, std::move(t));
    }
    static void Register(const std::string& name, Type type);
    static const Type* Find(const std::string& name);
};

} // namespace engine
