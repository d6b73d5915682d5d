/*
 * Both fades go through FadePanelGroup, which sets the input flags from the target alpha and then
 * tweens from the group's present alpha to that target; a null group is ignored.
 */
#include "effects/Faders.h"

#include "platform/Tween.h"
#include "platform/World.h"

namespace Orvane {

namespace {

void FadePanelGroup(ty::ui::PanelGroup* group, float to, float duration) {
    if (!group) return;
    // Set before the tween starts, so a panel that is fading out takes no more presses while it is
    // still visible.
    group->interactable = to > 0;
    group->blocksRaycasts = to > 0;
    ty::TweenOptions options;
    options.ease = ty::Ease::QuartOut;
    // The tween ends by itself once the group's object is gone.
    group->world().tweens().Value(
        &group->object(), group->alpha, to, duration, [group](float a) { group->alpha = a; },
        options);
}

}  // namespace

void Faders::FadeInPanelGroup(ty::ui::PanelGroup* group, float duration) {
    FadePanelGroup(group, 1, duration);
}

void Faders::FadeOutPanelGroup(ty::ui::PanelGroup* group, float duration) {
    FadePanelGroup(group, 0, duration);
}

}  // namespace Orvane
