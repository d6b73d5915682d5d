#include "app/DesktopInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppTestContext.h"
#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "model/LayoutText.h"
#include "platform/ui/Ui.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"

namespace Orvane::Toppleyard::app::testing {

namespace {

// The game shown letterboxed in a 600 x 960 window (540 x 960 image, 30 px bars).
constexpr int kWindowW = 600, kWindowH = 960;

SDL_Event MouseButton(Uint32 type, Uint8 button, float screenX, float screenY) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = static_cast<Sint32>(30 + screenX * 0.5f);
    e.button.y = static_cast<Sint32>(screenY * 0.5f);
    return e;
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
}

SDL_Event Wheel(float screenX, float screenY, int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.mouseX = static_cast<Sint32>(30 + screenX * 0.5f);
    e.wheel.mouseY = static_cast<Sint32>(screenY * 0.5f);
    return e;
}

SDL_Event Motion(float screenX, float screenY) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = static_cast<Sint32>(30 + screenX * 0.5f);
    e.motion.y = static_cast<Sint32>(screenY * 0.5f);
    return e;
}

// A game with the board set down, its input mapping and counters on the tap and on a
// control's events. No GL needed.
class DesktopClick : public ::testing::Test {
protected:
    void SetUp() override {
        Orvane::Toppleyard::GameOptions options;
        options.dataFolder = folder_.path();
        options.synthesizeSounds = false;
        options.echoLog = false;
        options.randomSeed = 5;
        options.screenWidth = screenWidth_;
        options.screenHeight = screenHeight_;
        game_ = std::make_unique<Orvane::Toppleyard::Game>(options);
        std::ostringstream out;
        Orvane::Toppleyard::ScenarioRunner runner(*game_, out);
        auto placed = runner.RunText(
            "camera 0 1.35 -1.2 0 0 0.4\nuntil panels.placeScene == true 10\nwait 0.5\n"
            "press placeScene/placeSceneBtn\nwait 1\n");
        ASSERT_TRUE(placed.ok()) << placed.error().message;
        game_->content().screenTap.Subscribe([this]() { ++taps_; }, this);
        input_ = std::make_unique<DesktopInput>(*game_);
        input_->SetViewport(kWindowW, kWindowH);
    }
    void TearDown() override {
        input_.reset();
        game_.reset();
    }

    void Click(float x, float y, double at = 0) {
        input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y), at);
        input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y), at + 0.08);
    }

    ty::ui::Element& Control(const char* path) {
        ty::ui::Element* e = ty::ui::FindControl(game_->world(), path);
        EXPECT_NE(e, nullptr) << path;
        return *e;
    }

    static void Centre(const ty::ui::Element& e, float& x, float& y) {
        const ty::ui::Rect r = e.ScreenRect();
        x = r.x + r.w * 0.5f;
        y = r.y + r.h * 0.5f;
    }

    int screenWidth_ = 1080, screenHeight_ = 1920;  // the game's screen, in pixels
    ty::TempFolder folder_{"ty-input"};
    std::unique_ptr<Orvane::Toppleyard::Game> game_;
    std::unique_ptr<DesktopInput> input_;
    int taps_ = 0;
};

// The same window showing a game screen of half the reference size, 540 x 960, as the
// page makes it on a small canvas: the interface is drawn at half its reference size
// and the window's pixels are the screen's (beside the 30 px bars), so the helpers'
// coordinates stay those of the reference screen.
class HalfScreenClick : public DesktopClick {
protected:
    HalfScreenClick() {
        screenWidth_ = 540;
        screenHeight_ = 960;
    }
};

}  // namespace

TEST_F(HalfScreenClick, ControlsTakeClicksWhereTheyAreDrawnAndTheRoomItsOwnPixels) {
    auto& undo = dynamic_cast<ty::ui::Button&>(Control("topBar/undoBtn"));
    int clicks = 0;
    undo.onClick.Subscribe([&]() { ++clicks; }, this);
    float x, y;
    Centre(undo, x, y);
    Click(x, y);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(taps_, 0);

    auto& slider = dynamic_cast<ty::ui::Slider&>(Control("timescale/slider"));
    const ty::ui::Rect r = slider.ScreenRect();
    const float sliderY = r.y + r.h * 0.5f;
    input_->HandleEvent(
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, r.x + r.w * 0.5f, sliderY), 1);
    input_->HandleEvent(Motion(r.x + r.w + 50, sliderY), 1.1);
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, r.x + r.w + 50, sliderY),
                        1.2);
    EXPECT_FLOAT_EQ(slider.value(), slider.maxValue);
    EXPECT_EQ(taps_, 0);

    // The room's tap is at the game screen's own pixel, from the bottom left.
    ASSERT_EQ(ty::ui::HitTest(game_->world(), 540, 900), nullptr);
    Click(540, 900, 2);
    EXPECT_EQ(taps_, 1);
    EXPECT_NEAR(game_->world().pointer().position.x, 270, 1.5f);
    EXPECT_NEAR(game_->world().pointer().position.y, 960 - 450, 1.5f);
}

