#pragma once
// A finger on the room for the tools that take it: the script lines that tap a record of
// the board, or stroke from one record to another, at the pixels where they stand.

#include <cstddef>
#include <string>

#include "board/DominoPlacer.h"
#include "model/DominoLayout.h"
#include "platform/Render.h"
#include "stage/SceneController.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard::testing {

// `count` records one spacing apart along +z from the origin.
inline DominoLayout StraightTrack(int count) {
    DominoLayout layout;
    for (int i = 0; i < count; ++i) {
        Domino d;
        d.p = {0, 0, 0.024f * static_cast<float>(i)};
        layout.layout.push_back(d);
    }
    return layout;
}

// The phone held so that a short track from the board's origin along +z shows above the
// tool menu, whose toggles would take a tap there.
inline constexpr const char* kLookAtTrack = "camera 0 0.6 -0.5 0 0 -0.1\nframes 1";

class RoomFinger {
public:
    explicit RoomFinger(TestGame& g) : g_(g) {}

    // Where a point of the board (board space) shows at half a domino's height, in the
    // script's pixels (from the top left).
    Vec3 PixelOf(Vec3 onBoard) const {
        const ty::Screen& s = g_.world().screen();
        const Vec3 world = g_.board().object().TransformPoint(onBoard + Vec3{0, 0.024f, 0});
        const Vec3 p = g_.controller().mainCamera->WorldToScreenPoint(world, s.width, s.height);
        return {p.x, static_cast<float>(s.height) - p.y, 0};
    }
    Vec3 PixelOf(std::size_t record) const {
        return PixelOf(g_.board().currentLayout.layout.at(record).p);
    }
    std::string Tap(std::size_t record) const {
        const Vec3 p = PixelOf(record);
        return "tap " + std::to_string(p.x) + " " + std::to_string(p.y);
    }
    std::string Drag(std::size_t from, std::size_t to) const {
        const Vec3 a = PixelOf(from), b = PixelOf(to);
        return "drag " + std::to_string(a.x) + " " + std::to_string(a.y) + " " +
               std::to_string(b.x) + " " + std::to_string(b.y);
    }

private:
    TestGame& g_;
};

}  // namespace Orvane::Toppleyard::testing
