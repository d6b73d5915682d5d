#include "platform/Files.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace ty {
namespace {

namespace fs = std::filesystem;

// The order of the two data members matters: dir is initialised from folder.path(), so folder has
// to be declared first. The folder lives as long as the fixture object, which googletest creates
// anew for a test.
class FilesTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return (dir / name).string(); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read right after.
    void Put(const char* name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // Sorted because directory iteration has no defined order; expected lists have to be in sorted
    // order too. Folders are listed as well as files.
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    TempFolder folder{"ty-files"};
    fs::path dir = folder.path();
};

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
    const std::string p = Path("save.json");
    ASSERT_TRUE(WriteFileAtomic(p, "first version, rather long"));
    // Shorter than the first text, so any remains of the old content would show at the end.
    ASSERT_TRUE(WriteFileAtomic(p, "second"));
    auto r = ReadTextFile(p);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value(), "second");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"save.json"}));
    // Binary content survives as is.
    const std::string bytes("a\0b\xff", 4);
    // The length of 4 given above keeps the zero byte inside the string instead of ending it
    // there.
    ASSERT_TRUE(WriteFileAtomic(p, bytes));
    EXPECT_EQ(ReadTextFile(p).value(), bytes);
}

// The temporary file's name does not grow with the target's, so the longest name
// the file system takes (255 bytes) can be written too.
TEST_F(FilesTest, AtomicWriteTakesTheLongestFileName) {
    // 249 characters plus the 6 of ".scene" make 255.
    const std::string longest = std::string(249, 'n') + ".scene";
    ASSERT_TRUE(WriteFileAtomic(Path(longest.c_str()), "data"));
    EXPECT_EQ(ReadTextFile(Path(longest.c_str())).value(), "data");
    EXPECT_EQ(Entries(), (std::vector<std::string>{longest}));
}

// A process that has ended: its id stays free while nothing reuses it.
pid_t GoneProcess() {
    // The child leaves through _exit, which skips the exit handlers and stream buffers it
    // inherited from the test process. The parent has to wait for it: until then the ended child
    // remains as a zombie and its id still counts as existing.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The name an atomic write of process `pid` gives its temporary file (`prefix` is that of
// earlier versions when given).
std::string TempName(pid_t pid, const char* hex = "0123abcd",
                     std::string_view prefix = kTempFilePrefix) {
    const std::string digits = std::to_string(pid);
    return std::string(prefix) + std::string(10 - digits.size(), '0') + digits + "-" + hex;
}

// A temporary file's name says which program wrote it, and its length is fixed.
TEST_F(FilesTest, TemporaryNamesNameTheProgramAndHaveOneLength) {
    const std::string longer = TempFileBeside(Path(std::string(200, 'n').c_str()));
    const std::string shorter = TempFileBeside("plan.pdf");
    EXPECT_EQ(fs::path(longer).parent_path(), dir);
    EXPECT_EQ(shorter.rfind(".toppleyard-tmp-", 0), 0u) << shorter;
    EXPECT_EQ(shorter.size(), kTempFileNameLength);
    EXPECT_EQ(fs::path(longer).filename().string().size(), kTempFileNameLength);
}

TEST_F(FilesTest, SweepRemovesTheTemporaryFilesOfGoneProcessesOnly) {
    const pid_t goneId = GoneProcess();
    const std::string gone = std::to_string(goneId);
    const std::vector<std::string> stale = {
        TempName(goneId),
        // as earlier versions named them
        TempName(goneId, "0123abcd", ".tmp-"),
        "temp.tmp-" + gone + "-77",
        "My track.scene.tmp-" + gone + "-12345678",
    };
    const std::vector<std::string> kept = {
        TempName(::getppid()),  // its writer runs
        TempName(::getpid()),   // ours
        TempName(1),            // init's: it runs
        TempName(::getpid(), "0123abcd", ".tmp-"),
        "Track.scene",                 // a track
        TempName(goneId, "0123abcx"),  // not a hex tail
        ".tmp-" + gone + "-0123abcd",  // not ten digits
        ".toppleyard-tmp-" + gone + "-0123abcd",
        "x.tmp-" + gone + "-7z",       // not a number at the end
        "x.tmp-" + gone + "-7.scene",  // a track again
        ".tmp-" + gone + "-7",         // no name before it
    };
    for (const auto& name : stale) Put(name.c_str(), "left");
    for (const auto& name : kept) Put(name.c_str(), "left");
    const std::string subfolder = "dir.tmp-" + gone + "-1";  // only files go
    fs::create_directory(dir / subfolder);

    EXPECT_EQ(SweepStaleTempFiles(dir.string()), static_cast<int>(stale.size()));
    std::vector<std::string> left = kept;
    left.push_back(subfolder);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Entries(), left);
}

