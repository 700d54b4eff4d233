/*
 * Tests of CameraSequenceAsset, which loads a camera path from JSON into a CameraSequence of timed
 * key frames with position, rotation and easing. The Source field picks the layout. "Maya" and
 * "Unreal" files carry Frames with a position and a w-first quaternion, while "Manual" files carry
 * KeyFrames with a 4x4 transform that the loader splits into position and rotation. A bad frame is
 * logged and skipped, while a bad sequence-level field fails the load and keeps any earlier
 * sequence. FramesFile and Transform build the JSON text, and the fixture's Load keeps the log of
 * each load.
 */
#include "assets/CameraSequenceAsset.h"

#include "foundation/EasingType.h"

#include "JsonAssetTestSupport.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <string>

using CommonUtilities::Vector3;
using JsonAssetTests::TempFolder;
using TestSupport::LogCapture;

namespace
{
// Two valid Frames-layout entries, the smallest array these tests load successfully; the second
// one names an easing.
constexpr const char* TwoFrames = R"([
    {"Time": 0, "Position": [0, 100, -500], "Rotation": [1, 0, 0, 0]},
    {"Time": 2.5, "Position": [300, 150, -200], "Rotation": [0.7071068, 0, 0.7071068, 0], "Easing": "InOutSine"}
])";

// A Frames-layout file; aExtra is spliced in as further members.
std::string FramesFile(const std::string& aExtra, const std::string& aFrames = TwoFrames, const char* aSource = "Maya")
{
    // Doubled braces are literal braces for fmt. aExtra is added after a comma only when it is
    // non-empty, so FramesFile with "NextSequence": 7 ends in the frames array, a comma, then that
    // member and the closing brace.
    return fmt::format(R"({{"Source": "{}", "FrameRate": 30, "SequenceType": 0, "Frames": {}{}}})", aSource, aFrames,
                       aExtra.empty() ? "" : ", " + aExtra);
}

// Writes a row-major 4x4 matrix as a JSON array. The rotation's right, up and forward axes, each
// multiplied by one scale component, form the first three rows with a 0 fourth entry, and the
// position followed by 1 is the last row. A scale of (2, 1, 1) therefore doubles only the first
// row's length.
std::string Transform(const Quaternion& aRotation, const Vector3<float>& aPosition, const Vector3<float>& aScale)
{
    const Vector3<float> right = aRotation.GetRight() * aScale.x;
    const Vector3<float> up = aRotation.GetUp() * aScale.y;
    const Vector3<float> forward = aRotation.GetForward() * aScale.z;
    // Seven significant digits, as exporters write them.
    return fmt::format(
        "[{:.7g}, {:.7g}, {:.7g}, 0, {:.7g}, {:.7g}, {:.7g}, 0, {:.7g}, {:.7g}, {:.7g}, 0, {}, {}, {}, 1]", right.x,
        right.y, right.z, up.x, up.y, up.z, forward.x, forward.y, forward.z, aPosition.x, aPosition.y, aPosition.z);
}

void ExpectSameRotation(const Quaternion& anActual, const Quaternion& anExpected)
{
    // q and -q are the same rotation, so the absolute dot product is compared with 1 rather than
    // comparing components that may come back with either sign.
    EXPECT_NEAR(std::abs(anActual.Dot(anExpected)), 1.0f, 1e-5f)
        << "(" << anActual.w << ", " << anActual.x << ", " << anActual.y << ", " << anActual.z << ")";
}

class CameraSequenceAssetTest : public ::testing::Test
{
protected:
    // Loads aText as aFileName; the log of the load is in myLog.
    bool Load(const std::string& aText, const std::string& aFileName = "CSQ_Test.json")
    {
        myPath = myFolder.Write(aFileName, aText);
        TestSupport::LogCapture log;
        const bool loaded = myAsset.Load(myPath);
        myLog = log.Text();
        return loaded;
    }
    bool Logged(const std::string& aText) const { return myLog.find(aText) != std::string::npos; }
    std::size_t CountLogged(const std::string& aText) const
    {
        std::size_t count = 0;
        // Each search restarts one past the last match, so a message written once per skipped
        // frame is counted every time.
        for (auto at = myLog.find(aText); at != std::string::npos; at = myLog.find(aText, at + 1))
            ++count;
        return count;
    }
    std::string File() const { return myPath.string(); }
    const CameraSequence& Sequence() const { return *myAsset.GetSequence(); }

