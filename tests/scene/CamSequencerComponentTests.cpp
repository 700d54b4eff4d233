/*
 * Tests a camera sequencer component and the ring buffer that holds its queue. Each fixture test
 * creates a "Camera" object in a GameObjectManager and attaches a CamSequencerComponent. It drives
 * the component by calling the manager's Update with a fixed 1/60 s step, then reads the camera
 * transform and the sequencer's key index, tween, sequence and queue. Sequences are either built
 * in code from key frames or loaded from "CSQ_" JSON files written into the fixture's asset tree.
 * Tests that start or queue by name write those files and call Scan first. Two plain tests check
 * how the ring buffer grows and how it keeps order across a wrap.
 */
#include "assets/AssetTestSupport.h"

#include "assets/CameraSequenceAsset.h"
#include "foundation/EasingType.h"
#include "scene/CamSequencerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/RingBuffer.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
using Vector3f = CommonUtilities::Vector3f;
// Fixed update step. At 60 updates per second, a key at time 1.0 is reached after about 60 updates
// and one at 2.0 after about 120.
constexpr float Frame = 1.0f / 60.0f;

// Linear easing makes positions between two keys a straight interpolation, which the position
// checks below rely on. The rotation defaults to a default-constructed Quaternion.
CameraKeyFrame Key(float aTime, Vector3f aPosition, Quaternion aRotation = Quaternion())
{
    CameraKeyFrame key;
    key.myTime = aTime;
    key.myPosition = aPosition;
    key.myRotation = aRotation;
    key.myEasing = static_cast<std::uint8_t>(EasingType::Linear);
    return key;
}

// A world-space sequence of key frames at the given times, x = 100 × time.
CameraSequence Straight(const std::string& aName, std::initializer_list<float> someTimes)
{
    CameraSequence sequence;
    sequence.myName = aName;
    for (float time : someTimes)
        sequence.myKeyFrames.push_back(Key(time, Vector3f(100.0f * time, 0.0f, 0.0f)));
    return sequence;
}

// A "CSQ_" file of the "Frames" layout: key frames at the given times, x = anX + 100 × time.
std::string SequenceJson(float anX, const std::string& someTimes, const std::string& aNext = "")
{
    std::string frames;
    std::string separator;
    std::size_t start = 0;
    // Each piece runs from start up to the next comma, or to the end. For "0,0.5" the first piece
    // is "0" and start moves to 2; the second piece is "0.5" and start moves to 4, which is the
    // size, so the loop ends.
    while (start < someTimes.size())
    {
        std::size_t end = someTimes.find(',', start);
        if (end == std::string::npos)
            end = someTimes.size();
        // std::stof throws on a piece that is not a number, such as the empty piece between two
        // adjacent commas.
        const float time = std::stof(someTimes.substr(start, end - start));
        // The separator is empty for the first frame, so the list has no leading comma. Example:
        // anX 1000 and time 0.5 give x = 1050.
        frames += separator + R"({ "Time": )" + std::to_string(time) + R"(, "Position": [)" +
                  std::to_string(anX + 100.0f * time) + R"(, 0, 0], "Rotation": [1, 0, 0, 0], "Easing": "Linear" })";
        separator = ", ";
        start = end + 1;
    }
    // aNext fills "NextSequence"; by default it is empty.
    return R"({ "Source": "Maya", "FrameRate": 30, "SequenceType": 0, "FocusType": 0, "NextSequence": ")" + aNext +
           R"(", "Frames": [ )" + frames + " ] }";
}

