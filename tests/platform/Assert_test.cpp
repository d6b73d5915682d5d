/*
 * Checks what the guard macros do to the function around them. Two small helpers leave early
 * through TY_FAIL_IF_V and TY_FAIL_IF, and their counters show whether the code after the guard
 * ran, while the tests read the lines left in the Log. The death tests for TY_ASSERT are compiled
 * only where TY_CHECKS_ON is set, since they rely on a failing check ending the process.
 */
#include "platform/Assert.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"

namespace ty {
namespace {

// A guarded operation as game code writes one: it degrades when it cannot
// do its work and reports where.
int HalfOfEven(Log& log, int n, int& reached) {
    // Odd negative numbers are caught too: -3 % 2 is -1, which is not 0.
    TY_FAIL_IF_V(n % 2 != 0, -1, log, "pass an even number; -1 instead");
    ++reached;
    return n / 2;
}

void CountPositive(Log& log, int n, int& counted) {
    TY_FAIL_IF(n <= 0, log, "only positive numbers are counted");
    ++counted;
}

TEST(FailIf, LogsWhereItDegradesAndReturnsTheFallback) {
    Log log;
    log.SetEcho(false);
    int reached = 0;
    EXPECT_EQ(HalfOfEven(log, 3, reached), -1);
    EXPECT_EQ(reached, 0);  // nothing after the check ran
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines().front();
    // rfind with position 0 tests for a prefix. The condition's source text is part of the
    // message, so rewording the check in HalfOfEven breaks this line.
    EXPECT_EQ(line.rfind("error: pass an even number; -1 instead (n % 2 != 0 at ", 0), 0u) << line;
    EXPECT_NE(line.find("tests/platform/Assert_test.cpp:"), std::string::npos) << line;
    EXPECT_NE(line.find("HalfOfEven returns early)"), std::string::npos) << line;

    EXPECT_EQ(HalfOfEven(log, 8, reached), 4);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(log.lines().size(), 1u);  // a check that holds says nothing
}

TEST(FailIf, ReturnsFromAVoidFunctionOnlyWhenTheConditionHolds) {
    Log log;
    log.SetEcho(false);
    int counted = 0;
    // 2 and 5 are counted; 0 and -1 leave one log line each.
    for (int n : {2, 0, 5, -1}) CountPositive(log, n, counted);
    EXPECT_EQ(counted, 2);
    ASSERT_EQ(log.lines().size(), 2u);
    for (const auto& line : log.lines()) {
        EXPECT_NE(line.find("only positive numbers are counted (n <= 0 at "), std::string::npos)
            << line;
        EXPECT_NE(line.find("CountPositive returns early"), std::string::npos) << line;
    }
}

#if TY_CHECKS_ON

TEST(AssertDeathTest, FailedCheckPrintsWhereTheConditionAndTheFixThenAborts) {
    // The threadsafe style runs the test binary again for the child instead of only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int* slot = nullptr;
    // The expected text is a regular expression, hence the escaped dot; the digits stand for
    // whatever line the check is on.
    EXPECT_DEATH(TY_ASSERT(slot != nullptr, "give the slot before reading it"),
                 "tests/platform/Assert_test\\.cpp:[0-9]+: check failed: slot != nullptr: "
                 "give the slot before reading it");
}

TEST(AssertDeathTest, HoldingCheckEvaluatesItsConditionOnceAndGoesOn) {
    int evaluated = 0;
    // A second evaluation would make the count 2, so the increment in the condition is the probe.
    TY_ASSERT(++evaluated == 1, "unreachable");
    EXPECT_EQ(evaluated, 1);
}

#endif

}  // namespace
}  // namespace ty
