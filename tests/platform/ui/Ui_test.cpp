#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/Utf8.h"
#include "platform/World.h"

namespace ty::ui {
namespace {

// Googletest makes a new fixture for each test, so objects, log and time scale do not carry over.
// The root pointer refers to a component inside the world and must not be used beyond it.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        // Turns off the echo only; messages are still kept, and later tests search them with
        // Contains.
        world.log().SetEcho(false);
        Object* r = world.CreateObject("ui");
        root = r->AddComponent<UiRoot>();
    }
    // Makes an object under the parent and returns its new component. The name given here is what
    // FindControl matches, and parents are passed as objects, hence the &x->object() in the calls.
    template <typename T>
    T* Make(const char* name, Object* parent) {
        return world.CreateObject(name, parent)->AddComponent<T>();
    }
    World world;
    UiRoot* root;
};

TEST_F(UiTest, PressRaisesPointerDownUpAndClickInOrder) {
    auto* panel = Make<Panel>("topBar", &root->object());
    auto* b = Make<Button>("undoBtn", &panel->object());
    std::vector<std::string> log;
    b->onPointerDown.Subscribe([&] { log.push_back("down"); });
    b->onPointerUp.Subscribe([&] { log.push_back("up"); });
    b->onClick.Subscribe([&] { log.push_back("click"); });
    Element* found = FindControl(world, "topBar/undoBtn");
    ASSERT_EQ(found, b);
    EXPECT_EQ(Press(*found), PressOutcome::Done);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));
    // A press also makes the control the root's selected object.
    EXPECT_EQ(root->selected(), &b->object());
}

TEST_F(UiTest, HiddenPanelOrUnusableControlRefusesThePress) {
    auto* panel = Make<Panel>("menu", &root->object());
    auto* b = Make<Button>("ok", &panel->object());
    int clicks = 0;
    b->onClick.Subscribe([&] { ++clicks; });

    panel->Hide(false);  // hidden at once for input, even while it fades
    EXPECT_EQ(Press(*b), PressOutcome::Hidden);
    panel->Show(true);
    b->interactable = false;
    EXPECT_EQ(Press(*b), PressOutcome::NotInteractable);
    b->interactable = true;
    // The group sits on the panel's object, yet its flag must block the button below it, whose own
    // flag is true here.
    auto* group = panel->object().AddComponent<PanelGroup>();
    group->interactable = false;
    EXPECT_EQ(Press(*b), PressOutcome::NotInteractable);
    group->interactable = true;
    EXPECT_EQ(Press(*Make<Label>("caption", &panel->object())), PressOutcome::WrongKind);
    EXPECT_EQ(Press(*b), PressOutcome::Done);
    // The three refused presses of the button must not have raised a click; just the last one
    // counts.
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, PanelFadesInRealTimeWhileGamePaused) {
    auto* panel = Make<Panel>("menu", &root->object());
    world.time().timeScale = 0;
    panel->Hide(false);
    EXPECT_FALSE(panel->shown());
    // Thirty frames are half a second of real time. With the time scale at 0, a fade driven by
    // game time would not move at all.
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60);
    EXPECT_EQ(panel->alpha(), 0.0f);
}

// The event callbacks keep a reference to log, so this must outlive the last toggle change in the
// test.
struct GroupFixture {
    ToggleGroup* group;
    Toggle* a;
    Toggle* b;
    std::vector<std::string> log;
};