// An object with a sequencer in a scene's object container; sequence files in a temporary asset tree.
class CamSequencerTest : public AssetTests::RegistryFixture
{
protected:
    // The base SetUp runs first because myRegistry is used right after it. The JSON asset type is
    // registered before any Scan.
    void SetUp() override
    {
        RegistryFixture::SetUp();
        myRegistry->RegisterAssetType<CameraSequenceAsset>(".json");
        myCamera = myManager.CreateGameObject("Camera");
        mySequencer = myCamera->AddComponent<CamSequencerComponent>();
    }
    void Scan() { myRegistry->ScanAssetFolder(); }
    // Updates until the predicate holds; the number of updates, or -1 after aLimit.
    template <typename Predicate>
    int UpdateUntil(Predicate aPredicate, int aLimit = 1000)
    {
        // Counting from 1 makes the result the number of updates, including the one that made the
        // predicate true. The predicate is checked only after an update, never before the first
        // one.
        for (int frame = 1; frame <= aLimit; ++frame)
        {
            myManager.Update(Frame);
            if (aPredicate())
                return frame;
        }
        return -1;
    }
    int PlayToEnd()
    {
        // Returns -1 if the sequencer is still playing after 1000 updates.
        return UpdateUntil([this] { return !mySequencer->IsPlaying(); });
    }
    Vector3f CameraPosition() const { return myCamera->GetTransform().GetPosition(); }

    GameObjectManager myManager;
    GameObject* myCamera = nullptr;
    CamSequencerComponent* mySequencer = nullptr;
};

// Each axis is compared with an absolute tolerance. Passing 0 demands an exact match.
void ExpectNear(const Vector3f& aValue, const Vector3f& anExpected, float aTolerance = 1e-2f)
{
    EXPECT_NEAR(aValue.x, anExpected.x, aTolerance);
    EXPECT_NEAR(aValue.y, anExpected.y, aTolerance);
    EXPECT_NEAR(aValue.z, anExpected.z, aTolerance);
}
} // namespace

TEST_F(CamSequencerTest, KeyFramesAreReachedOnTheFrameTheirTimeIsReachedAndTheEndIsSeenOneFrameLater)
{
    // Segments go from 0 to 100 over 1 s, then from 100 to 300 over 2 s.
    ASSERT_TRUE(mySequencer->StartSequence(Straight("Gym", {0.0f, 1.0f, 3.0f}), false, nullptr, nullptr));
    // The tween sums the frame times in float, as here.
    int expectedFrame = 0;
    // Counts the 1/60 steps whose float sum stays below 1.0. Float rounding can make that 61
    // rather than 60, so the expected frame follows the same arithmetic as the tween.
    for (float sum = 0.0f; sum < 1.0f; sum += Frame)
        ++expectedFrame;

    const int firstKey = UpdateUntil([this] { return mySequencer->GetKeyIndex() == 1; });
    EXPECT_EQ(firstKey, expectedFrame);
    ExpectNear(CameraPosition(), Vector3f(100.0f, 0.0f, 0.0f));
    // The part of the frame past the key is dropped: the next segment starts from zero.
    EXPECT_EQ(mySequencer->GetPositionTween().myElapsed, 0.0f);

    const int secondKey = UpdateUntil([this] { return mySequencer->GetKeyIndex() == 2; });
    // The 2 s second segment takes about 120 updates, counted from the first key. The ±1 allows
    // for float accumulation.
    EXPECT_NEAR(secondKey, 120, 1);
    ExpectNear(CameraPosition(), Vector3f(300.0f, 0.0f, 0.0f));
    EXPECT_TRUE(mySequencer->IsPlaying());
    // Playback ends only on the update after the last key is reached.
    myManager.Update(Frame);
    EXPECT_FALSE(mySequencer->IsPlaying());
}

