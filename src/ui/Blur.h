#pragma once
#include <string>

#include "ui/ImageMaterialDriver.h"

// Its distance reaches the material only through editor edits, which a running client never makes.
class Blur : public ImageMaterialDriver {
public:
    std::string typeName() const override { return "Blur"; }
    void Visit(engine::FieldVisitor& v);
    bool SetAnimatedFloat(const std::string& property, float value) override;
    float distance = 0.0f;
    void Awake() override { TakeMaterialCopy(); }
};
