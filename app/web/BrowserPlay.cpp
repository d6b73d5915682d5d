#include "app/web/BrowserPlay.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <utility>

#include "app/PlaySession.h"
#include "board/DominoPlacer.h"
#include "harness/Scenario.h"
#include "harness/StateDump.h"
#include "model/LayoutText.h"
#include "platform/Render.h"
#include "platform/ar/WebXr.h"
#include "platform/audio/AudioManager.h"
#include "platform/ui/Ui.h"
#include "stage/CloseWhatIsOpen.h"
#include "stage/SceneController.h"
#include "tracks/TrackNames.h"

namespace Orvane::Toppleyard::app {

namespace {

// The page's one game; it lives until the page goes.
struct Page {
    // The sound device stays open while games come and go: SDL's Web Audio backend
    // cannot close a device and open another safely.
    std::unique_ptr<ty::AudioManager> audio;
    GameOptions options;  // the game's, taken again by every restart
    std::unique_ptr<Game> game;
    std::unique_ptr<PlaySession> session;
    ty::ar::WebXrSession* xr = nullptr;    // the game's provider while in AR
    ty::ar::XrFrameReport report;          // the XR frame being read
    ScreenFramebuffer layer;               // where the XR frames are drawn
    std::string answer;                    // the last hook's JSON text, read by the page's script
    ty::Insets pageInsets;                 // CSS pixels of the area the game is shown in
    double areaWidth = 0, areaHeight = 0;  // that area's CSS size (0: not told yet)
};

// Built on the first call, and the same object for every hook after that.
Page& ThePage() {
    static Page page;
    return page;
}

// Ends the page's game and starts a new one on `provider` (the simulated room when
// empty), shown in the same window and heard through the same sound device, on the
// screen the last one had.
void Restart(Page& page, ArProvider provider) {
    const ty::Screen screen = page.game->world().screen();
    page.session->Detach();
    page.xr = nullptr;
    page.game.reset();
    GameOptions options = page.options;
    options.screenWidth = screen.width;
    options.screenHeight = screen.height;
    options.screenSafeArea = screen.safeArea;
    options.arProvider = std::move(provider);
    page.game = std::make_unique<Game>(options);
    page.session->Attach(*page.game);
}

// Why the page could not load the data folder from the browser's storage (the page's
// script, app/web/page/); empty when it could.
std::string StorageLoadProblem() {
    const int size = EM_ASM_INT({
        var storage = Module['toppleyard'] && Module['toppleyard'].storage;
        return storage && storage.loadError != null ? lengthBytesUTF8(storage.loadError) : 0;
    });
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    EM_ASM({ stringToUTF8(Module['toppleyard'].storage.loadError, $0, $1); }, text.data(),
           static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(size));
    return text;
}

ty::ar::XrPose Pose(float px, float py, float pz, float qx, float qy, float qz, float qw) {
    return {{px, py, pz}, {qx, qy, qz, qw}};
}

// Before each frame: the game's screen is what it is shown in, the XR layer's view in AR
// and the canvas outside (its device pixels, at most kMaxScreenLongSide along the long
// side), with the page's insets turned into its pixels.
void FitScreen(Page& page) {
    int width = 0, height = 0;
    if (page.xr && page.layer.width > 0 && page.layer.height > 0) {
        width = page.layer.width;
        height = page.layer.height;
    } else {
        // The canvas's own pixels (SDL keeps them at its CSS size times the device's ratio).
        int canvasWidth = 0, canvasHeight = 0;
        if (emscripten_get_canvas_element_size("#canvas", &canvasWidth, &canvasHeight) !=
                EMSCRIPTEN_RESULT_SUCCESS ||
            canvasWidth <= 0 || canvasHeight <= 0)
            return;
        PlaySession::FitToDrawable(canvasWidth, canvasHeight, 1, kMaxScreenLongSide, width, height);
    }
    ty::Insets safe;
    if (page.areaWidth > 0 && page.areaHeight > 0) {
        const auto across = static_cast<float>(width / page.areaWidth);
        const auto down = static_cast<float>(height / page.areaHeight);
        const ty::Insets& css = page.pageInsets;
        safe = {css.top * down, css.right * across, css.bottom * down, css.left * across};
    }
    page.session->SetScreen(width, height, safe);
}

}  // namespace

void FitScreenToPage(GameOptions& options) {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) !=
            EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth < 1 || cssHeight < 1)
        return;
    const double ratio = emscripten_get_device_pixel_ratio();
    PlaySession::FitToDrawable(static_cast<int>(cssWidth * ratio),
                               static_cast<int>(cssHeight * ratio), 1, kMaxScreenLongSide,
                               options.screenWidth, options.screenHeight);
}

