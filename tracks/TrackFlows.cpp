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
    SceneController* controller = board_.controller;
    if (!HasUnsavedChanges(controller) || !controller->uiController) {
        LoadTrackConfirm();
        return;
    }
    controller->uiController->ShowNotificationYesNo([this]() { SaveTrack(); },
                                                    [this]() { LoadTrackConfirm(); },
                                                    kSaveFirstMessage, kSaveFirstTitle);
}

void TrackFlows::LoadTrackConfirm() {
    SceneController* controller = board_.controller;
    if (controller && controller->tool) controller->tool->SetMode(ToolMode::NONE);
    SaveLoad* storage = controller ? controller->saveLoad : nullptr;
    if (storage) storage->LoadTrack([this](const std::string& data) { LoadTrackCallback(data); });
}

void TrackFlows::LoadTrackCallback(const std::string& data) {
    SceneController* controller = board_.controller;
    // Parsed before the board is touched: a text that is not a layout leaves
    // the board and both stacks as they were.
    auto read = ReadLayoutText(data);
    if (!read.ok || read.layout.layout.empty()) {
        ShowTrackProblem(
            board_.world(), "Cannot Open Track",
            read.ok ? "The track holds no domino." : "The track is damaged: " + read.error);
        return;
    }
    board_.ClearObjects();
    board_.ClearLayout();
    board_.currentLayout = std::move(read.layout);
    board_.spawner_.StartSpawnPass(0, true, false);
    if (controller && controller->session) controller->session->SetUnsavedChanges(false);
}

void TrackFlows::NewTrack() {
    SceneController* controller = board_.controller;
    if (!HasUnsavedChanges(controller) || !controller->uiController) {
        NewTrackConfirm();
        return;
    }
    controller->uiController->ShowNotificationYesNo([this]() { SaveTrack(); },
                                                    [this]() { NewTrackConfirm(); },
                                                    kSaveFirstMessage, kSaveFirstTitle);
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
