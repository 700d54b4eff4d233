/*
 * Tests LevelScene on the temporary asset tree of LevelTest::Fixture: deriving the nav-mesh name,
 * the fade overlay and its queue, the checkpoint notice and its chime, the pause menu with mouse
 * lock, each level's fog, sky and sound state, the camera-sequence registry, and respawning
 * through CheckpointManager. Each test pushes a scene and drives it with Step, which updates the
 * scene stack before it dispatches the global event queue. A checkpoint posted with PostCheckpoint
 * is therefore dispatched at the end of the first Step, and the scene acts on it in the next Step,
 * which is why most posts are followed by Steps(2). CheckpointTest adds a tagged player whose
 * start position is recorded before it is moved away.
 */
#include "LevelTestSupport.h"
#include "audio/AudioTestSupport.h"

#include "audio/AudioManager.h"
#include "audio/SoundEngine.h"
#include "audio/StudioSystem.h"
#include "game/CameraSequenceRegistry.h"
#include "game/CheckpointManager.h"
#include "game/LevelScene.h"
#include "game/LevelSceneTable.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/TextureAsset.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "support/PlayerControllerTestAccess.h"
#include "ui/UI_Object2D.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using LevelTest::Frame;
using Access = PlayerControllerTestAccess;

class LevelSceneTest : public LevelTest::Fixture
{
protected:
    // The overlay's opacity is the w of its sprite tint; the overlay pointer is dereferenced
    // unchecked, so call this only after a fade has created it.
    static float Alpha(const LevelScene& aScene) { return aScene.GetFadeOverlay()->GetSprite()->GetVertex().myTint.w; }
    // Locked holds the pointer in a one-pixel rectangle at the window's centre.
    static bool MouseLocked() { return SDL_GetWindowMouseRect(ourWindow->GetSDLWindow()) != nullptr; }
};

TEST_F(LevelSceneTest, NavMeshNameDropsTheLevelEndingOnlyWhenItEndsTheName)
{
    // Only a trailing "_Level" is removed: "UE_Level1_Level" loses just its last one, "A_Levels"
    // and a bare "Level" keep theirs, and "_Level" leaves an empty stem, "NM_".
    const std::pair<const char*, const char*> cases[] = {
        {"Level1", "NM_Level1"}, {"Gym_Level", "NM_Gym"},     {"_Level", "NM_"},
        {"Level", "NM_Level"},   {"A_Levels", "NM_A_Levels"}, {"UE_Level1_Level", "NM_UE_Level1"},
    };
    for (const auto& [level, navMesh] : cases)
        EXPECT_EQ(LevelScene::MakeNavMeshName(level), navMesh) << level;
}

TEST_F(LevelSceneTest, FadeFromBlackHoldsFiveFramesThenClearsOverItsSeconds)
{
    // Pushing and stepping once makes the level the active scene before the fade is asked for.
    auto* level = PushAndStep(std::make_unique<LevelScene>());
    level->FadeFromBlack(2.0f, "M_Fade");
    ASSERT_NE(level->GetFadeOverlay(), nullptr);
    EXPECT_EQ(level->GetFadeOverlay()->GetName(), "LevelScene Fade");
    EXPECT_EQ(level->GetFadeOverlay()->GetSprite()->GetLayer(), 100);
    EXPECT_EQ(level->GetFadeOverlay()->GetSprite()->GetMaterial()->GetName(), "M_Fade");
    // The fade starts fully opaque and stays that way until its delay frames have passed.
    EXPECT_FLOAT_EQ(Alpha(*level), 1.0f);
    // Full screen: the size is the resolution, the top-left the origin.
    const SpriteVertex& vertex = level->GetFadeOverlay()->GetSprite()->GetVertex();
    // Sizes are in screen units of 0 to 1, so 1.0 on each axis covers the window at any
    // resolution.
    EXPECT_NEAR(vertex.mySize.x, 1.0f, 1e-5f);
    EXPECT_NEAR(vertex.mySize.y, 1.0f, 1e-5f);

    // Each waiting frame lowers the delay counter from 4 to 0, and its 0.5 s of delta time does
    // not advance the fade.
    for (int frame = 0; frame < 5; ++frame)
    {
        Step(0.5f);
        EXPECT_FLOAT_EQ(Alpha(*level), 1.0f) << "waiting frame " << frame;
        EXPECT_EQ(level->GetFadeDelayFrames(), 4 - frame);
    }
    Step(0.5f);
    // The first fading frame spends 0.5 s of 2.0 s, so alpha = 1 - 0.5/2 = 0.75.
    EXPECT_NEAR(Alpha(*level), 0.75f, 1e-5f);
    Step(1.0f);
    // At 1.5 s of 2.0 s, alpha = 1 - 0.75 = 0.25.
    EXPECT_NEAR(Alpha(*level), 0.25f, 1e-5f);
    EXPECT_TRUE(level->IsFading());
    Step(0.5f);
    // At 2.0 s the fade is complete, and IsFading turns false on the same frame.
    EXPECT_FLOAT_EQ(Alpha(*level), 0.0f);
    EXPECT_FALSE(level->IsFading());
    // Finishing leaves the overlay visible at alpha 0 rather than hiding it.
    EXPECT_TRUE(level->GetFadeOverlay()->IsVisible());
}