// A turned screen in a window of its own shape (the window's pixels are the screen's):
// a click where a control is drawn (its units times the pixels per unit) presses it and
// taps nothing; one on the room beside it taps the room.
TEST(TurnedScreenClick, PressesTheControlDrawnUnderThePointer) {
    ty::TempFolder folder("ty-input-turned");
    Orvane::Toppleyard::GameOptions options;
    options.dataFolder = folder.path();
    options.synthesizeSounds = false;
    options.echoLog = false;
    options.screenWidth = 960;
    options.screenHeight = 540;
    Orvane::Toppleyard::Game game(options);
    std::ostringstream out;
    Orvane::Toppleyard::ScenarioRunner runner(game, out);
    ASSERT_TRUE(runner
                    .RunText("camera 0 1.35 -1.2 0 0 0.4\nuntil panels.placeScene == true 10\n"
                             "wait 0.5\npress placeScene/placeSceneBtn\nwait 1\n")
                    .ok());
    int taps = 0;
    game.content().screenTap.Subscribe([&]() { ++taps; });
    DesktopInput input(game);
    input.SetViewport(960, 540);
    auto click = [&](float x, float y, double at) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(x);
        e.button.y = static_cast<Sint32>(y);
        input.HandleEvent(e, at);
        e.type = SDL_MOUSEBUTTONUP;
        input.HandleEvent(e, at + 0.08);
    };
    auto* settings =
        dynamic_cast<ty::ui::Toggle*>(ty::ui::FindControl(game.world(), "topBar/settingsBtn"));
    ASSERT_NE(settings, nullptr);
    const ty::ui::Rect r = settings->ScreenRect();
    const float ppu = ty::ui::ViewportOf(game.world().screen()).pixelsPerUnit;
    click((r.x + r.w * 0.5f) * ppu, (r.y + r.h * 0.5f) * ppu, 0);
    EXPECT_TRUE(settings->isOn());
    EXPECT_EQ(taps, 0);
    click(480, 300, 1);
    EXPECT_EQ(taps, 1);
}

TEST_F(DesktopClick, ClickOnAButtonClicksItAndDoesNotTapTheWorld) {
    auto& undo = dynamic_cast<ty::ui::Button&>(Control("topBar/undoBtn"));
    int downs = 0, ups = 0, clicks = 0;
    undo.onPointerDown.Subscribe([&]() { ++downs; }, this);
    undo.onPointerUp.Subscribe([&]() { ++ups; }, this);
    undo.onClick.Subscribe([&]() { ++clicks; }, this);
    float x, y;
    Centre(undo, x, y);
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y), 0);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 0) << "the click comes with the release";
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y), 0.1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(taps_, 0);
}

TEST_F(DesktopClick, ReleaseAwayFromTheControlIsNoClick) {
    auto& undo = dynamic_cast<ty::ui::Button&>(Control("topBar/undoBtn"));
    int clicks = 0;
    undo.onClick.Subscribe([&]() { ++clicks; }, this);
    float x, y;
    Centre(undo, x, y);
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y), 0);
    input_->HandleEvent(Motion(540, 900), 0.1);
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 540, 900), 0.2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(taps_, 0);
}

TEST_F(DesktopClick, ClickOnATogglesFlipsIt) {
    auto& settings = dynamic_cast<ty::ui::Toggle&>(Control("topBar/settingsBtn"));
    const bool was = settings.isOn();
    float x, y;
    Centre(settings, x, y);
    Click(x, y);
    EXPECT_NE(settings.isOn(), was);
    EXPECT_EQ(taps_, 0);
}

TEST_F(DesktopClick, DragOnTheSliderSetsItsValue) {
    auto& slider = dynamic_cast<ty::ui::Slider&>(Control("timescale/slider"));
    const ty::ui::Rect r = slider.ScreenRect();
    const float y = r.y + r.h * 0.5f;
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, r.x + r.w * 0.5f, y), 0);
    input_->HandleEvent(Motion(r.x + r.w + 50, y), 0.1);
    EXPECT_FLOAT_EQ(slider.value(), slider.maxValue);
    input_->HandleEvent(Motion(r.x - 50, y), 0.2);
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, r.x - 50, y), 0.3);
    EXPECT_FLOAT_EQ(slider.value(), slider.minValue);
    EXPECT_EQ(taps_, 0);
}

