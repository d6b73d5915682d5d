#pragma once
// The body of one domino: watches its tilt to notice a topple (the scene's
// ToppleWatch looks at it while it stands), reports each topple once to the
// board, freezes the toppled domino once it has come to rest, and plays the
// hit sound on every contact that begins.

#include <cstdint>
#include <string_view>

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
    SceneController* controller = nullptr;

    // The same for every domino, so kept once rather than on each of them.
    // Pace of the rest checks once toppled, in real seconds: it keeps its pace
    // in slow motion and while paused (the tilt checks are the ToppleWatch's).
    static constexpr ty::WaitRealSeconds kShortDelay{0.25};
    static constexpr std::string_view kHitSound = "DominoHit";
    static constexpr float kDamageToVolumeMax =
        0.4f;  // impact speed (m/s) at and above which the volume is 1
    static constexpr float kDamageToVolumeMin =
        0.2f;  // impact speed (m/s) at or below which nothing plays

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
    void OnDisable() override;
    void OnDestroy() override;
    void OnContactBegin(const ty::ContactInfo& contact) override;

private:
    friend class ToppleWatch;
    // The watch saw it toppled: reports it and waits for it to come to rest.
    void Toppled();
    ty::Sequence WaitForRest();
    ty::SequenceId settle_ = 0;
    // Kept by the ToppleWatch while the domino stands.
    std::uint64_t membership_ = 0;  // 0: not watched standing
    std::uint64_t lookedAtVersion_ = 0;
    std::uint32_t cohort_ = 0;
    bool due_ = false;
};

}  // namespace Orvane::Toppleyard