// In a folder of the player's own, only names that are ours go: a file of the form earlier
// versions used for the data folder may be anyone's.
TEST_F(FilesTest, AnOutputFolderIsSweptOfOurStaleTemporariesOnly) {
    const pid_t goneId = GoneProcess();
    const std::string gone = std::to_string(goneId);
    Put(TempName(goneId).c_str(), "left by a killed writer");
    const std::vector<std::string> kept = {
        TempName(goneId, "0123abcd", ".tmp-"),
        "temp.tmp-" + gone + "-77",
        TempName(::getpid()),
        "plan.pdf",
    };
    for (const auto& name : kept) Put(name.c_str(), "someone's");
    const std::string folderNamedOurs = TempName(goneId, "00000001");
    const std::string linkNamedOurs = TempName(goneId, "00000002");
    fs::create_directory(dir / folderNamedOurs);
    fs::create_symlink("plan.pdf", dir / linkNamedOurs);

    EXPECT_EQ(SweepOurStaleTempFiles(dir.string()), 1);
    std::vector<std::string> left = kept;
    left.push_back(folderNamedOurs);
    left.push_back(linkNamedOurs);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Entries(), left);
    // Every writer sweeps the folder it writes into.
    Put(TempName(goneId).c_str(), "left again");
    ASSERT_TRUE(WriteFileAtomic(Path("plan.pdf"), "new"));
    EXPECT_EQ(Entries(), left);
}

// What stands where an output goes, made in a test's folder.
enum class Target {
    Nothing,
    RegularFile,
    DanglingLink,
    LinkToFile,
    Folder,
    Fifo,
    Socket,
    Device,
    LinkToDevice,
    LinkToFolder,
    LinkToFifo,
};

// Makes `target` at `path` (files and folders it needs go beside it); false when it cannot.
bool Make(Target target, const std::string& path) {
    const fs::path beside = fs::path(path).parent_path();
    std::error_code ec;
    switch (target) {
        case Target::Nothing:
            return true;
        case Target::RegularFile:
            return static_cast<bool>(std::ofstream(path) << "the old content");
        case Target::DanglingLink:
            fs::create_symlink(beside / "nowhere", path, ec);
            return !ec;
        case Target::LinkToFile:
            std::ofstream(beside / "pointed-to") << "never written";
            fs::create_symlink(beside / "pointed-to", path, ec);
            return !ec;
        case Target::Folder:
            return fs::create_directory(path, ec);
        case Target::Fifo:
            return ::mkfifo(path.c_str(), 0600) == 0;
        case Target::Socket: {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
            std::copy(path.begin(), path.end(), address.sun_path);
            const bool bound =
                ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);  // the socket file stays
            return bound;
        }
        case Target::Device:
            return true;  // /dev/null itself
        case Target::LinkToDevice:
            fs::create_symlink("/dev/null", path, ec);
            return !ec;
        case Target::LinkToFolder:
            fs::create_directory(beside / "a-folder", ec);
            fs::create_symlink(beside / "a-folder", path, ec);
            return !ec;
        case Target::LinkToFifo:
            if (::mkfifo((beside / "a-fifo").c_str(), 0600) != 0) return false;
            fs::create_symlink(beside / "a-fifo", path, ec);
            return !ec;
    }
    return false;
}

