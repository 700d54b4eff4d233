#pragma once
// The player as the game makes it (its factory, the camera, the level layout, the sound bank's
// events), run through the input scripts of tests/gameplay/scripts on the player world's course,
// against the settings the game ships: the fixture of its tests, and the helpers they share.

#include "PlayerWorld.h"
#include "RunFolder.h"
#include "assets/PlayerSettingsAsset.h"
#include "foundation/EntityStateType.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "support/PlayerControllerTestAccess.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace PlayerWorldTesting
{
using PlayerWorld::Frame;
using PlayerWorld::World;
using State = EntityStateType;
using Access = PlayerControllerTestAccess;
inline constexpr float Gravity = 1964.0f; // cm/s²
using Vector3f = CommonUtilities::Vector3f;

class PlayerWorldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ToolSupport::EnterRunFolder()) << "build/bin/Settings.json"; }

    // The script's world, started; aEdit changes the script first.
    template <typename Edit = void (*)(PlayerWorld::Script&)>
    std::unique_ptr<World> Start(
        const std::string& aScript, Edit anEdit = [](PlayerWorld::Script&) {})
    {
        PlayerWorld::Script script;
        std::string error;
        const std::filesystem::path path = std::filesystem::path(VIMO_TEST_DATA_DIR) / "scripts" / (aScript + ".json");
        EXPECT_TRUE(PlayerWorld::ReadScript(path, script, error)) << error;
        anEdit(script);
        auto world = std::make_unique<World>();
        EXPECT_TRUE(world->Start(script, error)) << error;
        myDt = script.myDt;
        mySettings = world->GetSettings();
        myCourse = world->GetCourse();
        return world;
    }
    // The whole script.
    template <typename Edit = void (*)(PlayerWorld::Script&)>
    std::vector<Frame> Run(
        const std::string& aScript, Edit anEdit = [](PlayerWorld::Script&) {})
    {
        std::unique_ptr<World> world = Start(aScript, anEdit);
        while (!world->IsDone())
            world->Step();
        mySettings = world->GetSettings();
        myCourse = world->GetCourse();
        return world->GetFrames();
    }

    static std::size_t First(const std::vector<Frame>& someFrames, State aState, std::size_t aFrom = 0)
    {
        for (std::size_t i = aFrom; i < someFrames.size(); ++i)
            if (someFrames[i].myState == aState)
                return i;
        return someFrames.size();
    }
    static bool Heard(const Frame& aFrame, const char* aSound)
    {
        return std::find(aFrame.mySounds.begin(), aFrame.mySounds.end(), aSound) != aFrame.mySounds.end();
    }
    static float Horizontal(const Frame& aFrame) { return std::hypot(aFrame.myVelocity.x, aFrame.myVelocity.z); }

    float myDt = 1.0f / 60.0f;
    PlayerSettings mySettings;
    PlayerWorld::Course myCourse;
};

inline constexpr float Rates[] = {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f};

// Indices of the frames in which the state became aState.
inline std::vector<std::size_t> Entries(const std::vector<Frame>& someFrames, State aState)
{
    std::vector<std::size_t> entries;
    for (std::size_t i = 1; i < someFrames.size(); ++i)
        if (someFrames[i].myState == aState && someFrames[i - 1].myState != aState)
            entries.push_back(i);
    return entries;
}
inline bool Has(const std::vector<std::string>& someNames, const char* aName)
{
    return std::find(someNames.begin(), someNames.end(), aName) != someNames.end();
}
// Steps until aDone holds (at most aSeconds); true when it did.
template <typename Done>
inline bool StepUntil(World& aWorld, float aSeconds, Done aDone)
{
    for (int i = 0; i < 10000 && !aDone(); ++i)
    {
        if (!aWorld.GetFrames().empty() && aWorld.GetFrames().back().myTime > aSeconds)
            return false;
        aWorld.Step();
    }
    return aDone();
}
inline State Now(const World& aWorld)
{
    return aWorld.GetController()->GetCurrentState();
}

inline PlayerWorld::ScriptInput KeyAt(float aSeconds, SDL_Scancode aKey, bool aDown)
{
    PlayerWorld::ScriptInput input;
    input.myAt = aSeconds;
    input.myKind = PlayerWorld::ScriptInput::Kind::Key;
    input.myCode = static_cast<int>(aKey);
    input.myDown = aDown;
    return input;
}

// A script made in code, run to its end without the sound mix.
inline std::vector<Frame> RunQuietly(const PlayerWorld::Script& aScript)
{
    World world;
    std::string error;
    EXPECT_TRUE(world.Start(aScript, error)) << error;
    while (!world.IsDone())
        world.Step(false);
    return world.GetFrames();
}

// Running sideways on the open floor of the "Edge" spot, a jump at 1.2 s held to its top, the
// stick held on through the landing.
inline PlayerWorld::Script RunningJump(float aDt)
{
    PlayerWorld::Script script;
    script.myDt = aDt;
    script.mySeconds = 3.0f;
    script.myStart = "Edge";
    script.myInputs = {KeyAt(0.9f, SDL_SCANCODE_D, true), KeyAt(1.2f, SDL_SCANCODE_SPACE, true),
                       KeyAt(1.8f, SDL_SCANCODE_SPACE, false)};
    return script;
}
} // namespace PlayerWorldTesting
