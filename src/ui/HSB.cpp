/*
 * Builds a fresh material from the shader in Awake instead of copying the image's present one,
 * then pushes the colour into it. Clips change one channel at a time, and the change shows at the
 * next Update.
 */
#include "ui/HSB.h"

#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/ui/Image.h"
#include "engine/serial/FieldVisitor.h"

void HSB::Visit(engine::FieldVisitor& v) { v.Field("color", color); }
bool HSB::SetAnimatedFloat(const std::string& property, float value) {
    float* channel = property == "color.r"   ? &color.r
                     : property == "color.g" ? &color.g
                     : property == "color.b" ? &color.b
                     : property == "color.a" ? &color.a
                                             : nullptr;
    if (channel == nullptr) {
        return false;
    }
    *channel = value;
    return true;
}

void HSB::Awake() {
    m = std::make_shared<engine::Material>(engine::Shader::Find("UI/HSB"));
    image().setMaterial(m);
}

void HSB::OnEnable() {
    // Reads the material back from the image, so one assigned since Awake is driven from here on.
    m = image().material();
    if (m) {
        m->SetColor("_Color", color);
    }
}

void HSB::Update() {
    if (m) {
        m->SetColor("_Color", color);
    }
}
