/*
 * Holds the distance as a saved field and as an animated one; false answers a property name it
 * does not have.
 */
#include "ui/Blur.h"

#include <string>

#include "engine/assets/Material.h"
#include "engine/serial/FieldVisitor.h"

void Blur::Visit(engine::FieldVisitor& v) { v.Field("distance", distance); }
bool Blur::SetAnimatedFloat(const std::string& property, float value) {
    if (property != "distance") {
        return false;
    }
    distance = value;
    return true;
}
