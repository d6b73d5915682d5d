#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace ty {

namespace {

std::string Reason(int err) {
    return std::strerror(err);
}

std::string DirOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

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

// Tells the host that `path` holds its new content in whole. In a browser the file
// system lives in memory, and the page copies what changed to lasting storage from
// here (Module.onFileWritten); elsewhere the disk already has it.
void AnnounceWrite(const std::string& path) {
#if defined(__EMSCRIPTEN__)
    EM_ASM(
        {
            if (Module['onFileWritten']) Module['onFileWritten'](UTF8ToString($0));
        },
        path.c_str());
#else
    (void)path;
#endif
}

}  // namespace

Result<void> WriteFileAtomic(const std::string& path, std::string_view data) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const std::string tmp =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(rng() & 0xffffffu);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return Failure{"the folder does not exist: " + DirOf(path)};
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
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return Failure{"cannot replace " + path + ": " + Reason(err)};
    }
    // Make the rename itself durable.
    int dfd = ::open(DirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    AnnounceWrite(path);
    return {};
}

Result<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Failure{(errno == ENOENT ? "the file does not exist: " : "cannot open ") + path +
                       (errno == ENOENT ? std::string() : ": " + Reason(errno))};
    }
    struct stat st {};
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

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

Result<std::vector<std::string>> ListFiles(const std::string& dir, std::string_view suffix) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return Failure{"cannot list " + dir + ": " + Reason(errno)};
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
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
    if (::mkdtemp(pattern.data())) path_ = std::move(pattern);
}

TempFolder::~TempFolder() {
    Remove();
}

TempFolder::TempFolder(TempFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})), keep_(other.keep_) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
        keep_ = other.keep_;
    }
    return *this;
}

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
    for (auto& e : fs::recursive_directory_iterator(path_, ec)) {
        if (e.is_symlink(ec)) continue;  // never what a link points to outside
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

Result<void> EnsureDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return Failure{"cannot create the folder " + dir + ": " + ec.message()};
    if (!std::filesystem::is_directory(dir, ec)) return Failure{"not a folder: " + dir};
    return {};
}

}  // namespace ty
