#include "platform/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ty {
namespace {

// A value and an error of the same type stay apart: the side is chosen by
// how the result is made, not by the type.
Result<std::string> NameOrWhy(bool found) {
    if (!found) return Failure{"no name here"};
    return std::string("Track 01");
}

TEST(Result, HoldsTheValueOrTheErrorEvenWhenBothAreText) {
    const auto found = NameOrWhy(true);
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(found);
    EXPECT_EQ(found.value(), "Track 01");

    const auto missing = NameOrWhy(false);
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error(), "no name here");
}

TEST(Result, MovesAValueThatCannotBeCopiedOut) {
    Result<std::unique_ptr<int>> made = std::make_unique<int>(7);
    ASSERT_TRUE(made);
    std::unique_ptr<int> taken = std::move(made).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 7);
}

TEST(Result, VoidIsASuccessUntilAFailureIsAssigned) {
    Result<void> last;
    EXPECT_TRUE(last.ok());
    last = Failure{std::string("disk full")};
    ASSERT_FALSE(last);
    EXPECT_EQ(last.error(), "disk full");
    last = Result<void>();
    EXPECT_TRUE(last);
}

TEST(Result, CarriesARicherErrorWhenOneIsNamed) {
    struct Where {
        std::string message;
        int line = 0;
    };
    const Result<int, Where> refused = Failure{Where{"not a number", 3}};
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "not a number");
    EXPECT_EQ(refused.error().line, 3);
    const Result<int, Where> parsed = 42;
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed.value(), 42);
}

#if TY_CHECKS_ON
TEST(ResultDeathTest, ReadingTheWrongSideNamesTheFix) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Result<int> failed = Failure{"broken"};
    const Result<int> fine = 1;
    const Result<void> done;
    EXPECT_DEATH(static_cast<void>(failed.value()), "check ok\\(\\) before value\\(\\)");
    EXPECT_DEATH(static_cast<void>(fine.error()), "check ok\\(\\) before error\\(\\)");
    EXPECT_DEATH(static_cast<void>(done.error()), "check ok\\(\\) before error\\(\\)");
}
#endif

}  // namespace
}  // namespace ty
