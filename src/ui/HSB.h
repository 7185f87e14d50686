#pragma once
// Drives "_Color" of a "UI/HSB" material on its image from `color`, every frame and when enabled.
#include <string>

#include "ui/ImageMaterialDriver.h"

class HSB : public ImageMaterialDriver {
public:
    std::string typeName() const override { return "HSB"; }
    void Visit(engine::FieldVisitor& v);
    // "color.r", "color.g", "color.b", "color.a".
    bool SetAnimatedFloat(const std::string& property, float value) override;
    engine::Color color{0.0f, 0.0f, 0.0f, 0.0f};
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};