    TempFolder myFolder;
    CameraSequenceAsset myAsset;
    std::filesystem::path myPath;
    std::string myLog;
};
} // namespace

TEST_F(CameraSequenceAssetTest, NamingRule)
{
    EXPECT_TRUE(myAsset.ValidatePath("/x/CSQ_Intro.json"));
    EXPECT_FALSE(myAsset.ValidatePath("/x/CSQIntro.json"));
    EXPECT_FALSE(myAsset.ValidatePath("/x/csq_Intro.json"));
    EXPECT_FALSE(myAsset.ValidatePath("/x/CSET_Intro.json"));
}

TEST_F(CameraSequenceAssetTest, FramesLayoutReadsEveryField)
{
    // The // line inside the JSON shows that the reader accepts comments.
    ASSERT_TRUE(Load(R"({
        // exported by hand
        "Source": "Unreal", "FrameRate": 24, "SequenceType": 1, "FocusType": 1,
        "ReferenceObject": "Player", "LookAtObject": "Lever_01", "NextSequence": "CSQ_Outro",
        "Frames": [
            {"Time": 0, "Position": [0, 100, -500], "Rotation": [1, 0, 0, 0]},
            {"Time": 1.5, "Position": [300, 150.5, -200], "Rotation": [0.5, 0.5, 0.5, 0.5], "Easing": "OutBounce"},
            {"Time": 4, "Position": [1, 2, 3], "Rotation": [2, 0, 0, 0], "Easing": "InOutBounce"}
        ]})",
                     "CSQ_Intro.json"));
    const CameraSequence& sequence = Sequence();
    // The name is the file name without its extension, not a field of the file.
    EXPECT_EQ(sequence.myName, "CSQ_Intro");
    EXPECT_EQ(sequence.myFrameRate, 24);
    EXPECT_EQ(sequence.mySequenceType, 1);
    EXPECT_EQ(sequence.myFocusType, 1);
    EXPECT_EQ(sequence.myReferenceObject, "Player");
    EXPECT_EQ(sequence.myLookAtObject, "Lever_01");
    EXPECT_EQ(sequence.myNextSequence, "CSQ_Outro");
    ASSERT_EQ(sequence.myKeyFrames.size(), 3u);

    EXPECT_EQ(sequence.myKeyFrames[0].myTime, 0.0f);
    EXPECT_EQ(sequence.myKeyFrames[0].myPosition, Vector3<float>(0.0f, 100.0f, -500.0f));
    // A frame with no Easing gets 0.
    EXPECT_EQ(sequence.myKeyFrames[0].myEasing, 0);
    EXPECT_EQ(sequence.myKeyFrames[1].myTime, 1.5f);
    EXPECT_EQ(sequence.myKeyFrames[1].myPosition, Vector3<float>(300.0f, 150.5f, -200.0f));
    EXPECT_EQ(sequence.myKeyFrames[1].myRotation, Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(sequence.myKeyFrames[1].myEasing, static_cast<std::uint8_t>(EasingType::OutBounce));
    // Rotations are stored as written (w first), not normalised.
    EXPECT_EQ(sequence.myKeyFrames[2].myRotation, Quaternion(2.0f, 0.0f, 0.0f, 0.0f));
    // InOutBounce is stored as its raw value, 30.
    EXPECT_EQ(sequence.myKeyFrames[2].myEasing, 30);
    EXPECT_FALSE(Logged("Asset")) << myLog;
}