TEST_F(LevelSceneTest, FadeAskedDuringAnotherStartsAfterItWithItsOwnDelay)
{
    auto* level = PushAndStep(std::make_unique<LevelScene>());
    level->BeginFade(0, 0.0f, 0.0f, 1.0f, "M_Fade", {0.5f, 0.5f}, {1.0f, 1.0f});
    level->BeginFade(2, 1.0f, 0.0f, 0.0f, "M_Fade", {0.25f, 0.25f}, {0.5f, 0.5f});
    // A fade begun while another runs is queued instead of replacing it.
    EXPECT_EQ(level->GetQueuedFadeCount(), 1u);
    Step(0.5f);
    EXPECT_NEAR(Alpha(*level), 0.5f, 1e-5f);
    Step(0.5f); // the first ends
    // After 1.0 s the first fade has fallen from 1 to 0, and the second is still waiting in the
    // queue.
    EXPECT_FLOAT_EQ(Alpha(*level), 0.0f);
    EXPECT_EQ(level->GetQueuedFadeCount(), 1u);
    Step(0.25f); // the second begins within this update's fade step, then waits two frames
    EXPECT_EQ(level->GetQueuedFadeCount(), 0u);
    EXPECT_EQ(level->GetFadeDelayFrames(), 2);
    // The 0.25 s of the update that starts the second fade already counts toward its 1.0 s rise,
    // giving 0.25 before its two delay frames.
    EXPECT_NEAR(Alpha(*level), 0.25f, 1e-5f);
    Step(0.25f);
    Step(0.25f);
    // The two delay frames hold the alpha at 0.25.
    EXPECT_NEAR(Alpha(*level), 0.25f, 1e-5f);
    Step(0.25f);
    // Another 0.25 s of its 1.0 s rise takes the alpha from 0.25 to 0.5.
    EXPECT_NEAR(Alpha(*level), 0.5f, 1e-5f);
    // The quarter of the screen around its centre at (0.25, 0.25).
    const SpriteVertex& vertex = level->GetFadeOverlay()->GetSprite()->GetVertex();
    EXPECT_NEAR(vertex.mySize.x, 0.5f, 1e-5f);
    EXPECT_NEAR(vertex.mySize.y, 0.5f, 1e-5f);
}

TEST_F(LevelSceneTest, FadeWithoutTimesEndsAtOnceAndWithoutMaterialIsRefused)
{
    auto* level = PushAndStep(std::make_unique<LevelScene>());
    // With every time zero, the fade finishes inside the call, leaving no fade running and alpha
    // 0.
    level->BeginFade(0, 0.0f, 0.0f, 0.0f, "M_Fade", {0.5f, 0.5f}, {1.0f, 1.0f});
    EXPECT_FALSE(level->IsFading());
    EXPECT_FLOAT_EQ(Alpha(*level), 0.0f);

    level->FadeFromBlack(2.0f, "M_Fade");
    // No fade is running, so the first call starts at once; the second, whose material cannot
    // load, is logged and refused rather than queued.
    level->FadeFromBlack(2.0f, "M_NoSuchMaterial");
    EXPECT_EQ(myLog.Count("Failed to begin Fade In! Failed to load material 'M_NoSuchMaterial'."), 1u);
    EXPECT_EQ(level->GetQueuedFadeCount(), 0u);
}

