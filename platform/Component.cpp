#include "platform/Component.h"

#include "platform/World.h"

namespace ty {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) {
        if (object_->activeInHierarchy()) {
            world().WakeComponent(this);
            world().EnableComponent(this);
        }
    } else {
        world().DisableComponent(this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

SequenceId Component::RunSequence(Sequence seq) {
    // A sequence of a component that is not running would never be ended by
    // its owner's disable; such a start is refused, as the engine does for
    // inactive objects.
    if (!isActiveAndEnabled() || object_->destroyed()) return 0;
    return world().scheduler().Start(std::move(seq), this);
}

void Component::StopSequence(SequenceId id) {
    world().scheduler().Stop(id);
}

void Component::StopAllSequences() {
    world().scheduler().StopOwner(this);
}

}  // namespace ty