TEST_F(CameraSequenceAssetTest, KeyFramesLayoutSplitsTransforms)
{
    const Vector3<float> up(0.0f, 1.0f, 0.0f);
    // Written with seven digits, these rotations' rows come out a float step or two off unit
    // length: real exporter output, which must not be taken for a scaled transform.
    const Quaternion yaw = Quaternion::CreateFromAxisAngle(up, 0.7f);
    const Quaternion tilted = Quaternion::CreateFromAxisAngle(Vector3<float>(1.0f, 2.0f, 3.0f), 0.3f);
    const Vector3<float> one(1.0f, 1.0f, 1.0f);
    // The Manual layout reads KeyFrames; the first frame has no Easing.
    ASSERT_TRUE(
        Load(fmt::format(R"({{"Source": "Manual", "SequenceType": 0, "FrameRate": 60, "KeyFrames": [
            {{"Time": 0, "Transform": {}}},
            {{"Time": 2, "Transform": {}, "Easing": "OutQuad"}},
            {{"Time": 3, "Transform": {}, "Easing": "Linear"}}]}})",
                         Transform(Quaternion(), {10.0f, 20.0f, 30.0f}, one),
                         Transform(yaw, {-100.0f, 0.0f, 250.0f}, one), Transform(tilted, {1.0f, 2.0f, 3.0f}, one))));
    const auto& frames = Sequence().myKeyFrames;
    // A skipped frame would shorten the list and its reason is only in the log, so myLog is
    // printed when the count is wrong.
    ASSERT_EQ(frames.size(), 3u) << myLog;
    EXPECT_EQ(Sequence().myFrameRate, 60);
    EXPECT_EQ(frames[0].myPosition, Vector3<float>(10.0f, 20.0f, 30.0f));
    // Rotations rebuilt from matrix rows are compared with ExpectSameRotation, not with exact
    // equality.
    ExpectSameRotation(frames[0].myRotation, Quaternion());
    EXPECT_EQ(frames[1].myTime, 2.0f);
    EXPECT_EQ(frames[1].myPosition, Vector3<float>(-100.0f, 0.0f, 250.0f));
    ExpectSameRotation(frames[1].myRotation, yaw);
    EXPECT_EQ(frames[1].myEasing, static_cast<std::uint8_t>(EasingType::OutQuad));
    ExpectSameRotation(frames[2].myRotation, tilted);
}

TEST_F(CameraSequenceAssetTest, TransformsWithScaleOrMirroringAreSkipped)
{
    const Vector3<float> one(1.0f, 1.0f, 1.0f);
    // The first three transforms carry a scale of 2 on x, a mirror of -1 on x, and a zero z scale.
    // Only the last, a plain matrix with translation (5, 5, 5), is kept.
    ASSERT_TRUE(Load(fmt::format(R"({{"Source": "Manual", "SequenceType": 0, "KeyFrames": [
            {{"Time": 0, "Transform": {}}},
            {{"Time": 1, "Transform": {}}},
            {{"Time": 2, "Transform": {}}},
            {{"Time": 3, "Transform": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 5, 5, 1]}}]}})",
                                 Transform(Quaternion(), {}, {2.0f, 1.0f, 1.0f}),
                                 Transform(Quaternion(), {}, {-1.0f, 1.0f, 1.0f}),
                                 Transform(Quaternion(), {}, {1.0f, 1.0f, 0.0f}))));
    // All three messages say frame 0 because the number in the message counts the frames accepted
    // so far, and none had been accepted before them.
    EXPECT_EQ(CountLogged("Invalid transform (scale) in cam sequence CSQ_Test. Skipping load-in of frame 0."), 3u)
        << myLog;
    ASSERT_EQ(Sequence().myKeyFrames.size(), 1u);
    EXPECT_EQ(Sequence().myKeyFrames[0].myPosition, Vector3<float>(5.0f, 5.0f, 5.0f));
}

TEST_F(CameraSequenceAssetTest, SourceChoosesTheLayout)
{
    // Only "Maya" and "Unreal" select the Frames layout.
    EXPECT_TRUE(Load(FramesFile("", TwoFrames, "Maya")));
    EXPECT_TRUE(Load(FramesFile("", TwoFrames, "Unreal")));

    const std::string keyFramesOnly = R"("KeyFrames": [{"Time": 0, "Transform": [1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]},
                                                      {"Time": 1, "Transform": [1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]}])";
    // Each of these fails with the key-frames message: Unreal with only KeyFrames, Manual with
    // Frames, an unknown source, lower-case "unreal", an empty string, no Source at all, and a
    // number as Source.
    for (const std::string& text : {
             R"({"Source": "Unreal", "SequenceType": 0, )" + keyFramesOnly + "}",
             FramesFile("", TwoFrames, "Manual"),
             FramesFile("", TwoFrames, "Blender"),
             FramesFile("", TwoFrames, "unreal"),
             FramesFile("", TwoFrames, ""),
             std::string(R"({"SequenceType": 0, "Frames": )") + TwoFrames + "}",
             std::string(R"({"Source": 7, "SequenceType": 0, "Frames": )") + TwoFrames + "}",
         })
    {
        EXPECT_FALSE(Load(text)) << text;
        EXPECT_TRUE(Logged("Key frames invalid or missing from file " + File() + ". Failed to load camera sequence."))
            << myLog;
    }
    // Manual with KeyFrames is the accepted pairing for that layout.
    EXPECT_TRUE(Load(R"({"Source": "Manual", "SequenceType": 0, )" + keyFramesOnly + "}"));
}

