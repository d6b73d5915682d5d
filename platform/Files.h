#pragma once
// Whole-file reads and writes. Every write is atomic: the data goes to a
// temporary file in the same folder, is flushed to the disk and then renamed
// over the target, so a crash at any moment leaves the old or the new
// content, never a torn file. In the web build a completed write is announced to the
// page (Module.onFileWritten(path)), which keeps the file system in browser storage.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace ty {

// Files larger than this are refused by ReadTextFile: room for the text of a layout of a
// million records.
inline constexpr std::size_t kMaxReadBytes = 256u << 20;

Result<void> WriteFileAtomic(const std::string& path, std::string_view data);
// The whole file; a UTF-8 byte-order mark at the start is dropped.
Result<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes = kMaxReadBytes);
bool FileExists(const std::string& path);
// Names of the regular files directly in `dir` whose names end in `suffix`,
// in the order the file system lists them.
Result<std::vector<std::string>> ListFiles(const std::string& dir, std::string_view suffix);
// Creates the folder and its parents when missing.
Result<void> EnsureDirectory(const std::string& dir);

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
