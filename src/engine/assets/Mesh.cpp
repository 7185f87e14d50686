/*
 * Keeps vertex streams and per-submesh index lists consistent while callers replace them piece by
 * piece. Setters that can refuse data check it first, log an error and return false with the mesh
 * unchanged; accepted data is moved in and followed by Touch. Normals, tangents, colours and UVs
 * are each either empty or exactly as long as vertices_, so vertices have to be set before the
 * other streams and before indices. Indices are checked against the vertices present at that
 * moment, so the code that later walks them tests the range again.
 */
#include "engine/assets/Mesh.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace engine {
namespace {
const std::vector<Vec2> kNoUVs;
const SubMesh kNoSubMesh;
} // namespace

Mesh::Mesh() : Mesh(std::string()) {}
Mesh::Mesh(std::string name) : Asset(std::move(name)) {
    // A new mesh has one empty submesh, so indices can be set on submesh 0 without setting a count
    // first.
    subMeshes_.resize(1);
}

// uploadCount_ is not carried over, while readable_ is: a copy of a mesh marked unreadable is
// unreadable as well.
Mesh::Mesh(const Mesh& other)
    : Asset(other), vertices_(other.vertices_), normals_(other.normals_), tangents_(other.tangents_),
      colors_(other.colors_), colors32_(other.colors32_), subMeshes_(other.subMeshes_),
      indexFormat_(other.indexFormat_), bounds_(other.bounds_), readable_(other.readable_),
      dynamic_(other.dynamic_) {
    for (int i = 0; i < kUVChannels; ++i) {
        uvs_[i] = other.uvs_[i];
    }
}

Mesh::~Mesh() {
    // There may be no current device, in which case there is nothing to tell. The streams still
    // exist here, as members are destroyed after this body.
    if (RenderDevice* d = RenderDevice::Current()) {
        d->ForgetMesh(*this);
    }
}

template <class T> bool Mesh::CheckStream(const std::vector<T>& stream, const char* what) const {
    // An empty stream passes because that is how a caller removes it. With 4 vertices, 0 or 4
    // elements are accepted and 3 or 5 refused.
    if (!stream.empty() && stream.size() != vertices_.size()) {
        Log::Error(
            std::string("Mesh.") + what +
            " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        return false;
    }
    return true;
}

void Mesh::ResizeStreams(size_t count) {
    auto fit = [count](auto& v) {
        // Absent streams stay absent. Present ones are cut or padded with default elements: going
        // from 4 to 6 vertices keeps the 4 old normals and adds 2.
        if (!v.empty()) {
            v.resize(count);
        }
    };
    fit(normals_);
    fit(tangents_);
    fit(colors_);
    fit(colors32_);
    for (auto& uv : uvs_) {
        fit(uv);
    }
}

bool Mesh::SetVertices(std::vector<Vec3> vertices) {
    if (indexFormat_ == IndexFormat::UInt16 && vertices.size() > static_cast<size_t>(kMaxVertices16)) {
        Log::Error("Mesh.vertices is too large. A mesh may not have more than 65535 vertices with 16-bit "
                   "indices; use the 32-bit index format.");
        return false;
    }
    // Compares with the old count, so it must come before the move below. An equal count leaves
    // the other streams untouched, which suits moving vertices in place.
    if (vertices.size() != vertices_.size()) {
        ResizeStreams(vertices.size());
    }
    vertices_ = std::move(vertices);
    Touch();
    return true;
}

bool Mesh::SetNormals(std::vector<Vec3> normals) {
    if (!CheckStream(normals, "normals")) {
        return false;
    }
    normals_ = std::move(normals);
    Touch();
    return true;
}

bool Mesh::SetTangents(std::vector<Vec4> tangents) {
    if (!CheckStream(tangents, "tangents")) {
        return false;
    }
    tangents_ = std::move(tangents);
    Touch();
    return true;
}

std::vector<Color> Mesh::colors() const {
    // At most one of the two colour streams holds data, since setting either clears the other. The
    // getters return the stored form or convert from the other one, and give an empty list when
    // neither is set.
    if (!colors_.empty()) {
        return colors_;
    }
    return {colors32_.begin(), colors32_.end()};
}

std::vector<Color32> Mesh::colors32() const {
    if (!colors32_.empty()) {
        return colors32_;
    }
    std::vector<Color32> out;
    out.reserve(colors_.size());
    for (const Color& c : colors_) {
        out.emplace_back(c);
    }
    return out;
}

bool Mesh::SetColors(std::vector<Color> colors) {
    if (!CheckStream(colors, "colors")) {
        return false;
    }
    colors_ = std::move(colors);
    colors32_.clear();
    Touch();
    return true;
}

bool Mesh::SetColors32(std::vector<Color32> colors) {
    if (!CheckStream(colors, "colors32")) {
        return false;
    }
    colors32_ = std::move(colors);
    colors_.clear();
    Touch();
    return true;
}

const std::vector<Vec2>& Mesh::uv(int channel) const {
    if (channel < 0 || channel >= kUVChannels) {
        return kNoUVs;
    }
    return uvs_[channel];
}

bool Mesh::SetUVs(int channel, std::vector<Vec2> uvs) {
    if (channel < 0 || channel >= kUVChannels) {
        Log::Error("Mesh.SetUVs: channel " + std::to_string(channel) + " is out of range 0..3.");
        return false;
    }
    // The name in the message counts from one, with channel 0 as "uv" and channel 1 as "uv2". The
    // temporary string lives until the call returns, so the pointer stays valid inside it.
    if (!CheckStream(uvs, channel == 0 ? "uv" : ("uv" + std::to_string(channel + 1)).c_str())) {
        return false;
    }
    uvs_[channel] = std::move(uvs);
    Touch();
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 0) {
        count = 0;
    }
    // Shrinking discards the index lists of the removed submeshes; growing adds empty ones. At 0,
    // SetIndices refuses every submesh index.
    subMeshes_.resize(static_cast<size_t>(count));
    Touch();
}

