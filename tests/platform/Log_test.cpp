#include "platform/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace ty {
namespace {

// Standard output is the program's own (a script's state lines, a report in JSON): the
// log stays off it unless told to send information there, as a page does, whose
// console shows the two streams as log lines and errors.
TEST(Log, EchoesInformationToStandardOutputOnlyWhenToldByLevel) {
    struct Case {
        const char* name;
        LogStreams streams;
        LogLevel level;
        bool echo;
        bool toOutput;
        bool toError;
    };
    const Case cases[] = {
        {"info, all to stderr", LogStreams::StandardError, LogLevel::Info, true, false, true},
        {"error, all to stderr", LogStreams::StandardError, LogLevel::Error, true, false, true},
        {"info, by level", LogStreams::ByLevel, LogLevel::Info, true, true, false},
        {"error, by level", LogStreams::ByLevel, LogLevel::Error, true, false, true},
        {"info, by level, no echo", LogStreams::ByLevel, LogLevel::Info, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        log.SetEcho(c.echo);
        log.SetStreams(c.streams);
        const std::string marker = "log-stream-marker-" + std::to_string(++n);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        log.Write(c.level, marker);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.find(marker) != std::string::npos, c.toOutput) << out;
        EXPECT_EQ(err.find(marker) != std::string::npos, c.toError) << err;
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines().back(), (c.level == LogLevel::Info ? "info: " : "error: ") + marker);
    }
}

TEST(Log, SentBackToStandardErrorAllLinesGoThere) {
    Log log;
    log.SetStreams(LogStreams::ByLevel);
    log.SetStreams(LogStreams::StandardError);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    log.Info("back-on-stderr");
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("back-on-stderr"), std::string::npos);
    EXPECT_NE(err.find("back-on-stderr"), std::string::npos);
}

}  // namespace
}  // namespace ty
