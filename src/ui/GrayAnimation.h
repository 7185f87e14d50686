#pragma once
// Drives "_GrayscaleAmount" of its image's own material from `grayAmount`, every frame.
#include <string>

#include "ui/ImageMaterialDriver.h"

class GrayAnimation : public ImageMaterialDriver {
public:
    std::string typeName() const override { return "GrayAnimation"; }
    void Visit(engine::FieldVisitor& v);
    bool SetAnimatedFloat(const std::string& property, float value) override;
    float grayAmount = 0.0f;
    void Start() override { TakeMaterialCopy(); }
    void Update() override;
};