TEST_F(LevelSceneTest, CheckpointNoticeAnnouncesEachNewIndexOnceAndFadesOutLater)
{
    auto* level = PushAndStep(std::make_unique<LevelScene>());
    // Index 0 matches the initial last-announced index, so no notice appears.
    LevelTest::PostCheckpoint(std::uint32_t{0});
    Steps(2);
    EXPECT_FALSE(level->IsCheckpointNoticeShown()) << "a first 0 equals the initial index";

    // Any index that differs from the last announced one is announced, including a return to 0 or
    // to 2.
    for (std::uint32_t index : {2u, 0u, 2u})
    {
        LevelTest::PostCheckpoint(index);
        Steps(2);
        EXPECT_TRUE(level->IsCheckpointNoticeShown()) << index;
        EXPECT_EQ(level->GetLastAnnouncedCheckpoint(), index);
    }

    // Two in one frame: announced once, for the second index.
    Steps(300);
    ASSERT_FALSE(level->IsCheckpointNoticeShown());
    LevelTest::PostCheckpoint(std::uint32_t{5});
    LevelTest::PostCheckpoint(std::uint32_t{7});
    // The first step dispatches both queued events, and the second lets the level act on them,
    // announcing only the later index 7.
    Step();
    Step();
    EXPECT_TRUE(level->IsCheckpointNoticeShown());
    EXPECT_EQ(level->GetLastAnnouncedCheckpoint(), 7u);
    EXPECT_EQ(level->GetCheckpointManager().GetActiveCheckpointIndex(), 7u);

    // Held 3.0 s from the announcement, then faded out.
    for (int frame = 0; frame < 170; ++frame)
        Step();
    EXPECT_TRUE(level->IsCheckpointNoticeShown());
    // 187 frames are about 3.12 s, by which time the notice has closed.
    Steps(15);
    EXPECT_FALSE(level->IsCheckpointNoticeShown());

    // A string payload is rejected by the manager and by the notice alike.
    LevelTest::PostCheckpoint(std::string("7"));
    Steps(2);
    EXPECT_EQ(myLog.Count("CheckpointManager received 'CHECKPOINT_TRIGGER' but its data was not an unsigned int"), 2u)
        << "once by the manager, once by the notice";
}

TEST_F(LevelSceneTest, TwoCheckpointsTouchedInOneFramePlayTheCheckpointSoundOnce)
{
    TestSupport::TempFolder sounds;
    AudioTest::Clock clock;
    // The chime lasts 2.0 s, so it is still playing a few frames later when the next checkpoint
    // arrives.
    sounds.Write("Generated/Audio/Chime.wav", AudioTest::SineWav(660.0, 2.0));
    sounds.Write("Audio/Desktop/Master.strings.bank", R"({ "bankFormat": 1 })");
    // The sound folder is relative to the bank's folder: "../../Generated/Audio" from
    // Audio/Desktop resolves to Generated/Audio, where Chime.wav was written.
    sounds.Write("Audio/Desktop/Master.bank",
                 R"({ "bankFormat": 1, "soundFolder": "../../Generated/Audio", "buses": [ { "path": "bus:/UI" } ],
                      "events": [ { "path": "event:/UI/Checkpoint", "bus": "bus:/UI", "sounds": [ { "file": "Chime.wav" } ] } ] })");
    ASSERT_TRUE(AudioManager::GetInstance()->Init(clock.Settings(), (sounds.Path() / "Audio" / "Desktop").string()));
    Studio::System& studio = *SoundEngine::Get()->GetStudioSystem();

    auto* level = PushAndStep(std::make_unique<LevelScene>());
    // One audio update before checking, so a count of zero reflects the state after the level's
    // activation.
    AudioManager::Update();
    ASSERT_EQ(studio.GetPlayingInstanceCount(), 0);
    // Two checkpoint triggers in one frame: one announcement, one chime.
    LevelTest::PostCheckpoint(std::uint32_t{3});
    LevelTest::PostCheckpoint(std::uint32_t{4});
    Steps(2);
    // Started instances are counted only after the audio update.
    AudioManager::Update();
    EXPECT_EQ(level->GetLastAnnouncedCheckpoint(), 4u);
    EXPECT_EQ(studio.GetPlayingInstanceCount(), 1);
    // A later checkpoint chimes again, beside the first chime that still sounds.
    LevelTest::PostCheckpoint(std::uint32_t{5});
    Steps(2);
    AudioManager::Update();
    EXPECT_EQ(studio.GetPlayingInstanceCount(), 2);
}

