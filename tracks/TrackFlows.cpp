// The board's track flows: save, open and new, with the question about
// unsaved changes first.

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

void DominoPlacer::SaveTrack() {
    if (controller && controller->tool) controller->tool->SetMode(ToolMode::NONE);
    SaveLoad* storage = controller ? controller->saveLoad : nullptr;
    if (storage) storage->SaveTrack(WriteLayoutText(currentLayout));
}

void DominoPlacer::LoadTrack() {
    if (!HasUnsavedChanges(controller) || !controller->uiController) {
        LoadTrackConfirm();
        return;
    }
    controller->uiController->ShowNotificationYesNo([this]() { SaveTrack(); },
                                                    [this]() { LoadTrackConfirm(); },
                                                    kSaveFirstMessage, kSaveFirstTitle);
}

void DominoPlacer::LoadTrackConfirm() {
    if (controller && controller->tool) controller->tool->SetMode(ToolMode::NONE);
    SaveLoad* storage = controller ? controller->saveLoad : nullptr;
    if (storage) storage->LoadTrack([this](const std::string& data) { LoadTrackCallback(data); });
}

void DominoPlacer::LoadTrackCallback(const std::string& data) {
    // Parsed before the board is touched: a text that is not a layout leaves
    // the board and both stacks as they were.
    auto read = ReadLayoutText(data);
    if (!read || read.value().layout.empty()) {
        ShowTrackProblem(
            world(), "Cannot Open Track",
            read ? "The track holds no domino." : "The track is damaged: " + read.error().message);
        return;
    }
    ClearObjects();
    ClearLayout();
    currentLayout = std::move(read).value();
    StartSpawnPass(0, true, false);
    if (controller && controller->session) controller->session->SetUnsavedChanges(false);
}

void DominoPlacer::NewTrack() {
    if (!HasUnsavedChanges(controller) || !controller->uiController) {
        NewTrackConfirm();
        return;
    }
    controller->uiController->ShowNotificationYesNo([this]() { SaveTrack(); },
                                                    [this]() { NewTrackConfirm(); },
                                                    kSaveFirstMessage, kSaveFirstTitle);
}

void DominoPlacer::NewTrackConfirm() {
    ClearBoard();
    if (controller && controller->tool) controller->tool->UpdateMode();
    if (controller && controller->session) {
        controller->session->SetUnsavedChanges(false);
        controller->session->SetTitle("");
    }
}

}  // namespace Orvane::Toppleyard