// A click on the room taps it once, with the pointer at that pixel counted from the
// bottom left; a press on a card (no control) swallows it.
TEST_F(DesktopClick, ClickOnEmptySpaceTapsTheWorld) {
    ASSERT_EQ(ty::ui::HitTest(game_->world(), 540, 900), nullptr);
    Click(540, 900);
    EXPECT_EQ(taps_, 1);
    EXPECT_NEAR(game_->world().pointer().position.x, 540, 2.5f);
    EXPECT_NEAR(game_->world().pointer().position.y, 1920 - 900, 2.5f);
    EXPECT_FALSE(game_->world().pointer().down);

    ty::ui::Element& stats = *ty::ui::FindControl(game_->world(), "playback/stats");
    const ty::ui::Rect r = stats.ScreenRect();
    if (ty::ui::IsVisible(stats)) {
        Click(r.x + 10, r.y + 10);
        EXPECT_EQ(taps_, 1);
    }
}

// While a question is up a click reaches only its buttons: not the top bar
// behind it, not the room.
TEST_F(DesktopClick, WhileAQuestionIsUpOnlyItsButtonsTakeClicks) {
    int yes = 0, no = 0;
    game_->controller().uiController->ShowNotificationYesNo([&] { ++yes; }, [&] { ++no; },
                                                            "Really?", "Question");
    auto& undo = dynamic_cast<ty::ui::Button&>(Control("topBar/undoBtn"));
    int clicks = 0;
    undo.onClick.Subscribe([&]() { ++clicks; }, this);
    float x, y;
    Centre(undo, x, y);
    Click(x, y);
    Click(300, 1620);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(taps_, 0);
    Centre(Control("notification/No"), x, y);
    Click(x, y);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    Centre(undo, x, y);
    Click(x, y);
    EXPECT_EQ(clicks, 1) << "the top bar takes clicks again once the question is answered";
}

// Held still, then dragged: the phone turns and nothing is tapped.
TEST_F(DesktopClick, HeldDragOnTheRoomLooksAround) {
    ty::Object* camera = game_->content().cameraObject;
    const Vec3 before = camera->forward();
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 540, 900), 0);
    input_->HandleEvent(Motion(700, 900), PointerInput::kLookHoldSeconds + 0.1);
    input_->HandleEvent(Motion(800, 900), PointerInput::kLookHoldSeconds + 0.2);
    input_->Update(1.0f / 60);
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 800, 900), 1.0);
    EXPECT_EQ(taps_, 0);
    EXPECT_GT(ty::Length(camera->forward() - before), 0.1f);
}

// While a tool takes the finger on the room (the eraser), the same held drag is the
// tool's: the phone does not turn, and the world's pointer follows the finger.
TEST_F(DesktopClick, HeldDragIsTheToolsWhileAToolTakesTheRoom) {
    game_->world().pointer().toolTakesTheRoom = true;
    ty::Object* camera = game_->content().cameraObject;
    const Vec3 before = camera->forward();
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 540, 900), 0);
    input_->HandleEvent(Motion(700, 900), PointerInput::kLookHoldSeconds + 0.1);
    input_->HandleEvent(Motion(800, 900), PointerInput::kLookHoldSeconds + 0.2);
    input_->Update(1.0f / 60);
    EXPECT_TRUE(game_->world().pointer().down);
    EXPECT_NEAR(game_->world().pointer().position.x, 800, 1e-3f);
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 800, 900), 1.0);
    EXPECT_EQ(taps_, 0) << "a drag is no tap";
    EXPECT_LT(ty::Length(camera->forward() - before), 1e-6f);
}

TEST_F(DesktopClick, KeysWalkAndStayInsideTheRoom) {
    ty::Object* camera = game_->content().cameraObject;
    const Vec3 start = camera->position();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_w;
    input_->HandleEvent(key, 0);
    input_->Update(0.5f);
    EXPECT_GT(camera->position().z, start.z + 0.3f) << "the phone looks along +z";
    for (int i = 0; i < 100; ++i) input_->Update(0.1f);
    EXPECT_LT(camera->position().z, 3.0f);
    key.type = SDL_KEYUP;
    input_->HandleEvent(key, 1);
    const Vec3 stopped = camera->position();
    input_->Update(0.5f);
    EXPECT_EQ(camera->position().z, stopped.z);
}

