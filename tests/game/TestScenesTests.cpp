/*
 * Checks level scenes as the game makes them. It covers what LevelScene::Populate adds by object
 * name, the level's interface layout and how subtitles wait while the level is covered, the
 * lighting gym's spot light and keys, and the moving platform test's platforms. It also checks
 * that every level row in the scene manager is registered with the right name, fog, cubemap, sound
 * state and fade. The suite tree copies only SM_Cube.bm, so every level file load fails and logs.
 * Each test installs level population in SetUp and removes it in TearDown, so Populate and scene
 * creation go through the populator.
 */
#include "InterfaceReadBack.h"
#include "LevelTestSupport.h"

#include "assets/LevelData.h"
#include "audio/components/SoundComponent.h"
#include "game/LevelScene.h"
#include "game/LevelSceneTable.h"
#include "game/LightingGymScene.h"
#include "gameplay/interactables/MovingPlatformComponent.h"
#include "gameplay/population/LevelPopulator.h"
#include "graphics/LightInstance.h"
#include "graphics/MeshInstance.h"
#include "graphics/Model.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/components/SpotLightComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "scene/ConstantRotationComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/NavMeshComponent.h"
#include "ui/SubtitleManager.h"
#include "ui/UIManager.h"
#include "ui/UI_Object2D.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace
{
class TestScenesTest : public LevelTest::Fixture
{
public:
    // The cube model the moving-platform test draws its platforms with.
    static void SetUpTestSuite()
    {
        SetUpTree(
            [](GraphicsTest::EngineTree& aTree) {
                aTree.CopyGenerated(
                    "Models", [](const std::filesystem::path& aFile) { return aFile.filename() == "SM_Cube.bm"; });
            },
            {});
    }

protected:
    // The populator is installed only once the base fixture is up, and TearDown sets it back to
    // null after the base teardown, so no later fixture inherits it.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Fixture::SetUp());
        LevelPopulator::Install();
    }
    void TearDown() override
    {
        Fixture::TearDown();
        Scene::SetLevelPopulator(nullptr);
    }
    // Named walks the scene's objects in order and returns the first whose name matches exactly,
    // or null; CountNamed counts every match.
    static GameObject* Named(Scene& aScene, const std::string& aName)
    {
        for (GameObject* object : aScene.GetGameObjectManager()->GetGameObjects())
        {
            if (object->GetName() == aName)
                return object;
        }
        return nullptr;
    }
    static std::size_t CountNamed(Scene& aScene, const std::string& aName)
    {
        std::size_t count = 0;
        for (GameObject* object : aScene.GetGameObjectManager()->GetGameObjects())
            count += object->GetName() == aName ? 1u : 0u;
        return count;
    }
};

// Counts the hook's calls and is reset before each Populate. The hook returns true only for
// "Caller_Dynamic", and the rows below expect that object to get neither the rotation nor the
// sound extra.
int ourHookCalls = 0;
bool CountingHook(GameObject* aObject, void*)
{
    ++ourHookCalls;
    return aObject->GetName() == "Caller_Dynamic";
}

TEST_F(TestScenesTest, PopulationAddsTheNavMeshHolderAndThePrefixExtras)
{
    LevelData level;
    level.Name = "Gym_Level";
    // "SM_Cogwhee" is one letter short of "SM_Cogwheel" and is expected to get no extras, so a
    // name must carry the whole prefix.
    for (const char* name : {"SM_Cogwheel_3", "SM_Cogwhee", "SM_Cogwheel", "SM_Lvl3_LargeClockMain_A", "SM_Speakers",
                             "CasinoSign", "Caller_Dynamic"})
        level.Objects.push_back(LevelObject{name});
    auto scene = std::make_unique<LevelScene>();
    ourHookCalls = 0;
    scene->Populate(level, &CountingHook, nullptr);
    EXPECT_EQ(ourHookCalls, 7) << "the caller's hook runs for every object";

    GameObject* navMesh = Named(*scene, "NavMesh");
    ASSERT_NE(navMesh, nullptr);
    // The NavMesh holder is created even though its nav mesh fails to load: it has no
    // NavMeshComponent, and exactly one error naming the level is logged.
    EXPECT_EQ(navMesh->GetComponent<NavMeshComponent>(), nullptr);
    EXPECT_EQ(myLog.Count("Failed to load Nav Mesh for level 'Gym_Level'!"), 1u);

    struct Expected
    {
        const char* myName;
        bool myTurns;
        bool mySounds;
    };
    // Each row lists whether the object gets a ConstantRotationComponent and whether it gets a
    // SoundComponent: both cogwheels get both, the clock, speakers and sign get sound only.
    const Expected rows[] = {
        {"SM_Cogwheel_3", true, true},    {"SM_Cogwhee", false, false},
        {"SM_Cogwheel", true, true},      {"SM_Lvl3_LargeClockMain_A", false, true},
        {"SM_Speakers", false, true},     {"CasinoSign", false, true},
        {"Caller_Dynamic", false, false},
    };
    for (const Expected& row : rows)
    {
        SCOPED_TRACE(row.myName);
        GameObject* object = Named(*scene, row.myName);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetComponent<ConstantRotationComponent>() != nullptr, row.myTurns);
        EXPECT_EQ(object->GetComponent<SoundComponent>() != nullptr, row.mySounds);
    }
    // Found once population is over; none here.
    EXPECT_EQ(myLog.Count("CheckpointManager couldn't find Player!"), 1u);
}

