#pragma once
// A component that does nothing (a placeholder some objects carry).

#include "platform/Component.h"

class NewBehaviourScript : public ty::Component {};
