// The player in its world dying and picking up: the fade and respawn, the death's events, the
// look-ahead lock, the pickups and the final one, and the watcher's cone after the reset.

#include "PlayerWorldTestSupport.h"

#include "PlayerRig.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scripting/ScriptGraphComponent.h"
#include "ui/UIManager.h"
#include "ui/UI_Object2D.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace PlayerWorldTesting;

namespace
{
bool Finite(const CommonUtilities::Vector3f& aVector)
{
    return std::isfinite(aVector.x) && std::isfinite(aVector.y) && std::isfinite(aVector.z);
}
} // namespace

TEST_F(PlayerWorldTest, DeathFadesTheScreenInRespawnsAndFadesItOut)
{
    for (const bool electric : {false, true})
    {
        SCOPED_TRACE(electric ? "electric" : "hazard");
        std::unique_ptr<World> world = Start(electric ? "electric_death" : "death");
        GameObject* copy = nullptr;
        std::vector<bool> copyShown;
        while (!world->IsDone())
        {
            world->Step();
            if (!copy)
                for (GameObject* object : world->GetScene().GetGameObjectManager()->GetGameObjects())
                    if (object->GetName() == "ElectricDeathVFX")
                        copy = object;
            copyShown.push_back(copy && !copy->GetComponent<AnimatedMeshComponent>()->IsHidden());
        }
        const std::vector<Frame>& frames = world->GetFrames();
        const float dt = myDt;
        const std::size_t dead = First(frames, State::Dead);
        ASSERT_LT(dead, frames.size());
        EXPECT_TRUE(Heard(frames[dead + 1], electric ? "DeathSpark" : "Death"));
        std::size_t shown = dead;
        while (shown < frames.size() && !frames[shown].myDeathScreenVisible)
            ++shown;
        ASSERT_LT(shown, frames.size());
        EXPECT_NEAR(frames[shown].myTime - frames[dead].myTime, 0.5f, 1.5f * dt + 1e-4f);
        std::size_t full = shown;
        while (full < frames.size() && frames[full].myDeathScreenAlpha < 0.999f)
            ++full;
        EXPECT_NEAR(frames[full].myTime - frames[shown].myTime, 0.1f, 1.5f * dt + 1e-4f);
        const std::size_t idle = First(frames, State::Idle, dead);
        ASSERT_LT(idle, frames.size());
        EXPECT_NEAR(frames[idle].myPosition.x, 0.0f, 1.0f) << "back at the spawnpoint";
        EXPECT_EQ(copyShown[dead], electric);
        EXPECT_FALSE(copyShown[idle]);
        // Input is ignored for the countdown; then the screen fades out over 0.2 s.
        std::size_t fading = idle;
        while (fading < frames.size() && frames[fading].myDeathScreenAlpha >= 0.999f)
            ++fading;
        ASSERT_LT(fading, frames.size());
        EXPECT_NEAR(frames[fading].myTime - frames[idle].myTime, 0.5f, 1.5f * dt + 1e-4f);
        std::size_t gone = fading;
        while (gone < frames.size() && frames[gone].myDeathScreenAlpha > 0.001f)
            ++gone;
        ASSERT_LT(gone, frames.size());
        EXPECT_NEAR(frames[gone].myTime - frames[fading].myTime, 0.2f, 1.5f * dt + 1e-4f);
    }
}

TEST_F(PlayerWorldTest, ALockedPickupHoldsTheCameraInItsSequenceAndUnlocksTheSlide)
{
    std::unique_ptr<World> world = Start("pickup");
    PlayerControllerComponent* controller = world->GetController();
    ASSERT_FALSE(Access::SlideUnlocked(*controller)) << "the first level starts without it";
    while (!world->IsDone())
        world->Step();
    const std::vector<Frame>& frames = world->GetFrames();
    const std::size_t sequence = First(frames, State::AbilitySequenceSlide);
    ASSERT_LT(sequence + 1, frames.size());
    EXPECT_TRUE(frames[sequence + 1].myCameraHoldAfterSequence);
    EXPECT_EQ(frames[sequence + 1].myCameraMode, 6) << "the camera plays CSQ_Pickup_01";
    EXPECT_TRUE(Access::SlideUnlocked(*controller)) << "the clip ran out and the pickup triggered";
}

