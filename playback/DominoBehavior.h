#pragma once
// The body of one domino: watches its tilt to notice a topple, reports each
// topple once to the board, freezes the toppled domino once it has come to
// rest, and plays the hit sound on every contact that begins.

#include <string>

#include "platform/Component.h"
#include "platform/Sequence.h"

namespace ty {
class RigidBody;
struct ContactInfo;
}  // namespace ty

namespace Orvane::Toppleyard {

class SceneController;

class DominoBehavior : public ty::Component {
public:
    // Seen toppled since the last reset; the board leaves toppled dominoes as
    // they are when it switches physics on.
    bool toppled = false;
    // The toppled domino has come to rest and has been frozen.
    bool resting = false;
    ty::RigidBody* r = nullptr;
    // Paces of the tilt and rest checks, in real seconds: they keep their pace
    // in slow motion and while paused. Made once, before the first frame.
    ty::WaitRealSeconds delay{1.0};
    ty::WaitRealSeconds shortDelay{0.25};
    std::string domToDomSound = "DominoHit";
    float damageToVolumeMax = 0.4f;  // impact speed (m/s) at and above which the volume is 1
    float damageToVolumeMin = 0.2f;  // impact speed (m/s) at or below which nothing plays
    SceneController* controller = nullptr;

    // Tilt thresholds of the local x Euler angle (degrees, 0..360); strictly
    // beyond either one counts as toppled.
    static constexpr float kToppledBelow = 225.0f;
    static constexpr float kToppledAbove = 315.0f;
    // Below both of these the toppled domino is at rest (m/s, rad/s).
    static constexpr float kRestSpeed = 0.002f;
    static constexpr float kRestAngularSpeed = 0.05f;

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
    bool watching() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnContactBegin(const ty::ContactInfo& contact) override;

private:
    ty::Sequence WaitForTopple();
    ty::SequenceId watch_ = 0;
};

}  // namespace Orvane::Toppleyard