TEST_F(UiTest, ToggleGroupKeepsOneOnWithOneEventEach) {
    GroupFixture f;
    Object* seg = world.CreateObject("segments", &root->object());
    f.group = seg->AddComponent<ToggleGroup>();
    // Made the way game code makes them: the group is set after the toggle exists.
    f.a = Make<Toggle>("A", seg);
    f.a->group = f.group;
    f.b = Make<Toggle>("B", seg);
    f.b->group = f.group;
    f.a->onValueChanged.Subscribe([&](bool on) { f.log.push_back(on ? "A on" : "A off"); });
    f.b->onValueChanged.Subscribe([&](bool on) { f.log.push_back(on ? "B on" : "B off"); });

    EXPECT_EQ(Press(*f.a), PressOutcome::Done);
    EXPECT_EQ(f.log, (std::vector<std::string>{"A on"}));
    f.log.clear();
    EXPECT_EQ(SetToggle(*f.b, true), PressOutcome::Done);
    // The order matters to listeners: the old toggle goes off before the new one reports on, so
    // they do not hear of two being on.
    EXPECT_EQ(f.log, (std::vector<std::string>{"A off", "B on"}));
    EXPECT_TRUE(f.b->isOn());
    EXPECT_FALSE(f.a->isOn());
    EXPECT_EQ(f.group->FirstActive(), f.b);

    // Without switch-off, the last toggle on stays on.
    f.log.clear();
    // A press would flip B to off, but the group refuses while allowSwitchOff is false, and a
    // refused change must raise no event.
    Press(*f.b);
    EXPECT_TRUE(f.b->isOn());
    EXPECT_TRUE(f.log.empty());
    f.group->allowSwitchOff = true;
    Press(*f.b);
    EXPECT_FALSE(f.b->isOn());
    EXPECT_EQ(f.log, (std::vector<std::string>{"B off"}));
    EXPECT_FALSE(f.group->AnyTogglesOn());
}

TEST_F(UiTest, DestroyedToggleLeavesItsGroup) {
    // Here the group is assigned before creation ends, unlike in the test above, and the toggle
    // must be registered by the time EndCreation returns.
    world.BeginCreation();
    auto* group = world.CreateObject("g")->AddComponent<ToggleGroup>();
    auto* a = Make<Toggle>("A", &group->object());
    a->group = group;
    world.EndCreation();
    // Without this check the empty list at the end would also pass for a toggle that had not
    // joined.
    ASSERT_EQ(group->toggles().size(), 1u);
    world.Destroy(&a->object());
    world.Frame(1.0f / 60);
    EXPECT_TRUE(group->toggles().empty());
}

TEST_F(UiTest, InputFieldCheckDropsRefusedCharacters) {
    auto* field = Make<InputField>("name", &root->object());
    // Returning U'\0' drops the character; another value is inserted in place of the typed one.
    // The limit counts bytes, which equal characters for the ASCII text used here. std::toupper is
    // defined only for unsigned char values and EOF, so larger code points pass unchanged.
    field->onValidateInput = [](const std::string& text, int, char32_t c) -> char32_t {
        if (text.size() >= 4 || c == U' ') return U'\0';
        return c < 0x80 ? static_cast<char32_t>(std::toupper(static_cast<int>(c))) : c;
    };
    int changes = 0;
    field->onValueChanged.Subscribe([&](const std::string&) { ++changes; });
    EXPECT_EQ(Type(*field, "ab cdef"), PressOutcome::Done);
    EXPECT_EQ(field->text(), "ABCD");
    // Of "ab cdef", the space is refused, a to d go in as capitals, and e and f meet the limit of
    // 4. That makes one change event per inserted character and none for the refused ones.
    EXPECT_EQ(changes, 4);
    field->SetText("free text");  // code is not checked
    EXPECT_EQ(field->text(), "free text");
}

// Typed text is UTF-8: the check sees each character whole, at its position
// counted in characters, and Backspace takes a character, not a byte.
TEST_F(UiTest, InputFieldTypesAndDeletesWholeCharacters) {
    auto* field = Make<InputField>("name", &root->object());
    std::vector<std::pair<int, char32_t>> seen;
    field->onValidateInput = [&](const std::string&, int pos, char32_t c) -> char32_t {
        seen.emplace_back(pos, c);
        return c;
    };
    // The umlaut takes two bytes and the euro sign three, so the euro sign is at byte 7 but must
    // be reported at position 6.
    EXPECT_EQ(Type(*field, "K\u00fcche \u20ac"), PressOutcome::Done);
    EXPECT_EQ(field->text(), "K\u00fcche \u20ac");
    EXPECT_EQ(seen,
              (std::vector<std::pair<int, char32_t>>{
                  {0, U'K'}, {1, 0xFC}, {2, U'c'}, {3, U'h'}, {4, U'e'}, {5, U' '}, {6, 0x20AC}}));
    // Control characters and bytes that are not UTF-8 are never inserted.
    seen.clear();
    // The byte 0xff does not occur in UTF-8 and 0x7f is the delete control character. They are
    // dropped before the check is called, and the call still ends as Done.
    EXPECT_EQ(Type(*field, "\t\n\xff\x7f"), PressOutcome::Done);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(field->text(), "K\u00fcche \u20ac");

    const char* const after[] = {"K\u00fcche ", "K\u00fcche", "K\u00fcch", "K\u00fcc",
                                 "K\u00fc",     "K",          ""};
    for (const char* expected : after) {
        field->Backspace();
        EXPECT_EQ(field->text(), expected);
    }
}

