#pragma once
// A headless game in a fresh data folder, with helpers to drive the AR
// staging: frames, controls by path, and the start-up up to the placed board.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ar/SimulatedAr.h"
#include "platform/ui/Ui.h"
#include "scene/Game.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard::testing {

struct ArGameRig {
    std::string dir;
    std::unique_ptr<Game> game;

    explicit ArGameRig(int width = 1080, int height = 1920) {
        char pattern[] = "/tmp/toppleyard_ar_XXXXXX";
        dir = mkdtemp(pattern);
        GameOptions options;
        options.dataFolder = dir;
        options.screenWidth = width;
        options.screenHeight = height;
        options.synthesizeSounds = false;
        options.echoLog = false;
        options.randomSeed = 7;
        game = std::make_unique<Game>(options);
    }
    ~ArGameRig() {
        game.reset();
        std::filesystem::remove_all(dir);
    }

    ty::World& world() { return game->world(); }
    SceneController& controller() { return game->controller(); }
    ty::Object& holder() { return *controller().sceneHolder; }
    ty::ar::SimulatedArSession& ar() { return *game->content().ar; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->Frame(1.0f / 60);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    ty::ui::Element* Control(const std::string& path) { return ty::ui::FindControl(world(), path); }
    bool Visible(const std::string& path) {
        ty::ui::Element* e = Control(path);
        return e && ty::ui::IsVisible(*e);
    }
    void Press(const std::string& path) {
        ty::ui::Element* e = Control(path);
        ASSERT_NE(e, nullptr) << path;
        EXPECT_EQ(ty::ui::Press(*e), ty::ui::PressOutcome::Done) << path;
    }
    void Down(const std::string& path) {
        ty::ui::Element* e = Control(path);
        ASSERT_NE(e, nullptr) << path;
        EXPECT_EQ(ty::ui::PointerDown(*e), ty::ui::PressOutcome::Done) << path;
    }
    void Up(const std::string& path) {
        ty::ui::Element* e = Control(path);
        ASSERT_NE(e, nullptr) << path;
        EXPECT_EQ(ty::ui::PointerUp(*e), ty::ui::PressOutcome::Done) << path;
    }

    // The phone on the floor ahead: the start-up finds the plane and begins
    // the first move; the board is placed where the phone looks.
    void StartAndPlace(ty::Vec3 eye = {0, 1.35f, -1.2f}, ty::Vec3 at = {0, 0, 0.3f}) {
        game->SetCamera(eye, at);
        Seconds(3.0f);
        ASSERT_TRUE(Visible("placeScene/placeSceneBtn"));
        Press("placeScene/placeSceneBtn");
        Frames(2);
    }
};

}  // namespace Orvane::Toppleyard::testing