TEST_F(CamSequencerTest, ARelativeSequenceFollowsTheReferenceAsItStoodWhenEachSegmentStarted)
{
    GameObject* player = myManager.CreateGameObject("Player");
    myManager.AddTag(player, "Player");
    const Quaternion quarterTurn = Quaternion::CreateFromAxisAngle(Vector3f(0.0f, 1.0f, 0.0f), 1.5707964f);
    player->GetTransform().SetPosition(1000.0f, 0.0f, 0.0f);
    player->GetTransform().SetRotation(quarterTurn);

    CameraSequence sequence;
    sequence.myName = "Orbit";
    // Sequence type 1 places the keys relative to the object found by the "Player" tag, as
    // GetReferenceObject confirms.
    sequence.mySequenceType = 1;
    sequence.myReferenceObject = "Player";
    sequence.myKeyFrames = {Key(0.0f, Vector3f(0.0f, 0.0f, 100.0f)), Key(1.0f, Vector3f(0.0f, 0.0f, 300.0f)),
                            Key(2.0f, Vector3f(0.0f, 0.0f, 500.0f))};
    ASSERT_TRUE(mySequencer->StartSequence(sequence, false, nullptr, nullptr));
    EXPECT_EQ(mySequencer->GetReferenceObject(), player);
    // The expected endpoints of the first segment, taken from the player's transform when the
    // segment starts.
    const Vector3f start = player->GetTransform().TransformPoint(Vector3f(0.0f, 0.0f, 100.0f));
    const Vector3f end = player->GetTransform().TransformPoint(Vector3f(0.0f, 0.0f, 300.0f));
    // Turned a quarter about y and moved to the player: z offsets become x offsets.
    EXPECT_NEAR(std::abs(start.x - 1000.0f), 100.0f, 1e-2f);
    EXPECT_NEAR(start.z, 0.0f, 1e-2f);

    myManager.Update(Frame);
    const Quaternion rotation = myCamera->GetTransform().GetRotation();
    // The expected rotation is the player's rotation composed with the key's identity rotation.
    // Only absolute values of w and y are compared, since q and -q give the same rotation.
    const Quaternion expectedRotation = quarterTurn * Quaternion();
    EXPECT_NEAR(std::abs(rotation.w), std::abs(expectedRotation.w), 1e-4f);
    EXPECT_NEAR(std::abs(rotation.y), std::abs(expectedRotation.y), 1e-4f);

    // The player moves mid-segment: the segment keeps its line.
    UpdateUntil([this] { return mySequencer->GetPositionTween().myElapsed >= 0.5f; });
    player->GetTransform().SetPosition(5000.0f, 0.0f, 0.0f);
    myManager.Update(Frame);
    const Vector3f along = CameraPosition();
    // The two distances add up to the full length only when the camera lies on the segment from
    // start to end. A segment that followed the moved player would leave that line.
    EXPECT_NEAR((along - start).Length() + (end - along).Length(), (end - start).Length(), 1e-2f);

    // The next segment starts from where the player stands now.
    UpdateUntil([this] { return mySequencer->GetKeyIndex() == 1; });
    myManager.Update(Frame);
    // The player now stands at x = 5000, so the second segment, placed from the player's new
    // position, puts the camera far past 4000.
    EXPECT_GT(CameraPosition().x, 4000.0f);
}

TEST_F(CamSequencerTest, ALookAtObjectOverridesTheKeyFrameRotation)
{
    GameObject* target = myManager.CreateGameObject("Target");
    myManager.AddTag(target, "Target");
    target->GetTransform().SetPosition(0.0f, 0.0f, 1000.0f);
    CameraSequence sequence = Straight("Look", {0.0f, 1.0f});
    // Focus type 1 with a tag name makes the camera face the object carrying that tag.
    sequence.myFocusType = 1;
    sequence.myLookAtObject = "Target";
    ASSERT_TRUE(mySequencer->StartSequence(sequence, false, nullptr, nullptr));
    EXPECT_EQ(mySequencer->GetLookAtObject(), target);

    // Waits until the camera is halfway along the 0 to 100 segment.
    UpdateUntil([this] { return CameraPosition().x >= 50.0f; });
    const Vector3f towards = (target->GetTransform().GetPosition() - CameraPosition()).GetNormalized();
    // The dot product of the unit forward and the unit direction to the target is 1 only when the
    // camera points straight at the target.
    EXPECT_NEAR(myCamera->GetTransform().GetForward().GetNormalized().Dot(towards), 1.0f, 1e-4f);

    // Without a tag, a LookAt sequence looks at its reference.
    GameObject* reference = myManager.CreateGameObject("Reference");
    sequence.myLookAtObject.clear();
    // The same sequence restarted with a reference object and no look-at tag.
    ASSERT_TRUE(mySequencer->StartSequence(sequence, true, reference, nullptr));
    EXPECT_EQ(mySequencer->GetLookAtObject(), reference);
}

