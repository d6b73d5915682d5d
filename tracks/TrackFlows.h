#pragma once
// The board's track flows: save, open, new and the printed plan. Open and new
// first ask to save unsaved changes; save and open stop the current tool first;
// an opened track replaces the board, a new one starts it afresh.
//
// A plain part of the board (DominoPlacer), which owns it and forwards to it.
// The files and dialogs are the track storage's (SaveLoad); the title and the
// unsaved flag the session's.

#include <functional>
#include <string>

#include "model/DominoLayout.h"
#include "tracks/TrackPlan.h"

namespace Orvane::Toppleyard {

class DominoPlacer;

class TrackFlows {
public:
    explicit TrackFlows(DominoPlacer& board) : board_(board) {}
    TrackFlows(const TrackFlows&) = delete;
    TrackFlows& operator=(const TrackFlows&) = delete;

    // The tool closes and the save dialog opens with the board's layout.
    void SaveTrack();
    // After the question about unsaved changes ("Yes" runs only the save),
    // the tool closes and the open dialog opens.
    void LoadTrack();
    // After the same question, the board starts afresh with the current tool
    // announced again, no title and no unsaved changes.
    void NewTrack();
    // The opened track's layout, read and checked by the track storage,
    // replaces the board and its history, shown at once.
    void LoadTrackCallback(DominoLayout layout);
    // The same from a track's text; text that is not a readable layout with
    // a domino is logged and changes nothing.
    void LoadTrackCallback(const std::string& data);
    // Writes the board's track as a printed build plan, NAME.pdf in the data
    // folder beside NAME.scene (the title's name; a track never saved takes the
    // autosave's name), and tells the player where it went, or why not.
    void ExportPlan();
    // The board's track as its plan draws it, named `name`: the records, and
    // each domino in the palette colour it shows on the board (flow and random
    // colours are chosen as the dominoes appear, so the records alone do not
    // hold them); a record not shown yet takes the colour a fresh spawn gives.
    PlanTrack PlanOfBoard(const std::string& name) const;

private:
    // Runs `then` at once without unsaved changes; otherwise asks whether to
    // save first: "Yes" runs only the save, "No" runs `then`.
    void AskToSaveFirst(std::function<void()> then);
    void LoadTrackConfirm();
    void NewTrackConfirm();

    DominoPlacer& board_;
};

}  // namespace Orvane::Toppleyard