TEST_F(PlayerWorldTest, TheFinalPickupPushesTheOutroOnceAndThePlayerRunsOnWithoutFault)
{
    const std::vector<Frame> frames = Run("final_pickup");
    const std::size_t final = First(frames, State::FinalSequence);
    ASSERT_LT(final, frames.size());
    int pushes = 0;
    std::size_t pushed = frames.size();
    for (std::size_t i = final + 1; i < frames.size(); ++i)
        if (frames[i].myTopScene == "OutroSlideshow" && frames[i - 1].myTopScene != "OutroSlideshow")
        {
            ++pushes;
            pushed = std::min(pushed, i);
        }
    EXPECT_EQ(pushes, 1);
    ASSERT_LT(pushed, frames.size());
    EXPECT_GT(frames[pushed].myTime - frames[final].myTime, 16.0f);
    EXPECT_GE(frames.back().myTime - frames[pushed].myTime, 30.0f - 2.0f * myDt);
    EXPECT_EQ(frames.back().myState, State::FinalSequence);
}

TEST_F(PlayerWorldTest, ADeathPostsItsTwoEventsInOrderIgnoresInputUntilTheCountdownEndsAndRevives)
{
    for (const float dt : Rates)
    {
        SCOPED_TRACE(dt);
        std::unique_ptr<World> world = Start("death", [dt](PlayerWorld::Script& aScript) {
            aScript.myDt = dt;
            aScript.myInputs.pop_back(); // "W" stays down through the respawn
        });
        ASSERT_TRUE(StepUntil(*world, 5.0f, [&] { return Now(*world) == State::Dead; }));
        ASSERT_TRUE(StepUntil(*world, 5.0f, [&] { return Now(*world) == State::Idle; }));
        world->Key("Space", true);
        ASSERT_TRUE(StepUntil(*world, 6.0f, [&] { return Now(*world) != State::Idle; }));
        world->Key("Space", false);
        for (int i = 0; i < static_cast<int>(0.6f / dt); ++i)
            world->Step();
        const std::vector<Frame>& frames = world->GetFrames();
        const std::size_t dead = First(frames, State::Dead);
        // Both events, in this order, without payload, each once, at the end of the dying frame.
        std::vector<std::string> events;
        for (std::size_t i = 0; i < frames.size(); ++i)
            for (const std::string& event : frames[i].myEvents)
            {
                events.push_back(event);
                EXPECT_EQ(i, dead) << event;
            }
        EXPECT_EQ(events, (std::vector<std::string>{"PlayerDeath", "ResetScripts"}));
        // Respawned, the player stands still while the countdown runs, with "W" and "Space"
        // down; the first frame after it, the input acts.
        const std::size_t respawn = First(frames, State::Idle, dead);
        std::size_t moved = respawn;
        while (moved < frames.size() && frames[moved].myState == State::Idle)
            ++moved;
        ASSERT_LT(moved, frames.size());
        EXPECT_EQ(frames[moved].myState, State::Walking);
        EXPECT_NEAR(frames[moved].myTime - frames[respawn].myTime, 0.5f, dt + 1e-3f);
        for (std::size_t i = respawn; i < moved; ++i)
            EXPECT_LT(Horizontal(frames[i]), 1.0f) << i;
        // The revive effect comes with the fade-out, 0.5 s after the respawn.
        std::size_t revive = respawn;
        while (revive < frames.size() && !Has(frames[revive].myEmitters, "revive"))
            ++revive;
        ASSERT_LT(revive, frames.size());
        EXPECT_NEAR(frames[revive].myTime - frames[respawn].myTime, 0.5f, dt + 1e-3f);
        std::size_t fading = respawn + static_cast<std::size_t>(0.25f / dt); // shown in full by then
        while (fading < frames.size() && frames[fading].myDeathScreenAlpha >= 0.999f)
            ++fading;
        EXPECT_LE(fading > revive ? fading - revive : revive - fading, 1u);
    }
}

