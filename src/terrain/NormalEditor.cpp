/*
 * Takes the filter's mesh and its normals on enable; until then ApplyNewNormals has no mesh and
 * does nothing.
 */
#include "terrain/NormalEditor.h"

#include "engine/render/MeshFilter.h"

namespace Ostrel {

void NormalEditor::OnEnable() {
    if (auto* f = GetComponent<engine::MeshFilter>()) {
        m_mesh = f->mesh();
        m_normals = m_mesh ? m_mesh->normals() : std::vector<engine::Vec3>();
    }
}

void NormalEditor::ApplyNewNormals() {
    if (!m_mesh) {
        return;
    }
    // A separate list, so `m_normals` keeps its recorded lengths.
    std::vector<engine::Vec3> n(m_normals.size());
    for (size_t i = 0; i < n.size(); ++i) {
        n[i] = m_normals[i].Normalized();
    }
    m_mesh->SetNormals(std::move(n));
}

} // namespace Ostrel
