#pragma once
// A line through a list of points, drawn as a strip that faces the camera, through the same draw
// path as meshes (its own mesh, rebuilt for each camera only when what it shows changed).
//
// Width and colour run from the start values to the end values along the line's length. Points
// are in world space, or in the object's space when useWorldSpace is off. A loop joins the last
// point back to the first. Fewer than two points draw nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    LineRenderer();
    ~LineRenderer() override;
    std::string typeName() const override { return "LineRenderer"; }

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points are at the origin; negative counts are refused with an error.
    void setPositionCount(int count);
    // Index outside [0, positionCount) throws std::out_of_range naming the index and the count.
    void SetPosition(int index, const Vec3& position);
    Vec3 GetPosition(int index) const;
    // Replaces every point (the count becomes the list's length).
    void SetPositions(std::vector<Vec3> positions);
    const std::vector<Vec3>& positions() const { return positions_; }

    float startWidth() const { return startWidth_; }
    void setStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void setEndWidth(float w) { endWidth_ = w; }
    void SetWidth(float start, float end) {
        startWidth_ = start;
        endWidth_ = end;
    }
    Color startColor() const { return startColor_; }
    void setStartColor(Color c) { startColor_ = c; }
    Color endColor() const { return endColor_; }
    void setEndColor(Color c) { endColor_ = c; }
    void SetColors(Color start, Color end) {
        startColor_ = start;
        endColor_ = end;
    }
    bool useWorldSpace() const { return useWorldSpace_; }
    void setUseWorldSpace(bool v) { useWorldSpace_ = v; }
    bool loop() const { return loop_; }
    void setLoop(bool v) { loop_ = v; }

    // The points' world box, grown by half the widest width.
    Bounds bounds() const override;
    RendererMesh MeshForCamera(const Camera& camera) override;

    void Visit(FieldVisitor& v);

private:
    std::vector<Vec3> WorldPoints() const;
    [[noreturn]] void IndexError(const char* what, int index) const;

    std::vector<Vec3> positions_{Vec3(0, 0, 0), Vec3(0, 0, 1)};
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    Color startColor_ = Color::white();
    Color endColor_ = Color::white();
    bool useWorldSpace_ = true;
    bool loop_ = false;
    std::shared_ptr<Mesh> strip_;
};

} // namespace engine
