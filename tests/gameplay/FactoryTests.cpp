/*
 * Checks the engine's factory table against what each factory does. Rows are checked for name,
 * tags, components and logs; the table order is fixed, and every declared fact is tested: number
 * tags, bounds, script tags, skills, words and what myGives predicts. Undeclared tags must leave
 * the factory's output unchanged, and misread tags must change it; Fingerprint compares the two.
 * Every build runs through myFactories on a fresh object of myScene that is destroyed afterwards.
 * The last tests check animated objects, triggers, hazards and pickups in detail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "FactoryTestSupport.h"
#include "audio/components/SoundComponent.h"
#include "gameplay/BaseControllerComponent.h"
#include "gameplay/interactables/AudioTriggerComponent.h"
#include "gameplay/interactables/LevelExitComponent.h"
#include "gameplay/interactables/LeverComponent.h"
#include "gameplay/player/ResetComponent.h"
#include "gameplay/population/FactoryRules.h"
#include "gameplay/population/GameObjectFactories.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "gameplay/watcher/PatrolTargetDataComponent.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/CameraComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "graphics/particles/ParticleSystem.h"
#include "physics/Shape.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleColliderComponent.h"
#include "physics/components/EventTriggerComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/SphereColliderComponent.h"
#include "scene/FactoryBounds.h"
#include "scene/WaypointComponent.h"
#include "scripting/ScriptGraphComponent.h"
#include "scripting/ScriptNamePins.h"

using FactoryTestSupport::Box;
using FactoryTestSupport::Kinds;
using FactoryTestSupport::Sphere;
using PopulationTest::Info;

namespace
{
// Declared here so Built can call it; the definition stands in the later anonymous namespace, next
// to TagProbes.
std::string Fingerprint(GameObject& anObject, const TestSupport::LogCapture& aLog);

class FactoryTest : public PopulationTest::Suite
{
protected:
    // The row's factory run on a fresh object with an index and the tag, if any: what it built and logged.
    std::string Built(const GameObjectFactoryEntry& aRow, const std::optional<std::string>& aTag)
    {
        GameObject* object = myScene->GetGameObjectManager()->CreateGameObject("Actor");
        // "Index_3" and one box bound are always given, so factories that need an index or bounds
        // build fully. The probed tag is then the only difference between two calls.
        std::vector<std::string> tags = {std::string("Factory: ") + aRow.myFactoryID, "Index_3"};
        if (aTag)
            tags.push_back(*aTag);
        Info info(tags, {Box(100, 50, 100)});
        std::string print;
        {
            // The capture is scoped to end before Destroy, so lines logged while tearing down
            // never enter the print.
            TestSupport::LogCapture log;
            // The return value is ignored, so a factory that refuses still yields a print of what
            // it left behind.
            myFactories.Create(object, aRow.myFactoryID, &info.myInfo);
            print = Fingerprint(*object, log);
        }
        object->Destroy();
        return print;
    }
};
} // namespace

TEST_F(FactoryTest, EachFactoryNamesTagsAndBuildsItsComponentsInOrder)
{
    // Notable rows: AnimatedObject without tags builds nothing and logs. A missing model also logs
    // the material failure. EventTrigger with two bounds gives RigidDynamic, one collider per
    // bound, then EventTrigger. CheckpointTrigger without bounds still adds EventTrigger. "Skill:
    // Slide", with a blank, is refused and leaves only the mesh. Chrystal with no skill gets an
    // empty name. FinalPickup turns a box bound into a sphere.
    const std::vector<FactoryTestSupport::FactoryCase> cases = {
        {"FreeCamera", {"Factory: FreeCamera"}, {}, "Actor", {}, {"Camera"}, {}},
        {"AnimatedObject",
         {"Factory: AnimatedObject", "Model: SK_TestDummy", "Animation:A_TestDummy_Sway"},
         {},
         "Actor",
         {},
         {"AnimatedMesh"},
         {}},
        {"AnimatedObject",
         {"Factory: AnimatedObject"},
         {},
         "Actor",
         {},
         {},
         {"AnimatedObject -> Actor must have Tags 'Model: <animatedModelName>' and 'Animation: <animationName>' with "
          "correct values! Make sure the identity matches and values have files that exists."}},
        {"AnimatedObject",
         {"Factory: AnimatedObject", "Model: SK_Nothing", "Animation: A_TestDummy_Sway", "Material: M_Nothing"},
         {},
         "Actor",
         {},
         {},
         {"AnimatedObject -> Failed to find Model 'SK_Nothing'.",
          "MaterialObject -> Failed to find Material 'M_Nothing'.", "AnimatedObject -> Actor must have Tags"}},
        {"PatrolTarget",
         {"Factory: PatrolTarget", "EnemyIndex_1", "QueueIndex_0"},
         {},
         "PatrolTarget",
         {"PatrolTarget"},
         {"PatrolTargetData"},
         {}},
        {"Waypoint",
         {"Factory: Waypoint"},
         {},
         "WP_Invalid_-1",
         {"Waypoint", "Waypoint_Invalid", "Waypoint_Invalid_-1"},
         {"Waypoint"},
         {}},
        {"ParticleSystem", {"Factory: ParticleSystem"}, {}, "Actor", {"FactoryParticleSystem"}, {"ParticleSystem"}, {}},
        {"ParticleSystem",
         {"Factory: ParticleSystem", "EmitterName:PES_LandPuff", "EmitterName:PES_Nothing"},
         {},
         "Actor",
         {"FactoryParticleSystem"},
         {"ParticleSystem"},
         {"Tried to add Particle Emitter 'PES_Nothing' to Particle System on GameObject 'Actor' but failed to get "
          "asset!"}},
        {"EventTrigger",
         {"Factory: EventTrigger", "Event:SHOW_BUTTON"},
         {Box(100, 50, 100), Sphere(80)},
         "Actor",
         {},
         {"RigidDynamic", "Box", "Sphere", "EventTrigger"},
         {}},
        {"EventTrigger",
         {"Factory: EventTrigger"},
         {Box(1, 1, 1)},
         "Actor",
         {},
         {},
         {"Tried to create EventTrigger but it had no tags? LD please fix."}},
        {"EventTrigger",
         {"Factory: EventTrigger", "Event:X"},
         {},
         "Actor",
         {},
         {},
         {"Tried to create EventTrigger but it had no bounds? LD please fix."}},
        {"AudioSource", {"Factory: AudioSource", "Event: Chime"}, {}, "AudioSource", {"AudioSource"}, {}, {}},
        {"AudioSource",
         {"Factory: AudioSource", "Event:Chime", "TriggerIndex_2"},
         {},
         "AudioSource",
         {"AudioSource"},
         {"Sound"},
         {}},
        {"AudioSource",
         {"Factory: AudioSource", "TriggerIndex_two"},
         {},
         "AudioSource",
         {"AudioSource"},
         {},
         {"AudioSource factory: tag 'TriggerIndex_two' of GameObject 'AudioSource' does not hold a valid number!"}},
        {"CheckpointTrigger",
         {"Factory: CheckpointTrigger", "CheckpointIndex:x", "CheckpointIndex:4"},
         {Box(200, 200, 50)},
         "Actor",
         {},
         {"RigidDynamic", "Box", "EventTrigger"},
         {"Failed to convert CheckpointIndex 'CheckpointIndex:x' to integer!"}},
        {"CheckpointTrigger",
         {"Factory: CheckpointTrigger", "CheckpointIndex:1"},
         {},
         "Actor",
         {},
         {"EventTrigger"},
         {"Tried to create CheckpointTrigger but it had no bounds? LD please fix."}},
        {"CheckpointTrigger",
         {"Factory: CheckpointTrigger"},
         {},
         "Actor",
         {},
         {"EventTrigger"},
         {"Tried to create CheckpointTrigger but it had no tags? LD please fix.",
          "Failed to get Checkpoint Index on GameObject 'Actor' Did LD not set it?"}},
        {"HazardFloor",
         {"Factory: HazardFloor"},
         {Box(200, 10, 200)},
         "Actor",
         {},
         {"StaticMesh", "RigidDynamic", "Box", "Sound"},
         {}},
        {"HazardFloorNoGlow",
         {"Factory: HazardFloorNoGlow"},
         {Box(200, 10, 200)},
         "Actor",
         {},
         {"StaticMesh", "RigidDynamic", "Box", "Sound"},
         {}},
        {"Chrystal",
         {"Factory: Chrystal", "Skill:Slide"},
         {Sphere(60)},
         "Pickup_1",
         {"Pickup_Slide", "Pickup"},
         {"AnimatedMesh", "RigidDynamic", "Sphere", "ScriptGraph", "Sound"},
         {}},
        {"Chrystal",
         {"Factory: Chrystal", "Skill: Slide"},
         {Sphere(60)},
         "Actor",
         {"Pickup_Invalid"},
         {"AnimatedMesh"},
         {"Chrystal contains unvalid skill:  Slide", "PlayerObject -> Failed to find Model for Pickup."}},
        {"Chrystal",
         {"Factory: Chrystal"},
         {Sphere(60)},
         "",
         {"Pickup"},
         {"AnimatedMesh", "RigidDynamic", "Sphere", "ScriptGraph", "Sound"},
         {}},
        {"FinalPickup",
         {"Factory: FinalPickup"},
         {Box(5, 5, 5)},
         "FinalPickup",
         {"FinalPickup"},
         {"AnimatedMesh", "RigidDynamic", "Sphere"},
         {}},
    };
    // Runs every row on a fresh object in the shared scene, one after another.
    FactoryTestSupport::ExpectFactoryCases(*myScene, myFactories, cases);
}

TEST_F(FactoryTest, TheTableRegistersTheEngineFactoriesInOrder)
{
    int count = 0;
    // The table's IDs are compared as one whole vector, so adding, dropping or reordering any row
    // fails here.
    const GameObjectFactoryEntry* table = GetGameObjectFactoryTable(count);
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i)
        ids.emplace_back(table[i].myFactoryID);
    EXPECT_EQ(ids, (std::vector<std::string>{"Camera",
                                             "FreeCamera",
                                             "AnimatedObject",
                                             "Player",
                                             "PatrollingWatcher",
                                             "PatrolTarget",
                                             "Waypoint",
                                             "Lever",
                                             "ParticleSystem",
                                             "LevelExit",
                                             "EventTrigger",
                                             "AudioTrigger",
                                             "ActivatableTrigger",
                                             "AudioSource",
                                             "CheckpointTrigger",
                                             "Spawnpoint",
                                             "DashBubble",
                                             "MovingPlatform",
                                             "SwingingAxe",
                                             "HazardFloor",
                                             "HazardFloorNoGlow",
                                             "Chrystal",
                                             "FinalPickup"}));
}

// The level facts each row declares, which the level compiler checks sources against, are what
// its factory reads: a declared number tag that holds no number draws the factory's warning and
// no other row's number tag does; a box bound becomes a box collider exactly for the rows that
// read bounds; the declared skills are the ones the factory knows; a "Script:" tag adds a graph
// exactly for the rows that read them.
TEST_F(FactoryTest, EachRowDeclaresWhatItsFactoryReads)
{
    int count = 0;
    const GameObjectFactoryEntry* table = GetGameObjectFactoryTable(count);
    // The number prefixes the factories' rules name, and whatever a row declares beyond them.
    std::set<std::string> numberPrefixes = {"Index_",      "TriggerIndex_", "EnemyIndex_",
                                            "QueueIndex_", "MaxAngle_",     "Milliseconds_"};
    for (int i = 0; i < count; ++i)
    {
        for (const FactoryNumberTag& number : table[i].myFacts.myNumberTags)
            numberPrefixes.insert(number.myPrefix);
    }
    ASSERT_FALSE(numberPrefixes.empty());
    // Runs the row's factory on a fresh object; "Note" lets the factories that need a second tag build.
    const auto build = [&](const GameObjectFactoryEntry& aRow, const std::string& aTag,
                           std::vector<FactoryBounds> someBounds, auto&& aLook) {
        GameObject* object = myScene->GetGameObjectManager()->CreateGameObject("Actor");
        std::vector<std::string> tags = {std::string("Factory: ") + aRow.myFactoryID, "Note"};
        if (!aTag.empty())
            tags.push_back(aTag);
        PopulationTest::Info info(tags, someBounds);
        TestSupport::LogCapture log;
        // An ASSERT here returns only from the lambda. A failed create skips aLook for that build
        // while the test goes on.
        ASSERT_TRUE(myFactories.Create(object, aRow.myFactoryID, &info.myInfo));
        aLook(*object, log);
        object->Destroy();
    };
    // Walks the object and all its descendants breadth-first, since AddBoundsCollider can put
    // colliders on children. The typed null pointer aKind only carries the type to cast to.
    const auto countOf = [](const GameObject& anObject, auto aKind) {
        std::size_t found = 0;
        std::vector<const GameObject*> objects{&anObject};
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            for (Component* component : objects[i]->GetComponents())
                found += dynamic_cast<decltype(aKind)>(component) != nullptr ? 1 : 0;
            for (const Transform* child : objects[i]->GetTransform().GetChildren())
                objects.push_back(child->GetGameObject());
        }
        return found;
    };
    for (int i = 0; i < count; ++i)
    {
        const GameObjectFactoryEntry& row = table[i];
        SCOPED_TRACE(row.myFactoryID);
        for (const std::string& prefix : numberPrefixes)
        {
            // For "<prefix>x", the factory's number warning must appear once when the row declares
            // the prefix, and never otherwise.
            const bool declared = std::any_of(row.myFacts.myNumberTags.begin(), row.myFacts.myNumberTags.end(),
                                              [&](const FactoryNumberTag& aTag) { return prefix == aTag.myPrefix; });
            build(row, prefix + "x", {}, [&](GameObject&, const TestSupport::LogCapture& aLog) {
                EXPECT_EQ(aLog.Count("factory: tag '" + prefix + "x' of GameObject"), declared ? 1u : 0u) << prefix;
            });
        }
        // Boxes are first counted with no bounds, so boxes a factory adds on its own are
        // subtracted. One bound must then add exactly one box when myReadsBounds is set.
        std::size_t boxesWithout = 0;
        build(row, "", {}, [&](GameObject& anObject, const TestSupport::LogCapture&) {
            boxesWithout = countOf(anObject, static_cast<BoxColliderComponent*>(nullptr));
        });
        build(row, "", {Box(100, 50, 100)}, [&](GameObject& anObject, const TestSupport::LogCapture&) {
            EXPECT_EQ(countOf(anObject, static_cast<BoxColliderComponent*>(nullptr)) - boxesWithout,
                      row.myFacts.myReadsBounds ? 1u : 0u);
        });
        // Graphs are counted with the same bounds but without a Script tag, so the difference is 1
        // exactly when myReadsScriptTags is set.
        std::size_t graphsWithout = 0;
        build(row, "", {Box(100, 50, 100)}, [&](GameObject& anObject, const TestSupport::LogCapture&) {
            graphsWithout = countOf(anObject, static_cast<ScriptGraphComponent*>(nullptr));
        });
        build(row, "Script:SG_Anything", {Box(100, 50, 100)},
              [&](GameObject& anObject, const TestSupport::LogCapture&) {
                  EXPECT_EQ(countOf(anObject, static_cast<ScriptGraphComponent*>(nullptr)) - graphsWithout,
                            row.myFacts.myReadsScriptTags ? 1u : 0u);
              });
        for (const std::string_view skill : row.myFacts.mySkills)
        {
            // Each declared skill must give its "Pickup_<skill>" engine tag once and draw no
            // invalid-skill line.
            build(row, "Skill:" + std::string(skill), {},
                  [&](GameObject& anObject, const TestSupport::LogCapture& aLog) {
                      EXPECT_EQ(anObject.GetTags().count("Pickup_" + std::string(skill)), 1u) << skill;
                      EXPECT_EQ(aLog.Count("unvalid skill"), 0u) << skill;
                  });
        }
        if (!row.myFacts.mySkills.empty())
        {
            // A row that knows any skills must reject "Sprint" with exactly one invalid-skill
            // line.
            build(row, "Skill:Sprint", {}, [&](GameObject&, const TestSupport::LogCapture& aLog) {
                EXPECT_EQ(aLog.Count("unvalid skill: Sprint"), 1u);
            });
        }
    }
}

// The other tags a row declares (FactoryLevelFacts::myWords) are tags its factory reads: each
// changes what the factory builds, so a tag the level compiler finds among none of them is one the
// game passes over. Every declared word has its case here.
TEST_F(FactoryTest, EachDeclaredTagWordIsOneItsFactoryReads)
{
    using Read = std::function<bool(GameObject&, const TestSupport::LogCapture&)>;
    // T cannot be deduced from the object alone, so an empty type_identity<T> argument carries it
    // into the template lambda.
    const auto component = []<typename T>(GameObject& anObject, std::type_identity<T>) {
        return anObject.GetComponent<T>();
    };
    const auto trigger = [&](GameObject& anObject) {
        return component(anObject, std::type_identity<AudioTriggerComponent>());
    };
    // With the tag each read must be true, and without it false. So the patrol mode without Cyclic
    // or Noncyclic is neither 0 nor 1, and the fade without Fade_In or Fade_Out is neither 1 nor
    // 2.
    const struct
    {
        const char* factory;
        const char* tag;
        Read read; // true with the tag, false without it
    } cases[] = {
        {"ParticleSystem", "EmitterName:PES_LandPuff",
         [&](GameObject& anObject, const TestSupport::LogCapture&) {
             auto* particles = component(anObject, std::type_identity<ParticleSystemComponent>());
             return particles->GetParticleSystem()->GetEmitters().size() == 1;
         }},
        {"PatrollingWatcher", "Cyclic",
         [&](GameObject& anObject, const TestSupport::LogCapture&) {
             return component(anObject, std::type_identity<EnemyControllerComponent>())->GetPatrolMode() == 0;
         }},
        {"PatrollingWatcher", "Noncyclic",
         [&](GameObject& anObject, const TestSupport::LogCapture&) {
             return component(anObject, std::type_identity<EnemyControllerComponent>())->GetPatrolMode() == 1;
         }},
        {"Waypoint", "Type_Platform",
         [&](GameObject& anObject, const TestSupport::LogCapture&) {
             return component(anObject, std::type_identity<WaypointComponent>())->GetType() == "Platform";
         }},
        {"ActivatableTrigger", "Type_Door",
         [](GameObject& anObject, const TestSupport::LogCapture&) {
             return anObject.GetTags().count("ActiveTriggerDoor") == 1;
         }},
        {"AudioTrigger", "2DSound:Guards",
         [&](GameObject& anObject, const TestSupport::LogCapture&) {
             return trigger(anObject)->GetEventName() == "Guards";
         }},
        {"AudioTrigger", "Fade_In",
         [&](GameObject& anObject, const TestSupport::LogCapture&) { return trigger(anObject)->GetMusicFade() == 1; }},
        {"AudioTrigger", "Fade_Out",
         [&](GameObject& anObject, const TestSupport::LogCapture&) { return trigger(anObject)->GetMusicFade() == 2; }},
        {"AudioTrigger", "Veskel",
         [&](GameObject& anObject, const TestSupport::LogCapture&) { return trigger(anObject)->IsDanceZone(); }},
        {"CheckpointTrigger", "CheckpointIndex:4",
         [&](GameObject& anObject, const TestSupport::LogCapture&) {
             // Without the tag, a CheckpointTrigger's payload still holds an unsigned int,
             // 0xFFFFFFFF as the trigger test shows, so the cast succeeds and the comparison with
             // 4 is false.
             const std::any payload = component(anObject, std::type_identity<EventTriggerComponent>())->GetPayload();
             return std::any_cast<unsigned int>(payload) == 4u;
         }},
        // Only a level scene keeps spawn points; elsewhere the index shows in the error its absence draws.
        {"Spawnpoint", "CheckpointIndex:4",
         [](GameObject&, const TestSupport::LogCapture& aLog) {
             return !aLog.Contains("Failed to get Spawnpoint's Checkpoint Index");
         }},
        {"MovingPlatform", "IncrementLever",
         [&](GameObject& anObject, const TestSupport::LogCapture&) {
             return component(anObject, std::type_identity<RigidDynamicComponent>())->IsIncrementLever();
         }},
    };
    // The create result is ignored; the read lambda alone decides. One box bound is always given,
    // for the factories that need bounds.
    const auto build = [&](const char* aFactory, const std::vector<std::string>& someTags, const Read& aRead) {
        GameObject* object = myScene->GetGameObjectManager()->CreateGameObject("Actor");
        Info info(someTags, {Box(100, 50, 100)});
        TestSupport::LogCapture log;
        myFactories.Create(object, aFactory, &info.myInfo);
        const bool read = aRead(*object, log);
        object->Destroy();
        return read;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.factory) + " " + c.tag);
        const std::string factoryTag = std::string("Factory: ") + c.factory;
        // A second tag lets the factories that need two build.
        EXPECT_TRUE(build(c.factory, {factoryTag, "Note", c.tag}, c.read));
        // The same read must fail without the tag, which proves the tag itself changes the
        // outcome.
        EXPECT_FALSE(build(c.factory, {factoryTag, "Note"}, c.read));
    }

    int count = 0;
    const GameObjectFactoryEntry* table = GetGameObjectFactoryTable(count);
    for (int i = 0; i < count; ++i)
    {
        for (const FactoryTagWord& word : table[i].myFacts.myWords)
        {
            // The compared part is the first myCompared characters of the word, or the whole word
            // when myCompared is 0. A word with myCompared 3 is thus matched on its first three
            // characters.
            const std::string_view compared =
                std::string_view(word.myWord)
                    .substr(0, word.myCompared == 0 ? std::string_view::npos : word.myCompared);
            // An audio source's sound is heard only through a bank: LevelPopulationTest's chime.
            const bool heard = std::string_view(table[i].myFactoryID) == "AudioSource" && compared == "Event:";
            // Each declared word needs a case of the same factory whose tag begins with the
            // compared part. The AudioSource "Event:" word is the one exception.
            EXPECT_TRUE(heard || std::any_of(std::begin(cases), std::end(cases),
                                             [&](const auto& aCase) {
                                                 return table[i].myFactoryID == std::string_view(aCase.factory) &&
                                                        FactoryTags::HasPrefix(aCase.tag, compared);
                                             }))
                << table[i].myFactoryID << " declares \"" << word.myWord << "\" with no case here";
        }
    }
}

namespace
{
// The tags the factories' rules name, whatever a row declares beyond them, and tags that begin as
// a row's word does without being it: a longer tag of the beginning the factory compares, the
// word's beginning with more before its colon or underscore, a value of the wrong kind.
std::set<std::string> TagProbes()
{
    // Fixed probes: the tags the rules name, plus near misses such as "Scripted:SG_Anything",
    // "Script:", "SkillOrb", "Skills:Slide" and "ModelName: SK_TestDummy".
    std::set<std::string> probes = {"Note",
                                    "Skill:Slide",
                                    "Script:SG_Anything",
                                    "Model: SK_TestDummy",
                                    "SceneID: Level2Loading",
                                    "Event:EXIT_SCENE",
                                    "IncrementLever",
                                    "2DSound:Guards",
                                    "Fade_In",
                                    "Fade_Out",
                                    "Veskel",
                                    "Cyclic",
                                    "Noncyclic",
                                    "Type_Gate",
                                    "EmitterName:PES_LandPuff",
                                    "CheckpointIndex:2",
                                    "Index_1",
                                    "TriggerIndex_1",
                                    "EnemyIndex_1",
                                    "QueueIndex_1",
                                    "MaxAngle_30",
                                    "Milliseconds_1000",
                                    "ScriptedDoor",
                                    "Scripted:SG_Anything",
                                    "Script:",
                                    "SkillOrb",
                                    "Skill",
                                    "Skills:Slide",
                                    "2DZone",
                                    "ModelName: SK_TestDummy"};
    int count = 0;
    const GameObjectFactoryEntry* table = GetGameObjectFactoryTable(count);
    for (int i = 0; i < count; ++i)
    {
        for (const FactoryNumberTag& number : table[i].myFacts.myNumberTags)
        {
            // For "Index_" this adds "Index_1", "Index_Zone" and "IndexZone_1". The substr drops
            // the final underscore before "Zone_1" is added.
            const std::string prefix = number.myPrefix;
            probes.insert(prefix + "1");
            probes.insert(prefix + "Zone");
            probes.insert(prefix.substr(0, prefix.size() - 1) + "Zone_1");
        }
        for (const FactoryTagWord& word : table[i].myFacts.myWords)
        {
            const std::string written = word.myWord;
            const std::string compared = written.substr(0, word.myCompared == 0 ? written.size() : word.myCompared);
            // A word ending in ":" gets "2" as its value. Then the compared part plus "Zone" is
            // added. A word with a value gets "Zone" before its last character, so "EmitterName:"
            // gives "EmitterNameZone:2".
            probes.insert(written + (written.ends_with(":") ? "2" : ""));
            probes.insert(compared + "Zone");
            if (word.myValue != nullptr)
                probes.insert(written.substr(0, written.size() - 1) + "Zone" + written.back() + "2");
        }
    }
    // Being a set, the probes drop the duplicates that rows sharing words produce.
    return probes;
}

// What can be seen of the built objects: each object's name, tags and components, the values
// tags set on them, and the factory's log lines without their time.
std::string Fingerprint(GameObject& anObject, const TestSupport::LogCapture& aLog)
{
    std::string print;
    // Walks the built object and all its descendants breadth-first, so children made for offset
    // bounds are printed too.
    std::vector<GameObject*> objects{&anObject};
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        GameObject& object = *objects[i];
        print += "object " + std::string(object.GetName()) + " tags";
        // Tags are copied into a sorted set so the print does not depend on the order GetTags
        // yields them.
        for (const std::string& tag : std::set<std::string>(object.GetTags().begin(), object.GetTags().end()))
            print += " " + tag;
        for (Component* component : object.GetComponents())
        {
            // typeid names stand for component types; the print is only compared with other prints
            // from the same run.
            print += std::string(" | ") + typeid(*component).name();
            if (const auto* body = dynamic_cast<RigidDynamicComponent*>(component))
                print += body->IsIncrementLever() ? " lever platform" : "";
            if (const auto* audio = dynamic_cast<AudioTriggerComponent*>(component))
                print += " " + std::to_string(audio->GetTriggerIndex()) + " " + audio->GetEventName() + " " +
                         std::to_string(audio->GetMusicFade()) + (audio->IsDanceZone() ? " dance" : "");
            if (const auto* trigger = dynamic_cast<EventTriggerComponent*>(component))
                print += " " + trigger->GetEventName() + (trigger->GetPayload().has_value() ? " payload" : "");
            if (const auto* exit = dynamic_cast<LevelExitComponent*>(component))
                print += " " + exit->GetSceneName();
            if (const auto* sound = dynamic_cast<SoundComponent*>(component))
                print += " " + std::to_string(sound->GetTriggerIndex());
            if (const auto* waypoint = dynamic_cast<WaypointComponent*>(component))
                print += " " + waypoint->GetType() + " " + std::to_string(waypoint->GetIndex());
            if (const auto* enemy = dynamic_cast<EnemyControllerComponent*>(component))
                print += " " + std::to_string(enemy->GetEnemyIndex()) + " " + std::to_string(enemy->GetPatrolMode());
            // A particle component without a system prints 0 emitters instead of dereferencing
            // null.
            if (const auto* particles = dynamic_cast<ParticleSystemComponent*>(component))
                print += " " + std::to_string(particles->GetParticleSystem()
                                                  ? particles->GetParticleSystem()->GetEmitters().size()
                                                  : 0u);
        }
        print += "\n";
        for (const Transform* child : object.GetTransform().GetChildren())
            objects.push_back(child->GetGameObject());
    }
    const std::string log = aLog.Text();
    for (std::size_t begin = 0; begin < log.size();)
    {
        // The last line may lack a newline; end is then clamped to the log size, and begin = end +
        // 1 ends the loop.
        const std::size_t end = std::min(log.find('\n', begin), log.size());
        const std::string line = log.substr(begin, end - begin);
        // The factories' own lines: an asset is logged only where it is first loaded.
        const std::size_t category = std::min(line.find("[Factory]"), line.find("[Game]"));
        if (category != std::string::npos)
            print += "log " + line.substr(category) + "\n";
        begin = end + 1;
    }
    return print;
}
} // namespace

// The reverse: a tag a row does not declare (FactoryReadsTag false), which the level compiler
// refuses on that factory's object, changes nothing of what the factory builds: the objects, their
// names, tags and components, what the components were given by tags, and what it logs. Each tag
// some row reads, each beginning as one does, and a note, is tried on every row.
TEST_F(FactoryTest, ATagItsRowDoesNotDeclareChangesNothingItsFactoryBuilds)
{
    int count = 0;
    const GameObjectFactoryEntry* table = GetGameObjectFactoryTable(count);
    const std::set<std::string> probes = TagProbes();
    int unread = 0;
    for (int i = 0; i < count; ++i)
    {
        const GameObjectFactoryEntry& row = table[i];
        // The print without the probe is the baseline; every probe the row does not read must
        // reproduce it exactly.
        const std::string without = Built(row, std::nullopt);
        for (const std::string& probe : probes)
        {
            if (FactoryReadsTag(row.myFacts, probe))
                continue;
            ++unread;
            EXPECT_EQ(Built(row, probe), without) << row.myFactoryID << " reads \"" << probe << "\", undeclared";
        }
    }
    // More than 300 unread pairs must have been tried, so a shrunken probe set or table cannot
    // pass this test unnoticed.
    EXPECT_GT(unread, 300);
}

// A tag the row says its factory misreads, one that begins as a word of the factory does without
// being that word as written, is one the factory takes for that word: it acts on it as on the word,
// or logs it; so the level compiler's line against moving such a tag among the actor tags is true.
// A tag beginning as a word that the factory passes over ("SkillOrb", which holds no colon) is none.
TEST_F(FactoryTest, ATagItsRowSaysItsFactoryMisreadsChangesWhatItBuilds)
{
    int count = 0;
    const GameObjectFactoryEntry* table = GetGameObjectFactoryTable(count);
    const std::set<std::string> probes = TagProbes();
    std::set<std::string> misread;
    for (int i = 0; i < count; ++i)
    {
        const GameObjectFactoryEntry& row = table[i];
        const std::string without = Built(row, std::nullopt);
        for (const std::string& probe : probes)
        {
            const FactoryTagReading reading = FactoryReadingOf(row.myFacts, probe);
            if (reading.myUse != FactoryTagUse::Misread)
                continue;
            misread.insert(std::string(row.myFactoryID) + " " + probe);
            // A misread tag also counts as read, and it begins with the compared part of the word
            // it is taken for.
            EXPECT_TRUE(FactoryReadsTag(row.myFacts, probe)) << row.myFactoryID << " " << probe;
            EXPECT_TRUE(probe.starts_with(reading.myCompared)) << row.myFactoryID << " " << probe;
            // The factory must act on or log the misread tag, which changes the print from the
            // baseline.
            EXPECT_NE(Built(row, probe), without)
                << row.myFactoryID << " passes \"" << probe << "\" over, said to misread it as " << reading.myWord;
        }
    }
    // Each kind of word has its misread tags here; and the tags its factory passes over are none.
    for (const char* pair :
         {"ActivatableTrigger ScriptedDoor", "ActivatableTrigger Scripted:SG_Anything",
          "ActivatableTrigger Script:", "ActivatableTrigger Index_Zone", "AudioTrigger 2DZone",
          "AudioTrigger Fade_InZone", "AudioTrigger VeskelZone", "Chrystal Skills:Slide",
          "CheckpointTrigger CheckpointIndex:Zone", "MovingPlatform IncrementLeverZone", "SwingingAxe MaxAngle_Zone"})
        EXPECT_EQ(misread.count(pair), 1u) << pair;
    const struct
    {
        const char* factory;
        const char* tag;
    } passedOver[] = {{"Chrystal", "SkillOrb"},
                      {"Chrystal", "Skill"},
                      {"PatrollingWatcher", "CyclicZone"},
                      {"ParticleSystem", "EmitterNameZone:2"},
                      {"Waypoint", "IndexZone_1"}};
    // Tags beginning like a word that the factory passes over must be classed as not used at all,
    // and as not read.
    for (const auto& tag : passedOver)
    {
        EXPECT_EQ(FactoryReadingOf(FindGameObjectFactoryEntry(tag.factory)->myFacts, tag.tag).myUse,
                  FactoryTagUse::None)
            << tag.factory << " " << tag.tag;
        EXPECT_FALSE(FactoryReadsTag(FindGameObjectFactoryEntry(tag.factory)->myFacts, tag.tag))
            << tag.factory << " " << tag.tag;
    }
}

// What each row says its factory gives the object it builds, which the content build resolves the
// graphs' tags and the camera sequences' objects against, is what the factory gives: for every row
// and each set of actor tags, the tags the object carries, its name, the script graphs the
// factory asks for (none of them is in the test's tree, so each is asked for once by name), the
// index of its waypoint and the parts script nodes ask it for.
TEST_F(FactoryTest, EachRowSaysWhatItsFactoryGivesItsObject)
{
    int count = 0;
    const GameObjectFactoryEntry* table = GetGameObjectFactoryTable(count);
    // The sets cover no tags, a good, a bad, a negative and a repeated index, types, two script
    // graphs, valid and invalid skills, and a skill with a leading blank.
    const std::vector<std::vector<std::string>> tagSets = {
        {},
        {"Index_3"},
        {"Index_x", "Type_Gate"},
        {"Type_Platform", "Index_2", "Index_-4"},
        {"Type_Tour", "Index_1", "Script:SG_Tour_Flow", "Script:SG_Tour_Math"},
        {"Skill:Slide"},
        {"Skill:AirKick", "Skill:Plunge"},
        {"Skill: Slide"},
        {"Skill:Sprint", "Skill:Slide"},
    };
    for (int i = 0; i < count; ++i)
    {
        const GameObjectFactoryEntry& row = table[i];
        SCOPED_TRACE(row.myFactoryID);
        for (const std::vector<std::string>& someTags : tagSets)
        {
            std::vector<std::string> tags = {std::string("Factory: ") + row.myFactoryID};
            tags.insert(tags.end(), someTags.begin(), someTags.end());
            SCOPED_TRACE(::testing::PrintToString(tags));
            GameObject* object = myScene->GetGameObjectManager()->CreateGameObject("Actor");
            PopulationTest::Info info(tags, {Box(100, 50, 100)});
            TestSupport::LogCapture log;
            ASSERT_TRUE(myFactories.Create(object, row.myFactoryID, &info.myInfo));
            const std::vector<std::string_view> views(tags.begin(), tags.end());
            // A row without myGives predicts an empty FactoryGiven: no tags, the name "Actor"
            // kept, no graphs, no waypoint and no parts.
            const FactoryGiven given = row.myFacts.myGives ? row.myFacts.myGives(views) : FactoryGiven{};
            EXPECT_EQ(object->GetTags(), std::set<std::string>(given.myTags.begin(), given.myTags.end()));
            EXPECT_EQ(object->GetName(), given.myName.value_or("Actor"));
            std::size_t graphs = 0;
            for (Component* component : object->GetComponents())
                graphs += dynamic_cast<ScriptGraphComponent*>(component) != nullptr ? 1 : 0;
            EXPECT_EQ(graphs, given.myGraphs.size());
            for (const std::string& graph : given.myGraphs)
                EXPECT_EQ(log.Count("Could not load Asset '" + graph + "'"), 1u) << graph;
            const auto* waypoint = object->GetComponent<WaypointComponent>();
            EXPECT_EQ(waypoint ? std::optional<int>(waypoint->GetIndex()) : std::nullopt, given.myWaypointIndex);
            // The parts are one bit for each of four components present, and the result must equal
            // the predicted mask.
            const std::uint8_t parts =
                (object->GetComponent<RigidDynamicComponent>() ? ScriptObjectPart::MovingBody : 0) |
                (object->GetComponent<ResetComponent>() ? ScriptObjectPart::Resettable : 0) |
                (object->GetComponent<LeverComponent>() ? ScriptObjectPart::Lever : 0) |
                (object->GetComponent<BaseControllerComponent>() ? ScriptObjectPart::Controller : 0);
            // Both sides are cast to int so gtest prints the masks as numbers, not as characters.
            EXPECT_EQ(int(parts), int(given.myParts));
            object->Destroy();
        }
    }
}

TEST_F(FactoryTest, AnimatedObjectsReadKeysInAnyCaseAndLoopOnlyOnTrue)
{
    struct LoopCase
    {
        std::vector<std::string> tags;
        bool looping;
    };
    // Keys match in any case, and a tag without a colon is ignored. Looping stays on without a
    // Looping tag and with "TRUE", and goes off for "yes" and "false".
    const LoopCase cases[] = {
        {{"Factory: AnimatedObject", "model:SK_TestDummy", "ANIMATION: A_TestDummy_Sway"}, true},
        {{"Factory: AnimatedObject", "MODEL: SK_TestDummy", "Animation:A_TestDummy_Sway", "Looping: TRUE"}, true},
        {{"Factory: AnimatedObject", "Model:SK_TestDummy", "Animation: A_TestDummy_Sway", "Looping: yes"}, false},
        {{"Factory: AnimatedObject", "NoColonModel SK_Nothing", "Model: SK_TestDummy", "Animation: A_TestDummy_Sway",
          "Material: M_Chest", "looping:false"},
         false},
    };
    for (const LoopCase& c : cases)
    {
        SCOPED_TRACE(c.tags.back());
        GameObject* object = myScene->GetGameObjectManager()->CreateGameObject("Animated");
        Info info(c.tags);
        myFactories.Create(object, "AnimatedObject", &info.myInfo);
        auto* mesh = object->GetComponent<AnimatedMeshComponent>();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetAnimationPlayer().IsLooping(), c.looping);
        EXPECT_TRUE(mesh->GetAnimationPlayer().GetLayerA().myPlaying);
        EXPECT_FALSE(mesh->GetAnimationPlayer().GetLayerA().myFrames.empty());
        const auto& slots = mesh->GetMeshInstance().GetMaterialList();
        ASSERT_FALSE(slots.empty());
        // Only the fourth case has more than four tags, and so a Material tag. Every slot then
        // holds M_Chest; otherwise every slot is null.
        const bool named = c.tags.size() > 4;
        for (const auto& slot : slots)
            EXPECT_EQ(slot, named ? MaterialAssetOf("M_Chest") : nullptr);
    }
}

TEST_F(FactoryTest, TriggersNameTheirEventsFromTheirTags)
{
    struct NameCase
    {
        const char* factory;
        std::vector<std::string> tags;
        std::string event;
        unsigned payload; // 0 for none
    };
    // The event name comes from the second tag, with a leading "Event:" removed when present and
    // the rest untrimmed. A checkpoint uses its own fixed name and the first index that converts;
    // with none its payload is 0xFFFFFFFF. A payload of 0 in a case means none is expected.
    const NameCase cases[] = {
        {"EventTrigger", {"Factory: EventTrigger", "Event:SHOW_BUTTON"}, "SHOW_BUTTON", 0},
        {"EventTrigger", {"Event:SHOW_BUTTON", "Factory: EventTrigger"}, "Factory: EventTrigger", 0},
        {"EventTrigger", {"Factory: EventTrigger", "Event: X", "FactoryID:EventTrigger"}, " X", 0},
        {"CheckpointTrigger",
         {"Factory: CheckpointTrigger", "CheckpointIndex:x", "CheckpointIndex:4", "CheckpointIndex:7"},
         "CHECKPOINT_TRIGGER",
         4},
        {"CheckpointTrigger", {"Factory: CheckpointTrigger", "CheckpointIndex: 12abc"}, "CHECKPOINT_TRIGGER", 12},
        {"CheckpointTrigger", {"Factory: CheckpointTrigger", "Index_2"}, "CHECKPOINT_TRIGGER", 0xFFFFFFFFu},
    };
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE(c.tags[1]);
        GameObject* object = myScene->GetGameObjectManager()->CreateGameObject("Trigger");
        Info info(c.tags, {Box(100, 100, 100)});
        myFactories.Create(object, c.factory, &info.myInfo);
        auto* trigger = object->GetComponent<EventTriggerComponent>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->GetEventName(), c.event);
        if (c.payload == 0)
            EXPECT_FALSE(trigger->GetPayload().has_value());
        else
        {
            ASSERT_EQ(trigger->GetPayload().type(), typeid(unsigned int));
            EXPECT_EQ(std::any_cast<unsigned int>(trigger->GetPayload()), c.payload);
        }
        auto* box = object->GetComponent<BoxColliderComponent>();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->GetShape(), nullptr);
        // The trigger box gets the same trigger flag, layer 0x01 and mask 0x02 as the
        // AddBoundsCollider test passes explicitly.
        EXPECT_TRUE(box->GetShape()->IsTrigger());
        EXPECT_EQ(box->GetShape()->GetLayer(), 0x01u);
        EXPECT_EQ(box->GetShape()->GetMask(), 0x02u);
    }
    {
        // One object takes both null-info creates; each logs once and neither adds a component.
        GameObject* object = myScene->GetGameObjectManager()->CreateGameObject("Null");
        TestSupport::LogCapture log;
        myFactories.Create(object, "EventTrigger", nullptr);
        myFactories.Create(object, "CheckpointTrigger", nullptr);
        EXPECT_TRUE(object->GetComponents().empty());
        EXPECT_EQ(log.Count("Tried to create EventTrigger but aInfo was nullptr. This is not allowed!"), 1u);
        EXPECT_EQ(log.Count("Tried to create CheckpointTrigger but aInfo was nullptr. This is not allowed!"), 1u);
    }
}

TEST_F(FactoryTest, HazardsAndPickupsCarryTheirModelsMaterialsLayersAndClips)
{
    GameObject* floor = myScene->GetGameObjectManager()->CreateGameObject("Floor");
    Info floorInfo({"Factory: HazardFloor"}, {Box(200, 10, 200)});
    myFactories.Create(floor, "HazardFloor", &floorInfo.myInfo);
    GameObject* plain = myScene->GetGameObjectManager()->CreateGameObject("Plain");
    myFactories.Create(plain, "HazardFloorNoGlow", &floorInfo.myInfo);
    GameObject* slide = myScene->GetGameObjectManager()->CreateGameObject("Crystal");
    Info slideInfo({"Factory: Chrystal", "Skill:Slide"}, {Sphere(60)});
    myFactories.Create(slide, "Chrystal", &slideInfo.myInfo);
    GameObject* chest = myScene->GetGameObjectManager()->CreateGameObject("Chest");
    Info chestInfo({"Factory: FinalPickup"}, {Box(5, 5, 5)});
    myFactories.Create(chest, "FinalPickup", &chestInfo.myInfo);

    // HazardFloor carries two material slots, the glow in the second, and HazardFloorNoGlow
    // carries only the first.
    auto& floorSlots = floor->GetComponent<StaticMeshComponent>()->GetModel().GetMaterialList();
    ASSERT_EQ(floorSlots.size(), 2u);
    EXPECT_EQ(floorSlots[0], MaterialAssetOf("M_HazardForceField"));
    EXPECT_EQ(floorSlots[1], MaterialAssetOf("M_ElectricGlow"));
    auto& plainSlots = plain->GetComponent<StaticMeshComponent>()->GetModel().GetMaterialList();
    ASSERT_EQ(plainSlots.size(), 1u);
    EXPECT_EQ(plainSlots[0], MaterialAssetOf("M_HazardForceField"));
    const physics::Shape* floorShape = floor->GetComponent<BoxColliderComponent>()->GetShape();
    ASSERT_NE(floorShape, nullptr);
    EXPECT_FALSE(floorShape->IsTrigger());
    // The floor is a solid shape, not a trigger, on layer 0x51 with every mask bit set.
    EXPECT_EQ(floorShape->GetLayer(), 0x51u);
    EXPECT_EQ(floorShape->GetMask(), 0xFFFFFFFFu);

    auto* crystal = slide->GetComponent<AnimatedMeshComponent>();
    ASSERT_NE(crystal->GetMeshInstance().GetModelAsset(), nullptr);
    // The Slide skill picks model SK_Pickup_02 with material M_Pickup2 and a looping, playing
    // 60-frame idle clip.
    EXPECT_EQ(crystal->GetMeshInstance().GetModelAsset()->GetName(), "SK_Pickup_02");
    EXPECT_EQ(crystal->GetMeshInstance().GetMaterialList().at(0), MaterialAssetOf("M_Pickup2"));
    EXPECT_TRUE(crystal->GetAnimationPlayer().IsLooping());
    EXPECT_TRUE(crystal->GetAnimationPlayer().GetLayerA().myPlaying);
    EXPECT_EQ(crystal->GetAnimationPlayer().GetLayerA().myFrames.size(), 60u) << "A_Pickup_02_Idle";
    const physics::Shape* pickupShape = slide->GetComponent<SphereColliderComponent>()->GetShape();
    EXPECT_TRUE(pickupShape->IsTrigger());
    EXPECT_EQ(pickupShape->GetLayer(), 0x20u);
    EXPECT_EQ(pickupShape->GetMask(), 0x02u);

    auto* lid = chest->GetComponent<AnimatedMeshComponent>();
    EXPECT_EQ(lid->GetMeshInstance().GetModelAsset()->GetName(), "SK_Chest");
    EXPECT_EQ(lid->GetMeshInstance().GetMaterialList().at(0), MaterialAssetOf("M_Chest"));
    EXPECT_FALSE(lid->GetAnimationPlayer().GetLayerA().myPlaying);
    // The chest's 30-frame clip is loaded but not playing.
    EXPECT_EQ(lid->GetAnimationPlayer().GetLayerA().myFrames.size(), 30u) << "A_Chest_PickedUp";
    auto* sphere = chest->GetComponent<SphereColliderComponent>();
    // The box bound of 5 is not used for the size: the chest gets a sphere of radius 210 on the
    // object itself.
    EXPECT_FLOAT_EQ(sphere->GetRadius(), 210.0f);
    EXPECT_EQ(sphere->GetOwner(), chest);
    EXPECT_TRUE(sphere->GetShape()->IsTrigger());
    EXPECT_EQ(sphere->GetShape()->GetLayer(), 0x80u);
    EXPECT_EQ(sphere->GetShape()->GetMask(), 0xFFFFFFFFu);

    // Every factory body is moved by code.
    myScene->Update(1.0f / 60.0f);
    // Checked after one scene update of 1/60 s: each of the four objects' bodies must be
    // kinematic.
    for (GameObject* object : {floor, plain, slide, chest})
        EXPECT_TRUE(object->GetComponent<RigidDynamicComponent>()->IsKinematic()) << object->GetName();
}