// Nothing, a regular file or a link that does not lead to a device, FIFO, socket or
// folder may be replaced; anything else is refused with what stands there named, and stays.
TEST_F(FilesTest, AnOutputReplacesOnlyNothingAFileOrALink) {
    const struct {
        Target target;
        const char* refusal;  // nullptr: written
    } cases[] = {
        {Target::Nothing, nullptr},
        {Target::RegularFile, nullptr},
        {Target::DanglingLink, nullptr},
        {Target::LinkToFile, nullptr},
        {Target::Folder, "it is a folder, not a file"},
        {Target::Fifo, "it is a FIFO (a named pipe), not a file"},
        {Target::Socket, "it is a socket, not a file"},
        {Target::Device, "it is a device, not a file"},
        {Target::LinkToDevice, "it is a link to a device, not a file"},
        {Target::LinkToFolder, "it is a link to a folder, not a file"},
        {Target::LinkToFifo, "it is a link to a FIFO (a named pipe), not a file"},
    };
    for (const auto& c : cases) {
        const TempFolder own("ty-files-target");
        const std::string path =
            c.target == Target::Device ? std::string("/dev/null") : own.File("out");
        SCOPED_TRACE(path + (c.refusal ? c.refusal : " written"));
        ASSERT_TRUE(Make(c.target, path));
        struct stat before {};
        ::lstat(path.c_str(), &before);
        const auto checked = CheckOutputTarget(path);
        const auto written = WriteFileAtomic(path, "new content");
        if (!c.refusal) {
            EXPECT_TRUE(checked.ok()) << checked.error();
            ASSERT_TRUE(written.ok()) << written.error();
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
            EXPECT_EQ(ReadTextFile(path).value(), "new content");
            if (c.target == Target::LinkToFile) {
                EXPECT_EQ(ReadTextFile(own.File("pointed-to")).value(), "never written");
            }
            continue;
        }
        ASSERT_FALSE(checked.ok());
        EXPECT_EQ(checked.error(), "cannot write " + path + ": " + c.refusal +
                                       "; name a new file or a file to replace");
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error(), checked.error());
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// An output is told apart from the file read by what it is, not by its name.
TEST_F(FilesTest, AnOutputThatIsTheInputIsRefusedByItsIdentity) {
    Put("track.scene", "{}");
    Put("other.scene", "{}");
    fs::create_hard_link(dir / "track.scene", dir / "hard.scene");
    fs::create_symlink(dir / "track.scene", dir / "soft.scene");
    const std::string input = Path("track.scene");
    const struct {
        std::string output;
        bool refused;
    } cases[] = {
        {input, true},
        {(dir / "." / "track.scene").string(), true},
        {Path("hard.scene"), true},
        {Path("soft.scene"), true},
        {Path("other.scene"), false},
        {Path("missing.scene"), false},
    };
    for (const auto& c : cases) {
        const auto r = CheckOutputIsNotInput(c.output, input);
        EXPECT_EQ(r.ok(), !c.refused) << c.output;
        if (!r.ok()) {
            EXPECT_EQ(r.error(), "cannot write " + c.output + ": it is the file being read (" +
                                     input + "); give the output a name of its own");
        }
    }
    EXPECT_TRUE(CheckOutputIsNotInput(input, Path("missing.scene")));
}

TEST_F(FilesTest, AtomicWriteIntoMissingFolderSaysSo) {
    const std::string p = Path("nope/save.json");
    auto r = WriteFileAtomic(p, "x");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("does not exist"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find((dir / "nope").string()), std::string::npos) << r.error();
    // The missing parent is not created on the way.
    EXPECT_FALSE(FileExists(p));
}

TEST_F(FilesTest, AtomicWriteOverAFolderFailsAndCleansUp) {
    fs::create_directories(dir / "taken");
    auto r = WriteFileAtomic(Path("taken"), "x");
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.error().empty());
    // The failed write leaves the folder in place and no temporary file beside it.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"taken"}));
}

TEST_F(FilesTest, ReadDropsByteOrderMarkAndRefusesLargeOrMissingFiles) {
    Put("bom.txt", "\xEF\xBB\xBFhello");
    EXPECT_EQ(ReadTextFile(Path("bom.txt")).value(), "hello");
    // Two of the mark's three bytes are not a mark, so they stay as content.
    Put("bomonly.txt", "\xEF\xBB");
    EXPECT_EQ(ReadTextFile(Path("bomonly.txt")).value(), "\xEF\xBB");

    // The limit is inclusive: 101 bytes are refused at 100 and accepted at 101.
    Put("big.txt", std::string(101, 'x'));
    auto big = ReadTextFile(Path("big.txt"), 100);
    ASSERT_FALSE(big);
    EXPECT_NE(big.error().find("too large"), std::string::npos);
    EXPECT_TRUE(ReadTextFile(Path("big.txt"), 101));

    auto missing = ReadTextFile(Path("none.txt"));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("does not exist"), std::string::npos);
    EXPECT_FALSE(ReadTextFile(dir.string()));  // a folder
}

TEST_F(FilesTest, ListFilesFiltersBySuffixAndKeepsOnlyRegularFiles) {
    Put("a.layout", "");
    Put("b.layout", "");
    Put("c.txt", "");
    // This name lacks the suffix's dot, and the folder below has the full suffix but is not a
    // regular file; neither may be listed.
    Put("layout", "");
    fs::create_directories(dir / "d.layout");
    auto r = ListFiles(dir.string(), ".layout");
    ASSERT_TRUE(r.ok());
    std::sort(r.value().begin(), r.value().end());
    EXPECT_EQ(r.value(), (std::vector<std::string>{"a.layout", "b.layout"}));
    auto missing = ListFiles(Path("gone"), ".layout");
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().empty());
}