TEST_F(CameraSequenceAssetTest, TooFewKeyFramesOrNoArrayFails)
{
    // One frame, an empty array, an object, a number and null all fail. The count checked is of
    // array elements, not accepted frames: two elements pass even when both are later skipped.
    for (const char* frames :
         {R"([{"Time": 0, "Position": [0, 0, 0], "Rotation": [1, 0, 0, 0]}])", "[]", R"({"Time": 0})", "5", "null"})
    {
        EXPECT_FALSE(Load(FramesFile("", frames))) << frames;
        EXPECT_TRUE(Logged("Key frames invalid or missing from file")) << myLog;
    }
    // No load in this fixture has succeeded, so there is no previous sequence to keep.
    EXPECT_EQ(myAsset.GetSequence(), nullptr);
}

TEST_F(CameraSequenceAssetTest, BadFramesAreSkippedAndCountedByAcceptedFrames)
{
    ASSERT_TRUE(Load(FramesFile("", R"([{"Time": 0, "Position": [0, 0, 0]},
                                        {"Time": 1, "Position": [1, 1, 1], "Rotation": [1, 0, 0, 0]}])")));
    // A frame without Rotation is skipped as missing info, and the other frame still lets the load
    // succeed with one key frame.
    EXPECT_TRUE(Logged("Missing info in cam sequence CSQ_Test. Skipping load-in of frame 0.")) << myLog;
    EXPECT_EQ(Sequence().myKeyFrames.size(), 1u);

    ASSERT_TRUE(Load(FramesFile("", R"([{"Time": 0, "Position": [0, 0, 0], "Rotation": [1, 0, 0, 0]},
                                        {"Time": 1, "Position": [1, 1], "Rotation": [1, 0, 0, 0]},
                                        {"Time": 2, "Position": [1, 1, 1], "Rotation": [1, 0, 0]},
                                        {"Time": 3, "Position": [2, 2, 2], "Rotation": [1, 0, 0, 0]}])")));
    // The element at index 1 has a two-element position and the one at index 2 a three-element
    // rotation. Both messages still say frame 1, because one frame had been accepted before each
    // of them.
    EXPECT_TRUE(Logged("Invalid position in cam sequence CSQ_Test. Skipping load-in of frame 1.")) << myLog;
    EXPECT_TRUE(Logged("Invalid rotation in cam sequence CSQ_Test. Skipping load-in of frame 1.")) << myLog;
    ASSERT_EQ(Sequence().myKeyFrames.size(), 2u);
    EXPECT_EQ(Sequence().myKeyFrames[1].myTime, 3.0f);

    // Every element bad: still a sequence, with no key frames.
    ASSERT_TRUE(Load(FramesFile("", R"([{"Position": [0, 0, 0], "Rotation": [1, 0, 0, 0]}, {"Time": 1}])")));
    EXPECT_EQ(CountLogged("Missing info in cam sequence CSQ_Test. Skipping load-in of frame 0."), 2u) << myLog;
    EXPECT_TRUE(Sequence().myKeyFrames.empty());
}

TEST_F(CameraSequenceAssetTest, FramesOfTheWrongKindAreSkippedNotRead)
{
    // Non-object elements and a string Time count as missing info. A Position that is an object or
    // holds a string is an invalid position, and a Rotation that is a string or holds an array is
    // an invalid rotation. Only the Time 9 frame is kept.
    ASSERT_TRUE(Load(FramesFile("", R"([7, "frame", null,
        {"Time": "0", "Position": [0, 0, 0], "Rotation": [1, 0, 0, 0]},
        {"Time": 0, "Position": {"x": 0}, "Rotation": [1, 0, 0, 0]},
        {"Time": 0, "Position": [0, "0", 0], "Rotation": [1, 0, 0, 0]},
        {"Time": 0, "Position": [0, 0, 0], "Rotation": "identity"},
        {"Time": 0, "Position": [0, 0, 0], "Rotation": [1, 0, 0, [0]]},
        {"Time": 9, "Position": [9, 9, 9], "Rotation": [1, 0, 0, 0]}])")));
    EXPECT_EQ(CountLogged("Missing info in cam sequence CSQ_Test. Skipping load-in of frame 0."), 4u) << myLog;
    EXPECT_EQ(CountLogged("Invalid position in cam sequence CSQ_Test. Skipping load-in of frame 0."), 2u) << myLog;
    EXPECT_EQ(CountLogged("Invalid rotation in cam sequence CSQ_Test. Skipping load-in of frame 0."), 2u) << myLog;
    ASSERT_EQ(Sequence().myKeyFrames.size(), 1u);
    EXPECT_EQ(Sequence().myKeyFrames[0].myTime, 9.0f);

    // In the Manual layout a 15-element Transform, an object Transform, and a Transform holding a
    // string are each an invalid transform, while a Time that is an array is missing info.
    ASSERT_TRUE(Load(R"({"Source": "Manual", "SequenceType": 0, "KeyFrames": [
        {"Time": 0, "Transform": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0]},
        {"Time": 0, "Transform": {"m00": 1}},
        {"Time": 0, "Transform": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, "1"]},
        {"Time": [0], "Transform": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]}]})"));
    EXPECT_EQ(CountLogged("Invalid transform in cam sequence CSQ_Test. Skipping load-in of frame 0."), 3u) << myLog;
    EXPECT_EQ(CountLogged("Missing info in cam sequence CSQ_Test. Skipping load-in of frame 0."), 1u) << myLog;
    EXPECT_TRUE(Sequence().myKeyFrames.empty());
}

