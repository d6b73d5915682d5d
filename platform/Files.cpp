#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <utility>

namespace ty {

namespace {

std::string Reason(int err) {
    return std::strerror(err);
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".", so the result can be
// opened as a folder in each case.
std::string DirOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// write may take fewer bytes than asked, so this goes on from where it stopped. On false, errno
// still holds the cause for the caller; empty data succeeds without a write.
bool WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Hex accepts lower case only, matching the %08lx that TempFileBeside prints. An empty string is
// refused, so a missing number never passes.
bool AllDigits(std::string_view s, bool hex) {
    if (s.empty()) return false;
    for (char c : s) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(hex && c >= 'a' && c <= 'f')) return false;
    }
    return true;
}

// The name earlier versions gave their temporaries, in the same fixed form as ours.
constexpr std::string_view kEarlierTempFilePrefix = ".tmp-";

// The writer's process id from a temporary name of the fixed form: `prefix`, ten digits,
// '-' and eight hex digits; 0 for any other name.
pid_t FixedFormTempFileOwner(std::string_view name, std::string_view prefix) {
    const std::size_t length = prefix.size() + 10 + 1 + 8;
    if (name.size() != length || !name.starts_with(prefix) || name[length - 9] != '-') return 0;
    const std::string_view pid = name.substr(prefix.size(), 10);
    if (!AllDigits(pid, false) || !AllDigits(name.substr(length - 8), true)) return 0;
    pid_t owner = 0;
    auto r = std::from_chars(pid.data(), pid.data() + pid.size(), owner);
    return r.ec == std::errc() && r.ptr == pid.data() + pid.size() ? owner : 0;
}

// The writer's process id from a temporary file's name: ours, and with `earlierNames` also
// .tmp-PID-HEX and NAME.tmp-PID-N of earlier versions; 0 for any other name.
pid_t TempFileOwner(std::string_view name, bool earlierNames) {
    if (const pid_t ours = FixedFormTempFileOwner(name, kTempFilePrefix); ours > 0) return ours;
    if (!earlierNames) return 0;
    if (const pid_t earlier = FixedFormTempFileOwner(name, kEarlierTempFilePrefix); earlier > 0) {
        return earlier;
    }
    const auto at = name.rfind(kEarlierTempFilePrefix);
    if (at == std::string_view::npos || at == 0) return 0;
    const std::string_view rest = name.substr(at + kEarlierTempFilePrefix.size());
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos) return 0;
    const std::string_view pid = rest.substr(0, dash);
    if (!AllDigits(rest.substr(dash + 1), false) || !AllDigits(pid, false)) return 0;
    pid_t owner = 0;
    auto r = std::from_chars(pid.data(), pid.data() + pid.size(), owner);
    return r.ec == std::errc() && r.ptr == pid.data() + pid.size() ? owner : 0;
}

// What stands at an output path, in words: "a folder", "a device", ...
std::string KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO (a named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    return "something other than a file";
}

// Whether the writer of a temporary file in `dir`, the process `owner`, can no longer
// be writing it (0: not a temporary file's name).
bool WriterIsGone(pid_t owner, const std::string& dir) {
    if (owner <= 0) return false;
    // A sole writer between two of its own calls has no write under way.
    if (TheHostStorage().SoleWriter(dir)) return true;
    // Only a process known to be gone: one that runs, or one we may not ask about, may
    // still be writing.
    if (owner == ::getpid()) return false;
    return ::kill(owner, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string TempFileBeside(const std::string& path) {
    // One generator per thread, so concurrent writers need no lock around it.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    // A process id has at most ten digits, so the name has its fixed length.
    char name[64];
    std::snprintf(name, sizeof name, "%s%010ld-%08lx", kTempFilePrefix.data(),
                  static_cast<long>(::getpid()), static_cast<unsigned long>(rng() & 0xffffffffu));
    return (path.find('/') == std::string::npos ? std::string() : DirOf(path) + "/") + name;
}

Result<void> CheckOutputTarget(const std::string& path) {
    struct stat st {};
    // Nothing there; or a path the write itself will explain (a missing folder, no rights).
    if (::lstat(path.c_str(), &st) != 0) return {};
    if (S_ISREG(st.st_mode)) return {};
    std::string what;
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        // A link that leads nowhere is replaced like one to a file: the rename never
        // writes what a link points to.
        if (::stat(path.c_str(), &target) != 0 || S_ISREG(target.st_mode)) return {};
        what = "a link to " + KindOfFile(target.st_mode);
    } else {
        what = KindOfFile(st.st_mode);
    }
    return Failure{"cannot write " + path + ": it is " + what +
                   ", not a file; name a new file or a file to replace"};
}

Result<void> CheckOutputIsNotInput(const std::string& output, const std::string& input) {
    struct stat out {};
    struct stat in {};
    if (::stat(output.c_str(), &out) != 0 || ::stat(input.c_str(), &in) != 0) return {};
    if (out.st_dev != in.st_dev || out.st_ino != in.st_ino) return {};
    return Failure{"cannot write " + output + ": it is the file being read (" + input +
                   "); give the output a name of its own"};
}

namespace {
// Sweeps `dir` the first time this process writes into it: what a killed writer left
// there goes, and the later writes of a game into its folder cost no listing.
void SweepOnce(const std::string& dir) {
    static std::mutex lock;
    static std::set<std::string> swept;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!swept.insert(dir).second) return;
    }
    SweepOurStaleTempFiles(dir);
}
}  // namespace