TEST_F(LevelSceneTest, PauseOpensOneMenuThatFreezesTheLevelAndMouseLockFollowsTheTop)
{
    auto* level = PushAndStep(std::make_unique<LevelScene>());
    // Activating the level confines the pointer.
    EXPECT_TRUE(MouseLocked());
    level->FadeFromBlack(2.0f, "M_Fade");

    // P is held down across two frames before it is released, yet the stack size shows only one
    // menu opened.
    myInput->HandleSDLEvent(EngineTest::KeyEvent(SDL_SCANCODE_P, true));
    Step();
    Step();
    myInput->HandleSDLEvent(EngineTest::KeyEvent(SDL_SCANCODE_P, false));
    Step();
    ASSERT_EQ(myScenes->GetStackSize(), 2u);
    EXPECT_EQ(Top()->GetName(), "UE_PauseMenu_Level");
    // The menu on top releases the pointer.
    EXPECT_FALSE(MouseLocked());

    // The fade delay from FadeFromBlack serves as a probe: it would count down if the level still
    // updated.
    const std::int32_t delay = level->GetFadeDelayFrames();
    Steps(10);
    EXPECT_EQ(level->GetFadeDelayFrames(), delay) << "the level does not update under the menu";
    EXPECT_EQ(myScenes->GetStackSize(), 2u);

    myScenes->Pop();
    // Popping the menu makes the level the top scene again, and it locks the pointer again.
    Step();
    EXPECT_EQ(Top(), level);
    EXPECT_TRUE(MouseLocked());
}

