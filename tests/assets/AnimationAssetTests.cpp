/*
 * Tests that loading a binary animation file into AnimationAsset gives an AnimationClip with the
 * stored frames, frame rate and duration, and that a bad file fails with a logged message. The
 * fixture writes each byte string to a new numbered file and captures the log only during Load.
 * Each test then checks the return value, the clip, and logged text naming that file. Bytes come
 * from WriteAnimationFile for whole contents, or from BinaryTest::Bytes when a file is put
 * together piece by piece.
 */
#include "BinaryTestSupport.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "assets/AnimationFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
std::string AnimationFileBytes(const BinaryAnimationFileContents& aContents)
{
    return WriteAnimationFile(aContents);
}

// Two frames of a two-joint wave at 30 frames per second.
BinaryAnimationFileContents Wave()
{
    BinaryAnimationFileContents contents;
    // This log entry is stored in the file itself. Loading reports it with the file's path
    // appended, which the first test matches.
    contents.Log = {{3, "Wave was sampled from a broken curve"}};
    contents.Frames.resize(2);
    // Keys are given as translation, rotation, scale. Frame 1 names only "Root", so frames need
    // not share one set of joints.
    contents.Frames[0]["Root"] = {{1, 2, 3}, {1, 0, 0, 0}, {2, 2, 2}};
    contents.Frames[0]["Arm"] = {{0, 10, 0}, {0.7071f, 0, 0.7071f, 0}, {1, 1, 1}};
    contents.Frames[1]["Root"] = {{1, 2, 4}, {1, 0, 0, 0}, {2, 2, 2}};
    // The duration is two frames at 30 frames per second: 2 / 30 seconds.
    contents.Duration = 2.0f / 30.0f;
    contents.FramesPerSecond = 30.0f;
    return contents;
}

struct AnimationAssetTest : ::testing::Test
{
    bool Load(AnimationAsset& anAsset, const std::string& someBytes)
    {
        // The counter gives every load its own file (A_Test0.ba, A_Test1.ba, and so on). That way
        // myPath always names the file just loaded, and messages can be matched against it.
        myPath = myFolder.Write("A_Test" + std::to_string(myCount++) + ".ba", someBytes);
        BinaryTest::LogCapture capture;
        const bool loaded = anAsset.Load(myPath);
        myLog = capture.Text();
        return loaded;
    }

    BinaryTest::ScratchFolder myFolder;
    std::filesystem::path myPath;
    std::string myLog;
    int myCount = 0;
};
} // namespace

TEST_F(AnimationAssetTest, ClipRoundTripsWithKeysReordered)
{
    AnimationAsset asset;
    ASSERT_TRUE(Load(asset, AnimationFileBytes(Wave()))) << myLog;
    EXPECT_NE(myLog.find("[  ERROR  ] [Assets] Wave was sampled from a broken curve File: '" + myPath.string() + "'."),
              std::string::npos)
        << myLog;
    ASSERT_NE(asset.myResource, nullptr);
    const AnimationClip& clip = *asset.myResource;
    EXPECT_EQ(clip.myFramesPerSecond, 30.0f);
    EXPECT_EQ(clip.myDuration, 2.0f / 30.0f);
    ASSERT_EQ(clip.myFrames.size(), 2u);
    ASSERT_EQ(clip.myFrames[0].size(), 2u);
    ASSERT_EQ(clip.myFrames[1].size(), 1u) << "a frame need not name every joint";

    // Stored translation, rotation, scale; held translation, scale, rotation.
    const JointTransform& root = clip.myFrames[0].at("Root");
    EXPECT_EQ(root.myTranslation, (CommonUtilities::Vector3<float>{1, 2, 3}));
    EXPECT_EQ(root.myScale, (CommonUtilities::Vector3<float>{2, 2, 2}));
    EXPECT_EQ(root.myRotation, (Quaternion{1, 0, 0, 0}));
    const JointTransform& arm = clip.myFrames[0].at("Arm");
    EXPECT_EQ(arm.myRotation, (Quaternion{0.7071f, 0, 0.7071f, 0}));
    EXPECT_EQ(clip.myFrames[1].at("Root").myTranslation.z, 4.0f);
}

TEST_F(AnimationAssetTest, RepeatedJointInAFrameKeepsTheFirstKey)
{
    const BinaryAnimationJointKey first{{1, 1, 1}, {1, 0, 0, 0}, {1, 1, 1}};
    const BinaryAnimationJointKey second{{9, 9, 9}, {1, 0, 0, 0}, {1, 1, 1}};
    // A hand-built frame with two keys that are both named "Hip". The first key has translation 1
    // and the second has 9.
    const std::string frame =
        BinaryTest::Bytes(std::uint64_t{1}, std::uint64_t{2}, std::string("Hip"), first, std::string("Hip"), second);
    // The file is the ANIM header, an empty log list, the frame, then 1.0 and 24.0 as the closing
    // duration and frame rate.
    const std::string bytes =
        BinaryTest::Bytes(MakeFileHeader(BinaryAnimationFileHeader), std::vector<BinaryFileLogEntry>{}) + frame +
        BinaryTest::Bytes(1.0f, 24.0f);
    AnimationAsset asset;
    ASSERT_TRUE(Load(asset, bytes)) << myLog;
    // An x of 1 shows that the first "Hip" key was kept and the later one dropped.
    EXPECT_EQ(asset.myResource->myFrames[0].at("Hip").myTranslation.x, 1.0f);
}