Result<void> WriteFileAtomic(const std::string& path, std::string_view data) {
    auto written = WriteFileAtomicTicketed(path, data);
    if (!written) return Failure{written.error()};
    return {};
}

Result<WriteTicket> WriteFileAtomicTicketed(const std::string& path, std::string_view data) {
    if (auto target = CheckOutputTarget(path); !target) return Failure{target.error()};
    const std::string dir = DirOf(path);
    SweepOnce(dir);
    const std::string tmp = TempFileBeside(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return Failure{"the folder does not exist: " + dir};
        return Failure{"cannot write " + path + ": " + Reason(err)};
    }
    if (!WriteAll(fd, data)) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return Failure{"cannot write " + path + ": " + Reason(err)};
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return Failure{"cannot flush " + path + ": " + Reason(err)};
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return Failure{"cannot close " + path + ": " + Reason(err)};
    }
    // The target may have changed while the data was written.
    if (auto target = CheckOutputTarget(path); !target) {
        ::unlink(tmp.c_str());
        return Failure{target.error()};
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return Failure{"cannot replace " + path + ": " + Reason(err)};
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return TheHostStorage().Written(path);
}

Result<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; a
    // regular file reads the same either way.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Failure{(errno == ENOENT ? "the file does not exist: " : "cannot open ") + path +
                       (errno == ENOENT ? std::string() : ": " + Reason(errno))};
    }
    struct stat st {};
    // Checked on the open descriptor rather than the path, so the file examined is the one that is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure{"not a regular file: " + path};
    }
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return Failure{"the file is too large (" + std::to_string(st.st_size) + " bytes): " + path};
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return Failure{"cannot read " + path + ": " + Reason(err)};
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // The size was checked above, but the file may grow while it is read, so the limit is
        // applied again to what actually arrived.
        if (text.size() > maxBytes) {
            ::close(fd);
            return Failure{"the file is too large: " + path};
        }
    }
    ::close(fd);
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
    return text;
}

Result<std::string> KeepAside(const std::string& path) {
    const std::string dir = DirOf(path);
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "00000000-000000";
    if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = name + std::string(kKeptAsideMark) + stamp;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        const std::string target = (slash == std::string::npos ? std::string() : dir + "/") + aside;
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) != 0) {
            return Failure{"cannot move " + path + " aside: " + Reason(errno)};
        }
        int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
        // The host keeps the folder as it now stands (in a browser: the file under its new
        // name, and none under the old); the ticket is no one's to wait for.
        static_cast<void>(TheHostStorage().Written(target));
        return aside;
    }
    return Failure{"cannot move " + path + " aside: every name for it is taken"};
}

namespace {
// Flushes the folder holding `path`, so that a rename or a removal in it lasts.
void SyncFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
}  // namespace

Result<std::int64_t> FileModifiedSeconds(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Failure{"cannot read " + path + ": " + Reason(errno)};
    if (!S_ISREG(st.st_mode)) return Failure{path + " is not a file"};
    return static_cast<std::int64_t>(st.st_mtime);
}

Result<WriteTicket> RemoveFileTicketed(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return WriteTicket{};
        return Failure{"cannot remove " + path + ": " + Reason(errno)};
    }
    if (!S_ISREG(st.st_mode)) return Failure{"cannot remove " + path + ": it is not a file"};
    if (::unlink(path.c_str()) != 0) return Failure{"cannot remove " + path + ": " + Reason(errno)};
    SyncFolderOf(path);
    return TheHostStorage().Written(path);
}