TEST_F(LevelSceneTest, LevelsApplyTheirFogAndSoundStateOnEveryActivation)
{
    AudioManager* audio = AudioManager::GetInstance();
    GraphicsEngine& graphics = *GraphicsEngine::Get();
    struct Row
    {
        std::function<std::unique_ptr<LevelScene>()> myMake;
        CommonUtilities::Vector3<float> myColor;
        // The expected third component of the distance-fog values; only Level3 differs from 1.0.
        float myThird;
        const char* myCubemap;
    };
    const Row rows[] = {
        {[] { return CreateLevelScene("Level1"); }, {0.1098039f, 0.2196078f, 0.0901961f}, 1.0f, "T_Cubemap_lvl01_C"},
        {[] { return CreateLevelScene("Level2"); }, {0.0078431f, 0.0235294f, 0.1764706f}, 1.0f, "T_Cubemap_lvl02_C"},
        {[] { return CreateLevelScene("Level3"); }, {0.4627451f, 0.1764706f, 0.0f}, 0.927f, "T_Cubemap_lvl03_C"},
    };
    for (const Row& row : rows)
    {
        // The fog flag, fog values, cubemap and sound flags are cleared before each push, so
        // anything found afterwards was written by this activation.
        graphics.myDistanceFog = 0;
        graphics.SetDistanceFog({}, 0.0f, 0.0f, 0.0f);
        graphics.SetEnvironmentCubemap(nullptr);
        audio->myFirstDeathPlayed = true;
        audio->myLeverCount = 4;
        auto* level = PushAndStep(row.myMake());
        SCOPED_TRACE(level->GetName());
        EXPECT_EQ(graphics.myDistanceFog, 1);
        EXPECT_NEAR(graphics.GetDistanceFogColor().x, row.myColor.x, 1e-6f);
        EXPECT_NEAR(graphics.GetDistanceFogColor().y, row.myColor.y, 1e-6f);
        EXPECT_NEAR(graphics.GetDistanceFogColor().z, row.myColor.z, 1e-6f);
        EXPECT_FLOAT_EQ(graphics.GetDistanceFogValues().x, 1.0f);
        EXPECT_FLOAT_EQ(graphics.GetDistanceFogValues().y, 0.0f);
        EXPECT_FLOAT_EQ(graphics.GetDistanceFogValues().z, row.myThird);
        // The generated sky cube of the level, as the renderer holds it.
        ASSERT_NE(graphics.GetEnvironmentCubemap(), nullptr);
        EXPECT_EQ(graphics.GetEnvironmentCubemap()->GetName(), row.myCubemap);
        const bool isLevel1 = level->GetName() == "UE_Level1_Level";
        const bool isLevel2 = level->GetName() == "UE_Level2_Level";
        // Only Level1 clears the first-death flag; Level1 and Level2 reset the lever count, and
        // Level3 leaves both untouched.
        EXPECT_EQ(audio->myFirstDeathPlayed, !isLevel1);
        EXPECT_EQ(audio->myLeverCount, isLevel1 || isLevel2 ? 0 : 4);

        // No level asset in this tree: the log, an empty scene whose fade still runs.
        EXPECT_EQ(myLog.Count("Failed to load Level '" + level->GetName() + "'! Does the file exist?"), 1u);
        EXPECT_TRUE(level->GetGameObjectManager()->GetGameObjects().empty());
        EXPECT_TRUE(level->IsFading());

        // Back from the pause menu: the look is applied again, but it is the same play-through: a
        // death or a lever already met is not announced again.
        myScenes->Push("PauseMenu");
        Step();
        // Fog and cubemap are cleared again so that the reactivation after the pop must rewrite
        // them, while the sound flags are set to values that must survive it.
        graphics.myDistanceFog = 0;
        graphics.SetEnvironmentCubemap(nullptr);
        audio->myFirstDeathPlayed = true;
        audio->myLeverCount = 1;
        myScenes->Pop();
        Step();
        EXPECT_EQ(graphics.myDistanceFog, 1);
        ASSERT_NE(graphics.GetEnvironmentCubemap(), nullptr);
        EXPECT_EQ(graphics.GetEnvironmentCubemap()->GetName(), row.myCubemap);
        EXPECT_TRUE(audio->myFirstDeathPlayed);
        EXPECT_EQ(audio->myLeverCount, 1);

        // The stack is emptied so the next row starts without a level underneath.
        myScenes->PopAll();
        Step();
    }
}

