#pragma once
// A component whose own fields clips may animate (material drivers, effects): curves bound to its
// type name call this with the property name and the value at the current time.
#include <string>

namespace engine {

class AnimatedProperties {
public:
    virtual ~AnimatedProperties() = default;
    // False when the component has no such property.
    virtual bool SetAnimatedFloat(const std::string& property, float value) = 0;
};

} // namespace engine
