/*
 * Keeps the chosen material index within the list and announces choices, and switches the world's
 * shadow setting.
 */
#include "prefs/Quality.h"

#include "platform/World.h"

namespace Orvane::Toppleyard {

void Quality::SetMaterial(int newIdx) {
    if (newIdx < 0 || newIdx >= static_cast<int>(materials.size())) return;
    currentMaterialIdx = newIdx;
    HandleMaterialChanged();
}

const ty::Material& Quality::GetCurrentMaterial() const {
    // Static, so the returned reference stays valid after the call. The index is checked only in
    // SetMaterial, so the list must not shrink below it later.
    static const ty::Material fallback{};
    if (materials.empty()) return fallback;
    return materials[static_cast<std::size_t>(currentMaterialIdx)];
}

void Quality::HandleMaterialChanged() {
    onMaterialChanged.Raise();
}

void Quality::ToggleShadows() {
    auto& shadows = world().shadows;
    shadows = shadows == ty::ShadowQuality::HardOnly ? ty::ShadowQuality::None
                                                     : ty::ShadowQuality::HardOnly;
}

}  // namespace Orvane::Toppleyard