// The sound back end as the levels leave it: on a loopback device, with both music tracks, the
// ambience and the "Scene" and "Ambience" parameters.
TEST_F(LevelSceneTest, LevelsSetTheirSceneAmbienceAndMusicOnTheSoundBackEnd)
{
    TestSupport::TempFolder sounds;
    AudioTest::Clock clock;
    sounds.Write("Generated/Audio/Tune.wav", AudioTest::SineWav(330.0, 2.0));
    sounds.Write("Audio/Desktop/Master.strings.bank", R"({ "bankFormat": 1 })");
    // Every event is a looping event on the Music bus that plays Tune.wav.
    auto event = [](const char* aPath) {
        return std::string(R"({ "path": ")") + aPath +
               R"(", "bus": "bus:/Music", "loop": true, "sounds": [ { "file": "Tune.wav" } ] })";
    };
    sounds.Write("Audio/Desktop/Master.bank",
                 R"({ "bankFormat": 1, "soundFolder": "../../Generated/Audio", "buses": [ { "path": "bus:/Music" } ],
                      "parameters": [ { "name": "Scene", "min": 0, "max": 10 }, { "name": "Ambience", "min": 0, "max": 10 } ],
                      "events": [ )" +
                     event("event:/Music/MainMenu") + "," + event("event:/Music/LevelThree") + "," +
                     event("event:/Ambience/Ambience") + "] }");
    AudioManager* audio = AudioManager::GetInstance();
    ASSERT_TRUE(audio->Init(clock.Settings(), (sounds.Path() / "Audio" / "Desktop").string()));
    // Returns the parameter's value, not its final value; -1 stays in place if the lookup writes
    // nothing.
    auto parameter = [](const char* aName) {
        float value = -1.0f;
        float final = -1.0f;
        SoundEngine::Get()->GetStudioSystem()->GetParameterByName(aName, &value, &final);
        return value;
    };

    const struct
    {
        std::function<std::unique_ptr<LevelScene>()> myMake;
        float myScene;
        float myAmbience;
        MusicTrack myMusic;
    } rows[] = {
        {[] { return CreateLevelScene("Level1"); }, 1.0f, 1.0f, MusicTrack::MainMenu},
        {[] { return CreateLevelScene("Level2"); }, 1.0f, 2.0f, MusicTrack::MainMenu},
        {[] { return CreateLevelScene("Level3"); }, 1.0f, 3.0f, MusicTrack::LevelThree},
    };
    for (const auto& row : rows)
    {
        // The audio update after the push applies what the level requested before the parameters
        // are read.
        PushAndStep(row.myMake());
        SCOPED_TRACE(Top()->GetName());
        AudioManager::Update();
        EXPECT_FLOAT_EQ(parameter("Scene"), row.myScene) << "level 1 sets it; the others keep it";
        EXPECT_FLOAT_EQ(parameter("Ambience"), row.myAmbience);
        EXPECT_EQ(audio->GetCurrentMusic(), static_cast<std::int32_t>(row.myMusic));
        EXPECT_TRUE(SoundEngine::IsPlaying(audio->GetMusicHandle(row.myMusic)));
        EXPECT_TRUE(SoundEngine::IsPlaying(audio->GetAmbienceHandle(AmbienceTrack::Ambience)));
        EXPECT_EQ(audio->GetCurrentAmbience(), 0);
        // The stack is emptied between rows, yet Scene keeps Level1's value on the later rows, as
        // the row data shows.
        myScenes->PopAll();
        Step();
    }
}

TEST_F(LevelSceneTest, CameraSequenceRegistryCataloguesJsonFilesWhoseAssetLoads)
{
    // The registry is initialised directly, without pushing the level, so no scene update takes
    // part.
    auto level = std::make_unique<LevelScene>();
    level->GetCameraSequenceRegistry().Initialize(level.get());
    std::vector<std::string> names;
    for (const CameraSequenceRecord& record : level->GetCameraSequenceRegistry().GetRecords())
    {
        names.push_back(record.myName);
        EXPECT_EQ(record.mySequenceType, 1);
        EXPECT_EQ(record.myReferenceObject, "Player");
        EXPECT_EQ(record.myLookAtObject, "Boss");
        EXPECT_EQ(record.myNextSequence, "CSQ_B");
    }
    // The records are sorted first, so the check does not depend on the registry's order.
    std::sort(names.begin(), names.end());
    // Of the four files written by the fixture, CSQ_A.JSON (upper-case extension) and
    // sub/CSQ_B.json (in a subfolder) are listed, CSQ_C.txt is not, and neither is Other.json
    // despite having the same content.
    EXPECT_EQ(names, (std::vector<std::string>{"CSQ_A", "CSQ_B"}));
    // No "Camera" object.
    EXPECT_EQ(level->GetCameraSequenceRegistry().GetSequencer(), nullptr);
    EXPECT_EQ(level->GetCameraSequenceRegistry().GetCameraController(), nullptr);
    EXPECT_EQ(level->GetCameraSequenceRegistry().GetScene(), level.get());
}

TEST_F(LevelSceneTest, CameraSequenceRegistryWithoutItsFolderIsEmpty)
{
    const std::filesystem::path folder = AssetRegistry::Get()->GetRootPath() / "CameraSequences";
    const std::filesystem::path moved = AssetRegistry::Get()->GetRootPath() / "CameraSequencesAway";
    // The folder is moved away only around Initialize and moved back before any assertion, so
    // later tests in the suite still find it; std::filesystem::rename throws if it fails.
    std::filesystem::rename(folder, moved);
    auto level = std::make_unique<LevelScene>();
    level->GetCameraSequenceRegistry().Initialize(level.get());
    std::filesystem::rename(moved, folder);
    EXPECT_TRUE(level->GetCameraSequenceRegistry().GetRecords().empty());
}

