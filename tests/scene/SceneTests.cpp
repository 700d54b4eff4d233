/*
 * Tests the Scene base class: construction, the order of object, UI and OnUpdate calls during an
 * update, the order of teardown, UI layout loading through the installed factory or the plain
 * manager, and level population through an installable populator. The fixture publishes its
 * SceneLog as ourLog so RecordingScene and RecordingUIManager write to this test's journal, and it
 * installs the recording UI factory for every scene made while the test runs. Because no manager
 * is set in the log, scene hooks are tagged "@?".
 */
#include <gtest/gtest.h>

#include <memory>

#include "SceneRecording.h"
#include "assets/LevelData.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/PlainSceneUIManager.h"

using SceneTest::Journal;
using SceneTest::Recorder;
using SceneTest::RecordingScene;
using SceneTest::RecordingUIManager;

namespace
{
// Scenes with the recording UI installed, each test's journal published.
struct SceneBaseTest : ::testing::Test
{
    SceneBaseTest()
    {
        SceneTest::ourLog = &myLog;
        // Scenes built from here on get a RecordingUIManager, which is why tests can static_cast
        // the result of GetUIManager.
        SceneUIManager::InstallFactory(&RecordingUIManager::Make);
    }
    ~SceneBaseTest() override
    {
        SceneUIManager::InstallFactory(nullptr);
        SceneTest::ourLog = nullptr;
    }

    Recorder* Record(Scene& aScene, const char* aName)
    {
        // The object and its recorder share aName, so journal lines read "<name>.<call>".
        return aScene.GetGameObjectManager()->CreateGameObject(aName)->AddComponent<Recorder>(&myLog.myJournal, aName);
    }
    Journal Take()
    {
        Journal taken;
        taken.swap(myLog.myJournal);
        return taken;
    }

    SceneTest::SceneLog myLog;
};
} // namespace

TEST_F(SceneBaseTest, ConstructionGivesAnEmptyNamedWorldOwnedByTheScene)
{
    RecordingScene scene("Menu");
    EXPECT_EQ(scene.GetName(), "Menu");
    ASSERT_NE(scene.GetGameObjectManager(), nullptr);
    EXPECT_EQ(scene.GetGameObjectManager()->GetScene(), &scene);
    EXPECT_FALSE(scene.HasPhysics());
    EXPECT_EQ(scene.GetPhysicsScene(), nullptr);
    EXPECT_FALSE(scene.GetUIManager().IsActive());

    GameObject* object = scene.GetGameObjectManager()->CreateGameObject("Object");
    EXPECT_EQ(object->GetScene(), &scene);

    scene.SetName("Renamed");
    EXPECT_EQ(scene.GetName(), "Renamed");
}

TEST_F(SceneBaseTest, UpdateRunsTheObjectsAndTheUIThenReturnsOnUpdate)
{
    RecordingScene scene("Level");
    Record(scene, "object");
    auto& ui = static_cast<RecordingUIManager&>(scene.GetUIManager());

    EXPECT_FALSE(scene.Update(0.016f));
    // Attach is written when the component is added, the first update starts it, and its update
    // and late pass run before the scene's own OnUpdate hook.
    EXPECT_EQ(Take(), (Journal{"object.attach", "object.start", "object.update", "object.late", "Level.update @?"}));
    EXPECT_EQ(ui.myUpdates, 1);

    scene.myLetsSceneBelowUpdate = true;
    // Update returns whatever OnUpdate returns.
    EXPECT_TRUE(scene.Update(0.016f));
}

TEST_F(SceneBaseTest, TheBaseOnUpdateHidesTheScenesBelow)
{
    Scene scene(false);
    EXPECT_FALSE(scene.Update(0.016f));
}

TEST_F(SceneBaseTest, ASceneWithoutPhysicsNeedsNoEngineAndGetsNoFixedHooks)
{
    // No engine exists, so the scene must work without one, and three half-second frames must
    // still bring no fixed or post-physics calls.
    ASSERT_EQ(Engine::Get(), nullptr);
    RecordingScene scene("Menu", false);
    Record(scene, "object");
    for (int frame = 0; frame < 3; ++frame)
        scene.Update(0.5f);
    for (const std::string& line : Take())
    {
        EXPECT_NE(line, "object.fixed");
        EXPECT_NE(line, "object.post");
    }
}

TEST_F(SceneBaseTest, DestructionEndsTheObjectsBeforeTheUIAndDeletesThemAfterIt)
{
    {
        RecordingScene scene("Level");
        Record(scene, "object");
        scene.Update(0.016f);
        Take();
    }
    // The RecordingScene destructor writes first, then the objects are destroyed, then the UI
    // manager is deleted, and only after that are the components deleted.
    EXPECT_EQ(Take(), (Journal{"Level.delete @?", "object.destroy", "Level.ui.delete @?", "object.delete"}));
}

