/*
 * Looks the label up in Awake, so that Start can already give it the not-ready colour.
 */
#include "ar/ARCursor.h"

#include "platform/World.h"
#include "platform/ui/Ui.h"

namespace Orvane::ARUtils {

void ARCursor::Awake() {
    cursor = GetComponentInChildren<ty::ui::Label>(true);
}

void ARCursor::Start() {
    SetReadyState(false);
}

void ARCursor::SetReadyState(bool ready) {
    if (cursor) cursor->color = ready ? readyColor : notReadyColor;
}

}  // namespace Orvane::ARUtils