// Checkpoints and respawns, the player tagged "Player" at a start position of its own.
class CheckpointTest : public LevelTest::Fixture
{
protected:
    // FindPlayer runs while the player stands at (100, 50, -25), which records that as its start;
    // the player is then moved and turned so that any respawn visibly changes both.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Fixture::SetUp());
        myLevel = PushAndStep(std::make_unique<LevelScene>());
        myPlayer = myLevel->GetGameObjectManager()->CreateGameObject("Player");
        myLevel->GetGameObjectManager()->AddTag(myPlayer, "Player");
        myPlayer->GetTransform().SetPosition({100.0f, 50.0f, -25.0f});
        myLevel->GetCheckpointManager().FindPlayer();
        // Somewhere else, turned, as after a fall.
        myPlayer->GetTransform().SetPosition({900.0f, -4000.0f, 0.0f});
        myPlayer->GetTransform().SetRotation(Quaternion(0.0f, 0.0f, 1.0f, 0.0f));
    }
    // Orientations are compared through the absolute dot product, so q and -q, which are the same
    // rotation, both pass.
    void ExpectPlayerAt(const CommonUtilities::Vector3f& aPosition, const Quaternion& aRotation)
    {
        const CommonUtilities::Vector3f position = myPlayer->GetTransform().GetPosition();
        EXPECT_NEAR(position.x, aPosition.x, 1e-3f);
        EXPECT_NEAR(position.y, aPosition.y, 1e-3f);
        EXPECT_NEAR(position.z, aPosition.z, 1e-3f);
        const Quaternion rotation = myPlayer->GetTransform().GetRotation();
        EXPECT_NEAR(std::abs(rotation.w * aRotation.w + rotation.x * aRotation.x + rotation.y * aRotation.y +
                             rotation.z * aRotation.z),
                    1.0f, 1e-4f);
    }

    LevelScene* myLevel = nullptr;
    GameObject* myPlayer = nullptr;
};

// 0.7071068 is the square root of 0.5.
const Quaternion QuarterTurnY(0.7071068f, 0.0f, 0.7071068f, 0.0f);
const Quaternion HalfTurnY(0.0f, 0.0f, 1.0f, 0.0f);

TEST_F(CheckpointTest, PlayerWhoNeverTouchedACheckpointRespawnsAtTheLowestSpawnpoint)
{
    // The player's scene is the level, which has to expose the CheckpointHost interface.
    CheckpointHost* host = dynamic_cast<CheckpointHost*>(myPlayer->GetScene());
    ASSERT_NE(host, nullptr);
    // Index 3 is registered before index 1, yet the respawn uses 1, the lowest index, not the
    // first one registered.
    host->RegisterSpawnpoint(3, {300.0f, 0.0f, 0.0f}, HalfTurnY);
    host->RegisterSpawnpoint(1, {100.0f, 10.0f, 0.0f}, QuarterTurnY);
    auto* controller = myPlayer->AddComponent<PlayerControllerComponent>();
    host->RespawnPlayer();
    ExpectPlayerAt({100.0f, 10.0f, 0.0f}, QuarterTurnY);
    // The countdown is set by the player controller's own respawn, so the host also forwarded the
    // respawn to the component.
    EXPECT_FLOAT_EQ(Access::DeathScreenCountdown(*controller), 0.5f) << "the controller's own respawn ran";
    EXPECT_EQ(myLevel->GetCheckpointManager().GetActiveCheckpointIndex(), 1u);
    host->RespawnPlayer();
    // The message appears once over both calls; after the first call, index 1 is already active.
    EXPECT_EQ(myLog.Count("No active checkpoint index!"), 1u);
    EXPECT_EQ(myLevel->GetCheckpointManager().GetSpawnpoints().size(), 2u);
}

