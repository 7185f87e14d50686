#pragma once
// Base of everything drawn: materials, lightmap placement and sorting, as data.
//
// Materials: the shared materials are the assets the renderer draws with, possibly shared with
// other renderers. material() (and materials()) give the renderer its own copy on first use:
// the copy, named after the original with " (Instance)", replaces the shared one in that slot and
// is returned from then on; the original asset is never changed. Assigning a material (either
// setter) takes it as it is, and the next material() copies again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec4.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Texture;

// The geometry a renderer has for one camera, placed in the world by `model`. A renderer that
// brings its own picture (a sprite) names it as `mainTexture`, drawn in place of the material's,
// and may name the material it draws with while it has none of its own. `tint` multiplies the
// drawn colour, so a colour change needs no new mesh.
struct RendererMesh {
    RendererMesh() = default;
    RendererMesh(std::shared_ptr<Mesh> m, const Mat4& placed) : mesh(std::move(m)), model(placed) {}

    std::shared_ptr<Mesh> mesh;
    Mat4 model = Mat4::identity();
    std::shared_ptr<Texture> mainTexture;
    std::shared_ptr<Material> defaultMaterial;
    Color tint = Color::white();
};

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;
    std::string typeName() const override { return "Renderer"; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // Enabled, on an object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Set by the rendering backend when a camera drew it last frame.
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The renderer's own copy of the first material (made on first use); null without a material.
    std::shared_ptr<Material> material();
    void setMaterial(std::shared_ptr<Material> material) { setSharedMaterial(std::move(material)); }
    // Own copies of every slot.
    std::vector<std::shared_ptr<Material>> materials();
    void setMaterials(std::vector<std::shared_ptr<Material>> materials) {
        setSharedMaterials(std::move(materials));
    }

    // -1: not lightmapped. Scale-offset is (scale x, scale y, offset x, offset y) into the lightmap.
    int lightmapIndex() const { return lightmapIndex_; }
    void setLightmapIndex(int index) { lightmapIndex_ = index; }
    Vec4 lightmapScaleOffset() const { return lightmapScaleOffset_; }
    void setLightmapScaleOffset(Vec4 v) { lightmapScaleOffset_ = v; }
    int realtimeLightmapIndex() const { return realtimeLightmapIndex_; }
    void setRealtimeLightmapIndex(int index) { realtimeLightmapIndex_ = index; }
    Vec4 realtimeLightmapScaleOffset() const { return realtimeLightmapScaleOffset_; }
    void setRealtimeLightmapScaleOffset(Vec4 v) { realtimeLightmapScaleOffset_ = v; }

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    int sortingLayerID() const { return sortingLayerID_; }
    void setSortingLayerID(int id) { sortingLayerID_ = id; }
    bool receiveShadows() const { return receiveShadows_; }
    void setReceiveShadows(bool v) { receiveShadows_ = v; }
    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool v) { castShadows_ = v; }

    // World-space box of what is drawn; renderers with geometry override it.
    virtual Bounds bounds() const { return Bounds(); }
    // What the scene walk draws for this renderer as `camera` sees it (no mesh: nothing). A new
    // kind of renderer plugs into drawing through this alone; one that builds its geometry per
    // view (a strip facing the camera) builds it here.
    virtual RendererMesh MeshForCamera(const Camera& camera);

    // Stored fields; derived renderers call this from their own Visit.
    void Visit(FieldVisitor& v);

protected:
    // The mesh's box (taken from its vertices again whenever the mesh changed) through the object's
    // transform; without a mesh, an empty box at the object's position.
    Bounds MeshWorldBounds(const std::shared_ptr<Mesh>& mesh) const;
    // `mesh` placed by the object's transform.
    RendererMesh PlacedMesh(std::shared_ptr<Mesh> mesh) const;

private:
    std::shared_ptr<Material> OwnCopy(size_t slot);

    // Local box of the mesh last measured, kept while the mesh stays the same.
    mutable std::weak_ptr<Mesh> measured_;
    mutable uint64_t measuredVersion_ = 0;
    mutable Bounds localBounds_;

    bool enabled_ = true;
    bool visible_ = false;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_; // slot holds this renderer's own copy
    int lightmapIndex_ = -1;
    Vec4 lightmapScaleOffset_{1.0f, 1.0f, 0.0f, 0.0f};
    int realtimeLightmapIndex_ = -1;
    Vec4 realtimeLightmapScaleOffset_{1.0f, 1.0f, 0.0f, 0.0f};
    int sortingOrder_ = 0;
    int sortingLayerID_ = 0;
    bool receiveShadows_ = true;
    bool castShadows_ = true;
};

} // namespace engine