// An editor outside the game (a browser's text field) hands back the whole line after
// each change: what it kept stays, what it added goes through the check at its place,
// so the field holds what typing there would have left, and says so once.
TEST_F(UiTest, InputFieldTakesAnEditorsLineThroughTheCheck) {
    struct Case {
        const char* name;
        const char* before;
        const char* edited;
        const char* after;
    };
    // The check: no '.', '/' or ':', and at most 6 bytes.
    const Case cases[] = {
        {"typed at the end", "ab", "abc", "abc"},
        {"refused characters dropped", "", "a.b/c:d", "abcd"},
        {"typed in the middle", "ad", "abcd", "abcd"},
        {"deleted in the middle", "abcd", "ad", "ad"},
        {"replaced by a paste", "abc", "x.y", "xy"},
        {"over the length, the tail kept", "abcde", "abXYcde", "abXcde"},
        {"whole characters", "K", "K\u00fcchen", "K\u00fcche"},
        {"not UTF-8 and control characters", "", "a\xff\tb\n", "ab"},
        {"unchanged", "abc", "abc", "abc"},
        {"emptied", "abc", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* field = Make<InputField>("name", &root->object());
        std::vector<std::pair<int, char32_t>> asked;
        field->onValidateInput = [&](const std::string& text, int pos, char32_t ch) -> char32_t {
            asked.emplace_back(pos, ch);
            if (ch == U'.' || ch == U'/' || ch == U':') return U'\0';
            std::string added;
            utf8::Append(added, ch);
            return text.size() + added.size() > 6 ? U'\0' : ch;
        };
        field->SetText(c.before);
        int changes = 0;
        field->onValueChanged.Subscribe([&](const std::string&) { ++changes; });
        EXPECT_EQ(field->TakeEdit(c.edited), c.after);
        EXPECT_EQ(field->text(), c.after);
        EXPECT_EQ(changes, std::string(c.before) == c.after ? 0 : 1);
        world.Destroy(&field->object());
        world.Frame(1.0f / 60);
    }
}

// The check sees each added character at its place, counted in characters, with the
// text as it stands, the kept tail included.
TEST_F(UiTest, InputFieldEditChecksEachAddedCharacterWhereItGoes) {
    auto* field = Make<InputField>("name", &root->object());
    std::vector<std::tuple<std::string, int, char32_t>> asked;
    field->onValidateInput = [&](const std::string& text, int pos, char32_t ch) -> char32_t {
        asked.emplace_back(text, pos, ch);
        return ch;
    };
    field->SetText("\u00fcz");
    field->TakeEdit("\u00fcxyz");
    EXPECT_EQ(asked, (std::vector<std::tuple<std::string, int, char32_t>>{{"\u00fcz", 1, U'x'},
                                                                          {"\u00fcxz", 2, U'y'}}));
}

// Back on a modal layer presses its cancel: a dialog's Cancel, a question's first
// answer that does not go ahead, a message's only button; a message without buttons
// goes; a layer without a way out stays.
TEST_F(UiTest, DismissTopModalPressesTheLayersCancel) {
    root->RegisterTemplate("card", [](Object&) {});
    EXPECT_EQ(DismissTopModal(world), PressOutcome::NotFound);

    auto* dialog = Make<Panel>("dialog", &root->object());
    auto* layer = dialog->object().AddComponent<ModalLayer>();
    auto* cancel = Make<Button>("cancelBtn", &dialog->object());
    int cancelled = 0;
    cancel->onClick.Subscribe([&] { ++cancelled; });
    EXPECT_EQ(DismissTopModal(world), PressOutcome::WrongKind);
    layer->cancel = cancel;

    std::vector<std::string> answers;
    auto answer = [&](const char* name) { return [&answers, name] { answers.push_back(name); }; };
    root->ShowNotification("card", "Replace?", "",
                           {{"Yes", "Yes", answer("Yes"), true}, {"No", "No", answer("No")}});
    EXPECT_EQ(DismissTopModal(world), PressOutcome::Done);
    world.Frame(1.0f / 60);
    root->ShowNotification("card", "Problem", "", {{"OK", "OK", answer("OK"), true}});
    EXPECT_EQ(DismissTopModal(world), PressOutcome::Done);
    world.Frame(1.0f / 60);
    EXPECT_EQ(answers, (std::vector<std::string>{"No", "OK"}));
    root->ShowNotification("card", "Saved", "", {}, 3);
    EXPECT_EQ(DismissTopModal(world), PressOutcome::Done);
    world.Frame(1.0f / 60);
    EXPECT_EQ(root->current(), nullptr);
    EXPECT_EQ(cancelled, 0) << "the dialog under the questions is still up";

    EXPECT_EQ(DismissTopModal(world), PressOutcome::Done);
    EXPECT_EQ(cancelled, 1);
}

// A list of ten 90-pixel items every 100 pixels in a 300-pixel area, above a
// button that lies under the area's lower items.
TEST_F(UiTest, ScrollAreaHitsOnlyWhatItShowsAndScrollsWithinItsContent) {
    auto* panel = Make<Panel>("dialog", &root->object());
    panel->rect = {100, 100, 400, 600};
    auto* area = Make<ScrollArea>("list", &panel->object());
    area->rect = {0, 50, 400, 300};
    auto* below = Make<Button>("cancel", &panel->object());
    below->rect = {0, 400, 400, 100};
    auto* content = Make<Element>("item", &area->object());
    std::vector<Button*> items;
    area->content = content;
    content->rect = {0, 0, 400, 1000};
    for (int i = 0; i < 10; ++i) {
        items.push_back(Make<Button>(std::to_string(i).c_str(), &content->object()));
        items.back()->rect = {0, 100.0f * static_cast<float>(i), 400, 90};
    }
    // Content height less view height: 1000 - 300 = 700.
    EXPECT_EQ(area->maxScroll(), 700.0f);
    // The list's top is at 100 + 50 = 150 on screen, so item 0 covers 150 to 240, the gap ends at
    // 250, and item 4 starts at 550, below the view's end at 450.
    EXPECT_EQ(HitTest(world, 300, 195), items[0]);
    EXPECT_EQ(HitTest(world, 300, 245), area) << "the gap between items scrolls the list";
    EXPECT_EQ(HitTest(world, 300, 550), below) << "item 4 lies there, outside the area";

    area->ScrollTo(10000);
    EXPECT_EQ(area->scroll(), 700.0f);
    // Item 9 starts at 900 in the content, so at full scroll it is at 150 + 900 - 700 = 350 and
    // covers 350 to 440.
    EXPECT_EQ(HitTest(world, 300, 395), items[9]);
    EXPECT_EQ(items[0]->ScreenRect().y, 150.0f - 700.0f);
    EXPECT_EQ(HitTest(world, 300, 550), below);
    area->ScrollBy(-10000);
    EXPECT_EQ(area->scroll(), 0.0f);

    // A control wholly out of view is scrolled to before it is pressed; one
    // that shows in part is pressed where it is.
    int clicks = 0;
    items[7]->onClick.Subscribe([&] { ++clicks; });
    EXPECT_EQ(Press(*items[7]), PressOutcome::Done);
    EXPECT_EQ(clicks, 1);
    // Item 7 ends at 790, and 790 - 300 = 490 is the smallest offset that shows it whole. The list
    // moves no further than needed.
    EXPECT_EQ(area->scroll(), 490.0f);
    // At offset 50 the view covers 50 to 350 of the content, so the top 50 pixels of item 3 show,
    // and the press must leave the offset alone.
    area->ScrollTo(50);
    EXPECT_EQ(Press(*items[3]), PressOutcome::Done);
    EXPECT_EQ(area->scroll(), 50.0f);

    // Less content: the offset stays within the new extent.
    content->rect.h = 320;
    // The height is set directly and no frame runs, so the offset must already respect the new
    // extent when it is read: 320 - 300 = 20.
    EXPECT_EQ(area->scroll(), 20.0f);
    content->rect.h = 200;
    EXPECT_EQ(area->scroll(), 0.0f);
    // Content shorter than the view gives 0, not 200 - 300 = -100.
    EXPECT_EQ(area->maxScroll(), 0.0f);
}

TEST_F(UiTest, SliderClampsAndReportsChangesOnly) {
    auto* s = Make<Slider>("size", &root->object());
    std::vector<float> seen;
    s->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    // 2 is clamped to 1 and reported, 1 is then no change and stays silent, and -1 is clamped to 0
    // and reported.
    Slide(*s, 2.0f);
    Slide(*s, 1.0f);
    Slide(*s, -1.0f);
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(UiTest, SliderWithItsRangeTheWrongWayRoundKeepsItsValueAndSaysSo) {
    auto* s = Make<Slider>("speed", &root->object());
    // The value is set while the range is still valid; after the range is turned round, both
    // setters refuse.
    s->SetValueWithoutNotify(0.5f);
    s->minValue = 2;
    s->maxValue = 1;
    int changes = 0;
    s->onValueChanged.Subscribe([&](float) { ++changes; });
    // No value lies within 2 to 1, and std::clamp is undefined for such bounds, so the slider
    // keeps what it has and logs a message instead.
    s->SetValue(3);
    s->SetValueWithoutNotify(0);
    EXPECT_EQ(s->value(), 0.5f);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(world.log().Contains("give the slider a minValue at or below its maxValue"));
}

TEST_F(UiTest, FindControlFindsNestedDescendantsAndSkipsDestroyed) {
    auto* a = Make<Panel>("a", &root->object());
    Object* mid = world.CreateObject("mid", &a->object());  // a plain object in between
    auto* b = Make<Element>("b", mid);
    auto* c1 = Make<Button>("c", &b->object());
    // Each name in the path may match at any depth below the one before, so the object in between
    // need not be named.
    EXPECT_EQ(FindControl(world, "a/b/c"), c1);
    EXPECT_EQ(FindControl(world, "a/c"), c1);  // any depth
    EXPECT_EQ(FindControl(world, "a/x"), nullptr);
    EXPECT_EQ(FindControl(world, ""), nullptr);

    // A second "a" whose subtree completes the path is found once the first goes.
    auto* a2 = Make<Panel>("a", &root->object());
    auto* c2 = Make<Button>("c", &Make<Element>("b", &a2->object())->object());
    world.Destroy(&c1->object());
    // The first "a/b" still exists but no longer leads to a "c", so the search has to back out of
    // it and try the second "a". Destroyed objects are skipped at once, before a frame runs.
    EXPECT_EQ(FindControl(world, "a/b/c"), c2);
    world.Destroy(&a2->object());
    EXPECT_EQ(FindControl(world, "a/b/c"), nullptr);
}

TEST_F(UiTest, NotificationButtonRunsItsActionOnceAndRemovesTheNotification) {
    // The Notification component is already on the object when the template function runs, so the
    // function can set it up straight away.
    root->RegisterTemplate("confirm", [](Object& o) {
        o.GetComponent<Notification>()->rect = {0, 0, 600, 400};
    });
    int yes = 0;
    Notification* n = root->ShowNotification(
        "confirm", "Clear?", "All gone", {{"yes", "Yes", [&] { ++yes; }}, {"no", "No", nullptr}});
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(root->current(), n);
    Element* btn = FindControl(world, "notification/yes");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(Press(*btn), PressOutcome::Done);
    // The second press comes before the next frame and must be refused, or a double click would
    // run the action twice. After the frame below, btn must not be used.
    EXPECT_EQ(Press(*btn), PressOutcome::Hidden);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(root->current(), nullptr);
    world.Frame(1.0f / 60);
    EXPECT_EQ(FindControl(world, "notification/yes"), nullptr);

    // An unregistered template gives null and a log message with its name.
    EXPECT_EQ(root->ShowNotification("missing", "", "", {}), nullptr);
    EXPECT_TRUE(world.log().Contains("missing"));
}

TEST_F(UiTest, NotificationWithLifetimeHidesByItself) {
    root->RegisterTemplate("toast", [](Object&) {});
    root->ShowNotification("toast", "Saved", "", {}, 0.5f);
    world.time().timeScale = 0;  // counts real time
    // 29 frames are about 0.483 s, just short of the lifetime; three more make about 0.533 s,
    // which leaves room for rounding around frame 30.
    for (int i = 0; i < 29; ++i) world.Frame(1.0f / 60);
    EXPECT_NE(root->current(), nullptr);
    for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60);
    EXPECT_EQ(root->current(), nullptr);
}

// A modal layer takes every press while it is up: controls behind it refuse,
// a pixel anywhere else hits the layer, and a question on top of a dialog
// takes over from the dialog until it goes.
TEST_F(UiTest, OnlyTheTopmostModalLayerTakesInput) {
    root->RegisterTemplate("ask", [](Object& o) {
        o.GetComponent<Notification>()->rect = {100, 100, 400, 300};
    });
    auto* bar = Make<Panel>("bar", &root->object());
    auto* behind = Make<Button>("undo", &bar->object());
    behind->rect = {0, 0, 100, 100};
    auto* dialog = Make<Panel>("dialog", &root->object());
    dialog->rect = {100, 200, 600, 600};
    auto* ok = Make<Button>("ok", &dialog->object());
    // On screen this covers x 100 to 300 and y 200 to 300, so (150, 250) hits it, while (50, 50)
    // lies outside the dialog and on the button behind.
    ok->rect = {0, 0, 200, 100};
    EXPECT_EQ(TopModal(world), nullptr);
    EXPECT_EQ(HitTest(world, 50, 50), behind);

    dialog->object().AddComponent<ModalLayer>();
    EXPECT_EQ(TopModal(world), dialog);
    EXPECT_EQ(Press(*behind), PressOutcome::BehindModal);
    EXPECT_FALSE(IsInteractable(*behind));
    EXPECT_EQ(HitTest(world, 50, 50), dialog) << "the layer covers the whole screen";
    EXPECT_EQ(HitTest(world, 150, 250), ok);

    int yes = 0;
    // The notification blocks the dialog without a ModalLayer being added here.
    root->ShowNotification("ask", "Sure?", "", {{"yes", "Yes", [&] { ++yes; }}});
    EXPECT_EQ(Press(*ok), PressOutcome::BehindModal);
    EXPECT_EQ(HitTest(world, 150, 250), root->current());
    EXPECT_EQ(Press(*FindControl(world, "notification/yes")), PressOutcome::Done);
    EXPECT_EQ(yes, 1);
    // No frame has run since the answer, so an answered notification must stop blocking at once.
    EXPECT_EQ(Press(*ok), PressOutcome::Done) << "the dialog takes over again";

    dialog->Hide(true);  // a hidden layer holds nothing back
    EXPECT_EQ(TopModal(world), nullptr);
    EXPECT_EQ(Press(*behind), PressOutcome::Done);
    dialog->Show(true);
    // Destroying a shown layer must release the controls behind it immediately, just as hiding it
    // does.
    world.Destroy(&dialog->object());
    EXPECT_EQ(Press(*behind), PressOutcome::Done);
}

TEST_F(UiTest, TheSameQuestionAskedAgainIsNotStacked) {
    root->RegisterTemplate("ask", [](Object&) {});
    int first = 0, second = 0;
    Notification* a =
        root->ShowNotification("ask", "Save?", "Unsaved", {{"yes", "Yes", [&] { ++first; }}});
    Notification* b =
        root->ShowNotification("ask", "Save?", "Unsaved", {{"yes", "Yes", [&] { ++second; }}});
    // Asking again with the same template, title and text returns the notification already up; a
    // different text alone is enough to make a new one.
    EXPECT_EQ(a, b);
    EXPECT_EQ(world.FindObjectsOfType<Notification>().size(), 1u);
    EXPECT_NE(root->ShowNotification("ask", "Save?", "Something else", {}), a);
    EXPECT_EQ(world.FindObjectsOfType<Notification>().size(), 2u);
}

TEST_F(UiTest, FindControlCanReachInactiveControlsAndPrefersActiveOnes) {
    auto* panel = Make<Panel>("list", &root->object());
    auto* off = Make<Button>("Track 01", &panel->object());
    off->object().SetActive(false);
    EXPECT_EQ(FindControl(world, "list/Track 01"), nullptr);
    ASSERT_EQ(FindControl(world, "list/Track 01", true), off);
    // The third argument only widens the search; an inactive control still refuses the press.
    EXPECT_EQ(Press(*off), PressOutcome::Hidden);
    auto* on = Make<Button>("Track 01", &Make<Panel>("list", &root->object())->object());
    // The active button wins although its panel was made later, so the search must not stop at the
    // first inactive match.
    EXPECT_EQ(FindControl(world, "list/Track 01", true), on);
}

TEST_F(UiTest, ASwitchShowsItsOffLabelWhileOff) {
    auto* t = Make<Toggle>("music", &root->object());
    t->label = "On";
    EXPECT_EQ(t->shownLabel(), "On") << "no off label: the label either way";
    t->offLabel = "Off";
    EXPECT_EQ(t->shownLabel(), "Off");
    t->SetIsOn(true);
    EXPECT_EQ(t->shownLabel(), "On");
}

}  // namespace
}  // namespace ty::ui

