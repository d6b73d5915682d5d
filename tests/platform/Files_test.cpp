#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace ty {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    FilesTest() {
        dir = fs::temp_directory_path() /
              ("ty_files_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~FilesTest() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    void Put(const char* name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir;
};

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
    const std::string p = Path("save.json");
    ASSERT_TRUE(WriteFileAtomic(p, "first version, rather long"));
    ASSERT_TRUE(WriteFileAtomic(p, "second"));
    auto r = ReadTextFile(p);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value(), "second");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"save.json"}));
    // Binary content survives as is.
    const std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(WriteFileAtomic(p, bytes));
    EXPECT_EQ(ReadTextFile(p).value(), bytes);
}

TEST_F(FilesTest, AtomicWriteIntoMissingFolderSaysSo) {
    const std::string p = Path("nope/save.json");
    auto r = WriteFileAtomic(p, "x");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("does not exist"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find((dir / "nope").string()), std::string::npos) << r.error();
    EXPECT_FALSE(FileExists(p));
}

TEST_F(FilesTest, AtomicWriteOverAFolderFailsAndCleansUp) {
    fs::create_directories(dir / "taken");
    auto r = WriteFileAtomic(Path("taken"), "x");
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.error().empty());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"taken"}));
}

TEST_F(FilesTest, ReadDropsByteOrderMarkAndRefusesLargeOrMissingFiles) {
    Put("bom.txt", "\xEF\xBB\xBFhello");
    EXPECT_EQ(ReadTextFile(Path("bom.txt")).value(), "hello");
    Put("bomonly.txt", "\xEF\xBB");
    EXPECT_EQ(ReadTextFile(Path("bomonly.txt")).value(), "\xEF\xBB");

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

}  // namespace
}  // namespace ty
