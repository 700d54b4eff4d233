#pragma once
// A level as the game builds it, on the tree of LevelTestSupport.h: the game's materials, models,
// characters, clips and settings copied beside it, the asset types the factories load, and per
// test the game-object factories registered and level population installed. A suite puts its own
// level (written or copied) and any further asset types in.

#include "LevelTestSupport.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationEventsAsset.h"
#include "assets/CameraSettingsAsset.h"
#include "assets/PlayerSettingsAsset.h"
#include "gameplay/population/GameObjectFactories.h"
#include "gameplay/population/LevelPopulator.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "scene/GameObjectFactoryRegistry.h"

#include <filesystem>
#include <functional>

namespace LevelTest
{
class PopulatedFixture : public Fixture
{
public:
    static void SetUpPopulatedTree(const std::function<void(GraphicsTest::EngineTree&)>& aLevel,
                                   const std::function<void(AssetRegistry&)>& aRegisterMore = {})
    {
        SetUpTree(
            [&aLevel](GraphicsTest::EngineTree& aTree) {
                aTree.CopySource("Materials", "Materials",
                                 std::filesystem::copy_options::recursive |
                                     std::filesystem::copy_options::overwrite_existing);
                aTree.CopyGenerated("Models");
                aTree.CopyGenerated("Characters");
                aTree.CopyGenerated("Animations");
                aTree.CopyGenerated("Settings");
                if (aLevel)
                    aLevel(aTree);
            },
            [&aRegisterMore](AssetRegistry& aRegistry) {
                aRegistry.RegisterAssetType<AnimatedModelAsset>(".bm");
                aRegistry.RegisterAssetType<AnimationAsset>(".ba");
                aRegistry.RegisterAssetType<AnimationEventsAsset>(".json");
                aRegistry.RegisterAssetType<PlayerSettingsAsset>(".json");
                aRegistry.RegisterAssetType<CameraSettingsAsset>(".json");
                if (aRegisterMore)
                    aRegisterMore(aRegistry);
            });
    }

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Fixture::SetUp());
        EngineTestAccess::SetGameObjectFactoryRegistry(myEngine.Get(), &myFactories);
        RegisterGameObjectFactories(myFactories);
        LevelPopulator::Install();
    }
    void TearDown() override
    {
        Fixture::TearDown();
        Scene::SetLevelPopulator(nullptr);
    }

    GameObjectFactoryRegistry myFactories;
};
} // namespace LevelTest