// Respawned on the flat start without input, the player is still and stays at its spawn until the
// run ends, at every rate: the death held it without gravity, and the ground's hold must not take away a pull the
// capsule never added (the electric floor's rim leaves a tilted ground normal behind for a frame).
TEST_F(PlayerWorldTest, ARespawnedPlayerStandsStillWhereverItDied)
{
    for (const float dt : Rates)
        for (const char* script : {"death", "electric_death"})
        {
            SCOPED_TRACE(testing::Message() << "dt " << dt << ", " << script);
            const std::vector<Frame> frames = Run(script, [dt](PlayerWorld::Script& aScript) { aScript.myDt = dt; });
            const std::size_t respawn = First(frames, State::Idle, First(frames, State::Dead));
            ASSERT_LT(respawn + static_cast<std::size_t>(1.0f / dt), frames.size()) << "watched for a second";
            for (std::size_t i = respawn; i < frames.size(); ++i)
            {
                EXPECT_LT(frames[i].myVelocity.Length(), 0.5f) << i;
                // The capsule may settle by a few millimetres; the step before the death must
                // not carry the drawn player on from the spawn.
                EXPECT_LT((frames[i].myPosition - frames[respawn].myPosition).Length(), 1.5f) << i;
            }
        }
}

TEST_F(PlayerWorldTest, AnAbilityPickUpTakesInteractOnlyFromHalfASecond)
{
    for (const float dt : Rates)
    {
        SCOPED_TRACE(dt);
        std::unique_ptr<World> world = Start("pickup", [dt](PlayerWorld::Script& aScript) { aScript.myDt = dt; });
        PlayerControllerComponent* controller = world->GetController();
        ASSERT_TRUE(StepUntil(*world, 8.0f, [&] { return Access::SlideUnlocked(*controller); }));
        auto* graphs = world->GetPlayer()->GetComponent<ScriptGraphComponent>();
        ASSERT_NE(graphs, nullptr);
        auto has = [&](const char* aName) { return graphs->GetArguments().count(aName) > 0; };
        ASSERT_TRUE(has("Pickup") && has("DeviceType"));
        EXPECT_EQ(*graphs->GetArguments().find("Pickup")->second.Get<int>(), 1) << "the slide";
        EXPECT_EQ(*graphs->GetArguments().find("DeviceType")->second.Get<int>(), 0) << "keyboard";
        // The player's graph answers the pickup with AbilityPickUp.
        EXPECT_EQ(Now(*world), State::AbilityPickUp);
        EXPECT_EQ(controller->GetPreviousState(), State::AbilitySequenceSlide);
        GameObjectManager& objects = *world->GetScene().GetGameObjectManager();
        ASSERT_NE(objects.FindGameObjectWithTag("Pickup_Slide"), nullptr);
        EXPECT_FALSE(has("Interact"));

        // "E" every other frame from a quarter second on: taken only once the state time is 0.5.
        ASSERT_TRUE(StepUntil(*world, 20.0f, [&] { return controller->GetStateTime() >= 0.25f; }));
        int ignored = 0;
        float takenAt = -1.0f;
        while (takenAt < 0.0f && controller->GetStateTime() < 1.0f)
        {
            const float before = controller->GetStateTime();
            world->Key("E", true);
            world->Step();
            world->Key("E", false);
            if (!has("Interact"))
            {
                ++ignored;
                EXPECT_LT(controller->GetStateTime(), 0.5f);
                EXPECT_EQ(Now(*world), State::AbilityPickUp);
                ASSERT_NE(objects.FindGameObjectWithTag("Pickup_Slide"), nullptr);
                world->Step();
                continue;
            }
            takenAt = before + dt;
            EXPECT_EQ(objects.FindGameObjectWithTag("Pickup_Slide"), nullptr) << "the pickup is taken";
            // What follows is the graph's: Idle.
            EXPECT_EQ(Now(*world), State::Idle);
        }
        EXPECT_GE(ignored, static_cast<int>(0.2f / (2.0f * dt)));
        EXPECT_GE(takenAt, 0.5f - 1e-4f);
        EXPECT_LT(takenAt, 0.5f + 2.0f * dt + 1e-4f);
        EXPECT_TRUE(*graphs->GetArguments().find("Interact")->second.Get<bool>());
    }
}

