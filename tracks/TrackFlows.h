#pragma once
// The board's track flows: save, open, new, the printed plan, and the track shared
// or opened from outside the game (a file, a link). Open, new, a file and a link
// first ask to save unsaved changes; save and open stop the current tool first;
// an opened track replaces the board, a new one starts it afresh.
//
// A plain part of the board (DominoPlacer), which owns it and forwards to it.
// The files and dialogs are the track storage's (SaveLoad); the title and the
// unsaved flag the session's.

#include <cstdint>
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

    // Share track: asks whether to send the board's track as a file (NAME.scene, its
    // layout text) or as a link that opens the page with it (model/TrackLink.h), and
    // hands the one chosen to the host (platform/HostShare.h) within the tap on the
    // answer. A track whose link would pass kMaxTrackLinkBytes says so and offers the file
    // alone. Where the host hands nothing out (the desktop) it says where the track's
    // file is and how one is opened instead.
    void ShareTrack();
    // Open from file: after the question about unsaved changes, the host's file picker
    // for a track; what is picked comes back through OpenPickedFile. Where the host has
    // no picker (the desktop) it says how a file is opened there.
    void OpenFromFile();
    // A track file picked in the host's picker: checked, kept and opened as
    // SaveLoad::ImportTrackFile says.
    void OpenPickedFile(const std::string& fileName, std::string bytes, std::uintmax_t fileSize);
    // A track file dropped on the window (the path on this machine): after the question
    // about unsaved changes, the same as a picked one.
    void OpenDroppedFile(const std::string& path);
    // A link's fragment (the page's address after '#'): a link that holds no readable
    // track is refused with the reason; otherwise, after the question about unsaved
    // changes ("Yes" saves first and then opens it; a save cancelled asks again), the
    // track replaces the board under the link's name as its title (none when the name is
    // not a track name), marked unsaved: it is in no file of the data folder yet.
    void OpenTrackLink(const std::string& fragment);
    // What came of a file or a link handed to the host: `what` "file" or "link",
    // `outcome` "shared", "downloaded", "copied", "cancelled" or "failed", `detail` the
    // file's name, or why it failed. Tells the player where it went, or why not.
    void TellShared(const std::string& what, const std::string& outcome, const std::string& detail);

private:
    // Runs `then` at once without unsaved changes; otherwise asks whether to
    // save first: "Yes" runs only the save, "No" runs `then`.
    void AskToSaveFirst(std::function<void()> then);
    void LoadTrackConfirm();
    void NewTrackConfirm();
    // The name a shared track goes by: its title, or kUntitledShareName.
    std::string ShareName() const;
    void ShareFile(const std::string& name, const std::string& text);
    void OpenLinkedTrack(const std::string& name, DominoLayout layout);

    DominoPlacer& board_;
};

}  // namespace Orvane::Toppleyard
