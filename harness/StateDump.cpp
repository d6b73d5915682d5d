#include "harness/StateDump.h"

#include <algorithm>
#include <set>
#include <vector>

#include "ar/Cursor.h"
#include "ar/CursorInfo.h"
#include "ar/UIWorldSpace.h"
#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "colour/ColorPal.h"
#include "harness/Game.h"
#include "model/LayoutText.h"
#include "platform/Render.h"
#include "platform/audio/AudioManager.h"
#include "playback/DisplayStats.h"
#include "playback/FallCheck.h"
#include "playback/InstantReplay.h"
#include "playback/UIPlaybackControls.h"
#include "prefs/Quality.h"
#include "prefs/Settings.h"
#include "stage/GameMeshes.h"
#include "stage/SceneController.h"
#include "tools/BuildFrom.h"
#include "tools/CurveEditor.h"
#include "tools/Eraser.h"
#include "tools/ProceduralPlacer.h"
#include "tools/SplinePlacer.h"
#include "tools/ToolManager.h"
#include "tools/ToolPreview.h"

namespace Orvane::Toppleyard {

namespace {

using Json = nlohmann::ordered_json;

// FindInDump steps into objects only, so a path can reach this array as a whole but not one
// coordinate in it.
Json Vec(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}
Json QuatJson(Quat q) {
    return Json::array({q.x, q.y, q.z, q.w});
}

// A name that is not found counts as not shown. An object found without a Panel component counts
// as shown merely because it exists.
bool PanelShown(ty::World& world, const std::string& name) {
    ty::Object* o = world.FindObject(name);
    if (!o) return false;
    auto* p = o->GetComponent<ty::ui::Panel>();
    return p ? p->shown() : true;
}

// The distinct indices of the materials the board's shown dominoes are drawn
// with, ascending: an index of the quality's choices by shading, -1 for a look
// that is none of them. Preview dominoes have a look of their own and are left
// out.
Json BoardMaterials(const DominoPlacer& board, const Quality* quality) {
    std::set<int> used;
    for (const ty::Object* o : board.dominoObjects) {
        if (!o->activeInHierarchy()) continue;
        const auto* r = o->GetComponentInChildren<ty::MeshRenderer>();
        if (!r || !r->enabled() || r->mesh != ToMeshKind(GameMesh::Domino)) continue;
        int index = -1;
        if (quality) {
            const auto& choices = quality->materials;
            auto it = std::find_if(choices.begin(), choices.end(), [&](const ty::Material& m) {
                return m.shading == r->material.shading;
            });
            if (it != choices.end()) index = static_cast<int>(it - choices.begin());
        }
        used.insert(index);
    }
    return Json(std::vector<int>(used.begin(), used.end()));
}

}  // namespace

Json StateDump(Game& game) {
    ty::World& w = game.world();
    SceneController& c = game.controller();
    Json d;
    d["frame"] = w.time().frame;
    d["time"] = {
        {"real", w.time().realTime}, {"game", w.time().gameTime}, {"scale", w.time().timeScale}};
    d["controller"] = {{"currentTimeScale", c.currentTimeScale},
                       {"scenePaused", c.scenePaused},
                       {"waitingForPoint", c.waitingForPoint}};

    Json panels = Json::object();
    for (const char* name : {"topBar", "playback", "playbtn", "scanning", "segments", "colors",
                             "timescale", "addDominoBtn", "placeScene", "settingsMenu",
                             "playModeUI", "playBtnUI", "saveDialog", "openDialog", "adjust"}) {
        panels[name] = PanelShown(w, name);
    }
    d["panels"] = panels;

    // The screen in pixels with the bands its edges lose, and the interface's units.
    const ty::Screen& screen = w.screen();
    const ty::ui::Viewport view = ty::ui::ViewportOf(screen);
    const ty::Insets& safe = screen.safeArea;
    d["screen"] = {{"width", screen.width},
                   {"height", screen.height},
                   {"safeArea", Json::array({safe.top, safe.right, safe.bottom, safe.left})},
                   {"units", Json::array({view.width, view.height})},
                   {"landscape", view.landscape()}};

    Json tool;
    if (c.tool) {
        tool["currentMode"] = std::string(ToolModeName(c.tool->currentMode));
        tool["oldMode"] = std::string(ToolModeName(c.tool->oldMode));
    }
    DominoPlacer* board = c.placer;
    ty::Object* open =
        board && board->tempCurve && !board->tempCurve->destroyed() ? board->tempCurve : nullptr;
    tool["open"] = nullptr;
    tool["previewCount"] = 0;
    tool["buttonText"] = nullptr;
    tool["warnings"] = nlohmann::ordered_json::array();
    if (const BuildWarnings* warned = board ? OpenToolWarnings(*board) : nullptr) {
        for (const std::string& kind : warned->Kinds()) tool["warnings"].push_back(kind);
    }
    if (open) {
        if (auto* p = open->GetComponentInChildren<SplinePlacer>(true)) {
            tool["open"] = "spline";
            tool["previewCount"] = p->previewCount();
        }
        if (auto* p = open->GetComponentInChildren<ProceduralPlacer>(true)) {
            tool["open"] = "procedural";
            tool["previewCount"] = p->previewCount();
        }
        if (open->GetComponentInChildren<Eraser>(true)) tool["open"] = "eraser";
        if (open->GetComponentInChildren<BuildFrom>(true)) tool["open"] = "from";
        if (auto* e = open->GetComponentInChildren<CurveEditor>(true)) {
            tool["open"] = "curve";
            tool["previewCount"] = e->previewCount();
            if (e->buttonText) tool["buttonText"] = e->buttonText->label;
        }
    }
    d["tool"] = tool;

    if (board) {
        Json b;
        b["dominoes"] = board->GetDominoCount();
        b["objects"] = board->dominoObjects.size();
        b["toppled"] = board->toppledCount;
        b["undo"] = board->undoStack.size();
        b["redo"] = board->redoStack.size();
        auto layout = board->GetLayoutSerialized();
        b["layout"] = layout ? Json(layout.value()) : Json(nullptr);
        b["firstDomino"] = board->firstDomino ? Vec(board->firstDomino->position()) : Json(nullptr);
        b["lastWorld"] = Vec(board->GetLastDomPosition(true));
        b["materials"] = BoardMaterials(*board, c.quality);
        const auto anchor = board->anchor();
        b["anchor"] = anchor ? Json(*anchor) : Json(nullptr);
        d["board"] = b;
    }
    if (c.colorPal) {
        d["palette"] = {{"mode", std::string(ColorModeName(c.colorPal->colorMode))},
                        {"selected", c.colorPal->GetSelectedIdx()}};
    }
    if (c.session)
        d["session"] = {{"title", c.session->GetTitle()},
                        {"unsaved", c.session->GetUnsavedChanges()}};
    if (c.sceneHolder) {
        d["scene"] = {{"position", Vec(c.sceneHolder->position())},
                      {"rotation", QuatJson(c.sceneHolder->rotation())}};
    }
    if (c.cursorInfo) {
        // shown: the floor cursor's renderer is on (off for good once the
        // centre ray has met anything but the floor).
        const Cursor* floorCursor = w.FindObjectOfType<Cursor>();
        d["cursor"] = {{"floor", Vec(c.cursorInfo->floorCursorPosition)},
                       {"shown", floorCursor && floorCursor->rend && floorCursor->rend->enabled()}};
    }
    if (c.uiWorld) d["marker"] = {{"shown", c.uiWorld->placementShowing}};
    if (auto* stats = w.FindObjectOfType<DisplayStats>(true)) {
        auto text = [](const ty::ui::Label* l) { return l ? Json(l->text) : Json(nullptr); };
        d["stats"] = {{"count", text(stats->dominoCountText)},
                      {"toppled", text(stats->toppledCountText)},
                      {"percent", text(stats->toppledPercentText)}};
    }
    {
        auto* controls = w.FindObjectOfType<UIPlaybackControls>(true);
        Json playback;
        playback["isPlaying"] = controls ? controls->isPlaying : false;
        if (w.audio) playback["volume"] = w.audio->PlaylistMasterVolume();
        d["playback"] = playback;
    }
    if (auto* check = w.FindObjectOfType<FallCheck>(true)) {
        const auto stall = check->stall();
        d["check"] = {{"running", check->running()},
                      {"fallen", check->fallen()},
                      {"stall", stall ? Json(*stall) : Json(nullptr)},
                      {"verdict", check->verdict ? Json(check->verdict->text) : Json(nullptr)}};
    }
    if (auto* replay = w.FindObjectOfType<InstantReplay>(true)) {
        // Its bar by its component: the replay button is an object of the same name.
        d["panels"]["replay"] = replay->replayBar && replay->replayBar->shown();
        d["replay"] = {
            {"running", replay->running()}, {"time", replay->time()}, {"length", replay->length()}};
    }
    if (w.audio) {
        Json played = Json::array();
        for (const auto& run : w.audio->PlayedRuns()) {
            // Long runs (a chain of hits) are shown once with their count.
            if (run.count > 3) {
                played.push_back(run.group);
                played.push_back(run.group + " x" + std::to_string(run.count - 1));
            } else {
                for (int64_t i = 0; i < run.count; ++i) played.push_back(run.group);
            }
        }
        d["audio"] = {{"played", played}};
    }
    if (c.settings)
        d["settings"] = {{"music", c.settings->GetMusicEnabled()},
                         {"sound", c.settings->GetSoundEnabled()}};
    if (c.quality) {
        d["quality"] = {{"material", c.quality->currentMaterial()},
                        {"shadows", w.shadows != ty::ShadowQuality::None}};
    }
    d["notification"] = nullptr;
    if (auto* root = w.FindObjectOfType<ty::ui::UiRoot>()) {
        if (auto* n = root->current()) {
            d["notification"] = {
                {"title", n->title}, {"message", n->message}, {"buttons", n->buttonNames}};
        }
    }
    Json log = Json::array();
    for (const auto& line : w.log().lines()) log.push_back(line);
    d["log"] = log;
    return d;
}

// Returns a pointer into the dump, valid only while that dump lives unchanged. A null pointer
// means the path is absent; a key that is present with a null value, such as tool.open with
// nothing open, gives a pointer to a JSON null instead.
const Json* FindInDump(const Json& dump, std::string_view path) {
    const Json* node = &dump;
    std::size_t start = 0;
    // The comparison includes the end so that a trailing dot is looked up as an empty key:
    // "board." asks for "" inside board and does not quietly return board itself.
    while (start <= path.size()) {
        std::size_t dot = path.find('.', start);
        if (dot == std::string_view::npos) dot = path.size();
        // For "board.dominoes" the first pass cuts characters 0 to 4 as "board" and moves start to
        // 6; the second finds no dot, takes "dominoes" up to the end at 14 and leaves the loop.
        const std::string key(path.substr(start, dot - start));
        if (!node->is_object()) return nullptr;
        auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
        start = dot + 1;
        if (dot == path.size()) break;
    }
    return node;
}

}  // namespace Orvane::Toppleyard
