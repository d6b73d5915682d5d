#pragma once
// The board's edit history: recording an edit, undo and redo over whole
// layout texts, and the autosave file that follows every edit, undo and redo.
//
// A plain part of the board (DominoPlacer), which owns it and forwards to it.
// It works on the board's `currentLayout`, `undoStack` and `redoStack`; the
// stacks only ever hold texts the board wrote itself.

#include <string>
#include <vector>

#include "model/Domino.h"
#include "platform/Result.h"

namespace Orvane::Toppleyard {

class DominoPlacer;
class TextHistory;

class BoardHistory {
public:
    explicit BoardHistory(DominoPlacer& board) : board_(board) {}
    BoardHistory(const BoardHistory&) = delete;
    BoardHistory& operator=(const BoardHistory&) = delete;

    // Makes the autosaved layout the board's, without showing it (the first
    // scene move does). False when there is none, or it cannot be read or
    // holds no record (the reason is logged): the board then starts afresh.
    bool RestoreAutosave();
    // The one way an edit enters the layout: the layout before it goes on
    // the undo stack, the redo stack empties, D is appended, the autosave is
    // written and the unsaved flag set. Spawns nothing. An empty run is no edit
    // and changes nothing. A run that would make
    // the layout unwritable (a number that is not finite, a domino beyond the
    // board) is not added, and the log says why.
    // The run is placed by the pose of the board's anchor record when one is set
    // (building from any domino), else by the last record; either way it is appended at
    // the end, and an added run clears the anchor.
    void LayoutDominoes(std::vector<Domino> D);
    // Removes the records at `indices` (any order; repeats and indices past the end are
    // ignored) as one edit, recorded as LayoutDominoes records one: the layout before it
    // on the undo stack, the redo stack emptied, the autosave written and the unsaved
    // flag set. The board keeps at least one domino: when every record would go, the
    // first stays. Spawns nothing and touches no object. Returns the indices removed,
    // ascending; an erase that removes nothing is no edit.
    std::vector<std::size_t> RemoveDominoes(std::vector<std::size_t> indices);
    // One edit back or forward: the board is shown again at once, the
    // autosave written and the unsaved flag set. With nothing to go to they
    // change nothing. Either way the tool change is announced again, so the
    // open tool starts over at the end of the track.
    void Undo();
    void Redo();
    // The layout's text; an error when it holds a number the text cannot.
    ty::Result<std::string> GetLayoutSerialized() const;

private:
    // Undo goes from the undo stack to the redo stack, redo the other way.
    void Step(TextHistory& from, TextHistory& to);
    // Pushes `before` (the text of the layout before an edit) on the undo stack, empties
    // the redo stack, writes `after` as the autosave and sets the unsaved flag.
    void Record(std::string before, const std::string& after);
    // Replaces the layout by one read from history text.
    void RestoreFromText(const std::string& text);

    DominoPlacer& board_;
};

}  // namespace Orvane::Toppleyard
