#include "board/BoardHistory.h"

#include <algorithm>

#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "model/LayoutText.h"
#include "platform/Assert.h"
#include "stage/SceneController.h"
#include "tools/ToolManager.h"
#include "tracks/SaveLoad.h"

namespace Orvane::Toppleyard {

bool BoardHistory::RestoreAutosave() {
    SaveLoad* storage = board_.hub().saveLoad;
    if (!storage || !storage->TempExists()) return false;
    // An autosave the board cannot use is kept aside, never written over.
    auto text = storage->LoadTemp();
    if (!text) {
        storage->KeepAutosaveAside("cannot be read (" + text.error() + ")");
        return false;
    }
    auto read = ReadLayoutText(text.value());
    if (!read) {
        storage->KeepAutosaveAside("is damaged (" + read.error().message + ")");
        return false;
    }
    if (read.value().layout.empty()) {
        storage->KeepAutosaveAside("holds no domino");
        return false;
    }
    board_.currentLayout = std::move(read).value();
    return true;
}

void BoardHistory::LayoutDominoes(std::vector<Domino> D) {
    // A run without a domino changes nothing, so it is no edit: nothing to undo, no
    // autosave, the unsaved flag as it was.
    if (D.empty()) return;
    ty::Log& log = board_.world().log();
    auto before = WriteLayoutText(board_.currentLayout);
    TY_FAIL_IF(!before, log,
               "The board's track cannot be written (" + before.error() +
                   "); the new dominoes were not added");
    std::vector<Domino>& records = board_.currentLayout.layout;
    const std::size_t count = records.size();
    if (const auto from = board_.anchor()) {
        board_.currentLayout.AddFrom(*from, std::move(D));
    } else {
        board_.currentLayout.Add(std::move(D));
    }
    // A run that leaves a number the text cannot hold is taken back (Add only
    // appends), so the track, its history and the autosave stay as they were.
    auto after = WriteLayoutText(board_.currentLayout);
    if (!after) {
        records.resize(count);
        log.Error("The new dominoes were not added: they would make the track unwritable (" +
                  after.error() + ")");
        return;
    }
    board_.anchor_.reset();
    Record(std::move(before).value(), after.value());
}

std::vector<std::size_t> BoardHistory::RemoveDominoes(std::vector<std::size_t> indices) {
    std::vector<Domino>& records = board_.currentLayout.layout;
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    while (!indices.empty() && indices.back() >= records.size()) indices.pop_back();
    // The board is never left without a domino: the track's start stays.
    if (!indices.empty() && indices.size() == records.size()) indices.erase(indices.begin());
    if (indices.empty()) return {};
    ty::Log& log = board_.world().log();
    auto before = WriteLayoutText(board_.currentLayout);
    if (!before) {
        log.Error("The board's track cannot be written (" + before.error() +
                  "); no domino was removed");
        return {};
    }
    board_.currentLayout.Remove(indices);
    auto after = WriteLayoutText(board_.currentLayout);
    TY_ASSERT(after.ok(), "a layout that could be written still can with fewer records");
    board_.anchor_.reset();
    Record(std::move(before).value(), after ? after.value() : std::string());
    return indices;
}

void BoardHistory::Record(std::string before, const std::string& after) {
    SceneController& hub = board_.hub();
    board_.undoStack.push(std::move(before));
    board_.redoStack.clear();
    // SaveTemp logs a failed write.
    if (hub.saveLoad) static_cast<void>(hub.saveLoad->SaveTemp(after));
    if (hub.session) hub.session->SetUnsavedChanges(true);
}

ty::Result<std::string> BoardHistory::GetLayoutSerialized() const {
    return WriteLayoutText(board_.currentLayout);
}

void BoardHistory::RestoreFromText(const std::string& text) {
    auto read = ReadLayoutText(text);
    if (!read || read.value().layout.empty()) {
        // Only texts the board wrote itself are on the stacks; keep the board
        // as it is rather than show a broken one.
        board_.world().log().Error("A history entry could not be read: " +
                                   (read ? std::string() : read.error().message));
        return;
    }
    board_.currentLayout = std::move(read).value();
}

void BoardHistory::Undo() {
    Step(board_.undoStack, board_.redoStack);
}

void BoardHistory::Redo() {
    Step(board_.redoStack, board_.undoStack);
}

void BoardHistory::Step(TextHistory& from, TextHistory& to) {
    SceneController& hub = board_.hub();
    if (!from.empty()) {
        auto current = WriteLayoutText(board_.currentLayout);
        TY_FAIL_IF(
            !current, board_.world().log(),
            "The board's track cannot be written (" + current.error() + "); it stays as it is");
        // Only the records the step changes get new objects; while a fall runs every
        // object is shown anew.
        const bool patch = board_.Fall() == nullptr;
        std::vector<Domino> shown;
        if (patch) {
            board_.spawner_.FinishDropIn();
            shown = board_.currentLayout.layout;
        } else {
            board_.spawner_.ClearObjects();
        }
        board_.anchor_.reset();
        to.push(std::move(current).value());
        const std::string text = from.pop();
        RestoreFromText(text);
        if (hub.saveLoad) static_cast<void>(hub.saveLoad->SaveTemp(text));
        if (patch) {
            board_.spawner_.ShowReplacedLayout(shown);
        } else {
            board_.spawner_.StartSpawnPass(0, true, false);
        }
        if (hub.session) hub.session->SetUnsavedChanges(true);
    }
    if (hub.tool) hub.tool->UpdateMode();
}

}  // namespace Orvane::Toppleyard
