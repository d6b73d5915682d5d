#include "platform/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/Log.h"

namespace ty {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest() { log.SetEcho(false); }
    TempFolder folder{"ty-prefs"};
    fs::path dir = folder.path();
    std::string path = folder.File("prefs.json");
    Log log;
};

TEST_F(PreferencesTest, ValuesSurviveANewInstance) {
    {
        Preferences p(path, &log);
        p.SetInt("volume", -7);
        p.SetString("name", "Öda \"quoted\"\n");
        p.SetInt("gone", 1);
        p.DeleteKey("gone");
        EXPECT_TRUE(p.lastWrite().ok());
    }
    Preferences q(path, &log);
    EXPECT_EQ(q.GetInt("volume"), -7);
    EXPECT_EQ(q.GetString("name"), "Öda \"quoted\"\n");
    EXPECT_FALSE(q.HasKey("gone"));
    // A key of the other kind reads as the fallback.
    EXPECT_EQ(q.GetInt("name", 3), 3);
    EXPECT_EQ(q.GetString("volume", "x"), "x");
    EXPECT_TRUE(log.lines().empty());
}

// A string of any bytes reads back as it was set, from a store opened afresh: one that is
// not UTF-8 (cut off, a stray byte, a surrogate, an overlong form, NULs among them) is not
// made into replacement characters on the way.
TEST_F(PreferencesTest, StringsOfAnyBytesReadBackTheSame) {
    using namespace std::string_literals;
    const std::string values[] = {
        "Trac\x02\x80\0\0\0\x03\0"s,  // found by fuzz/preferences_round_trip
        "\xff",
        "Track \xc3",
        "\xed\xa0\x80",
        "\xc0\xaf",
        "\xf4\x90\x80\x80",
        "\0"s,
        "",
        "Öda \"quoted\" \\ 🎲",
    };
    for (const std::string& value : values) {
        Preferences(path, &log).SetString("TrackTitle", value);
        Preferences again(path, &log);
        EXPECT_TRUE(again.HasKey("TrackTitle"));
        EXPECT_EQ(again.GetString("TrackTitle", "fallback"), value);
    }
    EXPECT_TRUE(log.lines().empty());
}

// A list that is not of byte values is no string, and counts as absent.
TEST_F(PreferencesTest, AListOfOtherThanBytesCountsAsAbsent) {
    for (const char* list : {"[256]", "[-1]", "[1.5]", "[\"a\"]", "[[1]]", "[1, true]"}) {
        std::ofstream(path, std::ios::trunc) << "{\"TrackTitle\": " << list << "}";
        Preferences p(path, &log);
        EXPECT_FALSE(p.HasKey("TrackTitle")) << list;
    }
    std::ofstream(path, std::ios::trunc) << "{\"TrackTitle\": [84, 255]}";
    EXPECT_EQ(Preferences(path, &log).GetString("TrackTitle"), "T\xff");
}

TEST_F(PreferencesTest, DamagedFileIsIgnoredWithALoggedError) {
    for (const char* content : {"{\"volume\": 3", "[1, 2]", "\xff\xfe garbage", ""}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        log.Clear();
        Preferences p(path, &log);
        EXPECT_FALSE(p.HasKey("volume")) << content;
        EXPECT_TRUE(log.Contains("damaged")) << content;
        p.SetInt("volume", 4);  // usable afterwards
        EXPECT_EQ(Preferences(path, &log).GetInt("volume"), 4);
    }
}

// An integer a preference cannot hold is as good as no value at all: it never
// wraps round to another number.
TEST_F(PreferencesTest, AnIntegerOutOfRangeCountsAsAbsent) {
    for (const char* number : {"18446744073709551615", "9223372036854775808", "2147483648",
                               "-2147483649", "-9223372036854775808", "1e400"}) {
        std::ofstream(path, std::ios::trunc) << "{\"UnsavedChanges\": " << number << "}";
        Preferences p(path, &log);
        EXPECT_FALSE(p.HasKey("UnsavedChanges")) << number;
        EXPECT_EQ(p.GetInt("UnsavedChanges", 5), 5) << number;
    }
    for (const auto& [text, value] :
         {std::pair{"2147483647", 2147483647}, std::pair{"-2147483648", -2147483647 - 1}}) {
        std::ofstream(path, std::ios::trunc) << "{\"UnsavedChanges\": " << text << "}";
        EXPECT_EQ(Preferences(path, &log).GetInt("UnsavedChanges"), value) << text;
    }
}

TEST_F(PreferencesTest, FailedWriteIsReportedNotThrown) {
    Preferences p((dir / "missing" / "prefs.json").string(), &log);
    p.SetInt("a", 1);
    EXPECT_FALSE(p.lastWrite().ok());
    EXPECT_TRUE(log.Contains("not saved"));
    EXPECT_EQ(p.GetInt("a"), 1);  // kept in memory
}

TEST(PreferencesMemory, EmptyPathKeepsValuesInMemory) {
    Preferences p;
    p.SetString("k", "v");
    EXPECT_EQ(p.GetString("k"), "v");
    EXPECT_TRUE(p.lastWrite().ok());
}

}  // namespace
}  // namespace ty