// The screen a crystal stops the game on: the move's name, how it is done and the prompt to go on,
// the last two for the device in use, all shown while the game waits and all gone after Interact.
TEST_F(PlayerWorldTest, TheAbilityScreenShowsTheMoveAndThePromptForTheDeviceInUseUntilInteract)
{
    const auto shown = [](World& aWorld) {
        std::set<std::string> names;
        for (const UI_Object2D* visual : UIManager::Of(&aWorld.GetScene())->GetVisuals())
            if (visual->IsVisible() && visual->GetTint().w > 0.0f)
                names.insert(visual->GetName());
        return names;
    };
    for (const bool pad : {false, true})
    {
        for (const float dt : Rates)
        {
            SCOPED_TRACE(::testing::Message() << (pad ? "gamepad" : "keyboard") << " at " << dt);
            std::unique_ptr<World> world = Start("pickup", [dt](PlayerWorld::Script& aScript) { aScript.myDt = dt; });
            PlayerControllerComponent* controller = world->GetController();
            // StepUntil's bound is the world's time; these are seconds from now.
            const auto in = [&](float aSeconds) { return world->GetFrames().back().myTime + aSeconds; };
            ASSERT_TRUE(StepUntil(*world, 4.0f, [&] { return Now(*world) == State::AbilitySequenceSlide; }));
            EXPECT_EQ(shown(*world), std::set<std::string>{}) << "nothing before the screen";
            // The sequence takes no input: a press of the pad's unbound north button, after the script
            // has let go of W, makes the pad the device in use and does nothing else.
            if (pad)
            {
                StepUntil(*world, 1.85f, [] { return false; });
                ASSERT_EQ(Now(*world), State::AbilitySequenceSlide);
                world->Button("y", true);
                world->Step();
                world->Button("y", false);
            }
            ASSERT_TRUE(StepUntil(*world, in(6.0f), [&] { return Now(*world) == State::AbilityPickUp; }));
            ASSERT_TRUE(StepUntil(*world, in(1.0f), [&] { return controller->GetStateTime() > 0.55f; }));
            const std::string device = pad ? "Controller" : "Key";
            EXPECT_EQ(shown(*world), (std::set<std::string>{"Ability_1", "Ability_1_" + device, "Interact_" + device}));
            for (const std::string& name : shown(*world))
                EXPECT_GE(UIManager::Of(&world->GetScene())->GetVisual(name)->GetTint().w, 0.999f) << name;
            // The game waits on the screen.
            ASSERT_FALSE(StepUntil(*world, in(3.0f), [&] { return Now(*world) != State::AbilityPickUp; }));
            EXPECT_EQ(shown(*world).size(), 3u);
            if (pad)
                world->Button("x", true);
            else
                world->Key("E", true);
            world->Step();
            EXPECT_EQ(Now(*world), State::Idle);
            ASSERT_TRUE(StepUntil(*world, in(0.6f), [&] { return shown(*world).empty(); })) << "the screen goes";
        }
    }
}

TEST_F(PlayerWorldTest, APickupOfAnAbilityAlreadyUnlockedIsIgnored)
{
    std::unique_ptr<World> world = Start("pickup_unlocked");
    PlayerControllerComponent* controller = world->GetController();
    while (!world->IsDone())
        world->Step();
    ASSERT_TRUE(Access::SlideUnlocked(*controller)) << "the second level starts with it";
    const std::vector<Frame>& frames = world->GetFrames();
    EXPECT_EQ(First(frames, State::AbilitySequenceSlide), frames.size());
    EXPECT_GT(frames.back().myPosition.x, 400.0f) << "ran through it";
    EXPECT_NE(world->GetScene().GetGameObjectManager()->FindGameObjectWithTag("Pickup_Slide"), nullptr);
    auto* graphs = world->GetPlayer()->GetComponent<ScriptGraphComponent>();
    EXPECT_EQ(graphs->GetArguments().count("Pickup"), 0u) << "no script run";
}

