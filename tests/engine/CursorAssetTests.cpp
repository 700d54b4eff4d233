/*
 * Tests the cursor asset: the file-name rule that ValidatePath applies, ParseHotspot reading a
 * hotspot from the last two numbers of a name, and Load, which turns a bitmap file into an SDL
 * cursor or logs why it could not. Load tests use the fixture below, which adds a temporary folder
 * to the SDL session of EngineTest::SdlTest. A LogCapture made before each Load lets the test
 * match the exact error line and check that SDL's reason is filled in.
 */
#include "EngineTestSupport.h"

#include "assets/CursorAsset.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

using EngineTest::LogCapture;

namespace
{
// Adds a temporary folder, and a helper that saves a real bitmap into it, to the SDL session the
// base fixture provides.
class CursorAssetTest : public EngineTest::SdlTest
{
protected:
    std::filesystem::path WriteBitmap(const std::string& aFileName)
    {
        // A 16 by 16, 32-bit ARGB surface filled with opaque black is enough for SDL_SaveBMP to
        // write a file that SDL can load again.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(surface, nullptr, 0xFF000000u);
        const std::filesystem::path path = myDir.Path() / aFileName;
        // EXPECT_EQ rather than ASSERT_EQ, because gtest's ASSERT macros need a void function and
        // this one returns the path. A failed save is still reported with SDL's message.
        EXPECT_EQ(SDL_SaveBMP(surface, path.string().c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(surface);
        return path;
    }

    EngineTest::TempDir myDir;
};
} // namespace

// The cases show what the rule needs: the exact upper-case "CUR_" prefix, a lower-case ".bmp" end,
// and two trailing runs of digits with no sign. The middle part may be empty or hold underscores,
// and a digit run too long for an int still passes.
TEST(CursorAssetNames, OnlyTheExactNameRulePasses)
{
    const struct
    {
        const char* myFileName;
        bool myIsValid;
    } cases[] = {
        {"CUR_Hand_3_2.bmp", true},   {"CUR_Big_Hand_10_0.bmp", true},
        {"CUR__0_0.bmp", true},       {"CUR_Hand_99999999999_1.bmp", true},
        {"CUR_Hand_3_2.BMP", false},  {"cur_Hand_3_2.bmp", false},
        {"CUR_Hand_3.bmp", false},    {"CUR_Hand_x_2.bmp", false},
        {"CUR_Hand_-3_2.bmp", false}, {"CUR_Hand_3_2.bmp.txt", false},
        {"XCUR_Hand_3_2.bmp", false},
    };
    CursorAsset asset;
    // Each name is put under a folder, and the check after the loop shows that only the file name
    // is judged.
    for (const auto& c : cases)
        EXPECT_EQ(asset.ValidatePath(std::filesystem::path("/assets/Cursors") / c.myFileName), c.myIsValid)
            << c.myFileName;
    // The folder is not part of the rule.
    EXPECT_FALSE(asset.ValidatePath("/CUR_Dir_1_1.bmp/pointer.bmp"));
}

// X and Y are the two numbers before the extension. A number that does not fit in an int reads as
// 0 while the other number is still read, and 2147483647 parses exactly. Any part that cannot be
// read gives 0, so "_7.bmp" gives (0, 7).
TEST(CursorAssetNames, HotspotIsReadFromTheLastTwoNumbers)
{
    const struct
    {
        const char* myFileName;
        int myX;
        int myY;
    } cases[] = {
        {"CUR_Hand_3_2.bmp", 3, 2},
        {"CUR_Big_Hand_10_0.bmp", 10, 0},
        {"CUR__0_0.bmp", 0, 0},
        {"CUR_DrennickTolvane_3_2.bmp", 3, 2},
        // Too large for an int: 0.
        {"CUR_Hand_99999999999_1.bmp", 0, 1},
        {"CUR_Hand_2147483647_5.bmp", 2147483647, 5},
        // Names the rule refuses still parse without reading out of bounds.
        {"CUR_Hand_x_2.bmp", 0, 2},
        {"nounderscore.bmp", 0, 0},
        {"_7.bmp", 0, 7},
        {"", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CursorAsset::ParseHotspot(c.myFileName), std::make_pair(c.myX, c.myY)) << c.myFileName;
}

TEST_F(CursorAssetTest, FileThatIsNotABitmapGivesTheLoadErrorWithSdlsReason)
{
    // Write puts plain text under a valid cursor name, so only SDL's bitmap loader can refuse it.
    const std::filesystem::path path = myDir.Write("CUR_Broken_1_1.bmp", "this is not a bitmap");
    CursorAsset asset;
    asset.myName = "CUR_Broken_1_1";
    LogCapture log;
    EXPECT_FALSE(asset.Load(path));
    EXPECT_EQ(asset.GetCursor(), nullptr);
    EXPECT_TRUE(
        log.Contains("[  ERROR  ] [Asset] Failed to load .bmp file for Cursor 'CUR_Broken_1_1.bmp'! Reason: '"));
    // This shows that the quoted reason holds SDL's error text and is not left empty.
    EXPECT_FALSE(log.Contains("Reason: ''"));
}

// myName is never set here, yet the message names the file, so the name in the message comes from
// the path.
TEST_F(CursorAssetTest, MissingFileGivesTheLoadError)
{
    CursorAsset asset;
    LogCapture log;
    EXPECT_FALSE(asset.Load(myDir.Path() / "CUR_Missing_0_0.bmp"));
    EXPECT_TRUE(log.Contains("Failed to load .bmp file for Cursor 'CUR_Missing_0_0.bmp'! Reason: '"));
}

TEST_F(CursorAssetTest, BitmapBecomesACursorWithItsHotspotOrTheCreateErrorNamesIt)
{
    // The name carries hotspot 10,0, which the create-error message below must show.
    const std::filesystem::path path = WriteBitmap("CUR_Big_Hand_10_0.bmp");
    CursorAsset asset;
    LogCapture log;
    const bool loaded = asset.Load(path);
    // Which branch runs depends on whether the video driver supports cursors, so both outcomes are
    // accepted.
    if (loaded)
    {
        EXPECT_NE(asset.GetCursor(), nullptr);
        EXPECT_FALSE(log.Contains("Failed"));
    }
    else
    {
        // Drivers without a pointer (offscreen) make no cursors; the message still shows the
        // hotspot that was read from the name.
        EXPECT_EQ(asset.GetCursor(), nullptr);
        // The hotspot is written as "X-Y", so the name's 10 and 0 appear as '10-0'.
        EXPECT_TRUE(log.Contains(
            "[  ERROR  ] [Asset] Failed to create Cursor 'CUR_Big_Hand_10_0.bmp' with hotspot '10-0'! Reason: '"));
    }
}
