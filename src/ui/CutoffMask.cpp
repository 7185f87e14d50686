/*
 * Loading and clips change only the number; Update hands it to the material, so Start must have
 * made the copy first or material() raises.
 */
#include "ui/CutoffMask.h"

#include <string>

#include "engine/assets/Material.h"
#include "engine/serial/FieldVisitor.h"

void CutoffMask::Visit(engine::FieldVisitor& v) { v.Field("cutoff", cutoff); }
bool CutoffMask::SetAnimatedFloat(const std::string& property, float value) {
    if (property != "cutoff") {
        return false;
    }
    cutoff = value;
    return true;
}
void CutoffMask::Update() { material().SetFloat("_Cutoff", cutoff); }
