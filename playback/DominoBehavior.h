#pragma once
// The body of one domino: the scene's ToppleWatch looks at it while it stands
// and it reports each topple once to the board; it plays the hit sound for the
// contacts of its body that begin. Its physics is the board's fall
// (BoardPhysics, ChainPhysics): while it takes part in one, the fall alone
// says whether it has toppled, freezes it once it has come to rest and hands
// it its contacts. Standing outside a fall, posed by hand, its local x angle
// says it (IsToppledAngle).

#include <cstdint>
#include <string_view>

#include "platform/Component.h"

namespace ty {
class RigidBody;
}  // namespace ty

namespace Orvane::Toppleyard {

class SceneController;

class DominoBehavior : public ty::Component {
public:
    // Seen toppled since the last reset.
    bool toppled = false;
    // The toppled domino has come to rest and has been frozen by the fall.
    bool resting = false;
    // The body in the game's world: kinematic, following the object, for the
    // rays of a tap.
    ty::RigidBody* r = nullptr;
    SceneController* controller = nullptr;

    // The same for every domino, so kept once rather than on each of them.
    static constexpr std::string_view kHitSound = "DominoHit";
    static constexpr float kDamageToVolumeMax =
        0.4f;  // impact speed (m/s) at and above which the volume is 1
    static constexpr float kDamageToVolumeMin =
        0.2f;  // impact speed (m/s) at or below which nothing plays

    // Tilt thresholds of the local x Euler angle (degrees, 0..360); strictly
    // beyond either one counts as toppled.
    static constexpr float kToppledBelow = 225.0f;
    static constexpr float kToppledAbove = 315.0f;

    // Ends the running topple watch and starts a new one; `toppled` is false
    // when this returns.
    void ResetDomino();
    // Plays the hit sound for a contact at that relative speed (m/s).
    void ApplyDamage(float damage);
    // The hit-sound volume for a relative speed, in 0..1, or a negative value
    // when the contact is too soft to be heard.
    float VolumeForDamage(float damage) const;
    // A local x Euler angle (degrees, 0..360) that counts as toppled.
    static bool IsToppledAngle(float xDegrees) {
        return xDegrees > kToppledAbove || xDegrees < kToppledBelow;
    }
    // Whether the domino counts as toppled now: in a fall, whether the fall
    // has seen it topple; outside one, by its body's local x angle.
    bool LiesToppled() const;
    // Takes part in the board's running fall.
    bool inFall() const { return inFall_; }
    bool watching() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToppleWatch;
    friend class BoardPhysics;
    // The watch saw it toppled: reports it.
    void Toppled();
    // Kept by BoardPhysics: joining a fall standing, the fall seeing it topple,
    // the fall ending.
    void JoinFall();
    void FellInFall() { fellInFall_ = true; }
    void LeaveFall() { inFall_ = false; }
    // Leaving the board: a fall it takes part in ends.
    void Leave();
    // Kept by the ToppleWatch while the domino stands.
    std::uint64_t membership_ = 0;  // 0: not watched standing
    std::uint64_t lookedAtVersion_ = 0;
    std::uint32_t cohort_ = 0;
    bool due_ = false;
    bool inFall_ = false;
    bool fellInFall_ = false;
};

}  // namespace Orvane::Toppleyard
