#pragma once
// The one component that touches files: the autosave file, saved tracks and
// the list of them. Every file lies directly in the data folder. Without a data
// folder (an empty path) nothing is read or written: the autosave is dropped,
// the list is empty and a track cannot be saved.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/DominoLayout.h"
#include "platform/BackgroundWork.h"
#include "platform/BackgroundWrite.h"
#include "platform/Component.h"
#include "platform/Files.h"
#include "platform/World.h"

namespace Orvane::Toppleyard {

class SceneController;

class SaveLoad : public ty::Component {
public:
    // Receives an opened track's layout, read and checked (at least one record).
    using OpenFileCallback = std::function<void(DominoLayout layout)>;

    std::string path;                            // the data folder; set at creation
    std::string tempFile = "temp";               // the autosave file's name
    const ty::Prefab* fileSaveDialog = nullptr;  // set in the scene
    const ty::Prefab* fileOpenDialog = nullptr;  // set in the scene
    // Where SaveTemp writes: Thread, off the game thread, so that the frame never waits for
    // the disk (the window's game); FrameSlices, at once on the game thread (the headless
    // runs and the browser, whose data folder is in memory).
    ty::WorkMode autosaveWork = ty::WorkMode::FrameSlices;

    // Writes the autosave file (atomically). A failure (a layout text over
    // kMaxLayoutTextBytes included) is logged, and the first of a run of
    // failures is shown to the player; a write that succeeds ends the run.
    // Where the host copies writes to lasting storage after them (the browser),
    // a copy that fails counts as a failure when it is known, a frame or more
    // later, and one that succeeds ends the run.
    //
    // With autosaveWork Thread it returns once the write is asked for: the writes reach
    // the file in the order they were asked for (one still waiting gives way to a newer),
    // a failed write is told when it is known, a frame or more later, and the last write
    // is on disk before the component goes (the game ends).
    ty::Result<void> SaveTemp(const std::string& data);
    // SaveTemp, written before it returns whatever autosaveWork says: for a flow that must
    // know the autosave holds `data` before it goes on.
    ty::Result<void> SaveTempAndWait(const std::string& data);
    // Waits for the last autosave asked for and takes its outcome (a failure is told as
    // SaveTemp tells one); at once when no write is under way.
    void FinishAutosave();
    // The autosave file's text; an error result when it cannot be read or is
    // larger than kMaxLayoutTextBytes.
    ty::Result<std::string> LoadTemp();
    bool TempExists() const;
    // Moves the autosave file aside because the board cannot use it (`why` completes
    // "its autosave ...", in words); the board starts afresh. The player is told in the
    // first frame where the file now is. One that cannot be moved stays, and no
    // autosave is written over it while the game runs.
    void KeepAutosaveAside(const std::string& why);
    // Names (with ".scene") of the tracks in the data folder that can be
    // opened, newest first (by when each last changed; the same moment by name):
    // regular files named by a valid track name (the save dialog's rule) and ".scene".
    std::vector<std::string> GetSceneList();
    // What the open dialog shows of one listed track.
    struct TrackEntry {
        std::string file;           // with ".scene"
        std::int64_t modified = 0;  // seconds since 1970, UTC
        int dominoes = 0;
        std::string problem;  // why it cannot be opened, completing "The track ..."; or empty
        bool hasPicture = false;
    };
    // GetSceneList's tracks, in its order, each read and checked.
    std::vector<TrackEntry> GetTrackEntries();
    // The file beside a track that holds its picture: NAME.png for NAME.scene.
    static std::string PictureFileOf(const std::string& trackFile);
    // Gives the track `from` (a name without ".scene") the name `to`, its picture too.
    // Refused, in words for the player, when `to` is not a valid track name or a track
    // of that name exists. A title that named it names it under its new name.
    ty::Result<void> RenameTrack(const std::string& from, const std::string& to);
    // Removes the track `name` (without ".scene") and its picture, and nothing else.
    ty::Result<void> DeleteTrack(const std::string& name);

    // Draws a track's small picture (the board from above) into a PNG file at `pngPath`.
    // The front end sets it where it can render; without it no picture is made.
    using PictureMaker =
        std::function<ty::Result<void>(const DominoLayout& layout, const std::string& pngPath)>;
    PictureMaker pictureMaker;
    // Makes the picture of the track `trackFile` (with ".scene") when it has none and a
    // maker is set; true when one was made. A track that cannot be read gets none.
    bool MakeMissingPicture(const std::string& trackFile);
    // True when the track `trackFile` has its picture beside it.
    bool HasPicture(const std::string& trackFile) const;
    std::string PicturePath(const std::string& trackFile) const;
    // The outcome of the last GetSceneList (a folder that cannot be listed).
    const std::string& lastListError() const { return lastListError_; }

