/*
 * Writes a mesh as JSON and builds it again from that JSON. Save flattens each vertex stream into
 * one list of numbers, and Load regroups them and feeds them to the mesh in a fixed order: index
 * format, vertices, the other streams, sub-meshes, then bounds. Malformed data and a setter that
 * returns false both end in std::runtime_error, so a caller gets a complete mesh or none. Codec
 * wraps the pair for AssetResolver.
 */
#include "engine/serial/InlineMesh.h"

#include <stdexcept>

#include "engine/serial/FieldVisitor.h"
#include "engine/serial/JsonInteger.h"
#include "engine/serial/JsonReader.h"
#include "engine/serial/JsonWriter.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Reads each item as N floats in a row, so T must start with N floats without gaps, in the order
// the stored form expects. Unflat writes through the same layout.
template <int N, class T> Json Flat(const std::vector<T>& items) {
    Json a = Json::array();
    a.get_ref<Json::array_t&>().reserve(items.size() * N);
    for (const T& item : items) {
        const float* f = reinterpret_cast<const float*>(&item);
        for (int i = 0; i < N; ++i) {
            a.push_back(JsonWriter::Number(detail::WidenFloat(f[i])));
        }
    }
    return a;
}

// A missing key gives an empty list, while a present one must divide evenly: with N = 3, six
// numbers make two items and seven throw.
template <int N, class T> std::vector<T> Unflat(const Json& data, const char* key) {
    std::vector<T> out;
    auto it = data.find(key);
    if (it == data.end()) {
        return out;
    }
    if (!it->is_array() || it->size() % N != 0) {
        throw std::runtime_error(std::string("'") + key + "' must be a list of " + std::to_string(N) +
                                 "-number groups");
    }
    out.resize(it->size() / N);
    for (size_t i = 0; i < out.size(); ++i) {
        float* f = reinterpret_cast<float*>(&out[i]);
        for (int k = 0; k < N; ++k) {
            double d = 0;
            // ReadNumber also takes the texts "NaN", "Infinity" and "-Infinity", so non-finite
            // values get through here as floats.
            if (!JsonReader::ReadNumber((*it)[i * N + k], d)) {
                throw std::runtime_error(std::string("'") + key + "' holds a value that is not a number");
            }
            f[k] = static_cast<float>(d);
        }
    }
    return out;
}

int IntOf(const Json& j, const char* what) {
    if (!j.is_number_integer()) {
        throw std::runtime_error(std::string("'") + what + "' must be an integer");
    }
    // Refuses whole numbers that do not fit an int, such as 3000000000, before the cast below
    // could change them. Floats, even 2.0, have already thrown above.
    const std::optional<int64_t> v = JsonInteger(j, INT32_MIN, INT32_MAX);
    if (!v) {
        throw std::runtime_error(std::string("'") + what + "' is out of range");
    }
    return static_cast<int>(*v);
}

// Turns a setter's false into an exception, so a refused stream stops the load instead of leaving
// a mesh without it.
void Check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("the mesh refused its ") + what);
    }
}

} // namespace

Json InlineMesh::Save(const Mesh& mesh) {
    Json j = Json::object();
    j["name"] = mesh.name();
    j["indexFormat"] = static_cast<int>(mesh.indexFormat());
    j["vertices"] = Flat<3>(mesh.vertices());
    if (!mesh.normals().empty()) {
        j["normals"] = Flat<3>(mesh.normals());
    }
    if (!mesh.tangents().empty()) {
        j["tangents"] = Flat<4>(mesh.tangents());
    }
    if (mesh.hasColors()) {
        // The stream keeps the precision it was set with; an 8-bit stream reads back exactly.
        std::vector<Color32> c32 = mesh.colors32();
        std::vector<Color> c = mesh.colors();
        // Each 8-bit colour is widened back to floats and compared exactly with the float stream;
        // one differing channel sends the whole stream to "colors". A channel of 0.5 does so, as
        // it lies between 127/255 and 128/255.
        bool eightBit = true;
        for (size_t i = 0; i < c.size() && eightBit; ++i) {
            const Color k = c32[i];
            eightBit = k.r == c[i].r && k.g == c[i].g && k.b == c[i].b && k.a == c[i].a;
        }
        if (eightBit) {
            Json a = Json::array();
            for (const Color32& k : c32) {
                a.push_back(k.r);
                a.push_back(k.g);
                a.push_back(k.b);
                a.push_back(k.a);
            }
            j["colors32"] = std::move(a);
        } else {
            j["colors"] = Flat<4>(c);
        }
    }
    for (int ch = 0; ch < Mesh::kUVChannels; ++ch) {
        if (!mesh.uv(ch).empty()) {
            j["uv" + std::to_string(ch)] = Flat<2>(mesh.uv(ch));
        }
    }
    Json subs = Json::array();
    for (int i = 0; i < mesh.subMeshCount(); ++i) {
        const SubMesh& sm = mesh.GetSubMesh(i);
        Json s = Json::object();
        s["topology"] = static_cast<int>(sm.topology);
        s["baseVertex"] = sm.baseVertex;
        s["indices"] = sm.indices;
        subs.push_back(std::move(s));
    }
    j["subMeshes"] = std::move(subs);
    const Bounds& b = mesh.bounds();
    // A list of one lets Flat<6> write the box as six numbers; Load accepts exactly one such
    // group.
    j["bounds"] = Flat<6>(std::vector<Bounds>{b});
    return j;
}