// A state change runs the new state's entry before the old state's exit. A death (a shot, an
// axe) while the camera's look-ahead is locked by a plunge, a ledge catch or a bubble ends with the
// lock off while dead: Dead locks it on entry and the old state's exit then unlocks it; from the
// ground nothing unlocks it. The respawn unlocks it either way.
TEST_F(PlayerWorldTest, ADeathLeavesTheLookAheadLockAsTheEntryBeforeTheExitOrderSays)
{
    struct Row
    {
        const char* myScript;
        State myDiedIn;
        bool myLockedWhileDead;
    };
    for (const Row& row : {Row{"jump", State::Idle, true}, Row{"plunge", State::Plunge, false},
                           Row{"ledge", State::LedgeGrabBegin, false}, Row{"dash", State::BubbleStasis, false}})
    {
        SCOPED_TRACE(row.myScript);
        std::unique_ptr<World> world = Start(row.myScript);
        ASSERT_TRUE(
            StepUntil(*world, 3.5f, [&] { return world->GetFrames().size() > 30 && Now(*world) == row.myDiedIn; }));
        ASSERT_EQ(world->GetFrames().back().myCameraLookAheadLock, row.myDiedIn != State::Idle) << "locked before";
        world->GetController()->Die(false);
        ASSERT_EQ(Now(*world), State::Dead);
        EXPECT_EQ(world->GetCamera()->IsLookAheadLocked(), row.myLockedWhileDead);
        world->Step();
        EXPECT_EQ(world->GetFrames().back().myCameraLookAheadLock, row.myLockedWhileDead) << "while dead";
        ASSERT_TRUE(StepUntil(*world, 6.0f, [&] { return Now(*world) != State::Dead; }));
        EXPECT_FALSE(world->GetFrames().back().myCameraLookAheadLock) << "after the respawn";
    }
}

// A hazard and a locked pickup touched in one frame: the death stands and the respawn comes,
// whichever contact arrives first.
TEST_F(PlayerWorldTest, AHazardAndAPickupInOneFrameStillRespawn)
{
    for (const bool hazardFirst : {true, false})
    {
        SCOPED_TRACE(hazardFirst ? "hazard made first" : "pickup made first");
        std::unique_ptr<World> world = Start("pickup");
        Scene& scene = world->GetScene();
        const Vector3f at(300.0f, 60.0f, myCourse.myPickupsStart.z);
        const Vector3f size(40.0f, 60.0f, 200.0f);
        auto pickup = [&] { PlayerRig::Trigger(scene, "Pickup", at, size, 0x20)->AddTag("Pickup_AirKick"); };
        if (!hazardFirst)
            pickup();
        PlayerRig::Trigger(scene, "Hazard", at, size, 0x10);
        if (hazardFirst)
            pickup();
        while (!world->IsDone())
            world->Step(false);
        const std::vector<Frame>& frames = world->GetFrames();
        const std::size_t dead = First(frames, State::Dead);
        ASSERT_LT(dead, frames.size());
        const std::size_t respawned = First(frames, State::Idle, dead);
        ASSERT_LT(respawned, frames.size()) << "the death ran its course";
        EXPECT_NEAR(frames[respawned].myPosition.x, myCourse.myPickupsStart.x, 1.0f);
        EXPECT_EQ(First(frames, State::AbilitySequenceAirKick, dead), frames.size());
    }
}

// An object with two ability tags gives the one the level lists first, not the first by name.
TEST_F(PlayerWorldTest, APickupWithTwoAbilityTagsGivesTheFirstInTheLevelsOrder)
{
    struct Row
    {
        const char* myFirst;
        const char* mySecond;
        State myExpected;
    };
    for (const Row& row : {Row{"Pickup_Plunge", "Pickup_AirKick", State::AbilitySequencePlunge},
                           Row{"Pickup_AirKick", "Pickup_Plunge", State::AbilitySequenceAirKick}})
    {
        SCOPED_TRACE(row.myFirst);
        std::unique_ptr<World> world = Start("pickup");
        // In front of the lane's slide pickup, so touched first.
        GameObject* pickup =
            PlayerRig::Trigger(world->GetScene(), "Pickup", Vector3f(250.0f, 60.0f, myCourse.myPickupsStart.z),
                               Vector3f(40.0f, 60.0f, 200.0f), 0x20);
        pickup->AddTag(row.myFirst);
        pickup->AddTag(row.mySecond);
        while (!world->IsDone())
            world->Step(false);
        const std::vector<Frame>& frames = world->GetFrames();
        const std::size_t sequence = First(frames, row.myExpected);
        ASSERT_LT(sequence, frames.size());
        EXPECT_EQ(First(frames, State::AbilitySequenceSlide), frames.size());
    }
}

