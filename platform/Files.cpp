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

}  // namespace

FileResult WriteFileAtomic(const std::string& path, std::string_view data) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const std::string tmp =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(rng() & 0xffffffu);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return {false, "the folder does not exist: " + DirOf(path)};
        return {false, "cannot write " + path + ": " + Reason(err)};
    }
    if (!WriteAll(fd, data)) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return {false, "cannot write " + path + ": " + Reason(err)};
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return {false, "cannot flush " + path + ": " + Reason(err)};
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return {false, "cannot close " + path + ": " + Reason(err)};
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return {false, "cannot replace " + path + ": " + Reason(err)};
    }
    // Make the rename itself durable.
    int dfd = ::open(DirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {true, {}};
}

FileReadResult ReadTextFile(const std::string& path, std::size_t maxBytes) {
    FileReadResult r;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.error = (errno == ENOENT ? "the file does not exist: " : "cannot open ") + path +
                  (errno == ENOENT ? std::string() : ": " + Reason(errno));
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.error = "not a regular file: " + path;
        return r;
    }
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        r.error = "the file is too large (" + std::to_string(st.st_size) + " bytes): " + path;
        return r;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = "cannot read " + path + ": " + Reason(errno);
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > maxBytes) {
            ::close(fd);
            r.error = "the file is too large: " + path;
            return r;
        }
    }
    ::close(fd);
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
    r.ok = true;
    r.text = std::move(text);
    return r;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

DirListResult ListFiles(const std::string& dir, std::string_view suffix) {
    DirListResult r;
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        r.error = "cannot list " + dir + ": " + Reason(errno);
        return r;
    }
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name.size() < suffix.size() || name.substr(name.size() - suffix.size()) != suffix) {
            continue;
        }
        struct stat st {};
        std::string full = dir + "/" + std::string(name);
        if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        r.names.emplace_back(name);
    }
    ::closedir(d);
    r.ok = true;
    return r;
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

FileResult EnsureDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return {false, "cannot create the folder " + dir + ": " + ec.message()};
    if (!std::filesystem::is_directory(dir, ec)) return {false, "not a folder: " + dir};
    return {true, {}};
}

}  // namespace ty
