// The population test level as the game builds it: factories registered, population installed,
// the level built on a pool worker behind a loading scene, then played by keys.

#include "PopulatedLevelSupport.h"

#include "game/CheckpointManager.h"
#include "game/LevelScene.h"
#include "game/LoadingScene.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using Vector3f = CommonUtilities::Vector3f;

// The scene the loading scene hands over to loads the population test level as soon as it is
// constructed, and CreatePopulationLevel is the factory each test registers under
// "PopulationLevel".
class PopulationLevel : public LevelScene
{
public:
    PopulationLevel() { LoadLevel("UE_PopulationTest_Level"); }
};
Scene* CreatePopulationLevel()
{
    return new PopulationLevel();
}

// Runs the base class's OnPushed first, then asks for "PopulationLevel", the name SetUp registers.
class PopulationLoading : public LoadingScene
{
public:
    void OnPushed() override
    {
        LoadingScene::OnPushed();
        LoadScene("PopulationLevel");
    }
};

using LevelTest::WaitUntil;

class PopulationScenarioTest : public LevelTest::PopulatedFixture
{
public:
    static void SetUpTestSuite()
    {
        // Only the one generated level file is copied into the tree, on top of what
        // SetUpPopulatedTree already copies.
        SetUpPopulatedTree([](GraphicsTest::EngineTree& aTree) {
            aTree.CopyGenerated("Levels", [](const std::filesystem::path& aFile) {
                return aFile.filename() == "UE_PopulationTest_Level.bl";
            });
        });
    }

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PopulatedFixture::SetUp());
        // The scene is registered per test, after the populated fixture's SetUp has finished.
        myScenes->RegisterScene("PopulationLevel", &CreatePopulationLevel);
    }
};

TEST_F(PopulationScenarioTest, ThePlayerLandsOnItsSpawnPointWalksIntoTheCheckpointAndTheCameraFollows)
{
    auto* loading = PushAndStep(std::make_unique<PopulationLoading>());
    // The level is built on a pool worker, so the test polls until the loading scene reports the
    // build as ready.
    ASSERT_TRUE(WaitUntil([&] { return loading->IsBuildReady(); }));
    // The hand-over waits until the loading screen was drawn with the build's last progress.
    for (int step = 0; step < 5 && Top() == loading; ++step)
        Step();
    // If the loading scene is still on top after the five extra steps, the cast gives null and the
    // assert stops the test.
    auto* level = dynamic_cast<LevelScene*>(Top());
    ASSERT_NE(level, nullptr) << "the level took the loading scene's place";
    EXPECT_EQ(myLog.Count("Failed to create GameObject"), 0u) << myLog.Text();

    // The spawn point the factory stored on the worker.
    const auto& spawnpoints = level->GetCheckpointManager().GetSpawnpoints();
    // Key 0 of the checkpoint manager's spawn points is the one the factory stored.
    ASSERT_EQ(spawnpoints.count(0u), 1u);
    const Vector3f spawn = spawnpoints.at(0u).myPosition;
    EXPECT_EQ(spawn, (Vector3f{0.0f, 0.0f, 400.0f}));

    GameObject* player = level->GetGameObjectManager()->FindGameObjectWithTag("Player");
    GameObject* camera = level->GetGameObjectManager()->FindGameObjectWithTag("Camera");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(camera, nullptr);
    auto* capsule = player->GetComponent<CapsuleControllerComponent>();
    ASSERT_NE(capsule, nullptr);
    // Steps until the capsule is grounded, but never stops before frame 31, so a grounded state on
    // the first frames does not end the wait; it gives up after 240 frames. The 20 further steps
    // let it settle before grounding is asserted.
    for (int i = 0; i < 240 && !(capsule->IsGrounded() && i > 30); ++i)
        Step();
    Steps(20);
    ASSERT_TRUE(capsule->IsGrounded());
    const Vector3f standing = player->GetTransform().GetPosition();
    EXPECT_NEAR(standing.y, spawn.y, 3.0f) << "the capsule's bottom on the floor at the spawn point";
    EXPECT_NEAR(standing.x, spawn.x, 1.0f);
    EXPECT_NEAR(standing.z, spawn.z, 1.0f);
    EXPECT_EQ(level->GetCheckpointManager().GetActiveCheckpointIndex(), CheckpointManager::NoCheckpoint);

    const Vector3f cameraBefore = camera->GetTransform().GetPosition();
    // Holds W until checkpoint 2 turns active or 360 frames pass; frames is kept for the failure
    // message.
    myInput->HandleSDLEvent(EngineTest::KeyEvent(SDL_SCANCODE_W, true));
    int frames = 0;
    for (; frames < 360 && level->GetCheckpointManager().GetActiveCheckpointIndex() != 2u; ++frames)
        Step();
    myInput->HandleSDLEvent(EngineTest::KeyEvent(SDL_SCANCODE_W, false));
    Step();
    const Vector3f walked = player->GetTransform().GetPosition();
    EXPECT_EQ(level->GetCheckpointManager().GetActiveCheckpointIndex(), 2u)
        << "after " << frames << " frames the player stands at " << walked.x << ", " << walked.y << ", " << walked.z;
    // Z started at 400 at the spawn point, so the player has walked more than 400 units forward.
    EXPECT_GT(walked.z, 800.0f) << "inside the trigger's volume";

    const Vector3f cameraAfter = camera->GetTransform().GetPosition();
    // The camera must have moved more than 200 along z and still be within 3000 units of the
    // player.
    EXPECT_GT(cameraAfter.z - cameraBefore.z, 200.0f) << "the camera followed the player";
    EXPECT_LT((cameraAfter - walked).Length(), 3000.0f);
}
} // namespace
