/*
 * Loading and clips write only grayAmount, and the next Update passes it on; Start has to come
 * before that, because material() raises while there is no copy.
 */
#include "ui/GrayAnimation.h"

#include <string>

#include "engine/assets/Material.h"
#include "engine/serial/FieldVisitor.h"

void GrayAnimation::Visit(engine::FieldVisitor& v) { v.Field("grayAmount", grayAmount); }
bool GrayAnimation::SetAnimatedFloat(const std::string& property, float value) {
    if (property != "grayAmount") {
        return false;
    }
    grayAmount = value;
    return true;
}
void GrayAnimation::Update() { material().SetFloat("_GrayscaleAmount", grayAmount); }