    // Keeps `data` and opens a save dialog; on Save the track is written
    // (atomically) under the name typed and, once the host holds the write in
    // lasting storage (at once on the desktop; in the browser a frame or more
    // later, the game running meanwhile), the name becomes the title and the
    // unsaved flag is cleared. Cancel writes and changes nothing. A name that
    // is not a file name, a layout text over kMaxLayoutTextBytes, a failed
    // write or a failed copy to lasting storage is reported to the user and
    // changes nothing. Another track opened or started while the copy is under
    // way keeps its title; edits made meanwhile keep the unsaved flag. A second
    // save takes over from one still waiting: once it is stored, so is the first.
    //
    // `closed`, when given, runs once the dialog has closed: with true when the track was
    // written, false when the dialog was cancelled or the save refused.
    void SaveTrack(const std::string& data, std::function<void(bool saved)> closed = {});
    // Keeps `callback` and opens the open dialog; a chosen track is read and
    // checked to be a layout, then written as the autosave, and only then does
    // the title become its name; `callback` gets the layout. So a restart at any
    // moment shows a board and a title that belong together (an autosave that
    // cannot be written leaves the title empty). A track that cannot be read or
    // is not a layout is reported to the user, and neither the title nor the
    // board changes.
    void LoadTrack(OpenFileCallback callback);
    // A track file from outside the data folder (the page's file picker, a file dropped on
    // the window): `fileName` as the player's system names it, its bytes, and its size on
    // that system (a file over kMaxLayoutTextBytes need not be read to be refused). Checked
    // as Open checks a track, with the same messages (too large, damaged, no domino), then
    // saved into the data folder under the file's name less ".scene", asking "File Exists"
    // before a track of that name is replaced ("No" changes nothing), then opened as Open
    // opens one. A file whose name is not a track name is opened without being saved, with
    // no title, and the player is told why and to save it.
    void ImportTrackFile(const std::string& fileName, std::string bytes, std::uintmax_t fileSize,
                         OpenFileCallback callback);
    // The same for a file at `filePath` on this machine's file system.
    void ImportTrackPath(const std::string& filePath, OpenFileCallback callback);
    // Opens a layout checked to hold a domino, as Open does once it has read a track: the
    // autosave is made to hold it, then the title becomes `title` (kept empty unless the
    // autosave was written), then `callback` gets the layout.
    void OpenCheckedTrack(const std::string& title, DominoLayout layout,
                          const OpenFileCallback& callback);

    void Awake() override;
    void Start() override;
    // Watches the autosave's write and its copy to lasting storage.
    void Update() override;
    // Waits for the last autosave asked for.
    void OnDestroy() override;

protected:
    ty::Result<ty::WriteTicket> Save(const std::string& filename, const std::string& data,
                                     bool addPath);
    ty::Result<std::string> Load(const std::string& filename, bool addPath);
    std::string FullPath(const std::string& filename, bool addPath) const;
    bool OnOpenPathSelected(const std::string& filename);
    // Puts a copy of a dialog template under the interface root, lets
    // `prepare` fill it in, and checks it every frame until it is done; then
    // removes it and, unless cancelled, hands its outcome to `onChosen`; then
    // tells `closed` (when given) what `onChosen` answered, or false when cancelled.
    // A copy removed meanwhile by someone else ends the sequence quietly.
    template <typename Dialog>
    ty::Sequence DialogSequence(const ty::Prefab& dialogTemplate,
                                std::function<void(Dialog&)> prepare,
                                bool (SaveLoad::*onChosen)(const std::string& outcome),
                                std::function<void(bool)> closed = {});
    // True when the track was written.
    bool WriteChosenTrack(const std::string& name);
    // Writes an imported track's checked text as NAME.scene and opens it.
    void WriteImportedTrack(const std::string& name, const std::string& text, DominoLayout layout,
                            const OpenFileCallback& callback);
    // Waits, a frame at a time, until the host has the write of `ticket` in lasting
    // storage, then reports the track `name` saved, or tells the player why it is not.
    ty::Sequence ReportSaveWhenStored(std::string name, ty::WriteTicket ticket);
    ty::Result<void> WriteTemp(const std::string& data, bool now);
    // Takes the outcome of the background writes made since the last call.
    void TakeAutosaveOutcome();
    // Shows the first failure of a run of autosave failures; logs the others.
    void AutosaveFailed(const std::string& why, bool tooLarge);
    ty::Object* InterfaceRoot() const;
    // Tells the player, once, of every file of the data folder that was found unusable at
    // start and kept aside (the autosave, the preferences).
    ty::Sequence TellWhatWasKeptAside();

    std::string dataToSave;
    OpenFileCallback openTrackCallback;
    SceneController* controller = nullptr;
    std::string lastListError_;
    bool autosaveFailing_ = false;   // the player has been told; quiet until a write succeeds
    bool autosaveHeld_ = false;      // a damaged autosave that could not move aside stays
    std::string autosaveKeptAside_;  // what the player is told of it at start
    std::optional<ty::WriteTicket> autosaveStoring_;  // the last autosave, until it is stored
    ty::SequenceId saveReport_ = 0;                   // a save waiting for its storage
    std::unique_ptr<ty::BackgroundFileWriter> autosaveWriter_;  // made at the first write
};

}  // namespace Orvane::Toppleyard