TEST_F(TestScenesTest, LevelLayoutHoldsTheLevelVisualsAndASubtitleWaitsForTheLevelToUpdate)
{
    LevelData data;
    data.Name = "Level1";
    auto level = std::make_unique<LevelScene>();
    // Empty level data with no hook is enough for Populate to build the level's interface layout.
    level->Populate(data, nullptr, nullptr);
    UIManager* ui = UIManager::Of(level.get());
    ASSERT_NE(ui, nullptr);
    // Five named visuals, Zazod1 to Zazod13 and Ability_0 to Ability_2, 21 in all; each must exist
    // and start hidden.
    std::vector<std::string> names = {"DeathScreen", "Checkpoint", "Interact_Key", "Interact_Controller", "LevelTitle"};
    for (int i = 1; i <= 13; ++i)
        names.push_back("Zazod" + std::to_string(i));
    for (int i = 0; i <= 2; ++i)
        names.push_back("Ability_" + std::to_string(i));
    for (const std::string& name : names)
    {
        const UI_Object2D* visual = ui->GetVisual(name);
        ASSERT_NE(visual, nullptr) << name;
        EXPECT_FALSE(visual->IsVisible()) << name;
    }
    EXPECT_EQ(ui->GetVisual("DeathScreen")->GetSprite()->GetMaterial()->GetName(), "M_Screen_Black");
    LevelScene* pushed = level.get();
    myScenes->Push(std::move(level));
    Step();

    // With the pause menu over the level, the queued subtitle event must not start a fade on
    // Zazod3 within five steps.
    myScenes->Push("PauseMenu");
    Step();
    CommonUtilities::TGlobalEventManager::Get()->QueueEvent("SPAWN_SUBTITLES", std::any(std::string("FirstDeath")));
    Steps(5);
    const UI_Object2D* line = ui->GetVisual("Zazod3");
    EXPECT_EQ(ui->GetFade(line), nullptr) << "the level is covered and does not update";
    myScenes->Pop();
    Step(); // the menu leaves; the level takes the event
    Step(); // and fades the line in
    ASSERT_EQ(Top(), pushed);
    ASSERT_NE(ui->GetFade(line), nullptr);
    EXPECT_FALSE(ui->GetFade(line)->myIsFadingOut);
    EXPECT_EQ(SubtitleManager::Get()->GetCurrentLine(), 3);
}

