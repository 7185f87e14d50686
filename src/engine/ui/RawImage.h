#pragma once
// A UI element that draws a texture (any texture, render textures included) over its rectangle,
// through the uvRect part of it.
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class FieldVisitor;

class RawImage : public Graphic {
public:
    std::string typeName() const override { return "RawImage"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> t);
    const Rect& uvRect() const { return uvRect_; }
    void setUvRect(const Rect& r);

    std::shared_ptr<Texture> mainTexture() const override { return texture_; }
    // The rectangle at the texture's pixel size times the uv rectangle's size.
    void SetNativeSize() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace engine