TEST_F(SceneBaseTest, LoadUILayoutHandsTheSeamTheLayoutAssetName)
{
    // Clears the recording factory the fixture installed, so this scene gets the plain manager.
    SceneUIManager::InstallFactory(nullptr);
    Scene scene(false);
    auto* plain = dynamic_cast<PlainSceneUIManager*>(&scene.GetUIManager());
    ASSERT_NE(plain, nullptr) << "without an installed factory a scene gets the plain manager";

    TestSupport::LogCapture log;
    scene.LoadUILayout("MainMenu");
    // The asset name is "UI_" plus the layout name plus ".json". The plain manager's
    // BuildFromLayout returns false, so exactly one warning is logged.
    EXPECT_EQ(plain->GetLayoutName(), "UI_MainMenu.json");
    EXPECT_EQ(log.Count("[Scene] Failed to create UI for scene 'MainMenu'"), 1u) << log.Text();
    EXPECT_TRUE(log.Contains("WARNING")) << log.Text();
}

TEST_F(SceneBaseTest, ABuiltLayoutLogsNothingAndAFailedBuildWarns)
{
    RecordingScene scene("Menu");
    auto& ui = static_cast<RecordingUIManager&>(scene.GetUIManager());
    {
        TestSupport::LogCapture log;
        scene.LoadUILayout("PauseMenu");
        EXPECT_EQ(ui.myLayout, "UI_PauseMenu.json");
        EXPECT_FALSE(log.Contains("Failed to create UI")) << log.Text();
    }
    // Makes the next build fail so that LoadUILayout warns.
    ui.myBuildResult = false;
    TestSupport::LogCapture log;
    scene.LoadUILayout("Broken");
    EXPECT_TRUE(log.Contains("Failed to create UI for scene 'Broken'")) << log.Text();
}

TEST_F(SceneBaseTest, APlainManagerKeepsItsFlag)
{
    PlainSceneUIManager plain;
    EXPECT_FALSE(plain.IsActive());
    plain.SetActive(true);
    EXPECT_TRUE(plain.IsActive());
    EXPECT_FALSE(plain.BuildFromLayout());
}

TEST_F(SceneBaseTest, AFactoryThatMakesNothingFallsBackToThePlainManager)
{
    // A factory that returns null still leaves the scene with a usable plain manager.
    SceneUIManager::InstallFactory([](Scene&) -> std::unique_ptr<SceneUIManager> { return nullptr; });
    Scene scene(false);
    EXPECT_NE(dynamic_cast<PlainSceneUIManager*>(&scene.GetUIManager()), nullptr);
}

namespace
{
// Keeps the arguments of the last populator call and how many calls there have been.
struct PopulatorCall
{
    Scene* myScene = nullptr;
    const LevelData* myLevel = nullptr;
    Scene::PopulateHook myHook = nullptr;
    void* myUser = nullptr;
    int myCount = 0;
};
PopulatorCall ourPopulatorCall;

void RecordPopulate(Scene& aScene, const LevelData& aLevel, Scene::PopulateHook aHook, void* aUser)
{
    // Each call overwrites the arguments and counts one more than before.
    ourPopulatorCall = {&aScene, &aLevel, aHook, aUser, ourPopulatorCall.myCount + 1};
}

bool ClaimNothing(GameObject*, void*)
{
    return false;
}
} // namespace

TEST_F(SceneBaseTest, PopulateHandsLevelHookAndUserToTheInstalledPopulatorAndLogsWithoutOne)
{
    RecordingScene scene("Level");
    LevelData level;
    level.Name = "Sample";
    int user = 0;

    {
        TestSupport::LogCapture log;
        ASSERT_EQ(Scene::GetLevelPopulator(), nullptr);
        // With no populator installed, Populate logs the failure and creates no objects.
        scene.Populate(level, &ClaimNothing, &user);
        EXPECT_TRUE(log.Contains(
            "Failed to populate scene 'Level' from level 'Sample'! Level population is not available in this build."));
        EXPECT_TRUE(scene.GetGameObjectManager()->GetGameObjects().empty());
    }

    ourPopulatorCall = {};
    Scene::SetLevelPopulator(&RecordPopulate);
    {
        TestSupport::LogCapture log;
        scene.Populate(level, &ClaimNothing, &user);
        EXPECT_FALSE(log.Contains("Failed to populate"));
    }
    Scene::SetLevelPopulator(nullptr);

    // Exactly one call, handed the same scene, level, hook and user pointer that Populate
    // received.
    EXPECT_EQ(ourPopulatorCall.myCount, 1);
    EXPECT_EQ(ourPopulatorCall.myScene, &scene);
    EXPECT_EQ(ourPopulatorCall.myLevel, &level);
    EXPECT_EQ(ourPopulatorCall.myHook, &ClaimNothing);
    EXPECT_EQ(ourPopulatorCall.myUser, &user);
}