// The window's text input is UTF-8; Backspace takes whole characters; Esc
// first leaves the field and quits only when nothing is being typed.
TEST_F(DesktopClick, TypingANameKeepsEveryCharacterAndEscLeavesTheField) {
    std::ostringstream out;
    Orvane::Toppleyard::ScenarioRunner runner(*game_, out);
    ASSERT_TRUE(runner.RunText("press topBar/saveBtn\nframes 1\n").ok());
    auto& field = dynamic_cast<ty::ui::InputField&>(Control("saveDialog/saveInput"));
    field.SetText("");
    float x, y;
    Centre(field, x, y);
    Click(x, y);
    for (const char* piece : {"K", "\u00fc", "che"}) input_->HandleEvent(Text(piece), 0.2);
    EXPECT_EQ(field.text(), "K\u00fcche");
    input_->HandleEvent(Key(SDLK_BACKSPACE), 0.3);
    EXPECT_EQ(field.text(), "K\u00fcch");
    for (int i = 0; i < 3; ++i) input_->HandleEvent(Key(SDLK_BACKSPACE), 0.4);
    EXPECT_EQ(field.text(), "K");

    input_->HandleEvent(Key(SDLK_ESCAPE), 0.5);
    EXPECT_FALSE(input_->quitRequested());
    EXPECT_EQ(game_->world().Resolve(input_->pointer().highlight().focused), nullptr);
    input_->HandleEvent(Text("x"), 0.6);
    EXPECT_EQ(field.text(), "K") << "the field no longer takes text";
    input_->HandleEvent(Key(SDLK_ESCAPE), 0.7);
    EXPECT_TRUE(input_->quitRequested());
}

// Enter in the name field is the dialog's Save; Enter with no field taking text
// does nothing.
TEST_F(DesktopClick, EnterInTheNameFieldSavesTheTrack) {
    std::ostringstream out;
    Orvane::Toppleyard::ScenarioRunner runner(*game_, out);
    ASSERT_TRUE(runner.RunText("press topBar/saveBtn\nframes 1\n").ok());
    input_->HandleEvent(Key(SDLK_RETURN), 0.1);
    ASSERT_TRUE(runner.RunText("frames 5\n").ok());
    EXPECT_NE(ty::ui::FindControl(game_->world(), "saveDialog/saveInput"), nullptr)
        << "Enter before the field has the focus goes nowhere";
    auto& field = dynamic_cast<ty::ui::InputField&>(Control("saveDialog/saveInput"));
    field.SetText("");
    float x, y;
    Centre(field, x, y);
    Click(x, y, 0.2);
    input_->HandleEvent(Text("Kitchen"), 0.3);
    input_->HandleEvent(Key(SDLK_RETURN), 0.4);
    ASSERT_TRUE(runner.RunText("frames 5\n").ok());
    EXPECT_EQ(ty::ui::FindControl(game_->world(), "saveDialog/saveInput"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder_.path() + "/Kitchen.scene"));
    EXPECT_EQ(game_->controller().session->GetTitle(), "Kitchen");
}

