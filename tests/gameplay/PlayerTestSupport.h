/*
 * A gtest fixture that brings up SDL's offscreen video, a window and the input system with the
 * game's input map. It then fills an asset tree with the player settings, generated animation
 * clips and the game's particle files. Tests call Start, build the course with Floor, Block and
 * Trigger, add the player with MakePlayer, and drive it with Key and Step. With checkpoints, Start
 * replaces myScene, so objects are built after it. Settle steps until the player stands idle, and
 * TearDown undoes SetUp in reverse order.
 */
#pragma once
// The player on a small course, driven by keys through the game's input map: a scene with
// physics (1/30 s steps, g = 1964 cm/s²), the game's settings file, a floor, and the player
// assembled as the "Player" factory does (capsule, controller, movement). Frames run the input
// latch and then the scene, as the engine does.

#include "GameplayTestSupport.h"
#include "PlayerRig.h"
#include "assets/InputMapAsset.h"
#include "assets/PlayerSettingsAsset.h"
#include "engine/InputSystem.h"
#include "engine/VimoWindow.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/AnimationTestSupport.h"
#include "physics/CapsuleController.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "support/PlayerControllerTestAccess.h"
#include "support/PlayerMovementTestAccess.h"
#include "support/SdlEvents.h"

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace PlayerTest
{
using Vector2f = CommonUtilities::Vector2f;
using Vector3f = CommonUtilities::Vector3f;
using Access = PlayerControllerTestAccess;
using MovementAccess = PlayerMovementTestAccess;

// Reads the whole file into a string. If the file cannot be opened the string is empty, which
// SetUp's assertion then reports.
inline std::string GameSettingsText()
{
    std::ifstream in(std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Settings" / "PSET_PlayerSettings.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The level scene of the player world: respawns the player at spawnpoint 0.
using CheckpointScene = PlayerRig::CheckpointScene;

class PlayerFixture : public GameplayTest::SceneFixture
{
protected:
    void SetUp() override
    {
        // An overwrite flag of 0 keeps any SDL_VIDEODRIVER value that is already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // SDL_InitSubSystem returns 0 on success.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        myWindow = std::make_shared<VimoWindow>();
        myWindow->SetSize({320u, 240u});
        myInput = InputSystem::Create();
        myInput->SetWindow(myWindow);
        auto asset = std::make_shared<InputMapAsset>();
        asset->myName = "INPUT_Game";
        ASSERT_TRUE(asset->Load(std::filesystem::path(VIMO_ASSETS_DIR) / "Input" / "INPUT_Game.jsonc"));
        ASSERT_TRUE(myInput->AddInputMap("INPUT_Game", asset));
        SceneFixture::SetUp();
        mySettingsText = GameSettingsText();
        ASSERT_FALSE(mySettingsText.empty()) << "the content step writes the game's player settings";
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the scene first, then the input system, the
        // window and SDL.
        SceneFixture::TearDown();
        InputSystem::Destroy();
        myWindow.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    // The asset tree with the settings text (the game's unless changed), then a scene of that name.
    void Start(const char* aSceneName = "PlayerTestScene", bool aCheckpoints = false)
    {
        // A test that empties mySettingsText writes no settings file. The registry then finds no
        // asset, and S keeps its default values.
        if (!mySettingsText.empty())
            myTree.WriteAsset("Settings/PSET_PlayerSettings.json", mySettingsText);
        // One clip file is written per entry of Clips, with that clip's length. MakePlayer adds
        // animations by the same "A_Player_" names.
        for (const Clip& clip : Clips())
            myTree.WriteAsset(std::string("Clips/A_Player_") + clip.myName + ".ba",
                              GameplayTest::ClipFile(clip.mySeconds, 1.0f));
        for (const char* emitter : {"PES_FootStepDust", "PES_GlitterTrail", "PES_LandPuff", "PES_PlungeHit",
                                    "PES_KickImpact", "PES_revive", "PES_Death"})
        {
            std::ifstream in(std::filesystem::path(VIMO_ASSETS_DIR) / "Particles" / (std::string(emitter) + ".json"));
            std::stringstream text;
            text << in.rdbuf();
            myTree.WriteAsset(std::string("Particles/") + emitter + ".json", text.str());
        }
        // The scan comes after every write, so the registry sees all the files written above.
        Scan([](AssetRegistry& aRegistry) {
            aRegistry.RegisterAssetType<PlayerSettingsAsset>(".json");
            aRegistry.RegisterAssetType<ParticleEmitterAsset>(".json");
        });
        if (aCheckpoints)
        {
            // The fixture's scene is replaced. myScene takes ownership, and myCheckpoints keeps a
            // non-owning pointer to the same scene.
            auto scene = std::make_unique<CheckpointScene>();
            myCheckpoints = scene.get();
            myScene = std::move(scene);
        }
        myScene->SetName(aSceneName);
        auto settings = AssetRegistry::Get()->GetAsset<PlayerSettingsAsset>("PSET_PlayerSettings");
        // S takes the loaded settings, so tests compare against the values the scene's player
        // uses.
        if (settings && settings->GetSettings())
            S = *settings->GetSettings();
    }

    GameObject* Block(const char* aName, const Vector3f& aCentre, const Vector3f& aHalfExtents, int aLayer = 1)
    {
        return PlayerRig::Block(*myScene, aName, aCentre, aHalfExtents, aLayer);
    }
    GameObject* Trigger(const char* aName, const Vector3f& aCentre, const Vector3f& aHalfExtents, int aLayer)
    {
        return PlayerRig::Trigger(*myScene, aName, aCentre, aHalfExtents, aLayer);
    }
    // A floor whose top is at y = 0.
    GameObject* Floor(float aHalfSize = 3000.0f)
    {
        // A box centred at y = −50 with a half height of 50 has its top at y = 0. The default half
        // size gives a square 6000 cm across.
        return Block("Floor", {0.0f, -50.0f, 0.0f}, {aHalfSize, 50.0f, aHalfSize});
    }

    // Placed at aPosition; the movement component lifts it 500 at its start, so it drops in.
    void MakePlayer(const Vector3f& aPosition = {})
    {
        myPlayer = Create("Player");
        myPlayer->AddTag("Player");
        myPlayer->GetTransform().SetPosition(aPosition);
        myCapsule = myPlayer->AddComponent<CapsuleControllerComponent>();
        // Layer 2 keeps the player apart from the blocks, which default to layer 1.
        myCapsule->SetLayer(2);
        myCapsule->SetHeight(80.0f);
        myCapsule->SetRadius(25.0f);
        // The offset is the radius plus half the height, 25 + 40 = 65 cm, which raises the
        // capsule's centre above the transform.
        myCapsule->SetOffset({0.0f, 25.0f + 80.0f * 0.5f, 0.0f});
        myController = myPlayer->AddComponent<PlayerControllerComponent>();
        myMovement = myPlayer->AddComponent<PlayerMovementComponent>();
        myMesh = myPlayer->AddComponent<AnimatedMeshComponent>();
        myMesh->SetModel(AnimationTest::MakeModel(AnimationTest::ChainSkeleton()));
        myAnimator = myPlayer->AddComponent<AnimatorComponent>();
        myAnimator->SetAnimatedMeshComponent(myMesh);
        // Each lasting or one-shot state gets the clip that Start wrote under the matching name.
        for (const Clip& clip : Clips())
            myAnimator->AddAnimation(clip.myState, std::string("A_Player_") + clip.myName, "", 0.0f);
    }

    // Loops for the lasting states, short clips for the ones played once.
    struct Clip
    {
        // The controller state that plays this clip.
        EntityStateType myState;
        const char* myName;
        // The length written into the generated clip file.
        float mySeconds;
    };
    // The three ability sequence states all use "PickUp", so Start writes that file three times
    // with the same length.
    static std::vector<Clip> Clips()
    {
        using S = EntityStateType;
        return {{S::Idle, "Idle", 1.0f},
                {S::Walking, "Run", 0.6f},
                {S::Airborne, "Fall", 0.5f},
                {S::Landing, "Land", 0.3f},
                {S::Jump, "Jump", 0.5f},
                {S::Sliding, "Slide", 0.6f},
                {S::SlideJump, "SlideJump", 0.5f},
                {S::PlungeChannel, "PlungeChannel", 0.2f},
                {S::Plunge, "Plunge", 0.5f},
                {S::PlungeFinish, "PlungeFinish", 0.3f},
                {S::PlungeJump, "PlungeJump", 0.4f},
                {S::AirKick, "AirKick", 0.35f},
                {S::KickedWall, "WallKick", 0.3f},
                {S::LedgeGrabBegin, "LedgeGrabBegin", 0.2f},
                {S::LedgeGrab, "LedgeGrab", 1.0f},
                {S::LedgeClimb, "LedgeClimb", 0.4f},
                {S::BubbleJump, "BubbleJump", 0.4f},
                {S::Dead, "Dead", 0.5f},
                {S::HitLever, "HitLever", 0.4f},
                {S::Emote, "Emote", 0.8f},
                {S::AbilitySequenceSlide, "PickUp", 1.0f},
                {S::AbilitySequenceAirKick, "PickUp", 1.0f},
                {S::AbilitySequencePlunge, "PickUp", 1.0f}};
    }
    // Frames until the player stands on the ground in Idle (at most 3 s).
    void Settle(float aDeltaTime = 1.0f / 60.0f)
    {
        // The loop runs at most 3 / dt frames, for example 180 at dt 1/60.
        for (int i = 0; i < static_cast<int>(3.0f / aDeltaTime); ++i)
        {
            Step(aDeltaTime);
            // The loop stops only after frame 5, once the player is grounded, Idle and moving
            // under 100 cm/s vertically.
            if (myCapsule->IsGrounded() && myController->GetCurrentState() == EntityStateType::Idle &&
                std::abs(myCapsule->GetVelocity().y) < 100.0f && i > 5)
                break;
        }
        // Five more frames run whether or not the condition was met.
        Steps(5, aDeltaTime);
    }

    void Key(SDL_Scancode aKey, bool aDown) { myInput->HandleSDLEvent(EngineTest::KeyEvent(aKey, aDown)); }
    void Step(float aDeltaTime = 1.0f / 60.0f)
    {
        // Input is updated before the scene frame, so keys sent by Key take effect in this frame.
        myInput->Update();
        Frame(aDeltaTime);
    }
    void Steps(int aCount, float aDeltaTime = 1.0f / 60.0f)
    {
        for (int i = 0; i < aCount; ++i)
            Step(aDeltaTime);
    }
    EntityStateType Current() const { return myController->GetCurrentState(); }
    Vector3f Position() const { return myPlayer->GetTransform().GetPosition(); }
    Vector3f Velocity() const { return myCapsule->GetVelocity(); }
    float HorizontalSpeed() const { return Vector2f(Velocity().x, Velocity().z).Length(); }

    std::shared_ptr<VimoWindow> myWindow;
    // A non-owning pointer; TearDown releases the system through InputSystem::Destroy.
    InputSystem* myInput = nullptr;
    std::string mySettingsText;
    PlayerSettings S;
    // This is set only when Start is called with aCheckpoints.
    CheckpointScene* myCheckpoints = nullptr;
    GameObject* myPlayer = nullptr;
    CapsuleControllerComponent* myCapsule = nullptr;
    PlayerControllerComponent* myController = nullptr;
    PlayerMovementComponent* myMovement = nullptr;
    AnimatedMeshComponent* myMesh = nullptr;
    AnimatorComponent* myAnimator = nullptr;
};
} // namespace PlayerTest