// A checkpoint reached while the level's title shows puts the "Checkpoint" notice beside the title,
// never over it: in every level's and gym's layout the two bands are apart, and drawn together each
// shows its own letters.
TEST_F(TestScenesTest, TheLevelTitleAndTheCheckpointNoticeNeverOverlap)
{
    // All three game levels and seven gyms are checked for layout; only Level1 is also drawn.
    for (const char* name : {"Level1", "Level2", "Level3", "LightingGym", "PlayerGym", "ScriptGym", "AIGym",
                             "AnimationGym", "AssetGym", "VFXGym"})
    {
        SCOPED_TRACE(name);
        LevelData data;
        data.Name = name;
        auto level = std::make_unique<LevelScene>();
        level->Populate(data, nullptr, nullptr);
        UIManager* ui = UIManager::Of(level.get());
        ASSERT_NE(ui, nullptr);
        UI_Object2D* title = ui->GetVisual("LevelTitle");
        UI_Object2D* notice = ui->GetVisual("Checkpoint");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(notice, nullptr);
        const CommonUtilities::Vector4<float> titleRect = title->GetScreenRect();
        const CommonUtilities::Vector4<float> noticeRect = notice->GetScreenRect();
        // The rects hold the minimum corner in x, y and the maximum in z, w, so the bands are
        // apart if they separate on either axis. For example, a title from y 100 to 160 and a
        // notice from y 170 to 200 pass because 160 <= 170.
        const bool apart = titleRect.z <= noticeRect.x || noticeRect.z <= titleRect.x || titleRect.w <= noticeRect.y ||
                           noticeRect.w <= titleRect.y;
        EXPECT_TRUE(apart) << "title from y " << titleRect.y << " to " << titleRect.w << ", notice from y "
                           << noticeRect.y << " to " << noticeRect.w;
        if (std::string_view(name) != "Level1")
            continue;
        // Both visuals are made visible, the render data is cleared, the interface is updated with
        // a zero step and drawn. Each rect must then hold more than 300 bright pixels.
        title->SetVisible(true, true);
        notice->SetVisible(true, true);
        myRenderData.Clear();
        ui->Update(0.0f);
        const PixelImage both = InterfaceReadBack::Draw(myRenderData);
        EXPECT_GT(InterfaceReadBack::BrightPixels(both, titleRect, 0.0f), 300) << "the title's letters";
        EXPECT_GT(InterfaceReadBack::BrightPixels(both, noticeRect, 0.0f), 300) << "the notice's letters";
    }
}

