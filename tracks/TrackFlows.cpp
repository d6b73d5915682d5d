#include "tracks/TrackFlows.h"

#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "model/LayoutText.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "tools/ToolManager.h"
#include "tracks/SaveLoad.h"

namespace Orvane::Toppleyard {

namespace {
constexpr const char* kSaveFirstMessage = "Would you like to save the current scene first?";
constexpr const char* kSaveFirstTitle = "Unsaved Changes";

bool HasUnsavedChanges(SceneController* c) {
    return c && c->session && c->session->GetUnsavedChanges();
}
}  // namespace

void TrackFlows::SaveTrack() {
    SceneController* controller = board_.controller;
    if (controller && controller->tool) controller->tool->SetMode(ToolMode::NONE);
    SaveLoad* storage = controller ? controller->saveLoad : nullptr;
    if (storage) storage->SaveTrack(WriteLayoutText(board_.currentLayout));
}

void TrackFlows::LoadTrack() {
    AskToSaveFirst([this]() { LoadTrackConfirm(); });
}

void TrackFlows::AskToSaveFirst(std::function<void()> then) {
    SceneController* controller = board_.controller;
    if (!HasUnsavedChanges(controller) || !controller->uiController) {
        then();
        return;
    }
    controller->uiController->ShowNotificationYesNo([this]() { SaveTrack(); }, std::move(then),
                                                    kSaveFirstMessage, kSaveFirstTitle);
}

void TrackFlows::LoadTrackConfirm() {
    SceneController* controller = board_.controller;
    if (controller && controller->tool) controller->tool->SetMode(ToolMode::NONE);
    SaveLoad* storage = controller ? controller->saveLoad : nullptr;
    if (storage)
        storage->LoadTrack([this](DominoLayout layout) { LoadTrackCallback(std::move(layout)); });
}

void TrackFlows::LoadTrackCallback(DominoLayout layout) {
    SceneController* controller = board_.controller;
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
    if (controller && controller->session) controller->session->SetUnsavedChanges(false);
}

void TrackFlows::NewTrack() {
    AskToSaveFirst([this]() { NewTrackConfirm(); });
}

void TrackFlows::NewTrackConfirm() {
    SceneController* controller = board_.controller;
    board_.ClearBoard();
    if (controller && controller->tool) controller->tool->UpdateMode();
    if (controller && controller->session) {
        controller->session->SetUnsavedChanges(false);
        controller->session->SetTitle("");
    }
}

}  // namespace Orvane::Toppleyard
