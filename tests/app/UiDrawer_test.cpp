// The interface's text in pictures of the game: characters beyond Latin (Japanese, an
// emoji) are drawn as their own glyphs, of their own width and colour, where a name is
// shown (the save field, the open list), and not as the "?" each used to be.

#include "app/UiDrawer.h"

#include <fstream>

#include "AppTestContext.h"
#include "platform/ar/SimulatedAr.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard::app::testing {

namespace {

const char* const kName = "名前😀";
const char* const kQuestions = "???";

// DejaVu Sans: its em in a line of text (ascent + descent), "?"'s advance in ems; the
// advance of a CJK character and of a Noto Color Emoji in ems.
constexpr float kEmPerLine = 2048.0f / (1901 + 483);
constexpr float kQuestionEm = 0.531f;
constexpr float kCjkEm = 1.0f;
constexpr float kEmojiEm = 136.0f / 109;

// The ink of the text inside a control: the columns holding the text's pixels (dark on a
// light field, bright on a dark button) or coloured ones (an emoji's), and how many.
struct Ink {
    int first = -1, last = -1;
    int text = 0, coloured = 0;
    int width() const { return first < 0 ? 0 : last - first + 1; }
};

std::ostream& operator<<(std::ostream& out, const Ink& ink) {
    return out << "{width " << ink.width() << ", text " << ink.text << ", coloured " << ink.coloured
               << "}";
}

// Inside the control's rounded ends and border, where only its text is drawn.
Ink InkIn(const Image& image, const ty::ui::Rect& r, bool lightBackground) {
    Ink ink;
    const int x0 = static_cast<int>(r.x + r.h * 0.15f),
              x1 = static_cast<int>(r.x + r.w - r.h * 0.15f);
    const int y0 = static_cast<int>(r.y + r.h * 0.2f), y1 = static_cast<int>(r.y + r.h * 0.8f);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Image::Pixel p = image.At(x, y);
            const float luma = 0.299f * static_cast<float>(p.r) + 0.587f * static_cast<float>(p.g) +
                               0.114f * static_cast<float>(p.b);
            const int spread = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
            const bool coloured = spread > 90 && luma > 90;
            const bool text = lightBackground ? luma < 120 : (luma > 170 && spread < 40);
            if (!text && !coloured) continue;
            ink.text += text ? 1 : 0;
            ink.coloured += coloured ? 1 : 0;
            if (ink.first < 0 || x < ink.first) ink.first = x;
            ink.last = std::max(ink.last, x);
        }
    }
    return ink;
}

}  // namespace

class UiDrawerText : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        PlaceBoard();
        // The light follows the room's estimate, which drifts: hold it still.
        game_->content().simulatedAr->lightEstimation = false;
    }

    void Run(const std::string& script) {
        ScenarioRunner runner(*game_, out_);
        auto result = runner.RunText(script);
        ASSERT_TRUE(result.ok()) << result.error().line << ": " << result.error().message;
    }

    const ty::ui::Rect RectOf(const std::string& path) {
        const ty::ui::Element* e = ty::ui::FindControl(game_->world(), path);
        EXPECT_NE(e, nullptr) << path;
        return e ? e->ScreenRect() : ty::ui::Rect{};
    }

    // The save field with `text` typed into it, and the size its text is drawn at.
    Ink SaveField(const std::string& text, float* size = nullptr) {
        Run("press topBar/saveBtn\nframes 2\ntype \"saveDialog/saveInput\" " + text +
            "\nframes 2\n");
        const ty::ui::Rect field = RectOf("saveDialog/saveInput");
        if (size) *size = std::min(46.0f, field.h * 0.5f);  // UiDrawer's DrawInput
        const Ink ink = InkIn(Capture(), field, true);
        Run("press saveDialog/cancelBtn\nframes 30\n");
        return ink;
    }
};

TEST_F(UiDrawerText, DrawsAJapaneseNameWithAnEmojiInTheSaveFieldAsItsOwnGlyphs) {
    float size = 0;
    const Ink questions = SaveField(kQuestions, &size);
    const Ink name = SaveField(kName);
    ASSERT_GT(questions.text, 0) << questions;
    EXPECT_EQ(questions.coloured, 0) << questions;
    // Two characters an em wide and an emoji, against three question marks: their ink
    // spans about what their advances add up to, less the space beside the first and last.
    const float em = size * kEmPerLine;
    EXPECT_NEAR(static_cast<float>(name.width()), (2 * kCjkEm + kEmojiEm) * em, 0.25f * em) << name;
    EXPECT_NEAR(static_cast<float>(questions.width()), 3 * kQuestionEm * em, 0.25f * em)
        << questions;
    EXPECT_GT(name.text, questions.text * 3 / 2) << name << " against " << questions;
    EXPECT_GT(name.coloured, 200) << "the emoji keeps its colours: " << name;
}

TEST_F(UiDrawerText, DrawsTheNamesInTheOpenListAsTheirOwnGlyphs) {
    for (const char* track : {kName, kQuestions}) {
        std::ofstream(folder_.path() + "/" + track + ".scene") << R"({"layout":[]})";
    }
    Run("press topBar/loadBtn\nframes 30\n");
    const Image shot = Capture();
    // Only the name's line: the line under it is the same for both.
    auto nameLine = [this](const char* track) {
        const ty::ui::Element* item =
            ty::ui::FindControl(game_->world(), std::string("openDialog/item/") + track);
        EXPECT_NE(item, nullptr) << track;
        const auto* label = item ? item->object().GetComponentInChildren<ty::ui::Label>() : nullptr;
        return label ? label->ScreenRect() : ty::ui::Rect{};
    };
    const Ink name = InkIn(shot, nameLine(kName), false);
    const Ink questions = InkIn(shot, nameLine(kQuestions), false);
    ASSERT_GT(questions.text, 0) << questions;
    EXPECT_EQ(questions.coloured, 0) << questions;
    // Bold CJK is as wide as regular; the bold question mark is DejaVu Bold's 0.58 em.
    EXPECT_GT(name.width(), questions.width() * 17 / 10) << name << " against " << questions;
    EXPECT_GT(name.text, questions.text * 3 / 2) << name << " against " << questions;
    EXPECT_GT(name.coloured, 100) << name;
}

}  // namespace Orvane::Toppleyard::app::testing