TEST_F(TestScenesTest, LightGymSpawnsASpotAtTheCameraAndLeavesOnEscapeButNotOnPause)
{
    // A plain scene sits below the gym so Escape has a scene to return to.
    Scene* below = myScenes->Push(std::make_unique<Scene>(false));
    auto* gym = PushAndStep(std::make_unique<LightingGymScene>());
    EXPECT_EQ(gym->GetName(), "UE_LightingGym_Level");

    // No camera: an empty object per press.
    TapKey(SDL_SCANCODE_F);
    // With no camera tagged, F still creates a "Spawned SpotLight" object, but one without a
    // SpotLightComponent.
    ASSERT_EQ(CountNamed(*gym, "Spawned SpotLight"), 1u);
    EXPECT_EQ(Named(*gym, "Spawned SpotLight")->GetComponent<SpotLightComponent>(), nullptr);

    GameObject* camera = gym->GetGameObjectManager()->CreateGameObject("Camera");
    gym->GetGameObjectManager()->AddTag(camera, "Camera");
    camera->GetTransform().SetPosition({120.0f, 340.0f, -560.0f});
    gym->OnActivate(false); // the camera is looked up on activation
    TapKey(SDL_SCANCODE_F);
    // The second press, now with a camera, adds a second object; the loop takes the one with a
    // spot and checks that it stands at the camera's position.
    ASSERT_EQ(CountNamed(*gym, "Spawned SpotLight"), 2u);
    SpotLightComponent* spot = nullptr;
    for (GameObject* object : gym->GetGameObjectManager()->GetGameObjects())
    {
        if (object->GetName() == "Spawned SpotLight" && object->GetComponent<SpotLightComponent>() != nullptr)
        {
            spot = object->GetComponent<SpotLightComponent>();
            const CommonUtilities::Vector3f position = object->GetTransform().GetPosition();
            EXPECT_FLOAT_EQ(position.x, 120.0f);
            EXPECT_FLOAT_EQ(position.y, 340.0f);
            EXPECT_FLOAT_EQ(position.z, -560.0f);
        }
    }
    ASSERT_NE(spot, nullptr);
    const LightBufferData& light = spot->GetLightInstance().GetData();
    // Stored in the light's own units: compared with a spot given 1000 directly.
    GameObject* reference = gym->GetGameObjectManager()->CreateGameObject("Reference");
    auto* referenceSpot = reference->AddComponent<SpotLightComponent>();
    referenceSpot->SetIntensity(1000.0f);
    // The intensity is compared with a spot given 1000 through SetIntensity rather than with 1000
    // itself, since the stored value is in the light's own units. Range 2000, shadows on and
    // colour channels within 0 to 1 are checked directly.
    EXPECT_FLOAT_EQ(light.myIntensity, referenceSpot->GetLightInstance().GetData().myIntensity);
    EXPECT_FLOAT_EQ(light.myRange, 2000.0f);
    EXPECT_EQ(light.myCastShadows, 1);
    for (float channel : {light.myColor.x, light.myColor.y, light.myColor.z})
    {
        EXPECT_GE(channel, 0.0f);
        EXPECT_LE(channel, 1.0f);
    }

    // "Pause" is the level's; the gym ignores it.
    TapKey(SDL_SCANCODE_P);
    // P leaves both scenes on the stack; Escape pops only the gym.
    EXPECT_EQ(myScenes->GetStackSize(), 2u);
    TapKey(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(myScenes->GetStackSize(), 1u);
    EXPECT_EQ(Top(), below);
}

TEST_F(TestScenesTest, TwoPlatformsOfTheMovingPlatformTestLeaveOnePlaceInDifferentDirections)
{
    auto* scene = PushAndStep(CreateLevelScene("MovingPlatformTest"));
    EXPECT_EQ(scene->GetName(), "Moving Platform Test");
    std::vector<GameObject*> platforms;
    for (GameObject* object : scene->GetGameObjectManager()->GetGameObjects())
    {
        if (object->GetName() == "Moving Platform")
            platforms.push_back(object);
    }
    // Exactly three platforms, taken in the manager's order: the first rises to y 1100, the second
    // and third slide to x 2000 and 4000.
    ASSERT_EQ(platforms.size(), 3u);
    // Each is drawn as large as its collider: 500 x 50 x 500 cm.
    for (GameObject* platform : platforms)
    {
        const auto* mesh = platform->GetComponent<StaticMeshComponent>();
        ASSERT_NE(mesh, nullptr);
        const Model* model = const_cast<StaticMeshComponent*>(mesh)->GetModel().GetModel();
        ASSERT_NE(model, nullptr) << "SM_Cube";
        const std::array<float, 6>& box = model->GetBounds().myValues;
        const CommonUtilities::Vector3f scale = platform->GetTransform().GetLocalScale();
        // The bounds hold the minimum x, y, z and then the maximum, so each extent times the local
        // scale gives the drawn size on that axis.
        EXPECT_NEAR((box[3] - box[0]) * scale.x, 500.0f, 0.01f);
        EXPECT_NEAR((box[4] - box[1]) * scale.y, 50.0f, 0.01f);
        EXPECT_NEAR((box[5] - box[2]) * scale.z, 500.0f, 0.01f);
    }
    const auto* rising = platforms[0]->GetComponent<MovingPlatformComponent>();
    const auto* sliding = platforms[1]->GetComponent<MovingPlatformComponent>();
    ASSERT_NE(rising, nullptr);
    ASSERT_NE(sliding, nullptr);
    EXPECT_FLOAT_EQ(rising->GetEndPosition().y, 1100.0f);
    EXPECT_FLOAT_EQ(sliding->GetEndPosition().x, 2000.0f);
    EXPECT_FLOAT_EQ(platforms[2]->GetComponent<MovingPlatformComponent>()->GetEndPosition().x, 4000.0f);

    Steps(30); // half a second: 100 cm up at 200 cm/s, 250 cm along x at 500 cm/s
    const CommonUtilities::Vector3f up = platforms[0]->GetTransform().GetPosition();
    const CommonUtilities::Vector3f along = platforms[1]->GetTransform().GetPosition();
    EXPECT_NEAR(up.x, 0.0f, 1.0f);
    // The sliding platform stays at y 100, the height both start at, so the rising one at y 200
    // has moved 100 cm. The slider reaching x 250 after moving 250 cm means it started at x 0.
    EXPECT_NEAR(up.y, 200.0f, 10.0f);
    EXPECT_NEAR(along.x, 250.0f, 20.0f);
    EXPECT_NEAR(along.y, 100.0f, 1.0f);
}

TEST_F(TestScenesTest, EveryRegisteredLevelAndTestSceneIsALevelNamedAfterItsAsset)
{
    // Each registered name with the level asset it loads; MovingPlatformTest reuses the player
    // gym's level but takes its own title, so its name check is skipped.
    const std::pair<const char*, const char*> rows[] = {
        {"Level1", "UE_Level1_Level"},
        {"Level2", "UE_Level2_Level"},
        {"Level3", "UE_Level3_Level"},
        {"AssetGym", "UE_AssetGym_Level"},
        {"AnimationGym", "UE_AnimationGym_Level"},
        {"PlayerGym", "UE_PlayerGym_Level"},
        {"VFXGym", "UE_VFXGym_Level"},
        {"AIGym", "UE_AIGym_Level"},
        {"MovingPlatformTest", "UE_PlayerGym_Level"},
        {"ScriptGym", "UE_ScriptGym_Level"},
        {"LightGym", "UE_LightingGym_Level"},
    };
    for (const auto& [registered, asset] : rows)
    {
        SCOPED_TRACE(registered);
        std::unique_ptr<Scene> scene = myScenes->CreateScene(registered);
        ASSERT_NE(dynamic_cast<LevelScene*>(scene.get()), nullptr);
        if (std::string(registered) != "MovingPlatformTest")
            EXPECT_EQ(scene->GetName(), asset);
        // With no level file in the tree, each creation logs the failed load at least once.
        EXPECT_GE(myLog.Count(std::string("Failed to load Level '") + asset + "'! Does the file exist?"), 1u);
    }
    // The three loading scenes only have to be creatable.
    for (const char* loading : {"Level1Loading", "Level2Loading", "Level3Loading"})
        EXPECT_NE(myScenes->CreateScene(loading), nullptr) << loading;
}
// The rows as the scene manager makes them: only the three game levels set fog and sound state and
// fade in; each sets its row's cubemap; every row is registered.
TEST_F(TestScenesTest, EveryLevelRowIsRegisteredAndOnlyTheGameLevelsSetFogSoundAndAFade)
{
    const std::vector<std::string> names = myScenes->GetSceneNames();
    // 21 registered names, each creatable; "MainMenu" is registered but has no level row.
    EXPECT_EQ(names.size(), 21u);
    for (const std::string& name : names)
        EXPECT_NE(myScenes->CreateScene(name.c_str()), nullptr) << name;
    EXPECT_EQ(FindLevelSceneRow("MainMenu"), nullptr);
    EXPECT_EQ(CreateLevelScene("MainMenu"), nullptr);

    GraphicsEngine& graphics = *GraphicsEngine::Get();
    AudioManager* audio = AudioManager::GetInstance();
    ASSERT_EQ(GetLevelSceneRows().size(), 11u);
    for (const LevelSceneRow& row : GetLevelSceneRows())
    {
        SCOPED_TRACE(row.myName);
        EXPECT_NE(std::find(names.begin(), names.end(), row.myName), names.end());
        // Fog, cubemap and the two sound fields are set before each row to values only a game
        // level changes, so any change the row makes shows.
        graphics.myDistanceFog = 0;
        graphics.SetEnvironmentCubemap(nullptr);
        audio->myFirstDeathPlayed = true;
        audio->myLeverCount = 4;
        std::unique_ptr<Scene> made = myScenes->CreateScene(row.myName);
        auto* level = dynamic_cast<RowLevelScene*>(made.get());
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(&level->GetRow(), &row);
        EXPECT_EQ(dynamic_cast<LightingGymScene*>(level) != nullptr, std::string(row.myName) == "LightGym");
        EXPECT_EQ(level->GetName(), row.myTitle != nullptr ? row.myTitle : row.myLevel);
        // A row with an environment counts as a game level: only those fade in and set the
        // distance fog to 1.
        const bool isGameLevel = row.myEnvironment != nullptr;
        EXPECT_EQ(level->IsFading(), isGameLevel);
        PushAndStep(std::move(made));
        EXPECT_EQ(graphics.myDistanceFog, isGameLevel ? 1 : 0);
        if (row.myCubemap == nullptr)
            EXPECT_EQ(graphics.GetEnvironmentCubemap(), nullptr);
        else
        {
            ASSERT_NE(graphics.GetEnvironmentCubemap(), nullptr);
            EXPECT_EQ(graphics.GetEnvironmentCubemap()->GetName(), row.myCubemap);
        }
        const std::string name = row.myName;
        // Only Level1 clears the first-death flag; Level1 and Level2 reset the lever count to 0,
        // and every other row leaves it at 4.
        EXPECT_EQ(audio->myFirstDeathPlayed, name != "Level1");
        EXPECT_EQ(audio->myLeverCount, name == "Level1" || name == "Level2" ? 0 : 4);
        // The stack is emptied and stepped once, so each row starts without the previous level on
        // the stack.
        myScenes->PopAll();
        Step();
    }
}
} // namespace
