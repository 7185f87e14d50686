/*
 * Hands the marker's three editor display settings to the visitor by name.
 */
#include "views/CurvedLinePoint.h"

#include "engine/serial/FieldVisitor.h"

void CurvedLinePoint::Visit(engine::FieldVisitor& v) {
    v.Field("showGizmo", showGizmo);
    v.Field("gizmoSize", gizmoSize);
    v.Field("gizmoColor", gizmoColor);
}