Result<WriteTicket> RenameFileTicketed(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return Failure{"cannot rename " + from + ": " + Reason(errno)};
    if (!S_ISREG(st.st_mode)) return Failure{"cannot rename " + from + ": it is not a file"};
    if (::lstat(to.c_str(), &st) == 0)
        return Failure{"cannot rename " + from + ": " + to + " exists"};
    // A hard link never replaces what is there; the old name then goes.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return Failure{"cannot rename " + from + ": " + to + " exists"};
        if (::rename(from.c_str(), to.c_str()) != 0) {
            return Failure{"cannot rename " + from + ": " + Reason(errno)};
        }
    } else if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        ::unlink(to.c_str());
        return Failure{"cannot rename " + from + ": " + Reason(err)};
    }
    SyncFolderOf(to);
    return TheHostStorage().Written(to);
}

// True for a folder or device too. Links are followed, so a dangling one counts as missing, as
// does a path that cannot be examined.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

namespace {

// Removes the stale temporaries directly in `dir` whose names TempFileOwner knows.
int SweepTempFiles(const std::string& dir, bool earlierNames) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (dirent* e = ::readdir(d)) {
        if (!WriterIsGone(TempFileOwner(e->d_name, earlierNames), dir)) continue;
        const std::string full = dir + "/" + e->d_name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

}  // namespace

int SweepStaleTempFiles(const std::string& dir) {
    return SweepTempFiles(dir, true);
}

int SweepOurStaleTempFiles(const std::string& dir) {
    return SweepTempFiles(dir, false);
}

Result<std::vector<std::string>> ListFiles(const std::string& dir, std::string_view suffix) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return Failure{"cannot list " + dir + ": " + Reason(errno)};
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        // The length test keeps the subtraction from wrapping below zero. An empty suffix matches
        // every name.
        if (name.size() < suffix.size() || name.substr(name.size() - suffix.size()) != suffix) {
            continue;
        }
        struct stat st {};
        std::string full = dir + "/" + std::string(name);
        if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.emplace_back(name);
    }
    ::closedir(d);
    return names;
}

TempFolder::TempFolder(std::string_view prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X's inside the buffer, so the pattern then holds the real name. On
    // failure path_ stays empty, and Remove does nothing.
    if (::mkdtemp(pattern.data())) path_ = std::move(pattern);
}

TempFolder::~TempFolder() {
    Remove();
}

// The exchange leaves the source's path definitely empty, so two objects never delete the same
// folder.
TempFolder::TempFolder(TempFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})), keep_(other.keep_) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    // Without this test a self-move would delete the object's own folder.
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
        keep_ = other.keep_;
    }
    return *this;
}

// Only joins the names and creates nothing. Without a folder the result would be "/name", so check
// path() first.
std::string TempFolder::File(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

void TempFolder::Remove() {
    if (path_.empty() || keep_) return;
    namespace fs = std::filesystem;
    // Rights taken away (a test of a folder that cannot be written) are given back first,
    // each folder before it is entered.
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator enters a folder only when it advances, after the loop body has restored that
    // folder's rights.
    for (auto& e : fs::recursive_directory_iterator(path_, ec)) {
        if (e.is_symlink(ec)) continue;  // never what a link points to outside
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

Result<void> EnsureDirectory(const std::string& dir) {
    std::error_code ec;
    const auto status = std::filesystem::status(dir, ec);
    // A missing path passes on to creation; only something that exists and is not a folder stops
    // here, with a clearer message than the system's.
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        return Failure{"not a folder: " + dir};
    }
    std::filesystem::create_directories(dir, ec);
    if (ec) return Failure{"cannot create the folder " + dir + ": " + ec.message()};
    if (!std::filesystem::is_directory(dir, ec)) return Failure{"not a folder: " + dir};
    return {};
}

Result<void> EnsureWritableDirectory(const std::string& dir) {
    if (auto made = EnsureDirectory(dir); !made) return made;
    // Creating an entry needs both write and search rights on the folder, and an atomic write
    // creates one even when its target already exists.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        return Failure{"cannot write into the folder " + dir + ": " + Reason(errno)};
    }
    return {};
}

}  // namespace ty