namespace ty::ui {
namespace {

// The interface's units: the short side is 1080, unless the long side would then be
// under 1920; insets come in the same units, cut back to what the screen has.
TEST(Viewport, MeasuresTheShortSideIn1080UnitsAndTheLongInAtLeast1920) {
    struct Case {
        int width, height;
        Insets safe;
        float units[2];
        Insets safeUnits;
        float pixelsPerUnit;
    };
    const Case cases[] = {
        {1080, 1920, {}, {1080, 1920}, {}, 1},
        {540, 960, {10, 0, 20, 0}, {1080, 1920}, {20, 0, 40, 0}, 0.5f},
        {1071, 2379, {}, {1080, 2379 * 1080.0f / 1071}, {}, 1071 / 1080.0f},
        {2379,
         1071,
         {0, 0, 0, 107.1f},
         {2379 * 1080.0f / 1071, 1080},
         {0, 0, 0, 108},
         1071 / 1080.0f},
        {1000, 1000, {}, {1920, 1920}, {}, 1000 / 1920.0f},
        {400, 300, {}, {1920, 1440}, {}, 400 / 1920.0f},
        {1080, 1920, {-5, 0, 0, 0}, {1080, 1920}, {}, 1},
        {1080, 1920, {1500, 0, 1500, 600}, {1080, 1920}, {1500, 0, 420, 600}, 1},
        {0, 0, {}, {1920, 1920}, {}, 1 / 1920.0f},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.width = c.width;
        screen.height = c.height;
        screen.safeArea = c.safe;
        const Viewport v = ViewportOf(screen);
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_NEAR(v.width, c.units[0], 0.01f) << at;
        EXPECT_NEAR(v.height, c.units[1], 0.01f) << at;
        EXPECT_NEAR(v.pixelsPerUnit, c.pixelsPerUnit, 1e-5f) << at;
        EXPECT_NEAR(v.safe.top, c.safeUnits.top, 0.01f) << at;
        EXPECT_NEAR(v.safe.bottom, c.safeUnits.bottom, 0.01f) << at;
        EXPECT_NEAR(v.safe.left, c.safeUnits.left, 0.01f) << at;
        EXPECT_GE(v.SafeArea().w, 0.0f) << at;
        EXPECT_GE(v.SafeArea().h, 0.0f) << at;
        EXPECT_EQ(v.landscape(), c.width > c.height) << at;
    }
}

// A point of the screen in pixels is where the interface's units put it: the pixel at
// the far corner is the far corner of the interface.
TEST(Viewport, TurnsScreenPixelsIntoInterfaceUnits) {
    Screen screen;
    screen.width = 2379;
    screen.height = 1071;
    const Viewport v = ViewportOf(screen);
    const Vec3 corner = ScreenToInterface(screen, 2379, 1071);
    EXPECT_NEAR(corner.x, v.width, 0.01f);
    EXPECT_NEAR(corner.y, v.height, 0.01f);
    const Vec3 middle = ScreenToInterface(screen, 1189.5f, 535.5f);
    EXPECT_NEAR(middle.x, v.width / 2, 0.01f);
    EXPECT_NEAR(middle.y, 540, 0.01f);
}

// An element of kind T named `name` under `parent`, at `rect`.
template <typename T>
T* MakeAt(World& world, const char* name, Object* parent, Rect rect) {
    T* e = world.CreateObject(name, parent)->AddComponent<T>();
    e->rect = rect;
    return e;
}

// The controls a finger can reach: shown ones only, none behind a question, and of one
// in a scrolling list the part the list shows; one scrolled wholly out of sight is left
// out, and a label is no control.
TEST(ReachableControls, AreTheShownControlsWithThePartTheirListShows) {
    World world;
    world.log().SetEcho(false);
    Object* ui = world.CreateObject("ui");
    ui->AddComponent<UiRoot>();
    auto* panel = MakeAt<Panel>(world, "panel", ui, {0, 0, 1080, 1920});
    auto* shown = MakeAt<Button>(world, "shown", &panel->object(), {10, 10, 200, 120});
    MakeAt<Label>(world, "label", &panel->object(), {10, 200, 200, 120});
    auto* hidden = MakeAt<Panel>(world, "hidden", ui, {0, 0, 1080, 1920});
    MakeAt<Toggle>(world, "off", &hidden->object(), {300, 10, 200, 120});
    hidden->Hide(true);
    auto* list = MakeAt<ScrollArea>(world, "list", &panel->object(), {0, 400, 500, 300});
    list->content = MakeAt<Element>(world, "content", &list->object(), {0, 0, 500, 900});
    auto* cut = MakeAt<Slider>(world, "cut", &list->content->object(), {0, 240, 400, 120});
    MakeAt<Button>(world, "gone", &list->content->object(), {0, 700, 400, 120});

    std::vector<ShownControl> reach = ReachableControls(world);
    ASSERT_EQ(reach.size(), 2u);
    EXPECT_EQ(reach[0].control, shown);
    EXPECT_EQ(reach[0].shown, shown->ScreenRect());
    EXPECT_EQ(reach[1].control, cut);
    EXPECT_EQ(reach[1].shown, (Rect{0, 640, 400, 60}));

    // A question up: only its controls.
    auto* question = MakeAt<Panel>(world, "question", ui, {100, 100, 400, 400});
    question->object().AddComponent<ModalLayer>();
    auto* yes = MakeAt<Button>(world, "yes", &question->object(), {10, 10, 200, 120});
    reach = ReachableControls(world);
    ASSERT_EQ(reach.size(), 1u);
    EXPECT_EQ(reach[0].control, yes);
}

// A layout arranges when it wakes and again whenever the screen's size or safe area
// changes, with the viewport of the new screen; setting the screen as it is arranges
// nothing.
TEST(ScreenLayout, ArrangesWhenItWakesAndWheneverTheScreenChanges) {
    World world;
    world.log().SetEcho(false);
    std::vector<Viewport> seen;
    Object* o = world.CreateObject("panel");
    auto* panel = o->AddComponent<Panel>();
    auto* layout = o->AddComponent<ScreenLayout>();
    layout->arrange = [&](const Viewport& v) {
        seen.push_back(v);
        panel->rect = {v.SafeArea().x, v.SafeArea().y, v.width, 100};
    };
    // Added outside a creation scope, it woke at once, before `arrange` was set.
    layout->Arrange();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back().width, 1080.0f);

    SetScreen(world, 1920, 1080);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen.back().landscape());
    EXPECT_EQ(panel->rect.w, 1920.0f);
    SetScreen(world, 1920, 1080);
    EXPECT_EQ(seen.size(), 2u) << "the same screen arranges nothing";
    SetScreen(world, 1920, 1080, {30, 0, 0, 60});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(panel->rect.x, 60.0f);
    EXPECT_EQ(panel->rect.y, 30.0f);
    EXPECT_EQ(world.screen().safeArea.left, 60.0f);

    // One made inside a creation scope arranges once everything of the scope exists.
    world.BeginCreation();
    Object* late = world.CreateObject("late");
    auto* lateLayout = late->AddComponent<ScreenLayout>();
    Label* caption = nullptr;
    lateLayout->arrange = [&](const Viewport& v) { caption->rect.w = v.width; };
    caption = world.CreateObject("caption", late)->AddComponent<Label>();
    world.EndCreation();
    EXPECT_EQ(caption->rect.w, 1920.0f);
}

}  // namespace
}  // namespace ty::ui
