#pragma once
// The camera of a replay clip: it follows the wave front of a falling chain from above
// and behind. Each frame it aims at the centroid of the dominoes falling then (turning
// over fast and not yet toppled; not the ones settling in the pile behind the front)
// and turns to their mean heading; a critically
// damped spring carries the view there, so a new domino joining the front, a curve or
// the split of a diamond moves the camera gradually, never in a jump. The spring's lag
// on a steady wave is made up by leading with its velocity, so the front stays in the
// middle of the picture. The heading turns gently: never faster than maxTurnRate and
// gaining or losing turn no faster than maxTurnAcceleration, so a tight curve swings the
// view round over seconds while the point followed (the middle of the picture) stays on
// the front. With nothing falling the camera settles where the front was.

#include <cstdint>
#include <span>
#include <vector>

#include "model/Types.h"

namespace ty {
class Object;
}

namespace Orvane::Toppleyard {
class DominoPlacer;
}

namespace Orvane::Toppleyard::app {

struct ReplayCameraSettings {
    float height = 0.60f;           // metres above the followed point
    float back = 0.45f;             // metres behind it, against the heading
    float responseSeconds = 0.18f;  // the spring's time constant for the followed point
    float turnSeconds = 0.30f;      // how soon the heading makes up a difference, seconds
    float maxTurnRate = 60.0f * ty::kDegToRad;           // radians per clip second, at most
    float maxTurnAcceleration = 120.0f * ty::kDegToRad;  // radians per clip second squared
};

// One domino as the camera sees it.
struct ReplayDomino {
    Vec3 position;       // where it stands
    Vec3 heading;        // the way it falls (horizontal)
    float tilt = 0;      // radians from standing
    float tiltRate = 0;  // radians per game second, over the last frame
};

// The dominoes of a board, read after each frame: how far each has tilted and how fast.
class WaveFront {
public:
    // The board's dominoes as they stand now.
    explicit WaveFront(DominoPlacer& board);

    // Reads the tilts after `gameSeconds` of simulated time (0: the rates stay); returns
    // how many dominoes have passed 45 degrees so far.
    int32_t Update(float gameSeconds);

    std::span<const ReplayDomino> dominoes() const { return dominoes_; }
    int32_t toppled() const { return toppled_; }

    static constexpr float kToppledTilt = 45.0f * ty::kDegToRad;

private:
    std::vector<ty::Object*> bodies_;
    std::vector<Vec3> restUp_;  // each body's own axis that points up while it stands
    std::vector<ReplayDomino> dominoes_;
    std::vector<bool> toppledOnes_;
    int32_t toppled_ = 0;
};

class ReplayCamera {
public:
    // Starts behind `start`, looking along `heading`, at rest.
    ReplayCamera(const ReplayCameraSettings& settings, Vec3 start, Vec3 heading);

    // Moves on by `seconds` of the clip towards the front of `dominoes`.
    void Update(std::span<const ReplayDomino> dominoes, float seconds);

    Vec3 eye() const;
    Vec3 target() const;

    // A domino counts as falling while it turns over faster than this (radians per game
    // second) on its way to toppling: one struck by the wave turns at several.
    static constexpr float kFallingRate = 2.0f;

private:
    Vec3 Heading() const;
    void TurnStep(float seconds);

    ReplayCameraSettings settings_;
    Vec3 goal_;              // where the front is (the spring's rest point)
    float goalYaw_ = 0;      // and where it heads, radians about the vertical from +z
    Vec3 focus_;             // the spring's point
    Vec3 velocity_;          // and its velocity
    float yaw_ = 0;          // the heading, radians about the vertical from +z
    float yawVelocity_ = 0;  // and how fast it turns, radians per clip second
};

}  // namespace Orvane::Toppleyard::app
