#pragma once
// The eraser (ERASE): while it is open, a tap on a domino removes it, and a stroke of the
// finger across the room removes every domino it crosses when the finger lifts. Each
// tap and each stroke is one edit, undone and redone like any other; the removed
// dominoes fade out. The board keeps at least one domino.
//
// The finger is read from the world's pointer each frame (down, and where it is), and a
// tap from the scene's tap event. While the eraser is open the pointer's `toolTakesTheRoom`
// is set (by the board's tool dispatch, from the table of tools), so the front end does not
// turn a drag into a look around and a tap is no knock.

#include <cstddef>
#include <optional>
#include <vector>

#include "model/Types.h"
#include "platform/Event.h"
#include "tools/BuildingTool.h"

namespace Orvane::Toppleyard {

class Eraser : public BuildingTool {
public:
    ty::Event<>* screenTap = nullptr;  // taps on the room; set in the scene

    // The records the stroke under way has crossed so far, ascending.
    const std::vector<std::size_t>& stroke() const { return stroke_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandleScreenTap();
    // Adds what the finger crossed since the last sample.
    void Follow(Vec3 pixel);
    // Removes the stroke's records as one edit and starts a new stroke.
    void Commit();

    std::vector<std::size_t> stroke_;
    std::optional<Vec3> last_;  // the last sample on the board, in board space
    bool wasDown_ = false;
};

}  // namespace Orvane::Toppleyard
