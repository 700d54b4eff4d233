/*
 * Checks the fixed log category table. AllCategories returns an array indexed by id, and each
 * entry's id, name and verbosity must match a list kept in the same order. The list's length must
 * equal CategoryCount at compile time. Passes is tested as a filter comparing a message level with
 * the category's verbosity. Categories made at run time get ids past the fixed ones.
 */
#include "foundation/LogCategories.h"

#include <gtest/gtest.h>

TEST(LogCategoriesTest, IdsNamesAndVerbositiesFollowTheTable)
{
    // Names repeat here (Factory, StaticMesh, DirectionalLight), so only ids tell those categories
    // apart.
    const struct
    {
        const char* name;
        int verbosity;
    } expected[] = {
        {"Main", 3},
        {"Factory", 3},
        {"TestScene", 3},
        {"Game", 5},
        {"PlayerControllerComponent", 3},
        {"PlayerMovementComponent", 3},
        {"AnimatorComponent", 3},
        {"Random", 3},
        {"Assets", 3},
        {"Factory", 3},
        {"Asset", 3},
        {"IncludeReflector", 5},
        {"JsonReader", 3},
        {"Input", 3},
        {"StaticMesh", 3},
        {"DebugOverlay", 5},
        {"SoundComponent", 3},
        {"Scene", 3},
        {"Video", 5},
        {"Window", 3},
        {"StaticMesh", 3},
        {"StaticMesh", 3},
        {"AnimationSound", 3},
        {"ParticleSystem", 3},
        {"DirectionalLight", 3},
        {"Sprite2D", 3},
        {"DirectionalLight", 3},
        {"DirectionalLight", 5},
        {"Engine", 3},
        {"PhysicsEngine", 3},
        {"video", 3},
        {"videoAudio", 3},
        {"GraphicsEngine", 3},
        {"RHI", 2},
        {"videoPlayer", 3},
        {"AudioManager", 3},
    };
    // Adding or removing a category without updating this list fails the build rather than the
    // test.
    static_assert(std::size(expected) == Logger::CategoryCount);
    const Logger::LogCategoryBase* const* all = Logger::AllCategories();
    for (int id = 0; id < Logger::CategoryCount; ++id)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(all[id]->myId, static_cast<std::uint32_t>(id));
        EXPECT_EQ(all[id]->myName, expected[id].name);
        EXPECT_EQ(all[id]->myVerbosity.load(), expected[id].verbosity);
    }
    EXPECT_EQ(LogMain.myId, 0u);
    EXPECT_EQ(LogAudioManager.myId, 35u);
}

TEST(LogCategoriesTest, VerbositiesFilterAsTheirLevelsSay)
{
    using Logger::LogLevel;
    // RHI at verbosity 2 lets Error through and stops Warning; Scene at 3 stops Log below.
    EXPECT_FALSE(LogRhi.Passes(LogLevel::Warning));
    EXPECT_TRUE(LogRhi.Passes(LogLevel::Error));
    EXPECT_TRUE(LogGame.Passes(LogLevel::Verbose));
    EXPECT_TRUE(LogVideoScene.Passes(LogLevel::Verbose));
    EXPECT_FALSE(LogScene.Passes(LogLevel::Log));
    EXPECT_TRUE(LogSpotLight.Passes(LogLevel::Verbose));
    EXPECT_FALSE(LogPointLight.Passes(LogLevel::Verbose));
    // LogPointLight carries the same name as LogDirectionalLight but its own id and verbosity, so
    // the name is only a label.
    EXPECT_EQ(LogPointLight.myName, LogDirectionalLight.myName);
    EXPECT_NE(LogPointLight.myId, LogDirectionalLight.myId);
}

TEST(LogCategoriesTest, ExtraCategoriesNeverTakeAFixedId)
{
    // A category built at run time takes an id of CategoryCount or more, so it never collides with
    // an index of the AllCategories array.
    Logger::LogCategory<3> extra("Extra");
    EXPECT_GE(extra.myId, static_cast<std::uint32_t>(Logger::CategoryCount));
}
