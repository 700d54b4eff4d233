/*
 * Checks the factory registry: Register stores a function pointer under a string id, and Create
 * looks the id up exactly, calls the function with the object and a FactoryInfo, and reports
 * whether it found one. Null ids or functions are not stored, and a second Register with the same
 * id replaces the first.
 */
#include "scene/GameObjectFactoryRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/FactoryBounds.h"
#include "scene/FactoryInfo.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

namespace
{
// Factories are plain function pointers, so what they saw goes through globals.
std::vector<std::string> gSeenTags;
// Cleared in SetUp, since globals outlive each test.
std::vector<FactoryBounds> gSeenBounds;
std::string gCalled;

void RecordingFactory(GameObject* aObject, FactoryInfo* aInfo)
{
    gCalled = "first";
    aObject->SetName("Built");
    // Reads only as many tags and bounds as the counts in FactoryInfo say.
    for (std::uint64_t i = 0; i < aInfo->myTagCount; ++i)
        gSeenTags.emplace_back(aInfo->myTags[i]);
    for (std::uint64_t i = 0; i < aInfo->myBoundsCount; ++i)
        gSeenBounds.push_back(aInfo->myBounds[i]);
}

void SecondFactory(GameObject*, FactoryInfo*)
{
    gCalled = "second";
}

struct FactoryRegistryTest : ::testing::Test
{
    GameObjectManager myManager;
    GameObjectFactoryRegistry myRegistry;
    // Resets the globals so no result carries over from one test to the next.
    void SetUp() override
    {
        gSeenTags.clear();
        gSeenBounds.clear();
        gCalled.clear();
    }
};
} // namespace

TEST_F(FactoryRegistryTest, FactoryReceivesTheObjectAndEveryTagAsWritten)
{
    myRegistry.Register("Lever", &RecordingFactory);
    // Leading, trailing and inner spaces are kept, so the factory sees each tag exactly as
    // written.
    const char* tags[] = {"Factory: Lever ", "Script:LeverPull", " spaced : value "};
    FactoryBounds bounds[2];
    bounds[0].myShapeType = FactoryBounds::Box;
    bounds[0].myA = 10.0f;
    bounds[0].myB = 20.0f;
    bounds[0].myC = 30.0f;
    bounds[1].myShapeType = FactoryBounds::Sphere;
    bounds[1].myA = 5.0f;
    bounds[1].myLocalMatrix = CommonUtilities::Matrix4x4<float>::CreateTranslation({1.0f, 2.0f, 3.0f});
    // Fields in order: tag count, tags, bounds count, bounds.
    FactoryInfo info{3, tags, 2, bounds};

    GameObject* object = myManager.CreateGameObject("Actor");
    EXPECT_TRUE(myRegistry.Create(object, "Lever", &info));
    EXPECT_EQ(object->GetName(), "Built");
    EXPECT_EQ(gSeenTags, (std::vector<std::string>{"Factory: Lever ", "Script:LeverPull", " spaced : value "}));
    ASSERT_EQ(gSeenBounds.size(), 2u);
    // The shape types compare as plain integers, Box as 2 and Sphere as 1.
    EXPECT_EQ(gSeenBounds[0].myShapeType, 2);
    EXPECT_EQ(gSeenBounds[0].myC, 30.0f);
    EXPECT_EQ(gSeenBounds[1].myShapeType, 1);
    // myB was never set for the sphere and reads 0.
    EXPECT_EQ(gSeenBounds[1].myB, 0.0f);
    EXPECT_EQ(gSeenBounds[1].myLocalMatrix.GetTranslation(), CommonUtilities::Vector3<float>(1.0f, 2.0f, 3.0f));
}

TEST_F(FactoryRegistryTest, UnknownOrDifferentlyCasedIdLeavesTheObjectAlone)
{
    myRegistry.Register("Lever", &RecordingFactory);
    FactoryInfo info;
    GameObject* object = myManager.CreateGameObject("Actor");
    // Each miss differs from "Lever" by case, a trailing space, being empty, or being a different
    // id.
    const char* misses[] = {"lever", "LEVER", "Lever ", "", "Camera"};
    for (const char* id : misses)
    {
        EXPECT_FALSE(myRegistry.Create(object, id, &info)) << id;
        EXPECT_FALSE(myRegistry.IsRegistered(id)) << id;
    }
    // A null id is refused with false rather than looked up.
    EXPECT_FALSE(myRegistry.Create(object, nullptr, &info));
    EXPECT_EQ(object->GetName(), "Actor");
    EXPECT_TRUE(gCalled.empty());
}

TEST_F(FactoryRegistryTest, RegisteringAgainKeepsTheSecondFunction)
{
    myRegistry.Register("Lever", &RecordingFactory);
    // The second call replaces the function, and the count stays at 1.
    myRegistry.Register("Lever", &SecondFactory);
    EXPECT_EQ(myRegistry.GetCount(), 1u);
    FactoryInfo info;
    EXPECT_TRUE(myRegistry.Create(myManager.CreateGameObject("Actor"), "Lever", &info));
    EXPECT_EQ(gCalled, "second");
}

TEST_F(FactoryRegistryTest, NullIdOrFunctionIsNotRegistered)
{
    myRegistry.Register(nullptr, &RecordingFactory);
    // "Empty" is not stored, so Create finds nothing for it below.
    myRegistry.Register("Empty", nullptr);
    EXPECT_EQ(myRegistry.GetCount(), 0u);
    FactoryInfo info;
    EXPECT_FALSE(myRegistry.Create(myManager.CreateGameObject("Actor"), "Empty", &info));
}