TEST_F(FilesTest, EnsureDirectoryCreatesParentsAndRejectsAFile) {
    EXPECT_TRUE(EnsureDirectory(Path("x/y/z")));
    EXPECT_TRUE(fs::is_directory(dir / "x/y/z"));
    Put("file", "");
    EXPECT_FALSE(EnsureDirectory(Path("file")));
}

TEST_F(FilesTest, AWritableDirectoryIsAFolderThatCanBeReached) {
    EXPECT_TRUE(EnsureWritableDirectory(Path("new/folder")));
    EXPECT_TRUE(fs::is_directory(dir / "new/folder"));
    Put("file", "");
    // One path is a file itself, the other has a file where a parent folder would be. Both errors
    // have to name the path that was asked for.
    for (const char* bad : {"file", "file/below"}) {
        auto r = EnsureWritableDirectory(Path(bad));
        ASSERT_FALSE(r) << bad;
        EXPECT_NE(r.error().find(Path(bad)), std::string::npos) << r.error();
    }
    EXPECT_NE(EnsureWritableDirectory(Path("file")).error().find("not a folder"),
              std::string::npos);
}

TEST(TempFolder, EachIsFreshAndEmptyAndGoesWithWhatItHolds) {
    std::string path;
    // Declared outside the inner block so that it outlives the folders there and the link's target
    // can still be checked after they are removed.
    TempFolder elsewhere("ty-temp-outside");
    const fs::path target = fs::path(elsewhere.path()) / "target";
    std::ofstream(target) << "not ours";
    // Read-only rights serve as a marker: changing rights through the link would alter them.
    fs::permissions(target, fs::perms::owner_read);
    {
        // Both use the same prefix, so the names have to differ in what follows it.
        const TempFolder a("ty-temp"), b("ty-temp");
        ASSERT_FALSE(a.path().empty());
        ASSERT_FALSE(b.path().empty());
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(fs::path(a.path()).parent_path(), fs::temp_directory_path());
        EXPECT_EQ(fs::path(a.path()).filename().string().rfind("ty-temp-", 0), 0u);
        EXPECT_TRUE(fs::is_directory(a.path()));
        EXPECT_TRUE(fs::is_empty(a.path()));
        EXPECT_EQ(a.File("x.json"), a.path() + "/x.json");
        path = a.path();
        // A folder without rights, a file in it, and a link to a file outside.
        fs::create_directories(fs::path(path) / "locked");
        std::ofstream(a.File("locked/inside")) << "data";
        // Has to come after the file is written, since an ordinary user can't create anything in a
        // folder without rights. Nor can such a folder be emptied, so removal has to restore its
        // rights first.
        fs::permissions(fs::path(path) / "locked", fs::perms::none);
        fs::create_symlink(target, a.File("link"));
    }
    EXPECT_FALSE(fs::exists(path));
    // What the link pointed to is neither removed nor given rights.
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read);
}

TEST(TempFolder, OneOwnerRemovesItUnlessKept) {
    TempFolder a("ty-temp");
    const std::string first = a.path();
    // Ownership passes from a to b and then to a folder object in a block of its own, whose end
    // removes the directory.
    TempFolder b(std::move(a));
    // The moved-from folder is what is checked.
    // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_TRUE(a.path().empty());
    EXPECT_EQ(b.path(), first);
    { TempFolder gone(std::move(b)); }
    EXPECT_FALSE(fs::exists(first));

    TempFolder x("ty-temp"), y("ty-temp");
    const std::string px = x.path(), py = y.path();
    // Move assignment removes the folder x held before and takes over y's, which stays on disk.
    x = std::move(y);
    EXPECT_FALSE(fs::exists(px));
    EXPECT_EQ(x.path(), py);
    EXPECT_TRUE(fs::exists(py));

    std::string kept;
    {
        TempFolder k("ty-temp");
        // Keep stops the removal but leaves the path readable, so the test has to delete the
        // folder itself at the end.
        k.Keep();
        kept = k.path();
    }
    EXPECT_TRUE(fs::is_directory(kept));
    fs::remove_all(kept);
}

}  // namespace
}  // namespace ty