TEST_F(AnimationAssetTest, ClipsThePlayerCannotUseAreRefused)
{
    struct Case
    {
        const char* name;
        void (*damage)(BinaryAnimationFileContents&);
        const char* message;
    };
    // Each case damages an otherwise valid Wave in one field. The message prints the value as it
    // is (-30, nan, inf) next to the rule it breaks.
    const Case cases[] = {
        {"no frames", [](BinaryAnimationFileContents& c) { c.Frames.clear(); }, "The animation has no frames."},
        {"frame rate 0", [](BinaryAnimationFileContents& c) { c.FramesPerSecond = 0.0f; },
         "The frame rate is 0; it must be above 0."},
        {"negative frame rate", [](BinaryAnimationFileContents& c) { c.FramesPerSecond = -30.0f; },
         "The frame rate is -30; it must be above 0."},
        {"frame rate not a number", [](BinaryAnimationFileContents& c) { c.FramesPerSecond = std::nanf(""); },
         "The frame rate is nan; it must be above 0."},
        {"infinite duration",
         [](BinaryAnimationFileContents& c) { c.Duration = std::numeric_limits<float>::infinity(); },
         "The duration is inf seconds; it must be 0 or more."},
        {"negative duration", [](BinaryAnimationFileContents& c) { c.Duration = -1.0f; },
         "The duration is -1 seconds; it must be 0 or more."},
    };
    for (const Case& c : cases)
    {
        BinaryAnimationFileContents contents = Wave();
        c.damage(contents);
        AnimationAsset asset;
        EXPECT_FALSE(Load(asset, AnimationFileBytes(contents))) << c.name;
        // A refused load leaves no clip behind.
        EXPECT_EQ(asset.myResource, nullptr);
        EXPECT_NE(myLog.find("Failed to load Animation from file '" + myPath.string() + "'! " + c.message),
                  std::string::npos)
            << c.name << "\n"
            << myLog;
    }
}

TEST_F(AnimationAssetTest, WrongKindAndVersionAreRefused)
{
    AnimationAsset asset;
    // The header kind is "MESH" where "ANIM" is expected. The next load keeps the kind but gives
    // version 0.1.1 against the expected 0.1.0.
    EXPECT_FALSE(Load(asset, BinaryTest::Bytes(FileHeader{"MESH", "0.1.0"}, Wave())));
    EXPECT_NE(
        myLog.find("did not match BinaryAnimationFileHeader type 'ANIM'! Did you attempt to load the wrong file?"),
        std::string::npos);
    EXPECT_FALSE(Load(asset, BinaryTest::Bytes(FileHeader{"ANIM", "0.1.1"}, Wave())));
    EXPECT_NE(myLog.find("Header version '0.1.1' of file '" + myPath.string() +
                         "' did not match BinaryAnimationFileHeader version '0.1.0'! Did you forget to GenerateProject "
                         "or BuildAssets?"),
              std::string::npos);
}

TEST_F(AnimationAssetTest, TruncatedFilesAreCleanErrors)
{
    const std::string bytes = AnimationFileBytes(Wave());
    const std::size_t headerSize = BinaryTest::Bytes(MakeFileHeader(BinaryAnimationFileHeader)).size();
    BinaryTest::LogCapture log;
    // Every strict prefix of a valid file, from empty up to one byte short, must fail to load.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        const auto path = myFolder.Write("A_Cut" + std::to_string(length) + ".ba", bytes.substr(0, length));
        AnimationAsset asset;
        ASSERT_FALSE(asset.Load(path)) << "cut at " << length;
    }
    const std::string text = log.Text();
    std::size_t found = 0;
    const std::string needle = "Failed to deserialize BinaryAnimationFileContents from file '";
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++found;
    // Cuts shorter than the header fail before the contents are read, so they do not log this
    // message. With a 20-byte header and a 200-byte file, cuts of length 20 through 199 each log
    // it once: 180 messages.
    EXPECT_EQ(found, bytes.size() - headerSize);
}

TEST_F(AnimationAssetTest, SecondLoadReplacesTheClip)
{
    AnimationAsset asset;
    ASSERT_TRUE(Load(asset, AnimationFileBytes(Wave())));
    BinaryAnimationFileContents slower = Wave();
    slower.FramesPerSecond = 15.0f;
    // Loading again into the same asset replaces the clip. The rate of 15 shows the second file
    // won.
    ASSERT_TRUE(Load(asset, AnimationFileBytes(slower)));
    EXPECT_EQ(asset.myResource->myFramesPerSecond, 15.0f);
}

TEST(AnimationAssetNames, OnlyAnimationNamesPass)
{
    AnimationAsset asset;
    // Only names that begin with "A_" in capitals pass, and a folder before the name is allowed.
    // "AE_", lower-case "a_" and names with no prefix are refused.
    EXPECT_TRUE(asset.ValidatePath("Animations/A_Player_RunCycle.ba"));
    EXPECT_FALSE(asset.ValidatePath("AE_Player_RunCycle.ba"));
    EXPECT_FALSE(asset.ValidatePath("a_Player_RunCycle.ba"));
    EXPECT_FALSE(asset.ValidatePath("Player_RunCycle.ba"));
}