TEST_F(CamSequencerTest, ASuccessorChainsInTheSameUpdateAndAMissingOneFallsThroughToTheQueue)
{
    // First names Second as its successor, Second names CSQ_Missing, which has no file, and Queued
    // names none.
    myTree.WriteAsset("CSQ_First.json", SequenceJson(0.0f, "0,0.5", "CSQ_Second"));
    myTree.WriteAsset("CSQ_Second.json", SequenceJson(1000.0f, "0,0.5", "CSQ_Missing"));
    myTree.WriteAsset("CSQ_Queued.json", SequenceJson(5000.0f, "0,0.5"));
    Scan();
    ASSERT_TRUE(mySequencer->StartSequence("CSQ_First", false, nullptr, nullptr));
    mySequencer->QueueSequence("CSQ_Queued", false, nullptr, nullptr);

    // Waits for the first change of the current sequence's name.
    const int chained = UpdateUntil([this] { return mySequencer->GetSequence().myName != "CSQ_First"; });
    ASSERT_GT(chained, 0);
    EXPECT_EQ(mySequencer->GetSequence().myName, "CSQ_Second");
    EXPECT_TRUE(mySequencer->IsPlaying()); // no idle frame between the two

    // Second's successor cannot be loaded, so the queued sequence plays next and leaves the queue.
    UpdateUntil([this] { return mySequencer->GetSequence().myName != "CSQ_Second"; });
    EXPECT_EQ(mySequencer->GetSequence().myName, "CSQ_Queued");
    EXPECT_TRUE(mySequencer->GetQueue().IsEmpty());
    EXPECT_GT(PlayToEnd(), 0);
}

TEST_F(CamSequencerTest, QueuedSequencesWaitForAStartedOneToEndThenPlayInOrderAndMissingOnesAreDropped)
{
    myTree.WriteAsset("CSQ_A.json", SequenceJson(100.0f, "0,0.25"));
    myTree.WriteAsset("CSQ_B.json", SequenceJson(200.0f, "0,0.25"));
    myTree.WriteAsset("CSQ_Start.json", SequenceJson(0.0f, "0,0.25"));
    Scan();
    // CSQ_Gone has no file, so it is the entry expected to be dropped.
    mySequencer->QueueSequence("CSQ_A", false, nullptr, nullptr);
    mySequencer->QueueSequence("CSQ_Gone", false, nullptr, nullptr);
    mySequencer->QueueSequence("CSQ_B", false, nullptr, nullptr);
    // While nothing is playing, 60 idle updates start nothing and leave all three entries queued.
    for (int frame = 0; frame < 60; ++frame)
        myManager.Update(Frame);
    EXPECT_FALSE(mySequencer->IsPlaying());
    EXPECT_EQ(mySequencer->GetQueue().GetCount(), 3);

    ASSERT_TRUE(mySequencer->StartSequence("CSQ_Start", false, nullptr, nullptr));
    // Records each new name seen while playing, in order, starting with the one just started.
    std::vector<std::string> played{mySequencer->GetSequence().myName};
    for (int frame = 0; frame < 200 && mySequencer->IsPlaying(); ++frame)
    {
        myManager.Update(Frame);
        if (mySequencer->IsPlaying() && mySequencer->GetSequence().myName != played.back())
            played.push_back(mySequencer->GetSequence().myName);
    }
    // CSQ_Gone never appears between A and B.
    EXPECT_EQ(played, (std::vector<std::string>{"CSQ_Start", "CSQ_A", "CSQ_B"}));
    EXPECT_FALSE(mySequencer->IsPlaying());
    EXPECT_TRUE(mySequencer->GetQueue().IsEmpty());
}

