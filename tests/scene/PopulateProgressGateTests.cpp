// A build's progress kept in step with a loading screen's frames: a build thread posts through the
// gate while this thread plays the screen, taking the progress events each frame as the engine
// delivers them and reporting what it drew.

#include <gtest/gtest.h>

#include "foundation/Event.h"
#include "scene/PopulateProgressGate.h"
#include "scene/Scene.h"

#include <any>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr auto GateFrame = std::chrono::milliseconds(2);

CommonUtilities::StringId GateProgressId()
{
    CommonUtilities::StringId id;
    id.myHash = Scene::EventPopulateProgressId;
    return id;
}

// The last progress of each frame that received any, as a loading screen draws them.
class GateScreen
{
public:
    GateScreen() { myListener.Subscribe(GateProgressId()); }

    // One frame: the events delivered at the end of the last one, the last of them drawn.
    void Frame(PopulateProgressGate& aGate)
    {
        bool received = false;
        float last = 0.0f;
        CommonUtilities::Event event;
        while (myListener.PollEvent(event))
        {
            if (const auto* progress = std::any_cast<Scene::EventPopulateProgress>(&event.myPayload))
            {
                received = true;
                last = progress->myFraction;
            }
        }
        if (received)
        {
            myDrawn.push_back(last);
            aGate.Shown(last);
        }
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
        std::this_thread::sleep_for(GateFrame);
    }

    const std::vector<float>& Drawn() const { return myDrawn; }
    std::string Listed() const
    {
        std::string text;
        for (float fill : myDrawn)
            text += std::to_string(fill) + " ";
        return text;
    }

private:
    CommonUtilities::TEventListener myListener;
    std::vector<float> myDrawn;
};

// A build posting one progress per object, as population does, on a thread of its own.
void GatePopulate(const std::shared_ptr<PopulateProgressGate>& aGate, int anObjectCount, std::atomic<bool>& aDone)
{
    const PopulateProgressGate::Scope scope(aGate);
    for (int i = 1; i <= anObjectCount; ++i)
        PopulateProgressGate::Post(static_cast<float>(i) / static_cast<float>(anObjectCount));
    aDone = true;
}

TEST(PopulateProgressGateTest, ADrawnScreenShowsTheProgressBeforeEachQuarterInAFrameOfItsOwn)
{
    auto gate = std::make_shared<PopulateProgressGate>();
    gate->SetPaced(true);
    GateScreen screen;
    std::atomic<bool> done = false;
    std::thread build(GatePopulate, gate, 100, std::ref(done));
    // Frames until the whole was drawn (or the safety net would have let every wait go twice over).
    const auto giveUp = std::chrono::steady_clock::now() + 6 * PopulateProgressGate::LongestWait;
    while ((screen.Drawn().empty() || screen.Drawn().back() != 1.0f) && std::chrono::steady_clock::now() < giveUp)
        screen.Frame(*gate);
    build.join();

    const std::set<float> drawn(screen.Drawn().begin(), screen.Drawn().end());
    for (int before : {24, 49, 74})
        EXPECT_EQ(drawn.count(static_cast<float>(before) / 100.0f), 1u)
            << before << " of 100; drawn: " << screen.Listed();
    ASSERT_FALSE(screen.Drawn().empty());
    EXPECT_EQ(screen.Drawn().back(), 1.0f) << screen.Listed();
}

TEST(PopulateProgressGateTest, ABuildWithoutAGateOrWithAnUnpacedOneNeverWaits)
{
    // No screen draws anything here: a wait would last the whole safety net, each.
    for (const bool withGate : {false, true})
    {
        SCOPED_TRACE(withGate ? "an unpaced gate" : "no gate");
        auto gate = withGate ? std::make_shared<PopulateProgressGate>() : nullptr;
        std::atomic<bool> done = false;
        const auto start = std::chrono::steady_clock::now();
        std::thread build([&] {
            if (gate)
                GatePopulate(gate, 100, done);
            else
            {
                for (int i = 1; i <= 100; ++i)
                    PopulateProgressGate::Post(static_cast<float>(i) / 100.0f);
                done = true;
            }
        });
        build.join();
        EXPECT_TRUE(done);
        EXPECT_LT(std::chrono::steady_clock::now() - start, PopulateProgressGate::LongestWait);
    }
    CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
}

