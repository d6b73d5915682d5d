#pragma once
// Helpers on scene nodes.

#include "platform/Object.h"

namespace Orvane {

class Orv_GameObjUtils {
public:
    // The enabled flag of every renderer of the node and its active descendants.
    static void SetAllRenderersInChildren(ty::Object* node, bool enabled);
    // Destroys every child (last to first) and detaches them all at once: the
    // node has no children as soon as the call returns, although the objects
    // are freed at the end of the frame.
    static void DestroyChildren(ty::Object* node);
};

}  // namespace Orvane