const SubMesh& Mesh::GetSubMesh(int index) const {
    if (index < 0 || index >= subMeshCount()) {
        return kNoSubMesh;
    }
    return subMeshes_[static_cast<size_t>(index)];
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> out;
    for (const SubMesh& sm : subMeshes_) {
        if (sm.topology != MeshTopology::Triangles) {
            continue;
        }
        for (int i : sm.indices) {
            // Adding the base gives indices into the whole vertex array: 0, 1, 2 with base 4 come
            // out as 4, 5, 6.
            out.push_back(i + sm.baseVertex);
        }
    }
    return out;
}

bool Mesh::CheckIndices(const std::vector<int>& indices, int baseVertex, const char* what) const {
    const long long limit = indexFormat_ == IndexFormat::UInt16 ? 65535LL : 0xFFFFFFFFLL;
    for (int i : indices) {
        // Summed in 64 bits so a large index plus base cannot overflow. With 16 vertices and base
        // 10, index 5 reaches vertex 15 and passes, while 6 reaches 16 and fails. The format limit
        // applies to the stored index, not to the sum.
        const long long v = static_cast<long long>(i) + baseVertex;
        if (i < 0 || v < 0 || v >= static_cast<long long>(vertices_.size()) || i > limit) {
            Log::Error(std::string("Failed setting ") + what +
                       ". Some indices are referencing out of bounds vertices. IndexCount: " +
                       std::to_string(indices.size()) + ", VertexCount: " + std::to_string(vertices_.size()));
            return false;
        }
    }
    return true;
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error(
            "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    if (!CheckIndices(triangles, 0, "triangles")) {
        return false;
    }
    // This overload drops all existing submeshes and leaves a single one with base 0, so the
    // checks must come first. bounds_ of the whole mesh is not updated here.
    subMeshes_.assign(1, SubMesh{});
    subMeshes_[0].indices = std::move(triangles);
    subMeshes_[0].bounds = BoundsOf(subMeshes_[0]);
    Touch();
    return true;
}