TEST_F(CheckpointTest, MostRecentCheckpointWinsNotTheHighest)
{
    myLevel->RegisterSpawnpoint(4, {400.0f, 0.0f, 0.0f}, HalfTurnY);
    myLevel->RegisterSpawnpoint(2, {200.0f, 0.0f, 0.0f}, QuarterTurnY);
    // Registering index 2 again replaces its position, so (250, 0, 0) is used rather than (200, 0,
    // 0).
    myLevel->RegisterSpawnpoint(2, {250.0f, 0.0f, 0.0f}, QuarterTurnY); // overwritten
    LevelTest::PostCheckpoint(std::uint32_t{4});
    Step();
    LevelTest::PostCheckpoint(std::uint32_t{2});
    Steps(2);
    // Checkpoint 4 was touched first and 2 last; the most recent one stays active even though it
    // is the lower index.
    EXPECT_EQ(myLevel->GetCheckpointManager().GetActiveCheckpointIndex(), 2u);
    myLevel->RespawnPlayer();
    ExpectPlayerAt({250.0f, 0.0f, 0.0f}, QuarterTurnY);

    // A checkpoint without a spawnpoint of its own: the origin.
    LevelTest::PostCheckpoint(std::uint32_t{9});
    Steps(2);
    myLevel->RespawnPlayer();
    // An active index without a spawnpoint falls back to the origin with the identity rotation.
    ExpectPlayerAt({0.0f, 0.0f, 0.0f}, Quaternion());
}

TEST_F(CheckpointTest, WithoutSpawnpointsThePlayerGoesBackToItsStart)
{
    myLevel->RespawnPlayer();
    // With no spawnpoints at all, the player returns to the position FindPlayer recorded in SetUp.
    ExpectPlayerAt({100.0f, 50.0f, -25.0f}, Quaternion());
    EXPECT_EQ(myLog.Count("No registred spawnpoints! Respawning player at '0, 0, 0'"), 1u);
    EXPECT_EQ(myLevel->GetCheckpointManager().GetActiveCheckpointIndex(), CheckpointManager::NoCheckpoint);
}

TEST_F(CheckpointTest, BadPayloadStopsTheDrainUntilTheNextFrame)
{
    // A signed int payload is queued ahead of a valid unsigned one.
    LevelTest::PostCheckpoint(std::int32_t{3});
    LevelTest::PostCheckpoint(std::uint32_t{6});
    // Dispatching hands both events to the manager, which keeps them until its Update.
    CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    myLevel->GetCheckpointManager().Update();
    // The first Update stops at the bad payload, leaving no active checkpoint.
    EXPECT_EQ(myLevel->GetCheckpointManager().GetActiveCheckpointIndex(), CheckpointManager::NoCheckpoint);
    myLevel->GetCheckpointManager().Update();
    // The next Update drains the valid event that remained queued.
    EXPECT_EQ(myLevel->GetCheckpointManager().GetActiveCheckpointIndex(), 6u);
}

TEST_F(LevelSceneTest, WithoutAPlayerARespawnOnlyLogsAndAPlainSceneIsNoHost)
{
    auto* level = PushAndStep(std::make_unique<LevelScene>());
    // A level with no object tagged "Player" only logs the failure here.
    level->GetCheckpointManager().FindPlayer();
    EXPECT_EQ(myLog.Count("CheckpointManager couldn't find Player! The game may crash."), 1u);
    level->RegisterSpawnpoint(1, {1.0f, 2.0f, 3.0f}, Quaternion());
    GameObject* watcher = level->GetGameObjectManager()->CreateGameObject("Watcher");
    level->GetGameObjectManager()->AddTag(watcher, "PatrollingWatcher");
    auto* enemy = watcher->AddComponent<EnemyControllerComponent>();
    enemy->SetAggressive(true);
    // A tagged object without a controller is skipped.
    level->GetGameObjectManager()->AddTag(level->GetGameObjectManager()->CreateGameObject("Statue"),
                                          "PatrollingWatcher");
    level->RespawnPlayer();
    EXPECT_FALSE(enemy->IsAggressive()) << "the watchers are reset also without a player";
    EXPECT_EQ(myLog.Count("[CheckpointManager::RespawnPlayer] tried to respawn Player but myPlayerObject was nullptr!"),
              1u);

    // A plain Scene, unlike LevelScene, does not implement CheckpointHost, so the cast from its
    // object's scene yields null.
    Scene plain(false);
    GameObject* object = plain.GetGameObjectManager()->CreateGameObject("Thing");
    EXPECT_EQ(dynamic_cast<CheckpointHost*>(object->GetScene()), nullptr);
}
} // namespace
