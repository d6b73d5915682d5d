#pragma once
// Helpers for the tool tests: a game with its board set down, and reads of
// the open tool and its preview copies.

#include <gtest/gtest.h>

#include "board/DominoPlacer.h"
#include "platform/Render.h"
#include "stage/SceneController.h"
#include "tests/GameTestKit.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard::testing {

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g.PlaceBoard());
        g.TakeOverFloorCursor();
        board = g.controller().placer;
        tool = g.controller().tool;
    }
    template <typename T>
    T* Open() {
        return board->tempCurve ? board->tempCurve->GetComponentInChildren<T>(true) : nullptr;
    }
    static Rgba ColorOf(const ty::Object* o) {
        auto* r = o->GetComponentInChildren<ty::MeshRenderer>(true);
        return r ? r->material.color : Rgba{};
    }
    static bool RendererOn(const ty::Object* o) {
        auto* r = o ? o->GetComponentInChildren<ty::MeshRenderer>(true) : nullptr;
        return r && r->enabled();
    }

    TestGame g;
    DominoPlacer* board = nullptr;
    ToolManager* tool = nullptr;
};

}  // namespace Orvane::Toppleyard::testing
