#include "tracks/TrackFlows.h"

#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "colour/ColorPal.h"
#include "model/LayoutText.h"
#include "platform/Render.h"
#include "platform/pdf/PageWriter.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "tools/ToolManager.h"
#include "tracks/SaveLoad.h"
#include "tracks/TrackNames.h"
#include "tracks/TrackPlan.h"

namespace Orvane::Toppleyard {

namespace {
constexpr const char* kSaveFirstMessage = "Would you like to save the current scene first?";
constexpr const char* kSaveFirstTitle = "Unsaved Changes";

constexpr const char* kPlanTitle = "Export plan";

bool HasUnsavedChanges(const SceneController& hub) {
    return hub.session && hub.session->GetUnsavedChanges();
}

// The palette index nearest to a colour the board shows.
int32_t NearestColor(const std::vector<Rgba>& palette, Rgba c) {
    int32_t best = -1;
    float bestDistance = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Rgba p = palette[i];
        const float d =
            (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) + (p.b - c.b) * (p.b - c.b);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = d;
        }
    }
    return best;
}
}  // namespace

void TrackFlows::SaveTrack() {
    SceneController& hub = board_.hub();
    if (hub.tool) hub.tool->SetMode(ToolMode::NONE);
    if (!hub.saveLoad) return;
    auto text = WriteLayoutText(board_.currentLayout);
    if (!text) {
        ShowTrackProblem(board_.world(), "Cannot Save Track",
                         "The track cannot be written (" + text.error() +
                             "), so nothing was saved. Your board is unchanged.");
        return;
    }
    hub.saveLoad->SaveTrack(text.value());
}

void TrackFlows::LoadTrack() {
    AskToSaveFirst([this]() { LoadTrackConfirm(); });
}

void TrackFlows::AskToSaveFirst(std::function<void()> then) {
    SceneController& hub = board_.hub();
    if (!HasUnsavedChanges(hub) || !hub.uiController) {
        then();
        return;
    }
    hub.uiController->ShowNotificationYesNo([this]() { SaveTrack(); }, std::move(then),
                                            kSaveFirstMessage, kSaveFirstTitle);
}

void TrackFlows::LoadTrackConfirm() {
    SceneController& hub = board_.hub();
    if (hub.tool) hub.tool->SetMode(ToolMode::NONE);
    if (hub.saveLoad)
        hub.saveLoad->LoadTrack(
            [this](DominoLayout layout) { LoadTrackCallback(std::move(layout)); });
}

void TrackFlows::LoadTrackCallback(DominoLayout layout) {
    // The track storage hands on only layouts it has read and checked; the
    // board keeps at least one record whatever it is given.
    if (layout.layout.empty()) {
        board_.world().log().Error("An opened track without a domino was not shown");
        return;
    }
    board_.ClearObjects();
    board_.ClearLayout();
    board_.currentLayout = std::move(layout);
    board_.spawner_.StartSpawnPass(0, true, false);
    if (DominoSession* session = board_.hub().session) session->SetUnsavedChanges(false);
}

void TrackFlows::LoadTrackCallback(const std::string& data) {
    auto read = ReadLayoutText(data);
    if (!read) {
        board_.world().log().Error("An opened track could not be read: " + read.error().message);
        return;
    }
    LoadTrackCallback(std::move(read).value());
}

void TrackFlows::NewTrack() {
    AskToSaveFirst([this]() { NewTrackConfirm(); });
}

void TrackFlows::NewTrackConfirm() {
    SceneController& hub = board_.hub();
    // The title goes first and the autosave follows the fresh board, so a restart at any
    // moment never shows the old track's name over another board.
    if (hub.session) hub.session->SetTitle("");
    board_.ClearBoard();
    if (hub.saveLoad) {
        // SaveTemp tells the player of a failed write.
        if (auto text = WriteLayoutText(board_.currentLayout); text) {
            static_cast<void>(hub.saveLoad->SaveTemp(text.value()));
        }
    }
    if (hub.tool) hub.tool->UpdateMode();
    if (hub.session) hub.session->SetUnsavedChanges(false);
}

void TrackFlows::ExportPlan() {
    ty::World& world = board_.world();
    SceneController& hub = board_.hub();
    if (!ty::pdf::CanWritePages()) {
        ShowTrackNotice(world, kPlanTitle,
                        "Plans are exported from the desktop version of Toppleyard: open this "
                        "track there and choose Export plan.");
        return;
    }
    const std::vector<Domino>& records = board_.currentLayout.layout;
    if (!hub.saveLoad || records.empty()) {
        ShowTrackProblem(world, kPlanTitle, "There is no track to make a plan of.");
        return;
    }
    const std::string title = hub.session ? hub.session->GetTitle() : std::string();
    const bool named = IsValidTrackName(title);
    const std::string fileName = (named ? title : hub.saveLoad->tempFile) + ".pdf";

    const std::string& folder = hub.saveLoad->path;
    auto written = WritePlan(PlanOfBoard(named ? title : "Unsaved track"), PlanOptions{},
                             folder + "/" + fileName);
    if (!written) {
        ShowTrackProblem(world, kPlanTitle, "The plan could not be written: " + written.error());
        return;
    }
    std::string message =
        fmt::format("{} is in {}: {} to print at 100 % and lay out as the cover's map shows.",
                    fileName, folder, PagesInWords(written.value()));
    if (!named) message += " The track has no name yet: save it to give its plan its name.";
    ShowTrackNotice(world, kPlanTitle, message);
}

PlanTrack TrackFlows::PlanOfBoard(const std::string& name) const {
    PlanTrack track;
    track.name = name;
    track.dominoes = board_.currentLayout.layout;
    const ColorPal* pal = board_.hub().colorPal;
    if (!pal) return track;
    track.palette = PlanPalette(pal->colors, pal->colorNames);
    track.colors = ResolveColors(board_.currentLayout, static_cast<int32_t>(pal->colors.size()));
    const auto& objects = board_.dominoObjects;
    for (std::size_t i = 0; i < objects.size() && i < track.colors.size(); ++i) {
        if (auto* r = objects[i]->GetComponentInChildren<ty::MeshRenderer>()) {
            track.colors[i] = NearestColor(pal->colors, r->material.color);
        }
    }
    return track;
}

}  // namespace Orvane::Toppleyard
