// TY_ASSERT as an optimised build without checks compiles it. Built without the
// precompiled headers (CMakeLists.txt), so the switch below is the first word.
#define TY_CHECKS_ON 0
#include "platform/Assert.h"

#include <gtest/gtest.h>

namespace ty {
namespace {

TEST(AssertOff, NeitherEvaluatesNorAborts) {
    int evaluated = 0;
    TY_ASSERT(++evaluated < 0, "unreachable");
    EXPECT_EQ(evaluated, 0);
}

}  // namespace
}  // namespace ty
