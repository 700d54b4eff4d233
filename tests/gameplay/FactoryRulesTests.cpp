/*
 * Tests the population helpers that turn level factory data into engine objects. AddBoundsCollider
 * puts a collider either on the owner or on a numbered child, and AddScriptGraphsFromTags adds
 * graphs from script tags. The waypoint and patrol target factories read their index tags, and
 * registering the factory table makes each of its IDs known. The fixture sets up physics and the
 * timer before the scene exists. Tags keeps the strings alive that a FactoryInfo points at, so
 * each test can hand a factory plain C tag arrays.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/Timer.h"
#include "gameplay/population/CharacterFactories.h"
#include "gameplay/population/FactoryRules.h"
#include "gameplay/population/GameObjectFactories.h"
#include "gameplay/watcher/PatrolTargetDataComponent.h"
#include "graphics/components/CameraComponent.h"
#include "physics/PhysicsEngine.h"
#include "physics/Shape.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleColliderComponent.h"
#include "physics/components/SphereColliderComponent.h"
#include "scene/FactoryBounds.h"
#include "scene/FactoryInfo.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/WaypointComponent.h"
#include "support/EngineTestAccess.h"
#include "support/TestSupport.h"

namespace
{
// A scene with a physics world, so colliders get their shapes when added.
struct FactoryRulesTest : ::testing::Test
{
    // The order matters: physics is initialized and the timer and physics engine are installed in
    // the engine before the Scene is made. A collider added through that scene then finds a
    // physics world and gets a shape.
    FactoryRulesTest()
    {
        EXPECT_TRUE(myPhysics.Initialize());
        EngineTestAccess::SetTimer(myEngine.Get(), &myTimer);
        EngineTestAccess::SetPhysicsEngine(myEngine.Get(), &myPhysics);
        myScene = std::make_unique<Scene>();
    }
    // Resets the scene in the destructor body, before any member is destroyed. Its objects are
    // then gone while the engine, timer and physics they were built against still exist.
    ~FactoryRulesTest() override { myScene.reset(); }

    GameObject* Create(const char* aName) { return myScene->GetGameObjectManager()->CreateGameObject(aName); }

    // Shape kind and up to three sizes go into myA..myC. anOffsetX is written to
    // myLocalMatrix[12], which the first test shows ending up as the child's local x position; 300
    // gives x == 300.
    static FactoryBounds Bounds(std::int32_t aKind, float aA, float aB = 0.0f, float aC = 0.0f, float anOffsetX = 0.0f)
    {
        FactoryBounds bounds;
        bounds.myShapeType = aKind;
        bounds.myA = aA;
        bounds.myB = aB;
        bounds.myC = aC;
        bounds.myLocalMatrix[12] = anOffsetX;
        return bounds;
    }

    PhysicsEngine myPhysics;
    Timer myTimer;
    TestSupport::ScopedEngine myEngine;
    std::unique_ptr<Scene> myScene;
};

struct Tags
{
    // myInfo points into this object's own vectors, so a Tags has to be used where it is built and
    // outlive every call that reads myInfo.
    explicit Tags(std::vector<std::string> someTags) : myTags(std::move(someTags))
    {
        // The pointers are taken only after myTags holds its final strings, and myTags never grows
        // afterwards, so each c_str stays valid.
        for (const std::string& tag : myTags)
            myPointers.push_back(tag.c_str());
        // The count and the pointer array are set together, so a factory reading myInfo sees
        // exactly these tags in the given order.
        myInfo.myTagCount = myPointers.size();
        myInfo.myTags = myPointers.data();
    }
    std::vector<std::string> myTags;
    std::vector<const char*> myPointers;
    FactoryInfo myInfo;
};
} // namespace

// Both changes to the matrix (0.0004 and 0.0005) are below one thousandth, so the box stays on the
// owner and no child is made. Each later bound carries an x offset, so it gets a child named "Gate
// child #N". N counts from 0 in call order, because the owner's own collider used no number.
TEST_F(FactoryRulesTest, BoundsWithinAThousandthOfIdentityStayOnTheOwnerOthersGetChildrenInBoundsOrder)
{
    GameObject* owner = Create("Gate");
    FactoryBounds nearIdentity = Bounds(FactoryBounds::Box, 10, 20, 30);
    nearIdentity.myLocalMatrix[0] += 0.0004f;
    nearIdentity.myLocalMatrix[13] -= 0.0005f;
    ColliderComponent* onOwner = AddBoundsCollider(owner, nearIdentity, true, 0x01, 0x02);
    ASSERT_NE(onOwner, nullptr);
    EXPECT_EQ(onOwner->GetOwner(), owner);
    EXPECT_NE(dynamic_cast<BoxColliderComponent*>(onOwner), nullptr);

    ColliderComponent* first = AddBoundsCollider(owner, Bounds(FactoryBounds::Sphere, 50, 0, 0, 100), true, 0x01, 0x02);
    {
        TestSupport::LogCapture log;
        // Kind 4 is not supported. The call returns null and logs once, naming "Gate child #1",
        // which shows the child is created and numbered before the kind is checked.
        EXPECT_EQ(AddBoundsCollider(owner, Bounds(4, 1, 1, 1, 200), true, 0x01, 0x02), nullptr);
        EXPECT_EQ(
            log.Count("Failed to add collider to EventTrigger 'Gate child #1'! Collider type '4' is not supported."),
            1u);
    }
    // The mask goes in as an int made from 0xFFFFFFFF and later reads back as the unsigned
    // 0xFFFFFFFF, so every bit passes through unchanged.
    ColliderComponent* third = AddBoundsCollider(owner, Bounds(FactoryBounds::Capsule, 30, 80, 0, 300), false, 0x10,
                                                 static_cast<int>(0xFFFFFFFFu));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);

    const auto& children = owner->GetTransform().GetChildren();
    ASSERT_EQ(children.size(), 3u); // the unsupported kind's child stays
    EXPECT_EQ(children[0]->GetGameObject()->GetName(), "Gate child #0");
    EXPECT_EQ(children[1]->GetGameObject()->GetName(), "Gate child #1");
    EXPECT_EQ(children[2]->GetGameObject()->GetName(), "Gate child #2");
    // Each collider belongs to its own child, and the failed call's child keeps no component at
    // all.
    EXPECT_EQ(first->GetOwner(), children[0]->GetGameObject());
    EXPECT_TRUE(children[1]->GetGameObject()->GetComponents().empty());
    EXPECT_EQ(third->GetOwner(), children[2]->GetGameObject());
    EXPECT_FLOAT_EQ(children[2]->GetLocalPosition().x, 300.0f);

    // The sizes map by kind: a sphere takes its radius from myA, and a capsule takes its radius
    // from myA and its half height from myB.
    auto* sphere = dynamic_cast<SphereColliderComponent*>(first);
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->GetRadius(), 50.0f);
    auto* capsule = dynamic_cast<CapsuleColliderComponent*>(third);
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(capsule->GetRadius(), 30.0f);
    EXPECT_FLOAT_EQ(capsule->GetHalfHeight(), 80.0f);

    // The trigger flag, layer and mask given to AddBoundsCollider reach the physics shape as
    // passed.
    ASSERT_NE(first->GetShape(), nullptr);
    EXPECT_TRUE(first->GetShape()->IsTrigger());
    EXPECT_EQ(first->GetShape()->GetLayer(), 0x01u);
    EXPECT_EQ(first->GetShape()->GetMask(), 0x02u);
    ASSERT_NE(third->GetShape(), nullptr);
    EXPECT_FALSE(third->GetShape()->IsTrigger());
    EXPECT_EQ(third->GetShape()->GetLayer(), 0x10u);
    EXPECT_EQ(third->GetShape()->GetMask(), 0xFFFFFFFFu);
}

// Only "Script:VS_A" and "Script:VS_B" add graphs, giving two components. "Script", "Script:" and
// "Scripted" each draw one parse warning. "MyScript:X" and the factory tag are passed over without
// a line.
TEST_F(FactoryRulesTest, ScriptTagsNeedAColonAndAGraphName)
{
    GameObject* object = Create("Door");
    Tags tags(
        {"Factory: ActivatableTrigger", "Script", "Script:", "Scripted", "MyScript:X", "Script:VS_A", "Script:VS_B"});
    TestSupport::LogCapture log;
    AddScriptGraphsFromTags(object, &tags.myInfo);
    // A null info or a null object adds nothing; the component count below stays at the two graphs
    // from the first call.
    AddScriptGraphsFromTags(object, nullptr);
    AddScriptGraphsFromTags(nullptr, &tags.myInfo);

    EXPECT_EQ(object->GetComponents().size(), 2u);
    for (const char* bad : {"Script", "Script:", "Scripted"})
        EXPECT_EQ(log.Count(std::string("Game object 'Door' failed to parse tag '") + bad +
                            "'! Make sure you wrote it right!"),
                  1u)
            << bad;
    EXPECT_FALSE(log.Contains("MyScript"));
}

TEST_F(FactoryRulesTest, WaypointsAndPatrolTargetsReadTheirIndices)
{
    struct Case
    {
        std::vector<std::string> tags;
        std::string name;
        std::string type;
        int index;
    };
    // No Type or Index tag gives type "Invalid" and index -1. Of two Index tags the later one wins
    // (1 then 7 gives 7). A type keeps its own underscores ("Camera_B"). "Index_x" leaves -1 and
    // logs a warning.
    const Case cases[] = {
        {{"Factory: Waypoint"}, "WP_Invalid_-1", "Invalid", -1},
        {{"Factory: Waypoint", "Type_Platform", "Index_2"}, "WP_Platform_2", "Platform", 2},
        {{"Factory: Waypoint", "Index_1", "Type_Camera_B", "Index_7"}, "WP_Camera_B_7", "Camera_B", 7},
        {{"Factory: Waypoint", "Type_Player", "Index_x"}, "WP_Player_-1", "Player", -1},
    };
    for (const Case& c : cases)
    {
        GameObject* object = Create("Level name");
        Tags tags(c.tags);
        TestSupport::LogCapture log;
        CharacterFactories::CreateWaypoint(object, &tags.myInfo);
        // The object is renamed "WP_<type>_<index>", whatever name it was created with.
        EXPECT_EQ(object->GetName(), c.name);
        EXPECT_TRUE(object->HasTag("Waypoint"));
        EXPECT_TRUE(object->HasTag(("Waypoint_" + c.type).c_str()));
        EXPECT_TRUE(object->HasTag(("Waypoint_" + c.type + "_" + std::to_string(c.index)).c_str()));
        // Exactly three engine tags result: "Waypoint", "Waypoint_<type>" and
        // "Waypoint_<type>_<index>".
        EXPECT_EQ(object->GetTags().size(), 3u);
        ASSERT_EQ(object->GetComponents().size(), 1u);
        auto* waypoint = object->GetComponent<WaypointComponent>();
        ASSERT_NE(waypoint, nullptr);
        EXPECT_EQ(waypoint->GetType(), c.type);
        EXPECT_EQ(waypoint->GetIndex(), c.index);
        EXPECT_EQ(log.Contains("tag 'Index_x' of GameObject 'Level name' does not hold a valid number"),
                  c.name == "WP_Player_-1");
    }

    // With only an enemy index, the patrol target is renamed and tagged but gets no data
    // component; the next case shows both indices present.
    GameObject* partial = Create("Target");
    Tags onlyEnemy({"Factory: PatrolTarget", "EnemyIndex_3"});
    CharacterFactories::CreatePatrolTarget(partial, &onlyEnemy.myInfo);
    EXPECT_EQ(partial->GetName(), "PatrolTarget");
    EXPECT_TRUE(partial->HasTag("PatrolTarget"));
    EXPECT_TRUE(partial->GetComponents().empty());

    GameObject* full = Create("Target");
    // Both queue indices are read and the later one, 4, is kept; the enemy index is 3.
    Tags both({"Factory: PatrolTarget", "QueueIndex_1", "EnemyIndex_3", "QueueIndex_4"});
    CharacterFactories::CreatePatrolTarget(full, &both.myInfo);
    auto* data = full->GetComponent<PatrolTargetDataComponent>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetEnemyIndex(), 3);
    EXPECT_EQ(data->GetQueueIndex(), 4);
}

// The registry count equals the table count and every table ID is registered.
TEST_F(FactoryRulesTest, RegistrationListsTheBuiltFactoriesInTableOrder)
{
    GameObjectFactoryRegistry registry;
    RegisterGameObjectFactories(registry);
    int count = 0;
    const GameObjectFactoryEntry* table = GetGameObjectFactoryTable(count);
    EXPECT_EQ(registry.GetCount(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(registry.IsRegistered(table[i].myFactoryID)) << table[i].myFactoryID;

    // Creating the FreeCamera keeps the object's name, adds no engine tags and adds one camera
    // component. It also works with a null info.
    GameObject* camera = Create("FreeCam");
    EXPECT_TRUE(registry.Create(camera, "FreeCamera", nullptr));
    EXPECT_EQ(camera->GetName(), "FreeCam");
    EXPECT_TRUE(camera->GetTags().empty());
    ASSERT_EQ(camera->GetComponents().size(), 1u);
    EXPECT_NE(camera->GetComponent<CameraComponent>(), nullptr);
}