TEST_F(CamSequencerTest, AMoveTowardsAnObjectTakesDistanceOverSpeed)
{
    GameObject* from = myManager.CreateGameObject("From");
    GameObject* to = myManager.CreateGameObject("To");
    // The distance is sqrt(600² + 800²) = 1000, so a speed of 500 gives 2 s.
    to->GetTransform().SetPosition(0.0f, 600.0f, 800.0f); // 1000 cm away
    // The tag argument is passed with focus type 0.
    ASSERT_TRUE(mySequencer->StartSequenceTowards(from, to, 500.0f, 0, 0, "Ignored"));
    const CameraSequence& move = mySequencer->GetSequence();
    EXPECT_EQ(move.myName, "CustomTowardsPosition");
    ASSERT_EQ(move.myKeyFrames.size(), 2u);
    EXPECT_FLOAT_EQ(move.myKeyFrames[1].myTime, 2.0f);
    EXPECT_TRUE(move.myLookAtObject.empty()); // the tag counts only for focus type 1
    // About 120 updates to reach the 2 s key, plus one to see the end, as in the first test.
    EXPECT_NEAR(PlayToEnd(), 121, 1);
    ExpectNear(CameraPosition(), Vector3f(0.0f, 600.0f, 800.0f));
}

TEST_F(CamSequencerTest, AMoveTowardsAnObjectRefusesASpeedThatNeverArrives)
{
    GameObject* from = myManager.CreateGameObject("From");
    GameObject* to = myManager.CreateGameObject("To");
    // Zero, negative, NaN and infinite speeds are each refused, and each adds exactly one log line
    // naming "CustomTowardsPosition".
    for (float speed : {0.0f, -500.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        const std::size_t warnings = myLog.Count("CustomTowardsPosition");
        EXPECT_FALSE(mySequencer->StartSequenceTowards(from, to, speed, 0, 0, "")) << speed;
        EXPECT_EQ(myLog.Count("CustomTowardsPosition"), warnings + 1) << speed;
    }
    // A null start object is refused as well.
    EXPECT_FALSE(mySequencer->StartSequenceTowards(nullptr, to, 500.0f, 0, 0, ""));
    EXPECT_FALSE(mySequencer->IsPlaying());
}

TEST_F(CamSequencerTest, AOneKeySequenceNeverEndsAndTheQueueWaits)
{
    myTree.WriteAsset("CSQ_Next.json", SequenceJson(0.0f, "0,0.25"));
    Scan();
    myCamera->GetTransform().SetPosition(7.0f, 8.0f, 9.0f);
    // The single key lies at x = 0, yet the camera is expected to stay at (7, 8, 9).
    ASSERT_TRUE(mySequencer->StartSequence(Straight("Still", {0.0f}), false, nullptr, nullptr));
    mySequencer->QueueSequence("CSQ_Next", false, nullptr, nullptr);
    // Two seconds of updates do not end the sequence, so the queued entry is never taken.
    for (int frame = 0; frame < 120; ++frame)
        myManager.Update(Frame);
    EXPECT_TRUE(mySequencer->IsPlaying());
    EXPECT_EQ(mySequencer->GetSequence().myName, "Still");
    EXPECT_EQ(mySequencer->GetQueue().GetCount(), 1);
    ExpectNear(CameraPosition(), Vector3f(7.0f, 8.0f, 9.0f), 0.0f);
}

TEST_F(CamSequencerTest, StartsThatCannotPlayReturnFalseAndStopPlayback)
{
    // A relative sequence (type 1) that names no reference object.
    myTree.WriteAsset("CSQ_Relative.json", R"({ "Source": "Maya", "SequenceType": 1, "Frames": [
        { "Time": 0, "Position": [0, 0, 0], "Rotation": [1, 0, 0, 0] },
        { "Time": 1, "Position": [100, 0, 0], "Rotation": [1, 0, 0, 0] } ] })");
    Scan();
    // A name with no file behind it is refused.
    EXPECT_FALSE(mySequencer->StartSequence("CSQ_Nowhere", false, nullptr, nullptr));

    // Without key frames: refused by name.
    ASSERT_TRUE(mySequencer->StartSequence(Straight("Long", {0.0f, 1.0f, 2.0f, 3.0f}), false, nullptr, nullptr));
    UpdateUntil([this] { return mySequencer->GetKeyIndex() == 2; });
    CameraSequence empty;
    empty.myName = "Empty";
    // A failed start stops the sequence already playing, and the log names the sequence in quotes.
    EXPECT_FALSE(mySequencer->StartSequence(empty, false, nullptr, nullptr));
    EXPECT_TRUE(myLog.Contains("'Empty'"));
    EXPECT_FALSE(mySequencer->IsPlaying());

    // Relative without a reference: the by-name start reports the failure; the old indices
    // (key 2 of 4) are never used on the new two-key copy.
    ASSERT_TRUE(mySequencer->StartSequence(Straight("Long", {0.0f, 1.0f, 2.0f, 3.0f}), false, nullptr, nullptr));
    UpdateUntil([this] { return mySequencer->GetKeyIndex() == 2; });
    // Starting by name fails without a reference and stops "Long" mid-play.
    EXPECT_FALSE(mySequencer->StartSequence("CSQ_Relative", false, nullptr, nullptr));
    EXPECT_FALSE(mySequencer->IsPlaying());
    const Vector3f stopped = CameraPosition();
    // After 90 more updates the camera has not moved at all (tolerance 0).
    for (int frame = 0; frame < 90; ++frame)
        myManager.Update(Frame);
    ExpectNear(CameraPosition(), stopped, 0.0f);

    // Given a reference, the same sequence plays.
    EXPECT_TRUE(mySequencer->StartSequence("CSQ_Relative", false, myCamera, nullptr));
    EXPECT_TRUE(mySequencer->IsPlaying());
}