// Twenty saved tracks: a click where Cancel is drawn cancels; a drag on the
// list scrolls it without opening anything, the wheel over it scrolls it
// without moving the phone, and the last track can be scrolled to and opened.
TEST_F(DesktopClick, TheOpenListScrollsByDragAndWheelAndCancelStaysReachable) {
    Orvane::Toppleyard::DominoLayout one;
    one.layout.resize(1);
    for (int i = 1; i <= 20; ++i) {
        std::ofstream(folder_.path() + "/Track " + std::to_string(100 + i).substr(1) + ".scene")
            << Orvane::Toppleyard::WriteLayoutText(one).value();
    }
    std::ostringstream out;
    Orvane::Toppleyard::ScenarioRunner runner(*game_, out);
    game_->controller().session->SetTitle("Before");
    auto open = [&]() { ASSERT_TRUE(runner.RunText("press topBar/loadBtn\nframes 20\n").ok()); };
    auto dialogShown = [&]() {
        return ty::ui::FindControl(game_->world(), "openDialog/cancelBtn");
    };

    open();
    float x, y;
    Centre(Control("openDialog/cancelBtn"), x, y);
    Click(x, y);
    game_->Frame(1.0f / 60);
    EXPECT_EQ(dialogShown(), nullptr);
    EXPECT_EQ(game_->controller().session->GetTitle(), "Before");

    open();
    const ty::ui::Rect view = Control("openDialog/list").ScreenRect();
    ty::ui::Element& first = Control("openDialog/item/Track 01");
    const float top = first.ScreenRect().y;
    // A drag that starts on an item scrolls; nothing opens.
    const float startY = view.y + view.h - 60, endY = view.y + 60;
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 540, startY), 1.0);
    for (int step = 1; step <= 10; ++step) {
        input_->HandleEvent(
            Motion(540, startY + (endY - startY) * static_cast<float>(step) / 10.0f),
            1.0 + step * 0.01);
    }
    input_->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 540, endY), 1.2);
    game_->Frame(1.0f / 60);
    ASSERT_NE(dialogShown(), nullptr);
    EXPECT_EQ(game_->controller().session->GetTitle(), "Before");
    EXPECT_NEAR(first.ScreenRect().y, top - (startY - endY), 2.0f);
    EXPECT_EQ(taps_, 0);

    // The wheel over the list scrolls it (down for a turn towards the user);
    // the phone stays where it is.
    ty::Object* camera = game_->content().cameraObject;
    const Vec3 held = camera->position();
    const float before = first.ScreenRect().y;
    input_->HandleEvent(Wheel(540, view.y + view.h * 0.5f, 2), 1.3);
    EXPECT_GT(first.ScreenRect().y, before);
    EXPECT_EQ(camera->position(), held);
    for (int i = 0; i < 30; ++i) input_->HandleEvent(Wheel(540, view.y + view.h * 0.5f, -1), 1.4);
    EXPECT_EQ(camera->position(), held);

    // At the end of the list the last track lies inside the area and opens.
    std::string lastName;
    ty::ui::Element* last = nullptr;
    for (int i = 1; i <= 20; ++i) {
        const std::string name = "Track " + std::to_string(100 + i).substr(1);
        ty::ui::Element& item = Control(("openDialog/item/" + name).c_str());
        if (!last || item.ScreenRect().y > last->ScreenRect().y) {
            last = &item;
            lastName = name;
        }
    }
    const ty::ui::Rect r = last->ScreenRect();
    EXPECT_GE(r.y, view.y);
    EXPECT_LE(r.y + r.h, view.y + view.h);
    Centre(*last, x, y);
    Click(x, y, 2.0);
    game_->Frame(1.0f / 60);
    EXPECT_EQ(dialogShown(), nullptr);
    EXPECT_EQ(game_->controller().session->GetTitle(), lastName);

    // Away from the list the wheel still raises and lowers the phone.
    input_->HandleEvent(Wheel(540, 900, 2), 3.0);
    EXPECT_GT(camera->position().y, held.y);
}

// A track file dropped on the window opens as one picked from a file: checked by the
// track reader, kept in the data folder under its name, and shown under that title.
TEST_F(DesktopClick, AFileDroppedOnTheWindowOpensAsATrack) {
    ty::TempFolder elsewhere{"ty-drop"};
    const std::string dropped = elsewhere.path() + "/Garden.scene";
    DominoLayout track;
    for (int i = 0; i < 5; ++i) {
        Domino d;
        d.p = {0, 0, 0.02f * static_cast<float>(i)};
        track.layout.push_back(d);
    }
    const std::string text = WriteLayoutText(track).value();
    std::ofstream(dropped, std::ios::binary) << text;
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup(dropped.c_str());  // the handler frees it, as SDL's own
    input_->HandleEvent(drop, 1.0);
    for (int i = 0; i < 5; ++i) game_->Frame(1.0f / 60);
    EXPECT_EQ(game_->controller().session->GetTitle(), "Garden");
    EXPECT_EQ(game_->controller().placer->currentLayout.layout.size(), 5u);
    std::ifstream kept(folder_.path() + "/Garden.scene", std::ios::binary);
    std::stringstream keptText;
    keptText << kept.rdbuf();
    EXPECT_EQ(keptText.str(), text);

    // A damaged file is refused with the reader's message and changes nothing.
    std::ofstream(elsewhere.path() + "/Broken.scene", std::ios::binary) << "{\"layout\":[";
    drop.drop.file = SDL_strdup((elsewhere.path() + "/Broken.scene").c_str());
    input_->HandleEvent(drop, 2.0);
    game_->Frame(1.0f / 60);
    auto* shown = game_->world().FindObjectOfType<ty::ui::UiRoot>()->current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title, "Cannot Open Track");
    EXPECT_NE(shown->message.find("\"Broken\" is damaged"), std::string::npos) << shown->message;
    EXPECT_EQ(game_->controller().placer->currentLayout.layout.size(), 5u);
    EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/Broken.scene"));
}

}  // namespace Orvane::Toppleyard::app::testing
