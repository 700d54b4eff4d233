// The three input maps the engine and the game load at start-up bind every action that the
// engine, the menus, the player and the camera ask for, each in the kind they ask with.

#include "EngineTestSupport.h"

#include "assets/InputMapAsset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using EngineTest::LogCapture;

namespace
{
// The maps key their tables by this hash of the name, so lookups here must use the same hash.
std::uint32_t Hash(const std::string& aName)
{
    return CommonUtilities::TStringHash<char>(aName).myHash;
}

std::filesystem::path InputFolder()
{
    // The Assets/Input folder is reached from the test data folder by going two levels up.
    return std::filesystem::path(VIMO_TEST_DATA_DIR) / ".." / ".." / "Assets" / "Input";
}

// One test's view of the start-up maps, kept in the order the engine loads them.
struct LoadedMaps
{
    std::vector<std::shared_ptr<InputMapAsset>> myMaps; // start-up order: Engine, UI, Game
    // Everything logged while the three maps loaded.
    std::string myLog;
};

// A map that fails to validate or load is recorded as a failed expectation but is still pushed, so
// every test sees three entries and must allow for a null resource.
LoadedMaps LoadStartUpMaps()
{
    LoadedMaps loaded;
    // The capture covers only the loads, so myLog holds what parsing reported and nothing from
    // later queries.
    LogCapture log;
    for (const char* name : {"INPUT_Engine", "INPUT_UI", "INPUT_Game"})
    {
        auto asset = std::make_shared<InputMapAsset>();
        asset->myName = name;
        const std::filesystem::path path = InputFolder() / (std::string(name) + ".jsonc");
        EXPECT_TRUE(asset->ValidatePath(path)) << path;
        EXPECT_TRUE(asset->Load(path)) << path;
        loaded.myMaps.push_back(asset);
    }
    loaded.myLog = log.Text();
    return loaded;
}

// Whether some map binds the name in the kind's table.
template <typename Member>
bool AnyBinds(const LoadedMaps& someMaps, Member aTable, const std::string& aName)
{
    // A map whose resource is null is skipped rather than dereferenced.
    for (const auto& map : someMaps.myMaps)
        if (map->myResource && ((*map->myResource).*aTable).contains(Hash(aName)))
            return true;
    return false;
}
} // namespace

TEST(StartUpInputMaps, LoadWithoutAnyRejectedValue)
{
    const LoadedMaps maps = LoadStartUpMaps();
    // Any logged line fails the test, warnings included, because a rejected value is only logged.
    EXPECT_TRUE(maps.myLog.empty()) << maps.myLog;
}

TEST(StartUpInputMaps, BindEveryActionTheGameAsksForInItsKind)
{
    const LoadedMaps maps = LoadStartUpMaps();
    const char* const buttons[] = {"Jump",   "Slide",  "Interact", "Movement",    "Emote1A",       "Emote1B",
                                   "Emote2", "Emote3", "Pause",    "FocusCamera", "Freecam_Focus", "UI_Primary"};
    const char* const planars[] = {"Player Movement", "Look_Around", "Freecam_Look", "UI_Nav"};
    for (const char* name : buttons)
        EXPECT_TRUE(AnyBinds(maps, &InputSchemeMap::myButtons, name)) << name;
    for (const char* name : planars)
        EXPECT_TRUE(AnyBinds(maps, &InputSchemeMap::myPlanars, name)) << name;
    EXPECT_TRUE(AnyBinds(maps, &InputSchemeMap::myAxes, "Freecam_Zoom"));
    EXPECT_TRUE(AnyBinds(maps, &InputSchemeMap::mySpatials, "Freecam_Move"));
}

TEST(StartUpInputMaps, NoMapShadowsAnotherAndEveryNamedAxisExists)
{
    const LoadedMaps maps = LoadStartUpMaps();
    InputSchemeMap merged;
    // insert leaves an existing key in place and returns false in .second. A name bound twice in
    // the same kind, whether in one map or across maps, is therefore reported with the hash of
    // that name.
    const auto mergeKind = [](auto& aTarget, const auto& aSource, const std::string& aMap) {
        for (const auto& [key, binding] : aSource)
            EXPECT_TRUE(aTarget.insert({key, binding}).second) << aMap << " rebinds hash " << key;
    };
    for (const auto& map : maps.myMaps)
    {
        // Merging dereferences the resource, so a map that failed to load stops the test here.
        ASSERT_NE(map->myResource, nullptr);
        mergeKind(merged.myButtons, map->myResource->myButtons, map->myName);
        mergeKind(merged.myAxes, map->myResource->myAxes, map->myName);
        mergeKind(merged.myPlanars, map->myResource->myPlanars, map->myName);
        mergeKind(merged.mySpatials, map->myResource->mySpatials, map->myName);
    }
    // Every planar's two axes must resolve to axis bindings in the merged tables, wherever in the
    // three maps those axes are defined.
    for (const auto& [key, planar] : merged.myPlanars)
    {
        EXPECT_TRUE(merged.myAxes.contains(planar.myAxisX)) << "planar " << key;
        EXPECT_TRUE(merged.myAxes.contains(planar.myAxisY)) << "planar " << key;
    }
    for (const auto& [key, spatial] : merged.mySpatials)
    {
        EXPECT_NE(spatial.mySensor, 0u) << "spatial " << key << " names no sensor";
        // An axis hash of 0 means unset and passes. Any other hash must name a merged axis.
        for (const std::uint32_t axis : {spatial.myAxisX, spatial.myAxisY, spatial.myAxisZ})
            EXPECT_TRUE(axis == 0 || merged.myAxes.contains(axis)) << "spatial " << key;
    }
}