struct GatePauseCase
{
    const char* myName;
    std::vector<float> myPosts;
    std::vector<float> myWaiting; // the posts that wait for the screen
};

// Which progress waits: the first at or past each quarter below the whole, once something was
// posted before it. The screen here draws whatever was posted at once.
TEST(PopulateProgressGateTest, OnlyTheFirstProgressPastEachQuarterBelowTheWholeWaits)
{
    const std::vector<GatePauseCase> cases = {
        {"one per tenth", {0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.9f, 1.0f}, {0.3f, 0.6f, 0.9f}},
        {"on the quarters", {0.25f, 0.5f, 0.75f, 1.0f}, {0.5f, 0.75f}},
        {"past two quarters at once", {0.3f, 0.8f, 0.9f, 1.0f}, {0.8f}},
        {"straight to the whole", {0.1f, 1.0f}, {}},
    };
    for (const GatePauseCase& aCase : cases)
    {
        SCOPED_TRACE(aCase.myName);
        PopulateProgressGate gate;
        gate.SetPaced(true);
        std::atomic<float> posted = 0.0f;
        std::atomic<bool> done = false;
        std::vector<float> waited;
        std::thread build([&] {
            for (float fraction : aCase.myPosts)
            {
                if (gate.BeforePost(fraction))
                    waited.push_back(fraction);
                posted = fraction;
            }
            done = true;
        });
        while (!done)
        {
            gate.Shown(posted);
            std::this_thread::sleep_for(GateFrame);
        }
        build.join();
        EXPECT_EQ(waited, aCase.myWaiting);
    }
}

TEST(PopulateProgressGateTest, AScreenThatStopsPacingLetsAWaitingBuildGoOnAtOnce)
{
    auto gate = std::make_shared<PopulateProgressGate>();
    gate->SetPaced(true);
    std::atomic<bool> done = false;
    std::atomic<bool> waiting = false;
    bool drawn = true;
    std::thread build([&] {
        gate->BeforePost(0.1f);
        waiting = true;
        drawn = gate->BeforePost(0.3f); // 0.1 is never drawn
        done = true;
    });
    while (!waiting)
        std::this_thread::yield();
    std::this_thread::sleep_for(10 * GateFrame);
    EXPECT_FALSE(done) << "the build waits for 0.1 to be drawn";
    const auto stopped = std::chrono::steady_clock::now();
    gate->SetPaced(false);
    build.join();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, PopulateProgressGate::LongestWait / 2);
    EXPECT_FALSE(drawn);
}

// On a loaded machine one loading frame can take longer than the safety net: the build still waits
// while the screen keeps drawing, and goes on only once frames stop coming.
TEST(PopulateProgressGateTest, ASlowScreenIsWaitedForWhileItDrawsAndAStoppedOneIsLeftBehind)
{
    constexpr auto longest = std::chrono::milliseconds(200);
    PopulateProgressGate gate(longest);
    gate.SetPaced(true);
    std::atomic<bool> waiting = false;
    std::atomic<bool> done = false;
    bool drawn = false;
    std::thread build([&] {
        gate.BeforePost(0.1f);
        waiting = true;
        drawn = gate.BeforePost(0.3f);
        done = true;
    });
    while (!waiting)
        std::this_thread::yield();
    // Frames 50 ms apart for twice the safety net, none of them drawing 0.1 yet.
    for (int frame = 0; frame < 8; ++frame)
    {
        gate.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(done) << "frame " << frame << ": the build gave up on a screen that still draws";
    }
    gate.Shown(0.1f);
    build.join();
    EXPECT_TRUE(drawn);

    // Now the screen stops: the next quarter's wait ends about one safety net after the last frame.
    done = false;
    bool drawnAgain = true;
    std::thread stalled([&] {
        drawnAgain = gate.BeforePost(0.6f); // waits for 0.3, which is never drawn
        done = true;
    });
    stalled.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(drawnAgain);
}
} // namespace
