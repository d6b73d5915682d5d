/*
 * Show and Hide pass true or false to the shared renderer switch, which ignores a null object.
 */
#include "effects/ShowHideRenderers.h"

#include "effects/Orv_GameObjUtils.h"

namespace Orvane {

void ShowHideRenderers::Show(ty::Object* object) {
    Orv_GameObjUtils::SetAllRenderersInChildren(object, true);
}

void ShowHideRenderers::Hide(ty::Object* object) {
    Orv_GameObjUtils::SetAllRenderersInChildren(object, false);
}

}  // namespace Orvane
