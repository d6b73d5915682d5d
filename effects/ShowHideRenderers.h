#pragma once
// Switching every renderer of an object and its active descendants.

#include "platform/Object.h"

namespace Orvane {

class ShowHideRenderers {
public:
    static void Show(ty::Object* object);
    static void Hide(ty::Object* object);
};

}  // namespace Orvane
