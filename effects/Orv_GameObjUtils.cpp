/*
 * Gathers the mesh renderers of a subtree before switching them, and destroys a node's direct
 * children; both entry points do nothing for a null node.
 */
#include "effects/Orv_GameObjUtils.h"

#include <vector>

#include "platform/Render.h"
#include "platform/World.h"

namespace Orvane {

namespace {

// The object's renderers and those of its active descendants.
void CollectRenderers(ty::Object* o, std::vector<ty::MeshRenderer*>& out) {
    for (const auto& c : o->components()) {
        if (auto* r = dynamic_cast<ty::MeshRenderer*>(c.get())) out.push_back(r);
    }
    // An inactive child is skipped with its whole branch, but the starting node is searched even
    // when inactive.
    for (ty::Object* ch : o->children()) {
        if (ch->activeSelf()) CollectRenderers(ch, out);
    }
}

}  // namespace

void Orv_GameObjUtils::SetAllRenderersInChildren(ty::Object* node, bool enabled) {
    if (!node) return;
    std::vector<ty::MeshRenderer*> renderers;
    CollectRenderers(node, renderers);
    for (ty::MeshRenderer* r : renderers) r->SetEnabled(enabled);
}

void Orv_GameObjUtils::DestroyChildren(ty::Object* node) {
    if (!node) return;
    // A copy, so the iterators stay valid whatever Destroy does to the node's list.
    const std::vector<ty::Object*> children = node->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) node->world().Destroy(*it);
    node->DetachChildren();
}

}  // namespace Orvane