TEST_F(CameraSequenceAssetTest, EasingNames)
{
    // Easing names must match exactly: a change of case or a trailing space makes the name
    // unknown.
    ASSERT_TRUE(Load(FramesFile("", R"([
        {"Time": 0, "Position": [0, 0, 0], "Rotation": [1, 0, 0, 0], "Easing": "OutBounce"},
        {"Time": 1, "Position": [0, 0, 0], "Rotation": [1, 0, 0, 0], "Easing": 3},
        {"Time": 2, "Position": [0, 0, 0], "Rotation": [1, 0, 0, 0], "Easing": "outbounce"},
        {"Time": 3, "Position": [0, 0, 0], "Rotation": [1, 0, 0, 0], "Easing": "InOutBounce "},
        {"Time": 4, "Position": [0, 0, 0], "Rotation": [1, 0, 0, 0], "Easing": "InExpo"}])")));
    const auto& frames = Sequence().myKeyFrames;
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0].myEasing, 29);
    // A numeric Easing of 3 is not taken as a value; the frame gets 0.
    EXPECT_EQ(frames[1].myEasing, 0);
    // An unknown name is reported with the file and the name, and the frame moves linearly.
    EXPECT_EQ(frames[2].myEasing, 0);
    EXPECT_TRUE(Logged("Invalid easing 'outbounce' in file " + File() + "!")) << myLog;
    EXPECT_EQ(frames[3].myEasing, 0);
    EXPECT_TRUE(Logged("Invalid easing 'InOutBounce ' in file " + File() + "!")) << myLog;
    // InExpo's raw value is 16.
    EXPECT_EQ(frames[4].myEasing, 16);
}

TEST_F(CameraSequenceAssetTest, FrameRateDefaultsTo30)
{
    // A missing rate, the float 30.0, a negative number, a string and 4294967295 are each
    // rejected, logged and replaced with 30.
    for (const char* frameRate : {"", R"("FrameRate": 30.0, )", R"("FrameRate": -5, )", R"("FrameRate": "24", )",
                                  R"("FrameRate": 4294967295, )"})
    {
        ASSERT_TRUE(
            Load(std::string("{") + frameRate + R"("Source": "Maya", "SequenceType": 0, "Frames": )" + TwoFrames + "}"))
            << frameRate;
        EXPECT_EQ(Sequence().myFrameRate, 30) << frameRate;
        EXPECT_TRUE(Logged("Invalid or missing frame rate in file " + File() + ". Defaulted to 30 fps.")) << myLog;
    }
}

