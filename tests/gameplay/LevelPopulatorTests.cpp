/*
 * Checks how a Scene is populated from level data. Objects are created in order and get bodies
 * from their physics kind, components from their descriptors, materials resolved through
 * LevelPopulator and a per-level cache, and script graph values. Objects with a factory id go to a
 * registered factory instead. PopulateTest registers a recording factory under "Recorder" and
 * subscribes to the scene's progress event. Progress dispatches the queued events and collects
 * their fractions, so it must run after Populate. Levels are built directly as LevelData or
 * written as binary contents and decoded, and ComponentsOf reads components back while ignoring
 * destroyed ones.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PopulationTestSupport.h"
#include "foundation/EngineLogCategories.h"
#include "foundation/Event.h"
#include "gameplay/population/LevelMaterialCache.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/DirectionalLightComponent.h"
#include "graphics/components/PointLightComponent.h"
#include "graphics/components/SpotLightComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "physics/components/SphereColliderComponent.h"
#include "scene/FactoryBounds.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphComponent.h"

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using LevelFileBuilder::AddEntity;

namespace
{
constexpr float Unset = std::numeric_limits<float>::infinity();

// A matrix with elements 12–14, the translation, set; At(0, 100) lifts an entity or descriptor 100
// along y.
Matrix4x4<float> At(float aX, float aY = 0.0f, float aZ = 0.0f)
{
    Matrix4x4<float> matrix;
    matrix[12] = aX;
    matrix[13] = aY;
    matrix[14] = aZ;
    return matrix;
}

// The payload is a std::any, so a test can pair a type with a payload of another structure to
// provoke the mismatch errors.
ComponentDesc Desc(std::int32_t aType, std::any aPayload, const Matrix4x4<float>& aLocal = {})
{
    ComponentDesc desc;
    desc.Type = aType;
    desc.LocalMatrix = aLocal;
    desc.Desc = std::move(aPayload);
    return desc;
}

// aBodyType is the level's physics kind: as BodiesFollowThePhysicsKindOnlyWithoutAFactory shows, 0
// and 4 add no body, 1 a static one, and 2 and 3 a dynamic one.
LevelObject Object(std::string aName, std::vector<ComponentDesc> someComponents = {}, std::int32_t aBodyType = 0)
{
    LevelObject object;
    object.Name = std::move(aName);
    object.BodyType = aBodyType;
    object.Components = std::move(someComponents);
    return object;
}

// A static mesh on SM_Cube, which has a single material slot; the list may name more materials
// than that.
StaticMeshComponentDesc Cube(std::vector<std::string> someMaterials = {"M_DeferredDefault"})
{
    return {"SM_Cube", std::move(someMaterials)};
}

template <typename T>
std::vector<T*> ComponentsOf(const GameObject* aObject)
{
    std::vector<T*> found;
    for (Component* component : aObject->GetComponents())
    {
        // A component marked destroyed can still be in the object's list; it is skipped so counts
        // show only what population kept.
        if (T* match = dynamic_cast<T*>(component); match != nullptr && !component->IsDestroyed())
            found.push_back(match);
    }
    return found;
}

// Records what the factory registry handed over, and names the object.
struct FactoryCall
{
    std::vector<std::string> tags;
    std::vector<FactoryBounds> bounds;
    // Components the object already had when its factory ran; zero shows that population added
    // none before handing it over.
    std::size_t componentsBefore = 0;
};
// Cleared in each SetUp; every factory call appends one entry.
std::vector<FactoryCall> ourCalls;
void RecordingFactory(GameObject* aObject, FactoryInfo* aInfo)
{
    FactoryCall call;
    // Tags and bounds are copied out by their counts so the checks can read them after the call
    // returns.
    for (std::uint64_t i = 0; i < aInfo->myTagCount; ++i)
        call.tags.emplace_back(aInfo->myTags[i]);
    call.bounds.assign(aInfo->myBounds, aInfo->myBounds + aInfo->myBoundsCount);
    call.componentsBefore = aObject->GetComponents().size();
    ourCalls.push_back(std::move(call));
}

struct PopulateTest : PopulationTest::Suite
{
    void SetUp() override
    {
        PopulationTest::Suite::SetUp();
        ourCalls.clear();
        myFactories.Register("Recorder", &RecordingFactory);
        CommonUtilities::StringId id;
        // The listener subscribes by a string id whose hash is set to the scene's progress event
        // id.
        id.myHash = Scene::EventPopulateProgressId;
        myProgress.Subscribe(id);
    }

    // The fractions posted by the last population, in order.
    std::vector<float> Progress()
    {
        // Progress events are queued; dispatching delivers them to the listener, and the loop
        // drains it so a later call sees only newer events.
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
        std::vector<float> fractions;
        CommonUtilities::Event event;
        while (myProgress.PollEvent(event))
            fractions.push_back(std::any_cast<Scene::EventPopulateProgress>(event.myPayload).myFraction);
        return fractions;
    }

    void Populate(const LevelData& aLevel, Scene::PopulateHook aHook = nullptr, void* aUser = nullptr)
    {
        myScene->Populate(aLevel, aHook, aUser);
    }

    CommonUtilities::TEventListener myProgress;
};

// Objects without components and with body kind 0, so posting progress is population's only effect
// on them.
LevelData Empties(std::size_t aCount)
{
    LevelData level;
    level.Name = "Progress";
    for (std::size_t i = 0; i < aCount; ++i)
        level.Objects.push_back(Object("Empty " + std::to_string(i)));
    return level;
}
} // namespace

TEST_F(PopulateTest, ProgressIsPostedAboutOncePerPercentOfTheObjects)
{
    struct Case
    {
        std::size_t total;
        std::vector<std::size_t> after;
    };
    std::vector<Case> cases;
    {
        // Step 250/100 = 2.5: an event is expected after the first whole count at or past each
        // multiple, where n mod 2.5 < 1, giving 3, 5, 8, 10, … 250.
        Case c{250, {}};
        for (std::size_t n = 1; n <= 250; ++n)
        {
            if (std::fmod(static_cast<float>(n), 2.5f) < 1.0f)
                c.after.push_back(n);
        }
        cases.push_back(c);
    }
    {
        // Step 10: one event after every tenth object, 100 in all.
        Case c{1000, {}};
        for (std::size_t n = 10; n <= 1000; n += 10)
            c.after.push_back(n);
        cases.push_back(c);
    }
    {
        // Step 0.4 is under one object, so each of the 40 objects posts one event, 40 rather than
        // 100.
        Case c{40, {}};
        for (std::size_t n = 1; n <= 40; ++n)
            c.after.push_back(n);
        cases.push_back(c);
    }
    // 199 objects: a step of 1.99, so the last event comes after 198 and none carries 1.0.
    {
        // n mod 1.99 < 1: n = 1 leaves 1 and is skipped, 2 leaves 0.01 and counts, and 199 leaves
        // 1.99 and does not.
        Case c{199, {}};
        for (std::size_t n = 1; n <= 199; ++n)
        {
            if (std::fmod(static_cast<float>(n), 1.99f) < 1.0f)
                c.after.push_back(n);
        }
        cases.push_back(c);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.total);
        // A fresh scene per case, so objects and events of earlier cases do not mix.
        myScene = std::make_unique<Scene>(false);
        Populate(Empties(c.total));
        const std::vector<float> fractions = Progress();
        ASSERT_EQ(fractions.size(), c.after.size());
        for (std::size_t i = 0; i < fractions.size(); ++i)
            EXPECT_FLOAT_EQ(fractions[i], static_cast<float>(c.after[i]) / static_cast<float>(c.total)) << i;
    }
    // Pins the generated expectations so the fmod rule is checked too: 100 events starting 3, 5,
    // 8, 10, 13, 15, the 99th after 248, and 198 last for 199 objects.
    EXPECT_EQ(cases[0].after.size(), 100u);
    EXPECT_EQ((std::vector<std::size_t>(cases[0].after.begin(), cases[0].after.begin() + 6)),
              (std::vector<std::size_t>{3, 5, 8, 10, 13, 15}));
    EXPECT_EQ(cases[0].after[98], 248u);
    EXPECT_EQ(cases[3].after.back(), 198u);
}

TEST_F(PopulateTest, AnEmptyLevelLogsAStaticShareOfZero)
{
    // Verbosity 4 shows the populate log lines, which the next test finds hidden at the default.
    TestSupport::ScopedVerbosity engine(LogEngine, 4);
    TestSupport::LogCapture log;
    Populate(Empties(0));
    EXPECT_TRUE(log.Contains("[Scene]: Populate Starting..."));
    // With no objects the static share is logged as 0%, and no progress event is posted.
    EXPECT_TRUE(log.Contains("[Scene]: Static object percentage 0%."));
    EXPECT_TRUE(log.Contains("[Scene]: Populate Finished!"));
    EXPECT_TRUE(Progress().empty());
}

TEST_F(PopulateTest, TheLogLinesHideAtTheDefaultVerbosity)
{
    TestSupport::LogCapture log;
    Populate(Empties(2));
    EXPECT_FALSE(log.Contains("[Scene]: Populate"));
}

namespace
{
// Records every object passed to the hook and claims only "Claimed" by returning true.
bool ClaimHooked(GameObject* aObject, void* aUser)
{
    static_cast<std::vector<std::string>*>(aUser)->push_back(aObject->GetName());
    return aObject->GetName() == "Claimed";
}
} // namespace

TEST_F(PopulateTest, PlainStaticObjectsGetAStaticBodyAndStaticMeshesUnlessTheHookClaimsThem)
{
    BinaryLevelFileContents contents;
    // The last argument is body kind 1, a static body, for all three entities.
    const std::uint32_t plain = AddEntity(contents, "Rock", At(100.0f), {}, {}, 1);
    const std::uint32_t claimed = AddEntity(contents, "Claimed", At(200.0f), {}, {}, 1);
    const std::uint32_t tagged = AddEntity(contents, "Tagged", At(300.0f), {"Group:A"}, {}, 1);
    for (std::uint32_t entity : {plain, claimed, tagged})
    {
        contents.StaticMeshes.push_back({entity, Matrix4x4<float>(), "SM_Cube", {"M_DeferredDefault"}});
        // The second mesh, lifted 50 along y, goes to a child named after its parent as "<name>
        // child #0"; the one at the origin stays on the object.
        contents.StaticMeshes.push_back({entity, At(0.0f, 50.0f), "SM_Cube", {"M_DeferredDefault"}});
    }
    std::vector<std::string> hooked;
    TestSupport::ScopedVerbosity engine(LogEngine, 4);
    TestSupport::LogCapture log;
    Populate(Decode(contents), &ClaimHooked, &hooked);

    // The hook sees every object in order, tagged or not, and claiming does not keep the static
    // body or meshes from being added.
    EXPECT_EQ(hooked, (std::vector<std::string>{"Rock", "Claimed", "Tagged"}));
    for (const char* name : {"Rock", "Claimed", "Tagged"})
    {
        SCOPED_TRACE(name);
        GameObject* object = Find(name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(ComponentsOf<RigidStaticComponent>(object).size(), 1u);
        ASSERT_EQ(object->GetTransform().GetChildren().size(), 1u);
        GameObject* child = object->GetTransform().GetChildren()[0]->GetGameObject();
        EXPECT_EQ(child->GetName(), std::string(name) + " child #0");
        ASSERT_EQ(ComponentsOf<StaticMeshComponent>(object).size(), 1u);
        ASSERT_EQ(ComponentsOf<StaticMeshComponent>(child).size(), 1u);
        // Only Rock, neither claimed nor tagged, gets models marked static, on its own mesh and on
        // its child's.
        const bool expectStatic = std::string(name) == "Rock";
        EXPECT_EQ(ComponentsOf<StaticMeshComponent>(object)[0]->GetModel().IsStatic(), expectStatic);
        EXPECT_EQ(ComponentsOf<StaticMeshComponent>(child)[0]->GetModel().IsStatic(), expectStatic);
    }
    // One static object of three is 33.33…%; either float formatting of that share is accepted.
    EXPECT_TRUE(log.Contains("[Scene]: Static object percentage 33.333332%.") ||
                log.Contains("[Scene]: Static object percentage 33.33333%."))
        << log.Text();
}

TEST_F(PopulateTest, BodiesFollowThePhysicsKindOnlyWithoutAFactory)
{
    LevelData level;
    level.Name = "Bodies";
    for (int kind = 0; kind <= 4; ++kind)
        level.Objects.push_back(Object("Kind " + std::to_string(kind), {}, kind));
    LevelObject withFactory = Object("Factory kind 2", {}, 2);
    withFactory.FactoryId = "Recorder";
    withFactory.ActorTags = {"Factory: Recorder"};
    level.Objects.push_back(withFactory);
    Populate(level);

    // Kinds 0 and 4 add nothing, kind 1 a static body, and kinds 2 and 3 a dynamic one.
    EXPECT_TRUE(Find("Kind 0")->GetComponents().empty());
    EXPECT_EQ(ComponentsOf<RigidStaticComponent>(Find("Kind 1")).size(), 1u);
    ASSERT_EQ(ComponentsOf<RigidDynamicComponent>(Find("Kind 2")).size(), 1u);
    ASSERT_EQ(ComponentsOf<RigidDynamicComponent>(Find("Kind 3")).size(), 1u);
    EXPECT_TRUE(Find("Kind 4")->GetComponents().empty());
    // With a factory id the kind is ignored: there is no body, and the factory ran before anything
    // was added.
    EXPECT_TRUE(Find("Factory kind 2")->GetComponents().empty());
    ASSERT_EQ(ourCalls.size(), 1u);
    EXPECT_EQ(ourCalls[0].componentsBefore, 0u);

    // Kinematic or simulated shows once the bodies exist, at the first update.
    myScene->Update(1.0f / 60.0f);
    const auto* kinematic = ComponentsOf<RigidDynamicComponent>(Find("Kind 2"))[0];
    const auto* simulated = ComponentsOf<RigidDynamicComponent>(Find("Kind 3"))[0];
    EXPECT_TRUE(kinematic->IsKinematic());
    EXPECT_FALSE(simulated->IsKinematic());
}

TEST_F(PopulateTest, AFactoryGetsOnlyTheColliderDescriptorsAsBounds)
{
    BinaryLevelFileContents contents;
    // The actor tags reach the factory unchanged and in order.
    const std::uint32_t actor = AddEntity(contents, "Actor", At(10.0f), {}, {"Factory: Recorder", "Index_3"}, 1);
    contents.StaticMeshes.push_back({actor, Matrix4x4<float>(), "SM_Cube", {"M_DeferredDefault"}});
    contents.PointLights.push_back({actor, Matrix4x4<float>(), {1, 1, 1}, 5.0f, 0.0f, 300.0f, 0});
    contents.Capsules.push_back({actor, At(0.0f, 90.0f), 30.0f, 80.0f});
    contents.Boxes.push_back({actor, Matrix4x4<float>(), {10.0f, 20.0f, 30.0f}});
    contents.Spheres.push_back({actor, Matrix4x4<float>(), 40.0f});
    Populate(Decode(contents));

    GameObject* object = Find("Actor");
    ASSERT_NE(object, nullptr);
    // Mesh, light and body are all left to the factory.
    EXPECT_TRUE(object->GetComponents().empty()) << "no mesh, light or body from population";
    ASSERT_EQ(ourCalls.size(), 1u);
    EXPECT_EQ(ourCalls[0].tags, (std::vector<std::string>{"Factory: Recorder", "Index_3"}));
    // Descriptors come grouped by kind: boxes, spheres, then capsules.
    ASSERT_EQ(ourCalls[0].bounds.size(), 3u);
    const FactoryBounds& box = ourCalls[0].bounds[0];
    EXPECT_EQ(box.myShapeType, FactoryBounds::Box);
    // A box's three values arrive in myA, myB and myC as written.
    EXPECT_EQ((std::vector<float>{box.myA, box.myB, box.myC}), (std::vector<float>{10.0f, 20.0f, 30.0f}));
    const FactoryBounds& sphere = ourCalls[0].bounds[1];
    EXPECT_EQ(sphere.myShapeType, FactoryBounds::Sphere);
    // A sphere's radius is in myA; the other two are 0.
    EXPECT_EQ((std::vector<float>{sphere.myA, sphere.myB, sphere.myC}), (std::vector<float>{40.0f, 0.0f, 0.0f}));
    const FactoryBounds& capsule = ourCalls[0].bounds[2];
    EXPECT_EQ(capsule.myShapeType, FactoryBounds::Capsule);
    // A capsule's 30 and 80 arrive in myA and myB, and its local matrix keeps the 90 along y.
    EXPECT_EQ((std::vector<float>{capsule.myA, capsule.myB, capsule.myC}), (std::vector<float>{30.0f, 80.0f, 0.0f}));
    EXPECT_FLOAT_EQ(capsule.myLocalMatrix[13], 90.0f);
}

TEST_F(PopulateTest, AnUnknownFactoryDestroysTheObjectAndIsNotCounted)
{
    LevelData level = Empties(3);
    // An id no factory is registered under.
    LevelObject turnstile = Object("Turnstile 1");
    turnstile.FactoryId = "Turnstile";
    turnstile.ActorTags = {"Factory: Turnstile", "Group: A"};
    // Inserted second, so the level holds four objects and the unknown one sits among counted
    // ones.
    level.Objects.insert(level.Objects.begin() + 1, turnstile);
    TestSupport::LogCapture log;
    Populate(level);

    // Each tag is followed by ", ", the last one included.
    EXPECT_EQ(log.Count("Failed to create GameObject 'Turnstile 1' with FactoryID 'Turnstile' and actor tags 'Factory: "
                        "Turnstile, Group: A, '!"),
              1u);
    EXPECT_EQ(Find("Turnstile 1"), nullptr);
    EXPECT_EQ(LiveObjectCount(), 3u);
    const std::vector<float> fractions = Progress();
    ASSERT_EQ(fractions.size(), 3u);
    // The failed object is not counted, but the total stays 4: the three others each post, ending
    // at 3/4 = 0.75.
    EXPECT_FLOAT_EQ(fractions.back(), 0.75f);
}

TEST_F(PopulateTest, InvalidTypesAreErrorsWithoutTheComponentWarningAndMissingModelsGetBoth)
{
    LevelData level;
    level.Name = "Types";
    level.Objects.push_back(
        Object("Odd", {Desc(0, {}), Desc(9, {}), Desc(ComponentDescType::Box, SphereComponentDesc{5.0f})}));
    level.Objects.push_back(Object(
        "Ghost", {Desc(ComponentDescType::StaticMesh, StaticMeshComponentDesc{"SM_Missing", {"M_DeferredDefault"}}),
                  Desc(ComponentDescType::AnimatedMesh, AnimatedMeshComponentDesc{"SK_Missing", {}}),
                  Desc(ComponentDescType::Sphere, SphereComponentDesc{25.0f})}));
    // A Capsule type carrying a box payload, beside a well-formed sphere, on an object handed to
    // the factory.
    LevelObject actor = Object("Actor", {Desc(ComponentDescType::Capsule, BoxComponentDesc{}),
                                         Desc(ComponentDescType::Sphere, SphereComponentDesc{12.0f})});
    actor.FactoryId = "Recorder";
    actor.ActorTags = {"Factory: Recorder"};
    level.Objects.push_back(actor);
    TestSupport::LogCapture log;
    Populate(level);

    // A factory's bounds skip a payload of the wrong structure the same way.
    EXPECT_EQ(log.Count("ComponentDesc of Type '8' does not hold that Type's description. GameObject 'Actor'."), 1u);
    ASSERT_EQ(ourCalls.size(), 1u);
    // Only the well-formed sphere reaches the factory as a bound.
    ASSERT_EQ(ourCalls[0].bounds.size(), 1u);
    EXPECT_EQ(ourCalls[0].bounds[0].myShapeType, FactoryBounds::Sphere);
    EXPECT_EQ(log.Count("Failed to add Component! ComponentDesc had invalid Type '0'. GameObject 'Odd'."), 1u);
    EXPECT_EQ(log.Count("Failed to add Component! ComponentDesc had invalid Type '9'. GameObject 'Odd'."), 1u);
    // A payload of the wrong structure is refused the same way, not thrown on the worker.
    EXPECT_EQ(log.Count("ComponentDesc of Type '6' does not hold that Type's description. GameObject 'Odd'."), 1u);
    // Invalid or mismatched types do not also log the per-component add failure, unlike the
    // missing models below.
    EXPECT_FALSE(log.Contains("to GameObject 'Odd'"));
    EXPECT_TRUE(Find("Odd")->GetComponents().empty());

    EXPECT_EQ(
        log.Count("Failed to load StaticModelAsset 'SM_Missing' for GameObject 'Ghost'! StaticMeshComponent will be "
                  "skipped!"),
        1u);
    // A missing model logs both its load failure and the add failure for that component.
    EXPECT_EQ(log.Count("Failed to add a component of type '1' to GameObject 'Ghost'"), 1u);
    EXPECT_EQ(log.Count("Failed to load AnimatedModelAsset 'SK_Missing' for GameObject 'Ghost'! AnimatedMeshComponent "
                        "will be skipped!"),
              1u);
    EXPECT_EQ(log.Count("Failed to add a component of type '2' to GameObject 'Ghost'"), 1u);
    EXPECT_EQ(ComponentsOf<SphereColliderComponent>(Find("Ghost")).size(), 1u) << "the other descriptors still apply";
}

TEST_F(PopulateTest, ScriptGraphsTakeTheirLevelValues)
{
    BinaryLevelFileContents contents;
    const std::uint32_t scripted = AddEntity(contents, "Scripted", Matrix4x4<float>());
    BinaryLevelPropertyGroup values;
    values.Entity = scripted;
    values.GraphName = "GR_SampleValues";
    values.Properties = {LevelFileBuilder::MakeProperty("Message", "from the level"),
                         LevelFileBuilder::MakeProperty("Flag", 7), // mistyped: the default stays
                         LevelFileBuilder::MakeProperty("Exec_Speed", 2.5f),
                         LevelFileBuilder::MakeProperty("Exec_Name", "runner")};
    BinaryLevelPropertyGroup missing;
    missing.Entity = scripted;
    missing.GraphName = "GR_DoesNotExist";
    missing.Properties = {LevelFileBuilder::MakeProperty("Message", "lost")};
    // Two groups on one entity; the second names a graph that does not exist.
    contents.PropertyGroups = {values, missing};
    Populate(Decode(contents));

    GameObject* object = Find("Scripted");
    ASSERT_NE(object, nullptr);
    const std::vector<ScriptGraphComponent*> graphs = ComponentsOf<ScriptGraphComponent>(object);
    ASSERT_EQ(graphs.size(), 1u) << "the graph that cannot be set is destroyed";
    const std::shared_ptr<ScriptGraph> graph = graphs[0]->GetGraph("GR_SampleValues");
    ASSERT_NE(graph, nullptr);
    ScriptGraphVariable* message = graph->FindVariable("Message");
    ASSERT_NE(message, nullptr);
    ASSERT_NE(message->GetValue().Get<std::string>(), nullptr);
    EXPECT_EQ(*message->GetValue().Get<std::string>(), "from the level");
    ScriptGraphVariable* flag = graph->FindVariable("Flag");
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(flag->GetValue().Get<bool>(), nullptr);
    // Flag was given 7, not a bool, so it keeps the graph's default, which this check expects to
    // be true.
    EXPECT_TRUE(*flag->GetValue().Get<bool>());

    // Exec_-prefixed values become graph arguments under their full names; a plain value such as
    // Message becomes a variable, not an argument.
    const PinValue* speed = FindArgumentValue(graphs[0]->GetArguments(), "Exec_Speed");
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(speed->Get<float>(), nullptr);
    EXPECT_FLOAT_EQ(*speed->Get<float>(), 2.5f);
    const PinValue* name = FindArgumentValue(graphs[0]->GetArguments(), "Exec_Name");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name->Get<std::string>(), nullptr);
    EXPECT_EQ(*name->Get<std::string>(), "runner");
    EXPECT_EQ(FindArgumentValue(graphs[0]->GetArguments(), "Message"), nullptr);
}

TEST_F(PopulateTest, DescriptorsOffTheOriginGetNumberedChildrenAndLightsTheirSettings)
{
    LevelData level;
    level.Name = "Lights";
    // The point light sits at the origin and stays on Lamp; the spot and the capsule, lifted 100
    // and 200 along y, go to children numbered in descriptor order.
    level.Objects.push_back(Object(
        "Lamp",
        {Desc(ComponentDescType::PointLight, PointLightComponentDesc{{1, 0.5f, 0.25f}, 8.0f, 99.0f, 450.0f, 1.0f}),
         Desc(ComponentDescType::SpotLight, SpotLightComponentDesc{{0, 1, 0}, 3.0f, 0.0f, 800.0f, 30.0f, 45.0f, 0.0f},
              At(0, 100)),
         Desc(ComponentDescType::Capsule, CapsuleComponentDesc{30.0f, 80.0f}, At(0, 200))}));
    level.Objects.push_back(
        Object("Sun", {Desc(ComponentDescType::DirectionalLight,
                            DirectionalLightComponentDesc{{1, 1, 1}, 2.0f, std::numeric_limits<float>::quiet_NaN()})}));
    level.Objects.push_back(Object("Moon", {Desc(ComponentDescType::DirectionalLight,
                                                 DirectionalLightComponentDesc{{1, 1, 1}, 0.5f, 0.0f}, At(5))}));
    Populate(level);

    GameObject* lamp = Find("Lamp");
    ASSERT_NE(lamp, nullptr);
    const auto points = ComponentsOf<PointLightComponent>(lamp);
    ASSERT_EQ(points.size(), 1u);
    const LightBufferData& point = points[0]->GetLightInstance().GetData();
    EXPECT_EQ(point.myColor, (Vector3<float>{1, 0.5f, 0.25f}));
    // The component scales intensities to the renderer's units; compare with one set directly.
    auto* reference =
        myScene->GetGameObjectManager()->CreateGameObject("Reference")->AddComponent<PointLightComponent>();
    reference->SetIntensity(8.0f);
    EXPECT_FLOAT_EQ(point.myIntensity, reference->GetLightInstance().GetData().myIntensity);
    EXPECT_FLOAT_EQ(point.myRange, 450.0f);
    // A shadow flag of 1.0 turns shadows on; the spot's 0.0 leaves them off.
    EXPECT_TRUE(points[0]->GetLightInstance().GetCastShadows());

    const auto& children = lamp->GetTransform().GetChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->GetGameObject()->GetName(), "Lamp child #0");
    EXPECT_EQ(children[1]->GetGameObject()->GetName(), "Lamp child #1");
    const auto spots = ComponentsOf<SpotLightComponent>(children[0]->GetGameObject());
    ASSERT_EQ(spots.size(), 1u);
    // The spot's 30° and 45° are stored in radians: 30 × π/180 ≈ 0.5235988 and 45 × π/180 ≈
    // 0.7853982.
    EXPECT_FLOAT_EQ(spots[0]->GetLightInstance().GetData().mySpotAngle, 0.5235988f);
    EXPECT_FLOAT_EQ(spots[0]->GetLightInstance().GetData().myConeAngle, 0.7853982f);
    EXPECT_FALSE(spots[0]->GetLightInstance().GetCastShadows());
    const auto capsules = ComponentsOf<CapsuleColliderComponent>(children[1]->GetGameObject());
    ASSERT_EQ(capsules.size(), 1u);
    EXPECT_FLOAT_EQ(capsules[0]->GetRadius(), 30.0f);
    EXPECT_FLOAT_EQ(capsules[0]->GetHalfHeight(), 80.0f);
    // The child keeps the descriptor's local offset of 200 along y.
    EXPECT_FLOAT_EQ(children[1]->GetLocalPosition().y, 200.0f);

    // The sun's light is on the object itself, which takes the light's name and tag; a NaN flag is on.
    EXPECT_EQ(Find("Sun"), nullptr);
    // Moon's light is 5 off along x, so it goes to a child that takes the light's name and tag
    // while Moon keeps its own.
    GameObject* moon = Find("Moon");
    ASSERT_NE(moon, nullptr);
    ASSERT_EQ(moon->GetTransform().GetChildren().size(), 1u);
    GameObject* moonLight = moon->GetTransform().GetChildren()[0]->GetGameObject();
    EXPECT_EQ(moonLight->GetName(), "DirectionalLight");
    EXPECT_TRUE(moonLight->HasTag("DirectionalLight"));
    EXPECT_FALSE(moon->HasTag("DirectionalLight"));
    int suns = 0;
    for (GameObject* object : myScene->GetGameObjectManager()->GetGameObjects())
    {
        // Moon's child has the same name but a parent, so only the renamed Sun object counts as a
        // root light.
        if (object->GetName() == "DirectionalLight" && object->GetTransform().GetParent() == nullptr)
        {
            ++suns;
            EXPECT_TRUE(object->HasTag("DirectionalLight"));
            ASSERT_EQ(ComponentsOf<DirectionalLightComponent>(object).size(), 1u);
            // Sun's shadow flag was NaN, which counts as on.
            EXPECT_TRUE(ComponentsOf<DirectionalLightComponent>(object)[0]->GetLightInstance().GetCastShadows());
        }
    }
    EXPECT_EQ(suns, 1);
}

namespace
{
struct MaterialTest : PopulateTest
{
    // A level material with only its master set; every other field keeps its default.
    static BinaryLevelMaterial LevelMaterial(std::string aMaster)
    {
        BinaryLevelMaterial material;
        material.MasterMaterial = std::move(aMaster);
        return material;
    }
    // Records a failure if the material has no Tint parameter.
    static Vector4<float> TintOf(const Material& aMaterial)
    {
        Vector4<float> tint;
        EXPECT_TRUE(aMaterial.GetParameter("Tint", tint));
        return tint;
    }
};
} // namespace

TEST_F(MaterialTest, LevelMaterialsAreOneInstancePerNameBuiltOnTheirMaster)
{
    LevelData level;
    level.Name = "Materials";
    BinaryLevelMaterial shared = LevelMaterial("M_LevelMaster");
    shared.AlbedoTexture = "T_Floor_C";
    // A texture that does not exist, so the normal slot keeps the master's texture.
    shared.NormalTexture = "T_NotThere";
    shared.Tint = {0.5f, 0.25f, 1.0f, 1.0f};
    shared.EmissionTint = {1.0f, 0.0f, 0.0f};
    level.Materials["MI_Shared"] = shared;
    level.Materials["MI_Unset"] = LevelMaterial("M_LevelMaster");
    BinaryLevelMaterial nan = LevelMaterial("M_LevelMaster");
    // A NaN tint is applied as given, unlike MI_Unset, which keeps the master's tint.
    nan.Tint = {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 1.0f};
    level.Materials["MI_NaN"] = nan;
    level.Materials["MI_Forward"] = LevelMaterial("M_ForwardDefault");
    level.Materials["MI_NoMaster"] = LevelMaterial("M_NoSuchMaster");

    // One cache across all three calls, so an instance made for one object is reused for the next.
    LevelMaterialCache cache;
    std::vector<std::shared_ptr<Material>> first;
    std::vector<std::shared_ptr<Material>> second;
    std::vector<std::shared_ptr<Material>> third;
    TestSupport::LogCapture log;
    ASSERT_TRUE(LevelPopulator::ResolveMeshMaterials(level, Cube({"MI_Shared", "MI_Unset"}), "A", first, cache));
    ASSERT_TRUE(LevelPopulator::ResolveMeshMaterials(level, Cube({"MI_Shared", "MI_NaN"}), "B", second, cache));
    // C names the master directly, then an instance of the forward default, then one whose master
    // is missing.
    ASSERT_TRUE(LevelPopulator::ResolveMeshMaterials(level, Cube({"M_LevelMaster", "MI_Forward", "MI_NoMaster"}), "C",
                                                     third, cache));

    const std::shared_ptr<Material> master = MaterialAssetOf("M_LevelMaster");
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_NE(first[0], nullptr);
    EXPECT_EQ(first[0], second[0]) << "one instance per level material";
    EXPECT_NE(first[0], master);
    EXPECT_EQ(first[0]->GetName(), "MI_Shared");
    EXPECT_EQ(third[0], master) << "a master named directly is the master itself";

    EXPECT_EQ(TintOf(*first[0]), (Vector4<float>{0.5f, 0.25f, 1.0f, 1.0f}));
    Vector3<float> emission;
    ASSERT_TRUE(first[0]->GetParameter("EmissionTint", emission));
    EXPECT_EQ(emission, (Vector3<float>{1.0f, 0.0f, 0.0f}));
    float strength = 0.0f;
    ASSERT_TRUE(first[0]->GetParameter("EmissionStrength", strength));
    EXPECT_FLOAT_EQ(strength, 3.0f) << "unset: the master's";
    EXPECT_EQ(first[0]->GetTexture("AlbedoTexture"), AssetRegistry::Get()->GetAsset<TextureAsset>("T_Floor_C"));
    EXPECT_EQ(first[0]->GetTexture("NormalTexture"), master->GetTexture("NormalTexture"));

    ASSERT_NE(first[1], nullptr);
    EXPECT_EQ(TintOf(*first[1]), TintOf(*master)) << "an infinite tint leaves the master's";
    ASSERT_NE(second[1], nullptr);
    EXPECT_TRUE(std::isnan(TintOf(*second[1]).x)) << "a NaN tint is applied";

    ASSERT_NE(third[1], nullptr);
    EXPECT_NE(third[1], GraphicsEngine::Get()->GetForwardDefaultMaterial()) << "an instance of the default";
    EXPECT_EQ(third[1]->GetName(), "MI_Forward");
    EXPECT_EQ(third[2], nullptr);
    EXPECT_EQ(log.Count("Failed to load Master Material Asset 'M_NoSuchMaster' for Material Instance 'MI_NoMaster' for "
                        "GameObject 'C'! Material at index '2' will be nullptr!"),
              1u);
    // MI_Shared, MI_Unset, MI_NaN and MI_Forward are cached; neither the master named directly nor
    // the failed MI_NoMaster is.
    EXPECT_EQ(cache.myInstances.size(), 4u);
}

TEST_F(MaterialTest, PlainNamesPickDefaultsByHashOrMaterialAssetsAndAMissOnlyEmptiesItsSlot)
{
    LevelData level;
    LevelMaterialCache cache;
    std::vector<std::shared_ptr<Material>> out;
    TestSupport::LogCapture log;
    // The level has no materials, so each name is looked up as a default or as a material asset.
    LevelPopulator::ResolveMeshMaterials(
        level, Cube({"M_ForwardDefault", "M_Missing", "M_DeferredDefault", "M_NoMaterial", "M_Chest"}), "Crate", out,
        cache);
    ASSERT_EQ(out.size(), 5u);
    GraphicsEngine& graphics = *GraphicsEngine::Get();
    EXPECT_EQ(out[0], graphics.GetForwardDefaultMaterial());
    EXPECT_EQ(out[1], nullptr);
    EXPECT_EQ(out[2], graphics.GetDeferredDefaultMaterial());
    // M_NoMaterial maps to the deferred no-material default.
    EXPECT_EQ(out[3], graphics.GetDeferredNoMaterial());
    EXPECT_EQ(out[4], MaterialAssetOf("M_Chest"));
    EXPECT_EQ(
        log.Count("Failed to load MaterialAsset 'M_Missing' for GameObject 'Crate'! Material at index '1' will be "
                  "nullptr!"),
        1u);
    // Plain names never create instances.
    EXPECT_TRUE(cache.myInstances.empty());
}

TEST_F(MaterialTest, AMeshGetsEverySlotSetNullIncluded)
{
    LevelData level;
    level.Name = "Slots";
    level.Objects.push_back(Object(
        "Crate", {Desc(ComponentDescType::StaticMesh, Cube({"M_DeferredDefault", "M_Missing", "M_ForwardDefault"}))}));
    level.Objects.push_back(Object("Plain", {Desc(ComponentDescType::StaticMesh, Cube({"M_Missing"}))}));
    TestSupport::LogCapture log;
    Populate(level);

    const auto meshes = ComponentsOf<StaticMeshComponent>(Find("Crate"));
    ASSERT_EQ(meshes.size(), 1u);
    const std::vector<std::shared_ptr<Material>>& slots = meshes[0]->GetModel().GetMaterialList();
    ASSERT_EQ(slots.size(), 1u) << "SM_Cube has one slot";
    EXPECT_EQ(slots[0], GraphicsEngine::Get()->GetDeferredDefaultMaterial());
    // The cube's one slot: the calls for the other two indices reach the mesh and are refused there.
    EXPECT_EQ(log.Count("Index 1 out of range (size 1)"), 1u);
    EXPECT_EQ(log.Count("Index 2 out of range (size 1)"), 1u);

    const auto plain = ComponentsOf<StaticMeshComponent>(Find("Plain"));
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(plain[0]->GetModel().GetMaterialList().size(), 1u);
    // A missing material still sets its slot, to nullptr.
    EXPECT_EQ(plain[0]->GetModel().GetMaterialList()[0], nullptr);
}

TEST_F(PopulateTest, AGraphSetUnderAnotherSpellingSkipsItsPlainValuesWithAWarning)
{
    LevelData level;
    level.Name = "Spelling";
    LevelObject object = Object("Lower");
    LevelPropertyGroup group;
    // The registry finds names in any case; the component knows the graph by its file's name.
    group.GraphName = "gr_samplevalues";
    // Message is a plain variable value and Exec_Speed an argument value.
    group.Properties.push_back({"Message", std::string("lost"), 4, false});
    group.Properties.push_back({"Exec_Speed", 1.5f, 3, true});
    object.PropertyGroups.push_back(group);
    level.Objects.push_back(object);
    TestSupport::LogCapture log;
    Populate(level);

    const auto graphs = ComponentsOf<ScriptGraphComponent>(Find("Lower"));
    ASSERT_EQ(graphs.size(), 1u);
    // The graph is set, but the lookup under the level's spelling fails, so its plain values are
    // skipped with this warning.
    EXPECT_EQ(log.Count("Script graph 'gr_samplevalues' of GameObject 'Lower' could not be found after it was set; its "
                        "variables from the level are skipped."),
              1u);
    const std::shared_ptr<ScriptGraph> graph = graphs[0]->GetGraph("GR_SampleValues");
    ASSERT_NE(graph, nullptr);
    // Message keeps its empty default.
    EXPECT_EQ(*graph->FindVariable("Message")->GetValue().Get<std::string>(), "");
    const PinValue* speed = FindArgumentValue(graphs[0]->GetArguments(), "Exec_Speed");
    ASSERT_NE(speed, nullptr);
    // Arguments are still applied under the other spelling.
    EXPECT_FLOAT_EQ(*speed->Get<float>(), 1.5f);
}
