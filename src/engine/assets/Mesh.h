#pragma once
// Geometry as data: per-vertex streams, index lists per sub-mesh and bounds. Nothing is drawn here;
// renderers read these streams.
//
// Vertex streams other than positions are either empty or exactly vertexCount() long: setting a
// stream of another length logs an error and leaves the mesh unchanged. Changing the vertex count
// resizes every non-empty stream (new entries are zero). Index lists must reference existing
// vertices (after adding the sub-mesh's base vertex) and fit the index format; a list that does
// not is refused with an error.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace engine {

enum class IndexFormat : int { UInt16 = 0, UInt32 = 1 };
enum class MeshTopology : int { Triangles = 0, Quads = 2, Lines = 3, LineStrip = 4, Points = 5 };

struct SubMesh {
    std::vector<int> indices;
    MeshTopology topology = MeshTopology::Triangles;
    int baseVertex = 0;
    Bounds bounds; // filled by RecalculateBounds
};

class Mesh : public Asset {
public:
    static constexpr int kUVChannels = 4;
    // Most vertices a mesh with 16-bit indices may hold.
    static constexpr int kMaxVertices16 = 65535;

    Mesh();
    explicit Mesh(std::string name);
    // A new mesh (new instance id) with the same name and content.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() override;
    std::string typeName() const override { return "Mesh"; }
    std::shared_ptr<Mesh> Clone() const { return std::make_shared<Mesh>(*this); }

    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // --- Vertex streams. Setters return false when they refused the data. ---
    const std::vector<Vec3>& vertices() const { return vertices_; }
    bool SetVertices(std::vector<Vec3> vertices);
    const std::vector<Vec3>& normals() const { return normals_; }
    bool SetNormals(std::vector<Vec3> normals);
    const std::vector<Vec4>& tangents() const { return tangents_; }
    bool SetTangents(std::vector<Vec4> tangents);
    // One colour stream, readable in either precision; it keeps the precision it was set with.
    std::vector<Color> colors() const;
    std::vector<Color32> colors32() const;
    bool SetColors(std::vector<Color> colors);
    bool SetColors32(std::vector<Color32> colors);
    bool hasColors() const { return !colors_.empty() || !colors32_.empty(); }
    // channel 0..3; an out-of-range channel reads empty and refuses writes.
    const std::vector<Vec2>& uv(int channel) const;
    bool SetUVs(int channel, std::vector<Vec2> uvs);

    // --- Indices. ---
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Growing adds empty triangle sub-meshes; shrinking drops the last ones.
    void SetSubMeshCount(int count);
    const SubMesh& GetSubMesh(int index) const;
    // Every triangle sub-mesh's indices, base vertex added, in sub-mesh order.
    std::vector<int> triangles() const;
    // Replaces all sub-meshes by one triangle sub-mesh (what assigning the triangle list does).
    bool SetTriangles(std::vector<int> triangles);
    bool SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds = true,
                      int baseVertex = 0);
    // The sub-mesh's indices without its base vertex; an unknown sub-mesh reads empty.
    std::vector<int> GetIndices(int subMesh) const;
    // The sub-mesh's triangle indices with its base vertex added (empty for other topologies).
    std::vector<int> GetTriangles(int subMesh) const;
    bool SetIndices(std::vector<int> indices, MeshTopology topology, int subMesh, bool calculateBounds = true,
                    int baseVertex = 0);
    MeshTopology GetTopology(int subMesh) const;

    IndexFormat indexFormat() const { return indexFormat_; }
    // Refused (false) when switching to 16 bits while the mesh has too many vertices.
    bool SetIndexFormat(IndexFormat format);

    // --- Bounds and derived data. ---
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    // From the vertex positions (zero box when there are none), and each sub-mesh's own box.
    void RecalculateBounds();
    // Area-weighted face normals summed per vertex over the triangle sub-meshes, normalised.
    void RecalculateNormals();

    // Empties streams and sub-meshes (one empty sub-mesh stays, as after construction); the index
    // format and the name are kept.
    void Clear();

    // Counts every change of content; renderers and tests compare it to see a rebuild.
    uint64_t version() const { return version_; }
    // Hints kept as data.
    bool isReadable() const { return readable_; }
    void UploadMeshData(bool markNoLongerReadable);
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    int uploadCount() const { return uploadCount_; }

private:
    template <class T> bool CheckStream(const std::vector<T>& stream, const char* what) const;
    bool CheckIndices(const std::vector<int>& indices, int baseVertex, const char* what) const;
    void ResizeStreams(size_t count);
    Bounds BoundsOf(const SubMesh& sm) const;
    void Touch() { ++version_; }

    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec4> tangents_;
    std::vector<Color> colors_;
    std::vector<Color32> colors32_;
    std::vector<Vec2> uvs_[kUVChannels];
    std::vector<SubMesh> subMeshes_;
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    Bounds bounds_;
    uint64_t version_ = 0;
    bool readable_ = true;
    bool dynamic_ = false;
    int uploadCount_ = 0;
};

} // namespace engine
