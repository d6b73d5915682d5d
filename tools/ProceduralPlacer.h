#pragma once
// The diamond tool: generates the pattern every frame while the mode is
// DIAMOND, previews it at the end of the track (fading in like the preset
// placer) and hands it to the board on confirm.

#include <vector>

#include "model/Domino.h"
#include "platform/Component.h"
#include "platform/World.h"
#include "tools/ToolPreview.h"

namespace Orvane::Toppleyard {

class SceneController;

class ProceduralPlacer : public ty::Component {
public:
    ty::Object* previewHolder = nullptr;             // parent of the preview copies
    const ty::Prefab* endPointArrowModel = nullptr;  // copied once as the end-point arrow
    std::vector<Domino> layout;  // the pattern, relative to the start of the run

    // Hands `layout` to the board, which appends it and replaces this tool.
    void Confirm();
    // Leaves the tool: the mode becomes NONE.
    void HandleDone();

    std::size_t previewCount() const { return preview.count(); }
    // What the previewed run would do wrong where it would stand.
    const BuildWarnings& warnings() const { return preview.warnings(); }
    const std::vector<ty::Object*>& previewCopies() const { return preview.copies(); }
    ty::Object* endPointArrow() const { return preview.arrow(); }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void DrawPreview(const std::vector<Domino>& D);

    ToolPreview preview{1};  // fades in over a second
    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
