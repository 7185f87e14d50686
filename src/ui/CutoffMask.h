#pragma once
// Drives "_Cutoff" of its image's own material from `cutoff`, every frame.
#include <string>

#include "ui/ImageMaterialDriver.h"

class CutoffMask : public ImageMaterialDriver {
public:
    std::string typeName() const override { return "CutoffMask"; }
    void Visit(engine::FieldVisitor& v);
    bool SetAnimatedFloat(const std::string& property, float value) override;
    float cutoff = 1.0f;
    void Start() override { TakeMaterialCopy(); }
    void Update() override;
};