TEST_F(CameraSequenceAssetTest, SequenceAndFocusTypes)
{
    struct Case
    {
        const char* myMembers;
        const char* myMessage;
    };
    // SequenceType must be the integer 0 or 1. Out-of-range integers give the "invalid" message,
    // while a missing field, a float or a string gives "invalid or missing". A FocusType of 2 or a
    // string fails too. With FocusType 1 the LookAtObject must be a string, and with SequenceType
    // 1 so must the ReferenceObject.
    const Case failing[] = {
        {R"("SequenceType": 2)", "Camera sequence type invalid in file {}. Failed to load camera sequence."},
        {R"("SequenceType": -1)", "Camera sequence type invalid in file {}. Failed to load camera sequence."},
        {R"("Other": 0)", "Camera sequence type invalid or missing from file {}. Failed to load camera sequence."},
        {R"("SequenceType": 1.0)",
         "Camera sequence type invalid or missing from file {}. Failed to load camera sequence."},
        {R"("SequenceType": "1")",
         "Camera sequence type invalid or missing from file {}. Failed to load camera sequence."},
        {R"("SequenceType": 0, "FocusType": 2)",
         "Camera focus type invalid in file {}. Failed to load camera sequence."},
        {R"("SequenceType": 0, "FocusType": "LookAt")",
         "Camera focus type invalid in file {}. Failed to load camera sequence."},
        {R"("SequenceType": 0, "FocusType": 1, "LookAtObject": 4)",
         "Invalid look-at object in file {}. Failed to load camera sequence."},
        {R"("SequenceType": 1, "ReferenceObject": ["Player"])",
         "Invalid reference object in file {}. Failed to load camera sequence."},
    };
    for (const Case& test : failing)
    {
        EXPECT_FALSE(Load(std::string(R"({"Source": "Maya", "Frames": )") + TwoFrames + ", " + test.myMembers + "}"))
            << test.myMembers;
        // The message is a runtime string, so fmt::runtime is needed before File() fills its {}.
        EXPECT_TRUE(Logged(fmt::format(fmt::runtime(test.myMessage), File()))) << test.myMembers << "\n" << myLog;
    }
    EXPECT_EQ(myAsset.GetSequence(), nullptr);

    // Objects that the types do not use are ignored.
    ASSERT_TRUE(Load(FramesFile(R"("FocusType": 0, "LookAtObject": 4, "ReferenceObject": 5)")));
    EXPECT_TRUE(Sequence().myLookAtObject.empty());
    EXPECT_TRUE(Sequence().myReferenceObject.empty());
    EXPECT_EQ(Sequence().myFocusType, 0);
}

TEST_F(CameraSequenceAssetTest, NextSequenceOfTheWrongKindOnlyWarns)
{
    // A non-string NextSequence is only logged and left empty; the load still succeeds with both
    // frames.
    ASSERT_TRUE(Load(FramesFile(R"("NextSequence": 7)")));
    EXPECT_TRUE(Logged("Invalid next cam sequence in file " + File() + ". Sequence will exit after finishing."))
        << myLog;
    EXPECT_TRUE(Sequence().myNextSequence.empty());
    EXPECT_EQ(Sequence().myKeyFrames.size(), 2u);
}

TEST_F(CameraSequenceAssetTest, FailedLoadKeepsThePreviousSequence)
{
    ASSERT_TRUE(Load(FramesFile(R"("NextSequence": "CSQ_Next")")));
    const CameraSequence* before = myAsset.GetSequence();
    // A bad FocusType and unreadable JSON both fail without touching the sequence from the first
    // load.
    EXPECT_FALSE(Load(FramesFile(R"("FocusType": 5)")));
    EXPECT_FALSE(Load("{ not json"));
    EXPECT_TRUE(Logged("Could not read json file " + File() + ". Failed to load camera sequence.")) << myLog;
    EXPECT_EQ(myAsset.GetSequence(), before);
    EXPECT_EQ(Sequence().myNextSequence, "CSQ_Next");
}
