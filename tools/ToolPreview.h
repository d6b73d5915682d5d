#pragma once
// What a building tool shows of the run it would add: translucent copies of
// the board's preview domino, taken from the object pool every frame and
// handed back before the next, faintest at the start of the run and
// strongest at its end, with the end-point arrow on the last copy. A preview
// may fade in over its first seconds of real time.
//
// Each tool owns one. The copies are children of the tool (or of its holder
// of previews), so when the board closes the tool it hands them back to the
// pool with the tool's other descendants.

#include <cstddef>
#include <vector>

#include "board/BuildWarnings.h"
#include "model/Domino.h"
#include "platform/World.h"

namespace Orvane::Toppleyard {

class SceneController;

// How every tool's preview looks: the board's preview domino (null without a
// board or template) in the palette's selected colour (white without a palette).
struct PreviewLook {
    const ty::Prefab* model = nullptr;
    Rgba color{1, 1, 1, 1};
    const SceneController* hub = nullptr;  // the run's warnings are looked for on its board
};
// The colour of a preview domino a warning names (BuildWarnings).
inline constexpr Rgba kWarningColor{1.0f, 0.22f, 0.16f, 1};
PreviewLook PreviewLookOf(const SceneController* hub);

class DominoPlacer;
// The warnings of the run the board's open tool previews, or null with no tool open.
const BuildWarnings* OpenToolWarnings(const DominoPlacer& board);

class ToolPreview {
public:
    // Strength of copy i of n: 0.1 at the start of the run, 0.9 at its end.
    // A run of one copy shows it at the end's 0.9.
    static float RunAlpha(std::size_t i, std::size_t n);
    // A copy of `model` from the pool at a world pose under `parent`, its
    // first renderer's own material in `color`.
    static ty::Object* SpawnCopy(ty::World& world, const ty::Prefab& model, Vec3 position,
                                 Quat rotation, ty::Object* parent, Rgba color);

    // `fadeInSeconds` of real time from the first drawing to full strength;
    // 0 shows full strength at once.
    explicit ToolPreview(float fadeInSeconds = 0) : fadeInSeconds_(fadeInSeconds) {}

    // Makes the end-point arrow, a copy of `model` under `tool` (none without
    // a model); it stays hidden until a drawing places it.
    void MakeArrow(ty::World& world, const ty::Prefab* model, ty::Object& tool);
    // Returns every copy to the pool. Copies whose object is already being
    // destroyed (with their tool) are left to the engine.
    void Clear(ty::World& world);
    // This frame's copies of `records`, under `parent`, in `look`, and the
    // arrow on the last one; each drawing takes the fade one frame further. A copy
    // that a warning names (hanging over an edge, inside furniture or a wall,
    // overlapping a domino: warnings()) is drawn in kWarningColor.
    // With `origin`, the records are run-relative and drawn from its world
    // pose; without, they are world poses.
    void Draw(ty::World& world, const PreviewLook& look, const ty::Object* origin,
              const std::vector<Domino>& records, ty::Object* parent);

    std::size_t count() const { return copies_.size(); }
    // What the last drawing's run would do wrong; empty after Clear.
    const BuildWarnings& warnings() const { return warnings_; }
    const std::vector<ty::Object*>& copies() const { return copies_; }
    ty::Object* arrow() const { return arrow_; }

private:
    void PlaceArrow(Rgba color);

    std::vector<ty::Object*> copies_;
    BuildWarnings warnings_;
    ty::Object* arrow_ = nullptr;
    bool arrowShown_ = false;
    float fadeInSeconds_ = 0;
    float fadeTime_ = 0;
};

}  // namespace Orvane::Toppleyard
