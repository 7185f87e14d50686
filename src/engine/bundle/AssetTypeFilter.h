#pragma once
// The asset type a load asks for, as a value: a name for logs and for the stored-reference
// resolver, and a test that a loaded object is of that type. Loads generic over T pass
// AssetTypeFilter::Of<T>().
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/serial/AssetResolver.h"

namespace engine {

class Sprite;

struct AssetTypeFilter {
    std::string name = "Object";
    bool (*accepts)(const Object&) = [](const Object&) { return true; };
    // Sprites may be made from a texture entry of the same name (an image imported as a sprite).
    bool wantsSprite = false;

    template <class T> static AssetTypeFilter Of() {
        static_assert(std::is_base_of_v<Object, T>);
        AssetTypeFilter f;
        f.name = AssetResolver::TypeName(typeid(T));
        f.accepts = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
        f.wantsSprite = std::is_same_v<T, Sprite>;
        return f;
    }
    static AssetTypeFilter Any() { return AssetTypeFilter(); }
};

} // namespace engine
