#pragma once
// The tween engine: moves, turns, fades and recolours objects over time.
// Tweens advance once per frame after the sequences; each follows game time
// (stopping at time scale 0) unless it ignores the time scale.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace ty {

class Log;
class World;

enum class Ease { Linear, QuartInOut, QuartOut };

float ApplyEase(Ease ease, float t);

using TweenId = std::uint64_t;

struct TweenOptions {
    Ease ease = Ease::Linear;
    bool ignoreTimeScale = false;
    std::function<void()> onComplete;  // runs once when the tween reaches its end
};

class Tweens {
public:
    explicit Tweens(Log& log) : log_(log) {}

    // Room for this many tweens at once; a tween beyond it is refused (0) and
    // reported in the log.
    void Init(std::size_t capacity);
    std::size_t capacity() const { return capacity_; }
    std::size_t ActiveCount() const;

    // Local position of `target` to `to`.
    TweenId MoveLocal(Object* target, Vec3 to, float duration, TweenOptions options = {});
    // Local rotation of `target` to the Euler angles `eulerTo` (degrees).
    TweenId RotateLocal(Object* target, Vec3 eulerTo, float duration, TweenOptions options = {});
    // A value from `from` to `to`, handed to `apply` every frame. While
    // `target` is given, the tween ends silently once that object is gone.
    TweenId Value(Object* target, float from, float to, float duration,
                  std::function<void(float)> apply, TweenOptions options = {});
    // Colour of `target`'s first renderer to `to`.
    TweenId ColorTo(Object* target, Rgba to, float duration, TweenOptions options = {});

    void Cancel(TweenId id);
    void CancelAll(Object* target);

    // One frame: scaled and real durations of the frame. Called by the frame
    // loop, never from inside a tween (checked; without checks it does nothing).
    void Update(float scaledDelta, float realDelta);

private:
    enum class Kind { MoveLocal, RotateLocal, Value, Color };
    struct Tween {
        TweenId id = 0;
        Kind kind = Kind::Value;
        ObjectHandle target;
        bool hasTarget = false;
        Object* targetPtr = nullptr;  // only valid while Add runs
        World* world = nullptr;       // resolves `target`
        float duration = 0;
        double elapsed = 0;  // double: sixty frames of 1/60 s add up to one second
        Vec3 fromV, toV;
        Quat fromQ, toQ;
        Rgba fromC, toC;
        float from = 0, to = 0;
        bool started = false;
        std::function<void(float)> apply;
        TweenOptions options;
    };

    TweenId Add(Tween t);
    Object* Alive(const Tween& t) const;
    void Begin(Tween& t, Object* o);
    void Apply(Tween& t, Object* o, float k);

    Log& log_;
    std::size_t capacity_ = 400;
    std::vector<Tween> active_;
    std::vector<Tween> added_;
    TweenId lastId_ = 0;
    bool updating_ = false;
};

}  // namespace ty