bool StartInPage(const GameOptions& options, std::string* error) {
    Page& page = ThePage();
    page.audio = std::make_unique<ty::AudioManager>();
    page.options = options;
    page.options.audio = page.audio.get();
    auto game = std::make_unique<Game>(page.options);
    WindowOptions window;
    window.logicalWidth = options.screenWidth;
    window.logicalHeight = options.screenHeight;
    window.windowWidth = options.screenWidth / 2;
    window.windowHeight = options.screenHeight / 2;
    window.resizable = true;  // the canvas follows the page's layout
    page.session = PlaySession::Create(*game, window, error);
    if (!page.session) return false;
    page.game = std::move(game);
    // Told once, in the page's first game: the games after it (in and out of AR) start
    // on the same folder.
    if (const std::string problem = StorageLoadProblem(); !problem.empty()) {
        ShowTrackProblem(page.game->world(), "Storage Unavailable",
                         "Your tracks and settings could not be loaded from this browser's "
                         "storage (" +
                             problem + "). You can play, but what you make will not be kept.");
    }
    return true;
}

}  // namespace Orvane::Toppleyard::app

namespace {

using Orvane::Toppleyard::app::ThePage;

// The returned text lives in the Page and is overwritten by the next answer, so the script must
// copy it before calling another hook. Invalid UTF-8 is replaced, where the default handling would
// throw.
const char* Answer(const nlohmann::ordered_json& json) {
    ThePage().answer = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return ThePage().answer.c_str();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int toppleyard_frame(double milliseconds) {
    auto& page = ThePage();
    if (!page.session) return 0;
    if (page.session->attached()) Orvane::Toppleyard::app::FitScreen(page);
    page.session->RunOneFrame(milliseconds / 1000.0);
    return 1;
}

namespace {
// The page's board, or null before the game has started.
Orvane::Toppleyard::DominoPlacer* PageBoard() {
    auto& game = ThePage().game;
    return game ? game->controller().placer : nullptr;
}

// The field taking typed text in the page's game, or null.
ty::ui::InputField* FocusedField() {
    auto& session = ThePage().session;
    if (!session || !session->attached()) return nullptr;
    return session->input().pointer().focusedField();
}

// A control's path from the outermost element it lies in, which FindControl resolves.
std::string PathOf(const ty::ui::Element& e) {
    const ty::Object* outer = &e.object();
    for (const ty::Object* o = outer->parent(); o; o = o->parent()) {
        if (o->GetComponent<ty::ui::Element>()) outer = o;
    }
    std::string path;
    for (const ty::Object* o = &e.object();; o = o->parent()) {
        path = path.empty() ? o->name() : o->name() + "/" + path;
        if (o == outer) break;
    }
    return path;
}

nlohmann::ordered_json Box(const ty::ui::Rect& r) {
    return {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_input(double milliseconds) {
    auto& session = ThePage().session;
    // While hidden the game takes no input; a tap comes with the next frame shown.
    if (session && session->attached() && !session->paused())
        session->PumpEvents(milliseconds / 1000.0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_open_file(const char* name, const char* bytes,
                                                          int length, double size) {
    auto* board = PageBoard();
    if (!board || !name) return;
    std::string read;
    if (bytes && length > 0) read.assign(bytes, static_cast<std::size_t>(length));
    board->OpenPickedFile(name, std::move(read), size > 0 ? static_cast<std::uintmax_t>(size) : 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE double toppleyard_track_limit() {
    return static_cast<double>(Orvane::Toppleyard::kMaxLayoutTextBytes);
}

extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_open_link(const char* fragment) {
    if (auto* board = PageBoard(); board && fragment) board->OpenTrackLink(fragment);
}

extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_shared(const char* what, const char* outcome,
                                                       const char* detail) {
    if (auto* board = PageBoard(); board && what && outcome) {
        board->TellShared(what, outcome, detail ? detail : "");
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* toppleyard_text_field() {
    ty::ui::InputField* field = FocusedField();
    if (!field) return Answer(nullptr);
    const ty::ui::Rect rect = field->ScreenRect();
    const ty::ui::Viewport view = ty::ui::ViewportOf(ThePage().game->world().screen());
    return Answer({{"focus", ThePage().session->input().pointer().focusCount()},
                   {"screen", {view.width, view.height}},
                   {"x", rect.x},
                   {"y", rect.y},
                   {"w", rect.w},
                   {"h", rect.h},
                   {"text", field->text()},
                   {"placeholder", field->placeholder}});
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* toppleyard_text_edit(const char* text) {
    ty::ui::InputField* field = FocusedField();
    if (!field || !text) return Answer(nullptr);
    return Answer(field->TakeEdit(text));
}

extern "C" EMSCRIPTEN_KEEPALIVE int toppleyard_text_submit() {
    if (!FocusedField()) return 0;
    ThePage().session->input().pointer().Submit();
    return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_text_leave() {
    auto& session = ThePage().session;
    if (session && session->attached()) session->input().pointer().LeaveField();
}

extern "C" EMSCRIPTEN_KEEPALIVE int toppleyard_open() {
    auto& game = ThePage().game;
    if (!game) return 0;
    return static_cast<int>(Orvane::Toppleyard::TopmostOpen(game->controller()));
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* toppleyard_back() {
    auto& game = ThePage().game;
    const auto closed = game ? Orvane::Toppleyard::CloseTopmost(game->controller())
                             : Orvane::Toppleyard::OpenThing::Nothing;
    return Answer(std::string(Orvane::Toppleyard::OpenThingName(closed)));
}

extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_pause(int hidden) {
    auto& session = ThePage().session;
    if (!session) return;
    if (hidden) {
        session->Pause();
    } else {
        session->Resume();
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* toppleyard_controls() {
    auto& game = ThePage().game;
    if (!game) return Answer(nullptr);
    ty::World& world = game->world();
    const ty::ui::Viewport view = ty::ui::ViewportOf(world.screen());
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ty::ui::ShownControl& shown : ty::ui::ReachableControls(world)) {
        nlohmann::ordered_json c = Box(shown.control->ScreenRect());
        c["path"] = PathOf(*shown.control);
        c["shown"] = Box(shown.shown);
        c["interactable"] = ty::ui::IsInteractable(*shown.control);
        c["scrolls"] = ty::ui::EnclosingScrollArea(*shown.control) != nullptr;
        list.push_back(std::move(c));
    }
    return Answer({{"screen", {view.width, view.height}}, {"controls", std::move(list)}});
}

extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_page_insets(double top, double right, double bottom,
                                                            double left, double width,
                                                            double height) {
    auto& page = ThePage();
    auto clean = [](double v) { return std::isfinite(v) && v > 0 ? static_cast<float>(v) : 0.0f; };
    page.pageInsets = {clean(top), clean(right), clean(bottom), clean(left)};
    page.areaWidth = clean(width);
    page.areaHeight = clean(height);
}

extern "C" EMSCRIPTEN_KEEPALIVE int toppleyard_max_screen_side() {
    return Orvane::Toppleyard::app::kMaxScreenLongSide;
}

extern "C" EMSCRIPTEN_KEEPALIVE int toppleyard_xr_begin() {
    auto& page = ThePage();
    if (!page.session) return 0;
    // Capturing the page by reference works because it is a static that outlives each game. The
    // callback records the provider so that toppleyard_xr_submit can reach it.
    Orvane::Toppleyard::app::Restart(page, [&page](ty::Object& origin) {
        page.xr = origin.AddComponent<ty::ar::WebXrSession>();
        return page.xr;
    });
    return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_xr_end() {
    auto& page = ThePage();
    if (!page.session || !page.xr) return;
    // Undone before the restart, so the new game does not draw into the AR framebuffer.
    page.session->window().SetScreenFramebuffer(std::nullopt);
    Orvane::Toppleyard::app::Restart(page, {});
}

// Opens a new frame report, dropping anything left from the last one. Without tracking the view
// stays unset, so no made-up pose is passed on.
extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_xr_view(int tracking, float px, float py, float pz,
                                                        float qx, float qy, float qz, float qw,
                                                        float projectionYScale, int framebuffer,
                                                        int x, int y, int width, int height,
                                                        int detectsPlanes) {
    auto& page = ThePage();
    page.report = {};
    if (tracking) page.report.view = Orvane::Toppleyard::app::Pose(px, py, pz, qx, qy, qz, qw);
    page.report.projectionYScale = projectionYScale;
    page.report.viewportWidth = width;
    page.report.viewportHeight = height;
    // An empty list means that planes can be detected but none has been reported; no list at all
    // means they cannot.
    if (detectsPlanes) page.report.planes.emplace();
    // Kept apart from the report because pointer events still need its size after the report has
    // been submitted.
    page.layer = {static_cast<unsigned>(framebuffer), x, y, width, height, true};
}

// Adds one plane, or nothing if the view call did not announce plane detection. The polygon holds
// two floats per corner, so 4 corners read 8 floats; they are copied, and the script may reuse its
// buffer.
extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_xr_plane(int id, int horizontal, float px, float py,
                                                         float pz, float qx, float qy, float qz,
                                                         float qw, const float* polygon,
                                                         int corners) {
    auto& report = ThePage().report;
    if (!report.planes || corners < 0) return;
    ty::ar::XrPlaneReport& plane = report.planes->emplace_back();
    plane.id = id;
    plane.horizontal = horizontal != 0;
    plane.pose = Orvane::Toppleyard::app::Pose(px, py, pz, qx, qy, qz, qw);
    plane.polygon.assign(polygon, polygon + 2 * corners);
}

// Hits keep the order in which the script reports them.
extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_xr_hit(float px, float py, float pz, float qx,
                                                       float qy, float qz, float qw) {
    ThePage().report.centreHits.push_back(
        Orvane::Toppleyard::app::Pose(px, py, pz, qx, qy, qz, qw));
}

// The two estimates are independent, and a missing one stays unset. A non-null harmonics pointer
// must lead to 27 floats.
extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_xr_light(int hasPrimary, float r, float g, float b,
                                                         const float* harmonics) {
    auto& light = ThePage().report.light;
    if (hasPrimary) light.primaryLightIntensity = ty::Vec3{r, g, b};
    if (harmonics) {
        std::array<float, 27> sh{};
        std::copy(harmonics, harmonics + sh.size(), sh.begin());
        light.sphericalHarmonics = sh;
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_xr_submit() {
    auto& page = ThePage();
    if (!page.session || !page.xr) return;
    page.session->window().SetScreenFramebuffer(page.layer);
    page.xr->SubmitFrame(std::move(page.report));
    // A moved-from report has unspecified contents, so it is replaced with an empty one.
    page.report = {};
}

// Takes u and v as fractions of the AR layer: u = 0.25 on a layer 2000 wide is pixel 500, which is
// then mapped to the game's screen. The layer comes from the last view call, so one must precede
// it. Any phase other than 0 or 1 releases.
extern "C" EMSCRIPTEN_KEEPALIVE void toppleyard_xr_pointer(int phase, float u, float v,
                                                           double seconds) {
    auto& page = ThePage();
    if (!page.session || !page.session->attached() || !page.xr) return;
    const auto& layer = page.layer;
    float x = 0, y = 0;
    Orvane::Toppleyard::app::LetterboxToScreen(u * static_cast<float>(layer.width),
                                               v * static_cast<float>(layer.height), layer.width,
                                               layer.height, page.game->world().screen(), x, y);
    auto& pointer = page.session->input().pointer();
    if (phase == 0) {
        pointer.Press(x, y, seconds);
    } else if (phase == 1) {
        pointer.Move(x, y, seconds);
    } else {
        pointer.Release(x, y, seconds);
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* toppleyard_state() {
    auto& game = ThePage().game;
    if (!game) return Answer(nullptr);
    return Answer(Orvane::Toppleyard::StateDump(*game));
}

// Runs the whole script before returning. The output is included on failure too, while line and
// message appear only then.
extern "C" EMSCRIPTEN_KEEPALIVE const char* toppleyard_run(const char* script) {
    auto& game = ThePage().game;
    if (!game) return Answer(nullptr);
    std::ostringstream output;
    Orvane::Toppleyard::ScenarioRunner runner(*game, output);
    // The script's frames are the game's alone; the page draws its next animation frame.
    auto draw = std::exchange(game->world().render, nullptr);
    const auto result = runner.RunText(script);
    // Put back before answering, or the page would stop drawing the game.
    game->world().render = std::move(draw);
    nlohmann::ordered_json answer = {{"ok", result.ok()}};
    if (!result) {
        answer["line"] = result.error().line;
        answer["message"] = result.error().message;
    }
    answer["output"] = output.str();
    return Answer(answer);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* toppleyard_frame_cost() {
    auto& session = ThePage().session;
    if (!session) return Answer(nullptr);
    const Orvane::Toppleyard::app::FrameCost& cost = session->lastCost();
    const int drawCalls = cost.world.drawCalls + cost.ui.drawCalls;
    const std::int64_t triangles = cost.world.triangles + cost.ui.triangles;
    return Answer({{"ms",
                    {{"update", cost.updateMs},
                     {"scene", cost.sceneMs},
                     {"render", cost.renderMs},
                     {"ui", cost.uiMs},
                     {"present", cost.presentMs},
                     {"total", cost.totalMs}}},
                   {"drawn", cost.drawn},
                   {"gameSeconds", cost.gameSeconds},
                   {"physicsSteps", cost.physicsSteps},
                   {"gpu",
                    {{"drawCalls", drawCalls},
                     {"triangles", triangles},
                     {"uiDrawCalls", cost.ui.drawCalls},
                     {"uiTriangles", cost.ui.triangles},
                     {"instances", cost.world.opaqueDominoes + cost.world.translucentDominoes},
                     {"bufferUploads", cost.world.bufferUploads}}}});
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* toppleyard_record_point(int index) {
    auto& game = ThePage().game;
    if (!game || index < 0) return Answer(nullptr);
    Orvane::Toppleyard::SceneController& hub = game->controller();
    Orvane::Toppleyard::DominoPlacer* board = hub.placer;
    const auto at = static_cast<std::size_t>(index);
    if (!board || !hub.mainCamera || at >= board->currentLayout.layout.size())
        return Answer(nullptr);
    const ty::Screen& screen = game->world().screen();
    const ty::Vec3 world =
        board->object().TransformPoint(board->currentLayout.layout[at].p + ty::Vec3{0, 0.024f, 0});
    const ty::Vec3 pixel = hub.mainCamera->WorldToScreenPoint(world, screen.width, screen.height);
    if (pixel.z <= 0) return Answer(nullptr);
    const ty::Vec3 unit =
        ty::ui::ScreenToInterface(screen, pixel.x, static_cast<float>(screen.height) - pixel.y);
    const ty::ui::Viewport view = ty::ui::ViewportOf(screen);
    return Answer({{"x", unit.x}, {"y", unit.y}, {"screen", {view.width, view.height}}});
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* toppleyard_control(const char* path) {
    auto& game = ThePage().game;
    ty::ui::Element* control = game ? ty::ui::FindControl(game->world(), path) : nullptr;
    if (!control) return Answer(nullptr);
    const ty::ui::Rect rect = control->ScreenRect();
    const ty::ui::Viewport view = ty::ui::ViewportOf(game->world().screen());
    return Answer({{"x", rect.x},
                   {"y", rect.y},
                   {"w", rect.w},
                   {"h", rect.h},
                   {"screen", {view.width, view.height}},
                   {"visible", ty::ui::IsVisible(*control)},
                   {"interactable", ty::ui::IsInteractable(*control)}});
}
