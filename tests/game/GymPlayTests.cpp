// The gyms played: the script gym's tours, switch, lever and shuttle, the player gym's route and
// the AI gym's watchers.

#include "GymTestSupport.h"

#include "foundation/EntityStateType.h"
#include "game/CheckpointManager.h"
#include "game/LevelScene.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "scripting/nodes/ScriptNodePrint.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <thread>

using namespace AppTest;
using namespace GymTesting;
using Vector3f = CommonUtilities::Vector3f;

namespace
{
// The lines a tour graph prints, as the node library's sample runs expect them.
std::vector<std::string> TourLines(const char* aGraph)
{
    // The path is the node library's sample file for the graph, so "SG_Tour_Flow" reads
    // samples/SG_Tour_Flow.txt; any missing file yields an empty text and so no lines, which the
    // test's non-empty check catches.
    std::istringstream text(ReadText(std::filesystem::path(VIMO_TESTS_DIR) / "scripting" / "nodes" / "samples" /
                                     (std::string(aGraph) + ".txt")));
    // The runner's own lines: what it loaded, and each variable's value at the end.
    static const std::regex runnerLine("^(loaded '.*|\\w+ \\(\\w+\\) = .*)$");
    std::vector<std::string> lines;
    // A line such as "count (int) = 3" or "loaded 'x'" matches the runner pattern and is dropped,
    // while a printed line such as "count is 3" is kept.
    for (std::string line; std::getline(text, line);)
    {
        if (!std::regex_match(line, runnerLine))
            lines.push_back(line);
    }
    return lines;
}

// Whether someLines holds someExpected in order, other lines between.
bool HoldsInOrder(const std::vector<std::string>& someLines, const std::vector<std::string>& someExpected)
{
    // next indexes the first expected line not yet matched, and each line of someLines can advance
    // it by at most one. With lines {a, x, b, a}, expecting {a, b} moves next 0→1→2 and returns
    // true, while expecting {b, b} stops at 1 and returns false. An empty expectation is always
    // held.
    std::size_t next = 0;
    for (const std::string& line : someLines)
    {
        if (next < someExpected.size() && line == someExpected[next])
            ++next;
    }
    return next == someExpected.size();
}

// While alive it routes every print node's text into myText and restores the capture it replaced
// when destroyed, so captures nest. The installed callback holds this, so the object must stay
// where it was built until it is destroyed.
class PrintCapture
{
public:
    PrintCapture()
    {
        // Printed pieces are appended with nothing between them, so Lines splits only where the
        // printed text itself carries newlines.
        myPrevious = ScriptNodePrint::ExchangeCapture([this](std::string_view aText) { myText += aText; });
    }
    ~PrintCapture() { ScriptNodePrint::ExchangeCapture(myPrevious); }
    std::vector<std::string> Lines() const
    {
        std::istringstream text(myText);
        std::vector<std::string> lines;
        // getline gives no empty last line for a trailing newline, and text without any newline
        // comes back as one line.
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::string myText;
    ScriptNodePrint::Capture myPrevious;
};

TEST_F(GymTest, ScriptGymRunsEachTourAtItsPedestalAndItsSwitchRaisesTheGateAndItsLeverLiftsPlatformOne)
{
    // Built before Play so the capture covers every frame of the run and is still installed when
    // the lines are read after it.
    PrintCapture printed;
    Vector3f gateStart;
    Vector3f platformStart;
    // The player interacts at each tour pedestal, then at the gate switch, then at the lever.
    const float tours[] = {-900.0f, -300.0f, 300.0f, 900.0f};
    // With four pedestals the taps land on frames 20, 60, 100 and 140.
    constexpr std::uint64_t atTour = 20; // the first, then every 40 frames
    constexpr std::uint64_t atSwitch = 200;
    constexpr std::uint64_t atLever = atSwitch + 200;
    constexpr std::uint64_t end = atLever + 200;
    Play(
        "ScriptGym", end,
        [&](std::uint64_t aFrame) {
            Scene* gym = Top();
            ASSERT_NE(gym, nullptr);
            GameObject* player = Named(*gym, "Player");
            ASSERT_NE(player, nullptr);
            for (std::size_t tour = 0; tour < std::size(tours); ++tour)
            {
                // The player is placed 10 frames before each tap, so it stands at the pedestal
                // when E goes down at frame at and up at at + 1.
                const std::uint64_t at = atTour + 40 * tour;
                if (aFrame == at - 10)
                    player->GetTransform().SetPosition({tours[tour], 0.0f, 0.0f});
                Tap("E", at, aFrame);
            }
            // The timer tour's timer runs on the clock: these frames take a frame's time, as in play.
            const std::uint64_t timerTour = atTour + 40 * (std::size(tours) - 1);
            if (aFrame > timerTour && aFrame <= timerTour + 40)
                std::this_thread::sleep_for(std::chrono::microseconds(16667));
            // The switch tap is at frame 200 and the lever tap at 400, each with the player placed
            // 10 frames earlier.
            if (aFrame == atSwitch - 10)
                player->GetTransform().SetPosition({600.0f, 0.0f, 1000.0f});
            if (aFrame == atLever - 10)
                player->GetTransform().SetPosition({-1300.0f, 0.0f, 900.0f});
            Tap("E", atSwitch, aFrame);
            Tap("E", atLever, aFrame);
        },
        [&](std::uint64_t aFrame) {
            Scene* gym = Top();
            ASSERT_NE(gym, nullptr);
            GameObject* gate = Named(*gym, "Gate");
            GameObject* platform = Named(*gym, "MovingPlatform_1");
            ASSERT_NE(gate, nullptr);
            ASSERT_NE(platform, nullptr);
            // Frame 199 is the last after-step before the switch tap, so the starting positions
            // are taken before anything was triggered.
            if (aFrame == atSwitch - 1)
            {
                EXPECT_EQ(gym->GetName(), "UE_ScriptGym_Level");
                ASSERT_EQ(gym->GetGameObjectManager()->FindGameObjectsWithTag("Overlook").size(), 1u);
                gateStart = gate->GetTransform().GetPosition();
                platformStart = platform->GetTransform().GetPosition();
            }
            // 200 frames of 1/60 s are about 3.3 s of game time, enough for the 2 s move, while
            // the lever has not yet been tapped.
            if (aFrame == atLever - 1) // the gate's move takes 2 s
            {
                const Vector3f moved = gate->GetTransform().GetPosition() - gateStart;
                EXPECT_NEAR(moved.y, 400.0f, 1.0f) << "the gate rises 400 cm";
                EXPECT_NEAR(moved.x, 0.0f, 1.0f);
                EXPECT_LT((platform->GetTransform().GetPosition() - platformStart).Length(), 1.0f)
                    << "the platform waits for its lever";
            }
            // From the lever tap at 400 to frame 600 is again about 3.3 s of game time.
            if (aFrame == end) // the platform's move takes 2 s
            {
                const Vector3f moved = platform->GetTransform().GetPosition() - platformStart;
                EXPECT_NEAR(moved.y, 300.0f, 1.0f) << "the lever lifts platform 1 by 300 cm";
            }
        });
    const std::vector<std::string> lines = printed.Lines();
    // Each sample's lines need only appear as an ordered subsequence, so output of the other tours
    // may lie between them.
    for (const char* tour : {"SG_Tour_Flow", "SG_Tour_Math", "SG_Tour_Lists", "SG_Tour_Timer"})
    {
        const std::vector<std::string> expected = TourLines(tour);
        ASSERT_FALSE(expected.empty()) << tour;
        EXPECT_TRUE(HoldsInOrder(lines, expected)) << tour << " did not print its lines in order";
    }
}

TEST_F(GymTest, PlayerGymRouteRunsThePlayerPastTheWallsOverALedgeAndSlidesThroughTheTunnel)
{
    // North through the gap between the 300 and 450 cm walls (x -300 to 100), a jump onto the
    // 100 cm ledge, a slide under the 110 cm roof; the checkpoints on the way become active.
    std::vector<std::uint32_t> checkpoints;
    // Sentinels that any real position replaces; lowestRoofClearance staying at 1e9 means no frame
    // had the player inside the tunnel's z range.
    float farthest = -1e9f;
    float lowestRoofClearance = 1e9f;
    bool jumped = false;
    bool slid = false;
    std::uint64_t jumpFrame = 0;
    std::uint64_t slideFrame = 0;
    // 1200 frames of 1/60 s are 20 s of game time.
    constexpr std::uint64_t end = 20 * 60;
    Play(
        "PlayerGym", end,
        [&](std::uint64_t aFrame) {
            Scene* gym = Top();
            ASSERT_NE(gym, nullptr);
            GameObject* player = Named(*gym, "Player");
            ASSERT_NE(player, nullptr);
            // The player is placed at frame 10, and W goes down at frame 30 and stays down until
            // the after-step of frame end - 1.
            if (aFrame == 10)
                player->GetTransform().SetPosition({-100.0f, 0.0f, -900.0f});
            if (aFrame == 30)
                PushKey("W", true);
            const float z = player->GetTransform().GetPosition().z;
            // A jump held half a second reaches its full height; the slide key is pressed once.
            if (!jumped && z > 3650.0f)
            {
                jumped = true;
                jumpFrame = aFrame;
                PushKey("Space", true);
            }
            // 30 frames of 1/60 s give the half-second hold.
            if (jumped && aFrame == jumpFrame + 30)
                PushKey("Space", false);
            if (!slid && z > 4800.0f)
            {
                slid = true;
                slideFrame = aFrame;
                PushKey("Left Shift", true);
            }
            // Left Shift goes up two frames after it went down.
            if (slid && aFrame == slideFrame + 2)
                PushKey("Left Shift", false);
        },
        [&](std::uint64_t aFrame) {
            auto* level = dynamic_cast<LevelScene*>(Top());
            ASSERT_NE(level, nullptr);
            // Only changes of the active index are appended, so a run of indices 0, 0, 1, 1, 2
            // records {0, 1, 2}.
            const std::uint32_t active = level->GetCheckpointManager().GetActiveCheckpointIndex();
            if (checkpoints.empty() || checkpoints.back() != active)
                checkpoints.push_back(active);
            GameObject* player = Named(*level, "Player");
            const Vector3f at = player->GetTransform().GetPosition();
            farthest = std::max(farthest, at.z);
            // Clearance is 110 minus the player's y, taken only while z is between 5050 and 5450.
            if (at.z > 5050.0f && at.z < 5450.0f)
                lowestRoofClearance = std::min(lowestRoofClearance, 110.0f - at.y);
            // Releasing W in the after-step of frame 1199 leaves it up for the last frame.
            if (aFrame == end - 1)
                PushKey("W", false);
        });
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(slid);
    EXPECT_NE(std::find(checkpoints.begin(), checkpoints.end(), 1u), checkpoints.end())
        << "checkpoint 1 never became active";
    EXPECT_NE(std::find(checkpoints.begin(), checkpoints.end(), 2u), checkpoints.end())
        << "checkpoint 2 never became active";
    EXPECT_GT(farthest, 5700.0f) << "the player did not come out of the tunnel";
    EXPECT_LT(lowestRoofClearance, 1e9f) << "the player never was in the tunnel";
}

TEST_F(GymTest, ScriptGymShuttleRunsBetweenItsTwoWaypoints)
{
    // Platform 2 under SG_PlatformPatrol: from waypoint 1 (z 2000) to waypoint 2 (z 3000) and back.
    float nearest1 = 1e9f;
    float nearest2 = 1e9f;
    bool backAfterTwo = false;
    // 1800 frames, 30 s of game time, with no before-script.
    Play("ScriptGym", 30 * 60, {}, [&](std::uint64_t) {
        Scene* gym = Top();
        ASSERT_NE(gym, nullptr);
        GameObject* platform = Named(*gym, "MovingPlatform_2");
        ASSERT_NE(platform, nullptr);
        const Vector3f at = platform->GetTransform().GetPosition();
        const float toOne = (at - Vector3f{1500.0f, 0.0f, 2000.0f}).Length();
        const float toTwo = (at - Vector3f{1500.0f, 0.0f, 3000.0f}).Length();
        // The check runs before the nearest values are updated, so it needs the platform within 10
        // cm of waypoint 2 on an earlier frame and then within 10 cm of waypoint 1.
        if (nearest2 < 10.0f && toOne < 10.0f)
            backAfterTwo = true;
        nearest1 = std::min(nearest1, toOne);
        nearest2 = std::min(nearest2, toTwo);
    });
    EXPECT_LT(nearest2, 10.0f) << "the shuttle never reached waypoint 2";
    EXPECT_TRUE(backAfterTwo) << "the shuttle did not come back to waypoint 1";
}

bool IsChasing(EntityStateType aState)
{
    // Any state other than these four counts as not chasing.
    return aState == EntityStateType::PlayerSpotted || aState == EntityStateType::Running ||
           aState == EntityStateType::ShootingWindup || aState == EntityStateType::Shooting;
}

TEST_F(GymTest, AIGymWatchersPatrolTheirRoutesMissThePlayerOnTheGalleryAndChaseOneInFront)
{
    // Each watcher's route: its patrol points (its start, then its targets by queue index) and the
    // order in which it reached them over a minute.
    struct Watch
    {
        // Filled in at the after-step of frame 9, so every member is set before the before-step of
        // frame 10.
        EnemyControllerComponent* myController = nullptr;
        std::vector<int> myReached;
        Vector3f myStart;
        float myFarthest = 0.0f; // cm from its start
    };
    // Keyed by enemy index, so watchers[0], [1] and [2] address watchers by index, not by scene
    // order.
    std::map<int, Watch> watchers;
    bool seenOnGallery = false;
    bool chased = false;
    // The player is on the gallery from frame 10, patrolling is watched up to frame 3609 (60 s),
    // and frames 3610 to 3909 test the chase.
    constexpr std::uint64_t onGallery = 10;
    constexpr std::uint64_t patrolEnd = onGallery + 60 * 60;
    constexpr std::uint64_t end = patrolEnd + 5 * 60;
    Play(
        "AIGym", end,
        [&](std::uint64_t aFrame) {
            Scene* gym = Top();
            ASSERT_NE(gym, nullptr);
            GameObject* player = Named(*gym, "Player");
            ASSERT_NE(player, nullptr);
            if (aFrame == onGallery)
                player->GetTransform().SetPosition({-1000.0f, 450.0f, 2200.0f});
            if (aFrame == patrolEnd)
            {
                // In front of watcher 0, three metres along its facing.
                GameObject* watcher = watchers.at(0).myController->GetOwner();
                const Vector3f at = watcher->GetTransform().GetPosition();
                Vector3f forward = watcher->GetTransform().GetGlobalMatrix().GetForward();
                // Zeroing y before Normalize keeps the player level with the watcher and exactly
                // 300 cm away even if the watcher's facing is tilted.
                forward.y = 0.0f;
                forward.Normalize();
                player->GetTransform().SetPosition(at + forward * 300.0f);
            }
        },
        [&](std::uint64_t aFrame) {
            Scene* gym = Top();
            ASSERT_NE(gym, nullptr);
            if (aFrame == onGallery - 1)
            {
                // Two controllers sharing an index would overwrite each other, leaving fewer than
                // three entries for the size check to catch.
                for (EnemyControllerComponent* controller : All<EnemyControllerComponent>(*gym))
                    watchers[controller->GetEnemyIndex()] = {
                        controller, {}, controller->GetOwner()->GetTransform().GetPosition()};
                ASSERT_EQ(watchers.size(), 3u);
                EXPECT_EQ(watchers[0].myController->GetPatrolPoints().size(), 5u) << "its start and four targets";
                EXPECT_EQ(watchers[1].myController->GetPatrolPoints().size(), 4u) << "its start and three targets";
                EXPECT_EQ(watchers[2].myController->GetPatrolPoints().size(), 1u) << "its start alone";
                EXPECT_NE(watchers[0].myController->GetIsland(), watchers[1].myController->GetIsland());
            }
            if (aFrame < onGallery)
                return;
            for (auto& [index, watch] : watchers)
            {
                const Vector3f at = watch.myController->GetOwner()->GetTransform().GetPosition();
                const EntityStateType state = watch.myController->GetCurrentState();
                if (aFrame < patrolEnd)
                {
                    seenOnGallery = seenOnGallery || IsChasing(state);
                    watch.myFarthest = std::max(watch.myFarthest, (at - watch.myStart).Length());
                    const std::vector<Vector3f>& points = watch.myController->GetPatrolPoints();
                    // A point counts as reached within 60 cm horizontally, ignoring height.
                    // Consecutive frames near the same point append it once, so lingering near
                    // point 1 and then reaching 2 records {1, 2}.
                    for (int point = 0; point < static_cast<int>(points.size()); ++point)
                    {
                        const Vector3f offset = at - points[static_cast<std::size_t>(point)];
                        if (std::hypot(offset.x, offset.z) < 60.0f &&
                            (watch.myReached.empty() || watch.myReached.back() != point))
                            watch.myReached.push_back(point);
                    }
                }
                else if (index == 0)
                {
                    chased = chased || IsChasing(state);
                }
            }
        });
    ASSERT_EQ(watchers.size(), 3u);
    EXPECT_FALSE(seenOnGallery) << "a watcher saw the player on the gallery";
    EXPECT_TRUE(chased) << "watcher 0 did not chase the player before it";
    // Watcher 0 goes round: 1, 2, 3, 4, back to its start 0, and on.
    const std::vector<int>& cyclic = watchers[0].myReached;
    ASSERT_GE(cyclic.size(), 6u);
    // Each step must be the previous plus one modulo 5, so 4 must be followed by 0.
    for (std::size_t step = 1; step < cyclic.size(); ++step)
        EXPECT_EQ(cyclic[step], (cyclic[step - 1] + 1) % 5) << "step " << step;
    // Watcher 1 walks out to its last target and back the same way.
    const std::vector<int>& noncyclic = watchers[1].myReached;
    ASSERT_GE(noncyclic.size(), 5u);
    bool turned = false;
    for (std::size_t step = 1; step < noncyclic.size(); ++step)
    {
        // Every step moves to a neighbouring point, and turned needs a 3 followed by a 2 with that
        // next step still in range.
        EXPECT_EQ(std::abs(noncyclic[step] - noncyclic[step - 1]), 1) << "step " << step;
        turned = turned || (step + 1 < noncyclic.size() && noncyclic[step] == 3 && noncyclic[step + 1] == 2);
    }
    EXPECT_TRUE(turned) << "watcher 1 never came back from its last target";
    // Watcher 2 has no route: it keeps its post.
    EXPECT_LT(watchers[2].myFarthest, 50.0f);
}
} // namespace
