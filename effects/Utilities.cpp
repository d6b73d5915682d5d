// Static helpers: panel-group fades, renderer switches, destroying children,
// and the version label.

#include <vector>

#include "effects/AppVersionText.h"
#include "effects/Faders.h"
#include "effects/Orv_GameObjUtils.h"
#include "effects/ShowHideRenderers.h"
#include "platform/Render.h"
#include "platform/Tween.h"
#include "platform/Version.h"
#include "platform/World.h"

namespace Orvane {

namespace {

// Both fades end here. Input follows the target at once while alpha moves over `duration`: a
// fade-out stops taking input before it is visibly gone, and a fade-in accepts it while still
// faint.
void FadePanelGroup(ty::ui::PanelGroup* group, float to, float duration) {
    if (!group) return;
    group->interactable = to > 0;
    group->blocksRaycasts = to > 0;
    ty::TweenOptions options;
    // Fast at first, then settling: halfway through the time, a quartic ease-out has covered 1 -
    // 0.5^4, about 94 % of the way.
    options.ease = ty::Ease::QuartOut;
    // The tween ends by itself once the group's object is gone.
    group->world().tweens().Value(
        &group->object(), group->alpha, to, duration, [group](float a) { group->alpha = a; },
        options);
}

// The object's renderers and those of its active descendants.
void CollectRenderers(ty::Object* o, std::vector<ty::MeshRenderer*>& out) {
    for (const auto& c : o->components()) {
        if (auto* r = dynamic_cast<ty::MeshRenderer*>(c.get())) out.push_back(r);
    }
    for (ty::Object* ch : o->children()) {
        // An inactive child cuts off its whole branch, active descendants included.
        if (ch->activeSelf()) CollectRenderers(ch, out);
    }
}

}  // namespace

void Faders::FadeInPanelGroup(ty::ui::PanelGroup* group, float duration) {
    FadePanelGroup(group, 1, duration);
}

void Faders::FadeOutPanelGroup(ty::ui::PanelGroup* group, float duration) {
    FadePanelGroup(group, 0, duration);
}

void Orv_GameObjUtils::SetAllRenderersInChildren(ty::Object* node, bool enabled) {
    if (!node) return;
    std::vector<ty::MeshRenderer*> renderers;
    // Collecting comes first, so SetEnabled runs only after the component and child lists have
    // been walked.
    CollectRenderers(node, renderers);
    for (ty::MeshRenderer* r : renderers) r->SetEnabled(enabled);
}

void Orv_GameObjUtils::DestroyChildren(ty::Object* node) {
    if (!node) return;
    // Iterating over a copy keeps the loop independent of changes Destroy may make to the node's
    // own list.
    const std::vector<ty::Object*> children = node->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) node->world().Destroy(*it);
    node->DetachChildren();
}

void ShowHideRenderers::Show(ty::Object* object) {
    Orv_GameObjUtils::SetAllRenderersInChildren(object, true);
}

void ShowHideRenderers::Hide(ty::Object* object) {
    Orv_GameObjUtils::SetAllRenderersInChildren(object, false);
}

void AppVersionText::Start() {
    // A label assigned beforehand wins over the one on this object; with neither, nothing is
    // written.
    if (!version) version = GetComponent<ty::ui::Label>();
    if (version) version->text = "v" + std::string(ty::AppVersion());
}

}  // namespace Orvane
