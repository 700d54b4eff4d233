/*
 * Checks VIMO_ASSERT in the test builds. The macro must be compiled in, a holding condition must
 * be evaluated exactly once, and a failing one must end the process after writing the sentence,
 * the condition text, the file and the line.
 */
#include "foundation/Assert.h"

#include <gtest/gtest.h>

namespace
{
// Counts calls to Counted, so evaluating the condition twice would show up.
int globalEvaluations = 0;

bool Counted(bool aValue)
{
    ++globalEvaluations;
    return aValue;
}
} // namespace

TEST(Assert, TheSwitchIsOnInTheTestTrees)
{
    // Every tree the test command builds is RelWithDebInfo, NDEBUG included; the asserts must run.
    EXPECT_EQ(VIMO_ASSERTS, 1);
}

TEST(Assert, AHoldingConditionIsEvaluatedOnceAndTheProgramGoesOn)
{
    globalEvaluations = 0;
    VIMO_ASSERT(Counted(true), "Counted conditions hold.");
    EXPECT_EQ(globalEvaluations, 1);
}

TEST(AssertDeathTest, AFailingConditionLogsTheSentenceConditionFileAndLineThenStops)
{
    // The threadsafe style runs the death test in a freshly started child process instead of
    // forking the current one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Points at the line holding the VIMO_ASSERT call, which is the line number the message is
    // expected to report.
    const int line = __LINE__ + 1;
    EXPECT_DEATH(VIMO_ASSERT(2 + 2 == 5, "Arithmetic holds."),
                 "Assertion failed: Arithmetic holds\\. \\(2 \\+ 2 == 5\\) at .*AssertTests\\.cpp:" +
                     std::to_string(line));
}
