#include "tracks/TrackFlows.h"

#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "model/LayoutText.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "tools/ToolManager.h"
#include "tracks/SaveLoad.h"
#include "tracks/TrackNames.h"

namespace Orvane::Toppleyard {

namespace {
constexpr const char* kSaveFirstMessage = "Would you like to save the current scene first?";
constexpr const char* kSaveFirstTitle = "Unsaved Changes";

bool HasUnsavedChanges(const SceneController& hub) {
    return hub.session && hub.session->GetUnsavedChanges();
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
    board_.ClearBoard();
    if (hub.tool) hub.tool->UpdateMode();
    if (hub.session) {
        hub.session->SetUnsavedChanges(false);
        hub.session->SetTitle("");
    }
}

}  // namespace Orvane::Toppleyard
