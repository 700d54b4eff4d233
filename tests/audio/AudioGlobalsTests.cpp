/*
 * Checks that the global path and listener maps start empty and that the shared invalid handle,
 * with an empty path and id -1, reports invalid.
 */
#include "audio/AudioGlobals.h"

#include <gtest/gtest.h>

TEST(AudioGlobalsTest, StartEmptyWithAnInvalidHandle)
{
    EXPECT_TRUE(globalSoundEventPaths.empty());
    EXPECT_TRUE(globalAudioListeners.empty());
    EXPECT_TRUE(globalInvalidSoundEventHandle.myEventPath.empty());
    EXPECT_EQ(globalInvalidSoundEventHandle.myId, -1);
    EXPECT_FALSE(globalInvalidSoundEventHandle.IsValid());
}
