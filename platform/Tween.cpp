#include "platform/Tween.h"

#include <algorithm>

#include "platform/Assert.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/World.h"

namespace ty {

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::QuartInOut:
            // The two halves meet at 0.5: t = 0.25 gives 0.03125, t = 0.75 gives 0.96875, and t =
            // 0.5 gives 0.5 from the second formula.
            if (t < 0.5f) return 8 * t * t * t * t;
            t -= 1;
            return 1 - 8 * t * t * t * t;
        case Ease::QuartOut: {
            float u = 1 - t;
            return 1 - u * u * u * u;
        }
    }
    return t;
}

void Tweens::Init(std::size_t capacity) {
    // Lowering the capacity drops no running tween; it only makes Add refuse new ones until enough
    // have ended.
    capacity_ = capacity;
    // Called from a tween's apply function, growing the list would move the
    // tween being applied.
    if (!updating_) active_.reserve(capacity);
}

std::size_t Tweens::ActiveCount() const {
    // Cancelled tweens wait for the next update to be removed; they take no room.
    auto live = [](const std::vector<Tween>& list) {
        return static_cast<std::size_t>(
            std::count_if(list.begin(), list.end(), [](const Tween& t) { return t.id != 0; }));
    };
    // Tweens added during an update count too, so an apply function cannot exceed the capacity.
    return live(active_) + live(added_);
}

TweenId Tweens::Add(Tween t) {
    if (ActiveCount() >= capacity_) {
        log_.Error(fmt::format("Tween capacity of {} reached; tween dropped", capacity_));
        return 0;
    }
    // Ids start at 1, which leaves 0 free to mean refused or removed.
    t.id = ++lastId_;
    if (t.targetPtr) {
        t.hasTarget = true;
        t.target = t.targetPtr->handle();
        t.world = &t.targetPtr->world();
        t.targetPtr = nullptr;
    }
    (updating_ ? added_ : active_).push_back(std::move(t));
    return lastId_;
}

TweenId Tweens::MoveLocal(Object* target, Vec3 to, float duration, TweenOptions options) {
    if (!target) return 0;
    Tween t;
    t.kind = Kind::MoveLocal;
    t.targetPtr = target;
    t.toV = to;
    t.duration = duration;
    t.options = std::move(options);
    return Add(std::move(t));
}

TweenId Tweens::RotateLocal(Object* target, Vec3 eulerTo, float duration, TweenOptions options) {
    if (!target) return 0;
    Tween t;
    t.kind = Kind::RotateLocal;
    t.targetPtr = target;
    t.toQ = FromEuler(eulerTo);
    t.duration = duration;
    t.options = std::move(options);
    return Add(std::move(t));
}

TweenId Tweens::Value(Object* target, float from, float to, float duration,
                      std::function<void(float)> apply, TweenOptions options) {
    // A null target is accepted here, unlike in the other starters: the tween then runs until it
    // ends or is cancelled.
    Tween t;
    t.kind = Kind::Value;
    t.targetPtr = target;
    t.from = from;
    t.to = to;
    t.duration = duration;
    t.apply = std::move(apply);
    t.options = std::move(options);
    return Add(std::move(t));
}

TweenId Tweens::ColorTo(Object* target, Rgba to, float duration, TweenOptions options) {
    if (!target) return 0;
    Tween t;
    t.kind = Kind::Color;
    t.targetPtr = target;
    t.toC = to;
    t.duration = duration;
    t.options = std::move(options);
    return Add(std::move(t));
}

void Tweens::Cancel(TweenId id) {
    for (auto* list : {&active_, &added_}) {
        for (auto& t : *list) {
            // Only marked, not erased, because the call may come from an apply function while
            // Update iterates the list.
            if (t.id == id) t.id = 0;
        }
    }
}

void Tweens::CancelAll(Object* target) {
    if (!target) return;
    for (auto* list : {&active_, &added_}) {
        for (auto& t : *list) {
            // Tweens without a target never match, so they can only be cancelled by id.
            if (t.hasTarget && t.target == target->handle()) t.id = 0;
        }
    }
}

Object* Tweens::Alive(const Tween& t) const {
    // Null also means no target here, so callers must check hasTarget before treating it as a lost
    // object.
    if (!t.hasTarget) return nullptr;
    // The object may be freed already: resolve the handle, never a pointer.
    Object* o = t.world->Resolve(t.target);
    return (o && !o->destroyed()) ? o : nullptr;
}

// Runs on the first update rather than in Add, so the tween starts from where the object is by
// then.
void Tweens::Begin(Tween& t, Object* o) {
    t.started = true;
    switch (t.kind) {
        case Kind::MoveLocal:
            t.fromV = o->localPosition();
            break;
        case Kind::RotateLocal:
            t.fromQ = o->localRotation();
            break;
        case Kind::Color:
            if (auto* r = o->GetComponentInChildren<MeshRenderer>(true))
                t.fromC = r->material.color;
            break;
        case Kind::Value:
            break;
    }
}

void Tweens::Apply(Tween& t, Object* o, float k) {
    switch (t.kind) {
        case Kind::MoveLocal:
            o->SetLocalPosition(Lerp(t.fromV, t.toV, k));
            break;
        case Kind::RotateLocal:
            o->SetLocalRotation(Slerp(t.fromQ, t.toQ, k));
            break;
        case Kind::Color:
            if (auto* r = o->GetComponentInChildren<MeshRenderer>(true)) {
                r->material.color = Lerp(t.fromC, t.toC, k);
                r->LookChanged();
            }
            break;
        case Kind::Value:
            if (t.apply) t.apply(t.from + (t.to - t.from) * k);
            break;
    }
}

void Tweens::Update(float scaledDelta, float realDelta) {
    TY_ASSERT(!updating_, "advance the tweens once a frame from the frame loop, not from a tween");
    if (updating_) return;
    updating_ = true;
    std::vector<std::function<void()>> completions;
    for (auto& t : active_) {
        // An earlier tween in this same pass may have cancelled this one.
        if (t.id == 0) continue;
        Object* o = Alive(t);
        if (t.hasTarget && !o) {
            // Ends without a last apply and without onComplete.
            t.id = 0;
            continue;
        }
        if (!t.started) Begin(t, o);
        t.elapsed += t.options.ignoreTimeScale ? realDelta : scaledDelta;
        // The margin absorbs rounding of the frame times.
        const float raw = t.duration > 0 && t.elapsed + 1e-6 < t.duration
                              ? static_cast<float>(t.elapsed / t.duration)
                              : 1.0f;
        Apply(t, o, ApplyEase(t.options.ease, raw));
        if (raw >= 1.0f) {
            // Moved out because the tween is erased below, before the action runs.
            if (t.options.onComplete) completions.push_back(std::move(t.options.onComplete));
            t.id = 0;
        }
    }
    std::erase_if(active_, [](const Tween& t) { return t.id == 0; });
    // Cleared before the completions run, so that tweens they start go straight into active_.
    updating_ = false;
    for (auto& t : added_) {
        if (t.id != 0) active_.push_back(std::move(t));
    }
    added_.clear();
    // Completion actions may start new tweens; those run from the next frame.
    for (auto& c : completions) c();
}

}  // namespace ty
