#pragma once
// The straight and preset-curve tool: previews its shape at the end of the
// track and hands it to the board on confirm.
//
// The board copies the tool's template at the last domino's world pose and
// sets `spline` before the copy's first frame. Every frame the preview is
// rebuilt from pooled copies of the board's preview domino, fading in over
// a second of real time; the end-point arrow sits on the last
// copy. The board hands the copies back to the pool when it closes the tool.

#include <vector>

#include "platform/Component.h"
#include "platform/World.h"
#include "tools/ToolPreview.h"

namespace ty {
class SplineUser;
}

namespace Orvane::Toppleyard {

class SceneController;

class SplinePlacer : public ty::Component {
public:
    ty::SplineUser* spline = nullptr;                // the shape; set by the board on each copy
    ty::Object* previewHolder = nullptr;             // parent of the preview copies
    const ty::Prefab* endPointArrowModel = nullptr;  // copied once as the end-point arrow

    // Appends the shape at the end of the track (the board then replaces this tool).
    void Confirm();
    // Leaves the tool: the mode becomes NONE.
    void HandleDone();

    // Preview copies shown this frame.
    std::size_t previewCount() const { return preview.count(); }
    // What the previewed run would do wrong where it would stand.
    const BuildWarnings& warnings() const { return preview.warnings(); }
    const std::vector<ty::Object*>& previewCopies() const { return preview.copies(); }
    ty::Object* endPointArrow() const { return preview.arrow(); }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void DrawPreview();

    ToolPreview preview{1};  // fades in over a second
    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