TEST(RingBuffer, GrowsByTwicePlusTwoKeepingTheOrderAcrossTheWrap)
{
    RingBuffer<std::string> queue;
    std::vector<int> capacities{queue.GetCapacity()};
    for (int i = 0; i < 30; ++i)
    {
        queue.Push(std::to_string(i));
        if (queue.GetCapacity() != capacities.back())
            capacities.push_back(queue.GetCapacity());
    }
    // Each new capacity is twice the old plus two: 0, 2, 6, 14, 30. The thirtieth push exactly
    // fills the last one.
    EXPECT_EQ(capacities, (std::vector<int>{0, 2, 6, 14, 30}));
    // Entries come out in the order they were pushed.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(queue.Pop(), std::to_string(i));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(RingBuffer, AFullQueueThatWrapsMovesItsFrontPartBehindTheOldEnd)
{
    RingBuffer<std::string> queue;
    queue.Push("X");
    queue.Push("A");
    EXPECT_EQ(queue.Pop(), "X");
    queue.Push("B"); // wraps to index 0: head 1, tail 0
    ASSERT_EQ(queue.GetCapacity(), 2);
    ASSERT_EQ(queue.GetHead(), 1);
    ASSERT_EQ(queue.GetTail(), 0);

    // Pushing into the full two-slot buffer grows it to 6. B, which had wrapped to index 0, moves
    // behind the old end to index 2, so A, B and C stay contiguous from the head and the tail is
    // C's index, 3.
    queue.Push("C");
    EXPECT_EQ(queue.GetCapacity(), 6);
    EXPECT_EQ(queue.At(1), "A");
    EXPECT_EQ(queue.At(2), "B");
    EXPECT_EQ(queue.At(3), "C");
    EXPECT_EQ(queue.GetTail(), 3);
    EXPECT_EQ(queue.Pop(), "A");
    EXPECT_EQ(queue.Pop(), "B");
    EXPECT_EQ(queue.Pop(), "C");

    // Wrapping again after the growth keeps the order too.
    for (const char* entry : {"1", "2", "3", "4", "5", "6", "7"})
        queue.Push(entry);
    for (const char* entry : {"1", "2", "3", "4", "5", "6", "7"})
        EXPECT_EQ(queue.Pop(), entry);
}