// The drop shadow goes with the capsule at the final pickup: its object is destroyed, nothing of
// the player turns NaN, and the record shows no shadow instead of a NaN height.
TEST_F(PlayerWorldTest, TheShadowGoesAtTheFinalPickupAndNothingTurnsNaN)
{
    std::unique_ptr<World> world =
        Start("final_pickup", [](PlayerWorld::Script& aScript) { aScript.mySeconds = 3.0f; });
    while (!world->IsDone())
    {
        const Frame& frame = world->Step(false);
        EXPECT_TRUE(Finite(frame.myPosition) && Finite(frame.myVelocity) && std::isfinite(frame.myShadowY))
            << frame.myIndex;
        EXPECT_EQ(frame.myShadow, frame.myState != State::FinalSequence) << frame.myIndex;
        EXPECT_EQ(PlayerWorld::FormatFrame(frame).find("nan"), std::string::npos) << frame.myIndex;
        for (GameObject* object : world->GetScene().GetGameObjectManager()->GetGameObjects())
        {
            EXPECT_TRUE(Finite(object->GetTransform().GetPosition())) << object->GetName() << " " << frame.myIndex;
            if (frame.myState == State::FinalSequence)
            {
                EXPECT_NE(object->GetName(), "PlayerShadow") << frame.myIndex;
            }
        }
    }
    EXPECT_LT(First(world->GetFrames(), State::FinalSequence), world->GetFrames().size());
}

// The watcher's cone as the factory and the game's materials make it: green on patrol, red from
// the frame it spots the player, green again once the respawn resets it.
TEST_F(PlayerWorldTest, TheWatchersConeIsRedFromTheSpottingAndGreenAgainAfterTheReset)
{
    std::unique_ptr<World> world = Start("watcher");
    GameObject* object = world->GetScene().GetGameObjectManager()->FindGameObjectWithTag("PatrollingWatcher");
    ASSERT_NE(object, nullptr);
    auto* watcher = object->GetComponent<EnemyControllerComponent>();
    ASSERT_NE(watcher, nullptr);
    bool spotted = false;
    bool reset = false;
    while (!world->IsDone())
    {
        const Frame& frame = world->Step(false);
        GameObject* cone = watcher->GetLightCone();
        ASSERT_NE(cone, nullptr) << frame.myIndex;
        const auto& slots = cone->GetComponent<StaticMeshComponent>()->GetModel().GetMaterialList();
        ASSERT_FALSE(slots.empty());
        const std::shared_ptr<MaterialAsset>& expected =
            frame.myWatcherRed ? watcher->GetAggressiveMaterial() : watcher->GetCalmMaterial();
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(expected->GetName(), frame.myWatcherRed ? "M_RedLightCone" : "M_GreenLightCone");
        for (std::size_t slot = 0; slot < std::min<std::size_t>(slots.size(), 2); ++slot)
            EXPECT_EQ(slots[slot], std::static_pointer_cast<Material>(expected)) << frame.myIndex << " slot " << slot;
        if (frame.myWatcherState == State::PlayerSpotted)
        {
            spotted = true;
            EXPECT_TRUE(frame.myWatcherRed) << frame.myIndex;
        }
        // The respawn's frame: the watchers are reset with it.
        if (spotted && frame.myIndex > 0 && world->GetFrames()[frame.myIndex - 1].myState == State::Dead &&
            frame.myState == State::Idle)
        {
            reset = true;
            EXPECT_FALSE(frame.myWatcherRed) << "reset with the respawn " << frame.myIndex;
        }
    }
    EXPECT_TRUE(spotted);
    EXPECT_TRUE(reset) << "the script ends after the respawn";
}
