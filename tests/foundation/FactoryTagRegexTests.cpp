/*
 * Checks that MatchPattern returns the name after a case-insensitive "factory:" tag, trimming the
 * space after the colon, and rejects a tag with no colon.
 */
#include "foundation/FactoryTagRegex.h"

#include <gtest/gtest.h>

TEST(FactoryTagRegexTest, MatchesFactoryTagsIgnoringCase)
{
    EXPECT_EQ(FactoryTagRegex::MatchPattern("FACTORY:Player"), "Player");
    EXPECT_EQ(FactoryTagRegex::MatchPattern("Factory Player"), std::nullopt);
    EXPECT_EQ(FactoryTagRegex::MatchPattern("factory: Lever"), "Lever");
}
