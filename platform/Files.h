#pragma once
// Whole-file reads and writes. Every write is atomic: the data goes to a
// temporary file in the same folder, is flushed to the disk and then renamed
// over the target, so a crash at any moment leaves the old or the new
// content, never a torn file. A completed write is announced to the host's lasting
// storage (platform/HostStorage.h): at once on the desktop's disk; in the web build the
// page copies the data folder to IndexedDB after it.
//
// The temporary file's name does not grow with the target's: it is
// kTempFilePrefix, the writer's process id in ten digits, '-' and eight hex
// digits (kTempFileNameLength characters in all), so every name the file
// system takes as a target can be written. The prefix names the program, so
// that a temporary of ours is told apart from anyone else's file in a folder
// of the player's own. A writer killed mid-way leaves its temporary file; the
// next process to write into the same folder removes it (SweepOurStaleTempFiles, at
// its first write there), and the data folder is swept at start (SweepStaleTempFiles).
//
// An output replaces only what may be replaced (CheckOutputTarget): nothing yet,
// a regular file, or a link that does not lead to a device, a FIFO, a socket or
// a folder. Every writer checks before it starts and again just before the rename.

#include <string>
#include <string_view>
#include <vector>

#include "platform/HostStorage.h"
#include "platform/Result.h"

namespace ty {

// Files larger than this are refused by ReadTextFile: room for the text of a layout of a
// million records.
inline constexpr std::size_t kMaxReadBytes = 256u << 20;

inline constexpr std::string_view kTempFilePrefix = ".toppleyard-tmp-";
inline constexpr std::size_t kTempFileNameLength = kTempFilePrefix.size() + 10 + 1 + 8;

// Checks the target and, the first time this process writes into its folder, sweeps our
// stale temporaries from the folder; writes the data to a
// temporary file beside it, flushes it, checks the target again and renames the file over it.
Result<void> WriteFileAtomic(const std::string& path, std::string_view data);
// WriteFileAtomic, and the host's ticket for the completed write, to ask whether it has
// reached lasting storage (HostStorage::Status).
Result<WriteTicket> WriteFileAtomicTicketed(const std::string& path, std::string_view data);
// A fresh temporary file name beside `path` (kTempFilePrefix, this process's id and eight
// random hex digits, in path's folder), for a write that is renamed over `path` when it
// is complete; WriteFileAtomic writes to one, and so may any other such writer, so that
// the sweeps clear what a killed one left.
std::string TempFileBeside(const std::string& path);
// What may stand at `path` for an output to be renamed over it: nothing (also a link that
// leads nowhere), a regular file, or a link to a regular file (the rename replaces the link
// itself; the file it points to is never written). Anything else is refused with a message
// a player understands that says what stands there: a folder, a device, a FIFO, a socket,
// or a link to one of them (a link to /dev/null means the device). Every writer of files
// calls it before it starts and again just before its rename, since the target may change
// while a long output is made.
Result<void> CheckOutputTarget(const std::string& path);
// Refuses `output` when it is the file `input` itself, told by identity (the same device
// and inode, so a hard or symbolic link to it too), for a command that reads one file and
// writes another. Succeeds when either does not exist.
Result<void> CheckOutputIsNotInput(const std::string& output, const std::string& input);
// The whole file; a UTF-8 byte-order mark at the start is dropped. Only a
// regular file is read: anything else (a FIFO, a device, a folder) is refused
// without waiting for it, since it is opened non-blocking and checked before
// the first read.
Result<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes = kMaxReadBytes);
bool FileExists(const std::string& path);
// Removes, directly in `dir`, the temporary files of atomic writes whose process no longer
// runs: ours, and those of earlier versions (.tmp-PID-HEX, and NAME.tmp-PID-N), which
// only the data folder may hold; returns how many went. Files of running processes stay,
// and only regular files go. Where the host is the folder's sole writer
// (HostStorage::SoleWriter: the browser, whose process id never changes) every temporary
// file there goes.
int SweepStaleTempFiles(const std::string& dir);
// As SweepStaleTempFiles, for any folder an output is written into: only names of
// kTempFilePrefix, so that nothing of anyone else's is ever removed.
int SweepOurStaleTempFiles(const std::string& dir);
// Names of the regular files directly in `dir` whose names end in `suffix`,
// in the order the file system lists them.
Result<std::vector<std::string>> ListFiles(const std::string& dir, std::string_view suffix);
// Moves a file that cannot be used (a damaged autosave, unreadable preferences) out of
// the way, into the same folder, under a name that says what it is:
// NAME.damaged-YYYYMMDD-HHMMSS in local time, with -2, -3 ... added when that is taken.
// Nothing of the file is changed or lost, and the name is neither a temporary's (the
// sweep leaves it) nor a track's. Returns the new file name, without the folder.
Result<std::string> KeepAside(const std::string& path);
inline constexpr std::string_view kKeptAsideMark = ".damaged-";

// When the regular file at `path` last changed, in seconds since 1970 (UTC).
Result<std::int64_t> FileModifiedSeconds(const std::string& path);
// Removes the regular file at `path`, and the folder's entry with it (flushed); a file
// that is not there is no failure. The ticket is the host's copy of the folder without it
// (in a browser: IndexedDB follows).
Result<WriteTicket> RemoveFileTicketed(const std::string& path);
// Gives the regular file at `from` the name `to`, in the same folder; refused when
// anything is at `to` already. The ticket as for RemoveFileTicketed.
Result<WriteTicket> RenameFileTicketed(const std::string& from, const std::string& to);

// Creates the folder and its parents when missing.
Result<void> EnsureDirectory(const std::string& dir);
// EnsureDirectory, and a failure too when the folder cannot be written or
// entered.
Result<void> EnsureWritableDirectory(const std::string& dir);

// A fresh, empty folder of its own under the system's temporary folder, named
// `prefix`-XXXXXX (unique: the name is chosen and the folder made in one step), removed
// with everything in it when the object goes, also what was left without rights. path()
// is empty when no folder could be made. A moved-from folder removes nothing.
class TempFolder {
public:
    // prefix is a file name (no '/').
    explicit TempFolder(std::string_view prefix = "toppleyard");
    ~TempFolder();
    TempFolder(TempFolder&& other) noexcept;
    TempFolder& operator=(TempFolder&& other) noexcept;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string File(std::string_view name) const;
    // Leaves the folder and what it holds in place when the object goes (to look at after
    // a failure).
    void Keep() { keep_ = true; }

private:
    void Remove();

    std::string path_;
    bool keep_ = false;
};

}  // namespace ty