std::shared_ptr<Mesh> InlineMesh::Load(const Json& data) {
    if (!data.is_object()) {
        throw std::runtime_error("mesh data must be an object");
    }
    auto name = data.find("name");
    auto mesh =
        std::make_shared<Mesh>(name != data.end() && name->is_string() ? name->get<std::string>() : "");
    if (auto f = data.find("indexFormat"); f != data.end()) {
        const int v = IntOf(*f, "indexFormat");
        if (v != 0 && v != 1) {
            throw std::runtime_error("'indexFormat' must be 0 or 1");
        }
        Check(mesh->SetIndexFormat(static_cast<IndexFormat>(v)), "index format");
    }
    // Set even when the key is missing, as an empty list, and ahead of the streams that hold one
    // entry per vertex.
    Check(mesh->SetVertices(Unflat<3, Vec3>(data, "vertices")), "vertices");
    if (data.contains("normals")) {
        Check(mesh->SetNormals(Unflat<3, Vec3>(data, "normals")), "normals");
    }
    if (data.contains("tangents")) {
        Check(mesh->SetTangents(Unflat<4, Vec4>(data, "tangents")), "tangents");
    }
    // When both colour keys are present, "colors32" wins and "colors" is not read.
    if (auto c = data.find("colors32"); c != data.end()) {
        if (!c->is_array() || c->size() % 4 != 0) {
            throw std::runtime_error("'colors32' must be a list of 4-number groups");
        }
        std::vector<Color32> cs(c->size() / 4);
        for (size_t i = 0; i < cs.size(); ++i) {
            uint8_t k[4];
            for (int n = 0; n < 4; ++n) {
                const int v = IntOf((*c)[i * 4 + n], "colors32");
                // Clamps instead of throwing: 300 becomes 255 and -5 becomes 0.
                k[n] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
            cs[i] = Color32(k[0], k[1], k[2], k[3]);
        }
        Check(mesh->SetColors32(std::move(cs)), "colours");
    } else if (data.contains("colors")) {
        Check(mesh->SetColors(Unflat<4, Color>(data, "colors")), "colours");
    }
    for (int ch = 0; ch < Mesh::kUVChannels; ++ch) {
        const std::string key = "uv" + std::to_string(ch);
        if (data.contains(key)) {
            Check(mesh->SetUVs(ch, Unflat<2, Vec2>(data, key.c_str())), "uvs");
        }
    }
    if (auto subs = data.find("subMeshes"); subs != data.end()) {
        if (!subs->is_array()) {
            throw std::runtime_error("'subMeshes' must be a list");
        }
        // The count comes first so that sub-mesh i exists when SetIndices addresses it below.
        // Without a "subMeshes" key the new mesh keeps the count it was built with.
        mesh->SetSubMeshCount(static_cast<int>(subs->size()));
        for (size_t i = 0; i < subs->size(); ++i) {
            const Json& s = (*subs)[i];
            if (!s.is_object()) {
                throw std::runtime_error("a sub-mesh must be an object");
            }
            int topology = 0, baseVertex = 0;
            if (auto t = s.find("topology"); t != s.end()) {
                topology = IntOf(*t, "topology");
            }
            // Accepts 0 and 2 to 5; 1 is refused like any other number, before the cast to
            // MeshTopology.
            if (topology != 0 && (topology < 2 || topology > 5)) {
                throw std::runtime_error("unknown sub-mesh topology " + std::to_string(topology));
            }
            if (auto b = s.find("baseVertex"); b != s.end()) {
                baseVertex = IntOf(*b, "baseVertex");
            }
            std::vector<int> indices;
            if (auto ix = s.find("indices"); ix != s.end()) {
                if (!ix->is_array()) {
                    throw std::runtime_error("'indices' must be a list");
                }
                indices.reserve(ix->size());
                for (const Json& v : *ix) {
                    indices.push_back(IntOf(v, "indices"));
                }
            }
            Check(mesh->SetIndices(std::move(indices), static_cast<MeshTopology>(topology),
                                   static_cast<int>(i), true, baseVertex),
                  "indices");
        }
    }
    // Comes last so that a stored box replaces whatever the calls above left in the mesh. Only a
    // missing key leads to recalculation; a list with no group or several leaves the bounds as
    // they stand.
    if (data.contains("bounds")) {
        auto b = Unflat<6, Bounds>(data, "bounds");
        if (b.size() == 1) {
            mesh->SetBounds(b[0]);
        }
    } else {
        mesh->RecalculateBounds();
    }
    return mesh;
}

// The static_cast in save is unchecked and relies on accepts having passed the asset. Exceptions
// from Load leave through load; JsonReader::AssetRef catches them around LoadInline and reads the
// asset as none.
AssetResolver::InlineCodec InlineMesh::Codec() {
    AssetResolver::InlineCodec c;
    c.accepts = [](const Asset& a) { return dynamic_cast<const Mesh*>(&a) != nullptr; };
    c.save = [](const Asset& a) { return Save(static_cast<const Mesh&>(a)); };
    c.load = [](const Json& j) { return std::static_pointer_cast<Asset>(Load(j)); };
    return c;
}

} // namespace engine
