/*
 * Tests both ways CommonUtilities::IsDebuggerPresent decides. One reads a proc-status style stream
 * and looks for a non-zero TracerPid. The other is a probe that a test installs and later clears.
 * In the table only a parsed non-zero pid counts as traced; zero, a missing field, an empty or
 * non-numeric value and an empty stream all count as untraced.
 */
#include "foundation/Debugger.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(Debugger, ATracerPidOtherThanZeroMeansADebugger)
{
    struct Case
    {
        const char* status;
        bool traced;
    };
    const Case cases[] = {
        {"Name:\tvimo\nState:\tR (running)\nTracerPid:\t0\nUid:\t1000\n", false},
        {"Name:\tvimo\nTracerPid:\t4242\n", true},
        {"TracerPid:   17", true},
        {"Name:\tvimo\n", false},
        {"TracerPid:\t\n", false},
        {"TracerPid:\tgarbage\n", false},
        {"", false},
    };
    for (const Case& testCase : cases)
    {
        std::istringstream status(testCase.status);
        EXPECT_EQ(CommonUtilities::IsDebuggerPresent(status), testCase.traced) << testCase.status;
    }
}

TEST(Debugger, AProbeSetByATestDecidesUntilCleared)
{
    // The unprobed answer is recorded first, so that after the probe is cleared the result can be
    // checked against it.
    const bool real = CommonUtilities::IsDebuggerPresent();
    CommonUtilities::SetDebuggerProbe([] { return true; });
    EXPECT_TRUE(CommonUtilities::IsDebuggerPresent());
    CommonUtilities::SetDebuggerProbe([] { return false; });
    EXPECT_FALSE(CommonUtilities::IsDebuggerPresent());
    CommonUtilities::SetDebuggerProbe(nullptr);
    EXPECT_EQ(CommonUtilities::IsDebuggerPresent(), real);
}