bool Mesh::SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds, int baseVertex) {
    if (triangles.size() % 3 != 0) {
        Log::Error(
            "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    return SetIndices(std::move(triangles), MeshTopology::Triangles, subMesh, calculateBounds, baseVertex);
}

std::vector<int> Mesh::GetIndices(int subMesh) const {
    // Returns indices as stored, without the base vertex, unlike GetTriangles. Setting a
    // GetTriangles result again with the same non-zero base would add that base twice.
    return GetSubMesh(subMesh).indices;
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    const SubMesh& sm = GetSubMesh(subMesh);
    if (sm.topology != MeshTopology::Triangles) {
        return {};
    }
    std::vector<int> out = sm.indices;
    for (int& i : out) {
        i += sm.baseVertex;
    }
    return out;
}

bool Mesh::SetIndices(std::vector<int> indices, MeshTopology topology, int subMesh, bool calculateBounds,
                      int baseVertex) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        Log::Error("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    if (!CheckIndices(indices, baseVertex, "triangles")) {
        return false;
    }
    SubMesh& sm = subMeshes_[static_cast<size_t>(subMesh)];
    sm.indices = std::move(indices);
    sm.topology = topology;
    sm.baseVertex = baseVertex;
    // Without this the submesh keeps its earlier bounds, even though its indices have changed.
    if (calculateBounds) {
        sm.bounds = BoundsOf(sm);
    }
    Touch();
    return true;
}

MeshTopology Mesh::GetTopology(int subMesh) const {
    return GetSubMesh(subMesh).topology;
}

bool Mesh::SetIndexFormat(IndexFormat format) {
    if (format == IndexFormat::UInt16 && vertices_.size() > static_cast<size_t>(kMaxVertices16)) {
        Log::Error("Mesh.indexFormat: 16-bit indices cannot address " + std::to_string(vertices_.size()) +
                   " vertices.");
        return false;
    }
    indexFormat_ = format;
    Touch();
    return true;
}

Bounds Mesh::BoundsOf(const SubMesh& sm) const {
    Bounds b;
    bool first = true;
    for (int i : sm.indices) {
        const size_t v = static_cast<size_t>(i + sm.baseVertex);
        // Catches indices left behind when the vertex list shrank. A negative sum becomes a huge
        // size_t and is skipped by the same test.
        if (v >= vertices_.size()) {
            continue;
        }
        if (first) {
            // The first vertex seeds the box, so the default box does not widen the result. With
            // no usable index the default is returned.
            b = Bounds(vertices_[v], Vec3{});
            first = false;
        } else {
            b.Encapsulate(vertices_[v]);
        }
    }
    return b;
}

void Mesh::RecalculateBounds() {
    bounds_ = Bounds::OfPoints(vertices_);
    for (SubMesh& sm : subMeshes_) {
        sm.bounds = BoundsOf(sm);
    }
    Touch();
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(vertices_.size());
    for (const SubMesh& sm : subMeshes_) {
        if (sm.topology != MeshTopology::Triangles) {
            continue;
        }
        // Written as t + 2 < size so an empty list ends at once instead of wrapping below zero;
        // one or two leftover indices are ignored.
        for (size_t t = 0; t + 2 < sm.indices.size(); t += 3) {
            const size_t a = static_cast<size_t>(sm.indices[t] + sm.baseVertex);
            const size_t b = static_cast<size_t>(sm.indices[t + 1] + sm.baseVertex);
            const size_t c = static_cast<size_t>(sm.indices[t + 2] + sm.baseVertex);
            if (a >= n.size() || b >= n.size() || c >= n.size()) {
                continue;
            }
            // The cross product's length is twice the area, so big faces weigh more.
            const Vec3 face = Vec3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // Faces sharing a vertex index add up there and give a smooth normal. Vertices
            // duplicated at the same position are summed apart, which keeps an edge hard.
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    }
    for (Vec3& v : n) {
        v.Normalize();
    }
    normals_ = std::move(n);
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    colors32_.clear();
    for (auto& uv : uvs_) {
        uv.clear();
    }
    // Back to the single empty submesh of a new mesh. Index format, readable_ and dynamic_ keep
    // their values.
    subMeshes_.assign(1, SubMesh{});
    bounds_ = Bounds();
    Touch();
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
    ++uploadCount_;
    if (markNoLongerReadable) {
        // One way: passing false later does not make the mesh readable again. The streams
        // themselves are not freed here.
        readable_ = false;
    }
}

} // namespace engine
