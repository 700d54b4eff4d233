// Levels (".bl"): the record-kind test level, the population test level
// and the small backdrops of the other menus and the slideshows. Later content adds the game's
// levels and test scenes beside them.

#include "ContentStep.h"

#include "ScenePlacement.h"
#include "assets/LevelFileBuilder.h"

#include <cstdio>

namespace
{
using namespace LevelFileBuilder;
using Matrix = CommonUtilities::Matrix4x4<float>;
using Vector2f = CommonUtilities::Vector2<float>;
using Vector3f = CommonUtilities::Vector3<float>;

// Positions in centimetres.
using SampleScene::PlaceFacing;

// A level that uses every record the format has: entities with and without factories, tags and
// body types, script graphs with every property type as a single value and as an array, both
// mesh lists, the three lights, the three colliders and material instances (one fully set, one
// leaving every parameter to its master).
BinaryLevelFileContents AllRecordsLevel()
{
    // Builds the whole level in memory. The Levels step hands it to WriteLevelFile, so each record
    // list filled here ends up in the written .bl. The entity ids AddEntity returns are what the
    // later records point at.
    BinaryLevelFileContents c;
    // One log entry, a number with its text, so the log record is written with content.
    c.Log = {{1, "Exported by vimo_content"}};

    // PlayerStart and ReviewCamera carry only tags and factory tags, so their returned ids are
    // dropped. The entities below keep theirs for the meshes, lights, colliders and graphs that
    // point at them.
    AddEntity(c, "PlayerStart", PlaceFacing({0, 0, 0}), {"Spawn:0"}, {"Factory: Spawnpoint", "Index_0"});
    AddEntity(c, "ReviewCamera", PlaceFacing({0, 250, -800}), {}, {"Factory: FreeCamera"});
    // Lever, floor, crate and statue pass 2, 1, 3 and 0 as the trailing value, while lights and
    // logic take the default, so that field is written with several different values. The lever
    // also gets a graph and a box, so two record kinds point at one entity.
    const std::uint32_t lever =
        AddEntity(c, "Lever_01", PlaceFacing({300, 0, 200}, 90), {"Group:Doors"}, {"Factory: Lever", "Index_1"}, 2);
    const std::uint32_t floor = AddEntity(c, "Floor", PlaceFacing({0, -10, 0}), {}, {}, 1);
    const std::uint32_t crate = AddEntity(c, "Crate", PlaceFacing({-200, 50, 100}, 30), {"Pushable:Yes"}, {}, 3);
    const std::uint32_t statue = AddEntity(c, "Statue", PlaceFacing({0, 0, 600}), {}, {"Decor"}, 0);
    const std::uint32_t lights = AddEntity(c, "Lights", PlaceFacing({0, 0, 0}));
    // The logic entity carries two property groups below, so the file holds more than one graph on
    // a single entity.
    const std::uint32_t logic = AddEntity(c, "LevelLogic", PlaceFacing({0, 0, 0}), {"Logic:Main"});

    // Each group is taken by reference from emplace_back and filled before the next emplace_back.
    // A later emplace_back can move the vector's elements and leave an earlier reference dangling,
    // so any field added to a group must be set before the next group is made.
    BinaryLevelPropertyGroup& scalars = c.PropertyGroups.emplace_back();
    scalars.Entity = logic;
    scalars.GraphName = "SG_AllRecords";
    // One property of each single-value type: bool, int, float, string, and two- and
    // three-component vectors, with the Exec_ prefix on the first name.
    scalars.Properties = {
        MakeProperty("Exec_Start", true),
        MakeProperty("Enabled", false),
        MakeProperty("Lives", 3),
        MakeProperty("Delay", 0.75f),
        MakeProperty("Message", "Every record kind"),
        MakeProperty("Anchor2D", Vector2f{0.5f, 0.25f}),
        MakeProperty("Offset", Vector3f{0.0f, 100.0f, -50.0f}),
    };
    BinaryLevelPropertyGroup& arrays = c.PropertyGroups.emplace_back();
    arrays.Entity = logic;
    arrays.GraphName = "SG_AllRecordArrays";
    // The same types again as arrays of differing lengths. "Empty" has no elements, so a
    // zero-length array is written too.
    arrays.Properties = {
        MakeProperty("Switches", std::vector<bool>{true, false, true, true}),
        MakeProperty("Scores", std::vector<int>{10, 20, -30}),
        MakeProperty("Timings", std::vector<float>{0.1f, 0.2f, 0.4f}),
        MakeProperty("Names", std::vector<std::string>{"Alpha", "Beta", "Gamma"}),
        MakeProperty("Corners", std::vector<Vector2f>{{0, 0}, {1, 0}, {1, 1}}),
        MakeProperty("Path", std::vector<Vector3f>{{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}}),
        MakeProperty("Empty", std::vector<int>{}),
    };
    BinaryLevelPropertyGroup& leverGraph = c.PropertyGroups.emplace_back();
    leverGraph.Entity = lever;
    leverGraph.GraphName = "SG_Lever";
    leverGraph.Properties = {MakeProperty("Exec_Pull", true), MakeProperty("Target", "Door_A")};

    // The mesh lists name materials. Some are found in Materials below (MI_Floor, MI_Metal) and
    // some are not (M_Wood, M_Stone). The crate lists two names, one of each kind.
    c.StaticMeshes.push_back({floor, Matrix(), "SM_Floor", {"MI_Floor"}});
    c.StaticMeshes.push_back({crate, Matrix(), "SM_Crate", {"M_Wood", "MI_Metal"}});
    // The statue gets a static mesh, an animated mesh and a capsule, so one entity carries records
    // of several kinds, each with its own matrix.
    c.StaticMeshes.push_back({statue, PlaceFacing({0, 0, 0}, 180), "SM_Statue", {"M_Stone"}});
    c.AnimatedMeshes.push_back({statue, PlaceFacing({0, 200, 0}), "SK_Banner", {"MI_Metal"}});

    // The trailing values of the directional, point and spot light are 1, 0 and 1.
    // PopulationTestLevel uses 0, 1 and 0, so each light kind is written with both.
    c.DirectionalLights.push_back({lights, PlaceFacing({0, 1000, 0}, 45, 50), {1.0f, 0.95f, 0.85f}, 2.5f, 1});
    c.PointLights.push_back({lights, PlaceFacing({200, 150, 200}), {1.0f, 0.6f, 0.2f}, 1500.0f, 0.0f, 800.0f, 0});
    c.SpotLights.push_back(
        {lights, PlaceFacing({-200, 400, 0}, 0, 90), {0.6f, 0.7f, 1.0f}, 3000.0f, 0.0f, 1200.0f, 15.0f, 35.0f, 1});

    // The floor box is 2000 by 2000 and 10 high, the same size PopulationTestLevel gives its
    // ground.
    c.Boxes.push_back({floor, Matrix(), {2000.0f, 10.0f, 2000.0f}});
    c.Boxes.push_back({lever, PlaceFacing({0, 50, 0}), {20.0f, 50.0f, 20.0f}});
    c.Spheres.push_back({crate, Matrix(), 60.0f});
    c.Capsules.push_back({statue, PlaceFacing({0, 150, 0}), 60.0f, 90.0f});

    // MI_Floor sets every parameter, including a zero emission, while MI_Metal below sets only its
    // master. The map key is the name the mesh lists use, and a second assignment to the same key
    // would replace the first.
    BinaryLevelMaterial floorMaterial;
    floorMaterial.MasterMaterial = "M_Floor";
    floorMaterial.AlbedoTexture = "T_Floor_C";
    floorMaterial.NormalTexture = "T_Floor_N";
    floorMaterial.MaterialTexture = "T_Floor_M";
    floorMaterial.EffectsTexture = "T_Floor_FX";
    floorMaterial.Tint = {0.8f, 0.8f, 0.8f, 1.0f};
    floorMaterial.EmissionTint = {0.0f, 0.0f, 0.0f};
    floorMaterial.EmissionStrength = 0.0f;
    c.Materials["MI_Floor"] = floorMaterial;
    BinaryLevelMaterial metal;
    metal.MasterMaterial = "M_Metal";
    c.Materials["MI_Metal"] = metal; // every parameter left to the master
    return c;
}

// What population and the engine's factories make of a level, for vimo_level_probe: meshes under
// level materials (one shared by two meshes, one leaving its parameters to the master) and the
// renderer's defaults by name, descriptors off their objects' origins, the three lights (the point
// light shadowed), every collider, graphs with "Exec_" and plain values, one actor per factory.
struct FactoryActor
{
    const char* myName;
    Matrix myPlace;
    std::vector<std::string> myTags; // the factory id first
    // True adds a box collider to the actor's entity, placed 50 up and sized 150 by 50 by 150.
    bool myHasBounds = false;
};

// Makes five hand-made entities first, then one entity per entry in the actors table. The meshes,
// lights, colliders and graphs sit on the hand-made entities, while the factory actors carry only
// tags and optional boxes.
BinaryLevelFileContents PopulationTestLevel()
{
    BinaryLevelFileContents c;
    const std::uint32_t ground = AddEntity(c, "Ground", PlaceFacing({0, -10, 0}), {}, {}, 1);
    const std::uint32_t pillar = AddEntity(c, "Pillar", PlaceFacing({300, 0, 0}), {}, {}, 1);
    const std::uint32_t crates = AddEntity(c, "Crates", PlaceFacing({-300, 0, 0}, 90), {}, {}, 2);
    const std::uint32_t lamps = AddEntity(c, "Lamps", PlaceFacing({0, 0, 0}));
    const std::uint32_t logic = AddEntity(c, "Logic", PlaceFacing({0, 0, 0}), {"Logic:Main"});

    // MI_Shared is named by two meshes on two entities, and the pillar also carries MI_Unset. The
    // crates name M_ForwardDefault, M_NoMaterial and M_DeferredDefault, none of which is in
    // Materials, so they reach the renderer by name alone.
    c.StaticMeshes.push_back({ground, Matrix(), "SM_Cube", {"MI_Shared"}});
    c.StaticMeshes.push_back({pillar, PlaceFacing({0, 150, 0}), "SM_Cube", {"MI_Shared"}});
    c.StaticMeshes.push_back({pillar, PlaceFacing({0, 350, 0}), "SM_Cube", {"MI_Unset"}});
    c.StaticMeshes.push_back({crates, Matrix(), "SM_Cube", {"M_ForwardDefault"}});
    c.StaticMeshes.push_back({crates, PlaceFacing({0, 0, 120}), "SM_Cube", {"M_NoMaterial"}});
    c.AnimatedMeshes.push_back({crates, PlaceFacing({0, 0, 240}), "SK_TestDummy", {"M_DeferredDefault"}});

    // Here only the point light passes 1 as its last value.
    c.DirectionalLights.push_back({lamps, PlaceFacing({0, 1000, 0}, 30, 55), {1.0f, 0.95f, 0.9f}, 2.0f, 0});
    c.PointLights.push_back({lamps, PlaceFacing({0, 300, 0}), {1.0f, 0.7f, 0.4f}, 1200.0f, 0.0f, 900.0f, 1});
    c.SpotLights.push_back(
        {lamps, PlaceFacing({0, 500, 0}, 0, 90), {0.6f, 0.7f, 1.0f}, 2500.0f, 0.0f, 1500.0f, 30.0f, 45.0f, 0});

    c.Boxes.push_back({ground, Matrix(), {2000.0f, 10.0f, 2000.0f}});
    c.Spheres.push_back({pillar, PlaceFacing({0, 400, 0}), 80.0f});
    c.Capsules.push_back({crates, PlaceFacing({0, 90, 0}), 30.0f, 60.0f});

    // Both graph groups sit on the logic entity. GR_SampleCounter is also named by the DoorSwitch
    // actor's Script tag below.
    BinaryLevelPropertyGroup& values = c.PropertyGroups.emplace_back();
    values.Entity = logic;
    values.GraphName = "GR_SampleValues";
    values.Properties = {MakeProperty("Message", "populated"), MakeProperty("Exec_Speed", 2.5f)};
    BinaryLevelPropertyGroup& counter = c.PropertyGroups.emplace_back();
    counter.Entity = logic;
    counter.GraphName = "GR_SampleCounter";
    counter.Properties = {MakeProperty("Exec_Start", true)};

    BinaryLevelMaterial shared;
    shared.MasterMaterial = "M_DeferredDefault";
    shared.AlbedoTexture = "T_Floor_C";
    shared.NormalTexture = "T_Floor_N";
    shared.Tint = {0.9f, 0.85f, 0.8f, 1.0f};
    shared.EmissionStrength = 0.0f;
    c.Materials["MI_Shared"] = shared;
    BinaryLevelMaterial unset;
    unset.MasterMaterial = "M_Chest";
    c.Materials["MI_Unset"] = unset; // every parameter left to the master

    // Every entry needs at least one tag, since the loop below reads myTags[0]. Entries that stop
    // after the tags leave myHasBounds at its default of false.
    const FactoryActor actors[] = {
        {"FreeCam", PlaceFacing({0, 200, -800}), {"FreeCamera"}},
        {"Banner",
         PlaceFacing({-600, 0, 300}),
         {"AnimatedObject", "Model: SK_TestDummy", "Animation: A_TestDummy_Sway", "Looping: true"}},
        {"Target", PlaceFacing({600, 0, 300}), {"PatrolTarget", "EnemyIndex_0", "QueueIndex_1"}},
        {"Route", PlaceFacing({600, 0, 600}), {"Waypoint", "Type_Platform", "Index_2"}},
        {"Dust", PlaceFacing({0, 0, 600}), {"ParticleSystem", "EmitterName:PES_LandPuff"}},
        {"ButtonHint", PlaceFacing({200, 0, 800}), {"EventTrigger", "Event:SHOW_BUTTON"}, true},
        {"Speaker", PlaceFacing({-200, 0, 800}), {"AudioSource", "Event:Chime", "TriggerIndex_1"}},
        {"Checkpoint", PlaceFacing({0, 0, 1000}), {"CheckpointTrigger", "CheckpointIndex:2"}, true},
        {"Zapper", PlaceFacing({400, 0, 1200}), {"HazardFloor"}, true},
        {"ZapperDim", PlaceFacing({-400, 0, 1200}), {"HazardFloorNoGlow"}, true},
        {"Crystal", PlaceFacing({0, 100, 1400}), {"Chrystal", "Skill:AirKick"}, true},
        {"Chest", PlaceFacing({0, 0, 1600}), {"FinalPickup"}},
        // The player starts on the ground at its spawn point, the checkpoint trigger ahead of it.
        {"GameCam", PlaceFacing({0, 300, -300}), {"Camera"}},
        {"PlayerStart", PlaceFacing({0, 0, 400}), {"Player"}},
        {"Spawn", PlaceFacing({0, 0, 400}), {"Spawnpoint", "CheckpointIndex:0"}},
        {"Exit", PlaceFacing({800, 0, 1600}), {"LevelExit", "SceneID: Level2Loading"}, true},
        {"Bubble", PlaceFacing({-800, 400, 1600}), {"DashBubble"}},
        {"Lift", PlaceFacing({-800, 0, 400}), {"MovingPlatform", "Index_1", "IncrementLever"}, true},
        {"Axe", PlaceFacing({800, 900, 400}), {"SwingingAxe", "MaxAngle_45", "Milliseconds_2000"}, true},
        {"Watcher", PlaceFacing({1200, 0, 800}), {"PatrollingWatcher", "EnemyIndex_0", "Cyclic"}},
        {"LeverActor", PlaceFacing({-400, 0, 400}), {"Lever"}, true},
        {"Narration",
         PlaceFacing({-1200, 0, 800}),
         {"AudioTrigger", "TriggerIndex_1", "2D_Line:Intro", "Fade_In"},
         true},
        {"DoorSwitch",
         PlaceFacing({1200, 0, 1600}),
         {"ActivatableTrigger", "Type_Door", "Index_1", "Script:GR_SampleCounter"},
         true},
    };
    for (const FactoryActor& actor : actors)
    {
        // Only the first tag gets the prefix. For example, {"Waypoint", "Type_Platform",
        // "Index_2"} becomes {"Factory: Waypoint", "Type_Platform", "Index_2"}, the same form
        // AllRecordsLevel writes by hand.
        std::vector<std::string> tags = {std::string("Factory: ") + actor.myTags[0]};
        tags.insert(tags.end(), actor.myTags.begin() + 1, actor.myTags.end());
        // The factory tags go in the fifth argument with the fourth left empty, and every actor
        // passes 2 as its trailing value.
        const std::uint32_t entity = AddEntity(c, actor.myName, actor.myPlace, {}, tags, 2);
        if (actor.myHasBounds)
            c.Boxes.push_back({entity, PlaceFacing({0, 50, 0}), {150.0f, 50.0f, 150.0f}});
    }
    return c;
}

// A menu's backdrop: a floor under a sun, lit in the menu's own colour.
BinaryLevelFileContents MenuBackdropLevel(const Vector3f& aSunColour)
{
    // Writes only a sun and a floor with a box collider, so the menus differ only in the colour
    // passed in.
    BinaryLevelFileContents c;
    const std::uint32_t sun = AddEntity(c, "Sun", PlaceFacing({0, 1000, 0}, 30, 55));
    const std::uint32_t floor = AddEntity(c, "Backdrop", PlaceFacing({0, -10, 0}), {}, {}, 1);
    // The strength of 1.5 and the trailing 0 are the same for every menu.
    c.DirectionalLights.push_back({sun, Matrix(), aSunColour, 1.5f, 0});
    c.Boxes.push_back({floor, Matrix(), {3000.0f, 10.0f, 3000.0f}});
    return c;
}
} // namespace

// Registered at order 20 as a plain step, so it reads no earlier step's output. It shares order 20
// with the cursor step.
VIMO_CONTENT_STEP(Levels, 20)
{
    const std::filesystem::path folder = aContext.myGeneratedDir / "Levels";
    // Each later write comes before "&& ok", so it always runs. A failed write of the first level
    // still leaves the other seven files written, and the step returns false.
    bool ok = Content::WriteFileIfChanged(folder / "UE_AllRecords_Level.bl", WriteLevelFile(AllRecordsLevel()));
    ok =
        Content::WriteFileIfChanged(folder / "UE_PopulationTest_Level.bl", WriteLevelFile(PopulationTestLevel())) && ok;
    // A file name and a sun colour for each menu level. Each pair becomes one MenuBackdropLevel.
    const struct
    {
        const char* myFile;
        Vector3f mySun;
    } menus[] = {
        {"UE_OptionsMenu_Level.bl", {0.8f, 0.9f, 1.0f}},    {"UE_PauseMenu_Level.bl", {0.7f, 0.7f, 0.8f}},
        {"UE_CreditsMenu_Level.bl", {1.0f, 0.9f, 0.7f}},    {"UE_LevelSelectMenu_Level.bl", {0.9f, 1.0f, 0.8f}},
        {"UE_IntroSlideshow_Level.bl", {0.6f, 0.6f, 0.9f}}, {"UE_OutroSlideshow_Level.bl", {1.0f, 0.8f, 0.6f}},
    };
    for (const auto& menu : menus)
        ok = Content::WriteFileIfChanged(folder / menu.myFile, WriteLevelFile(MenuBackdropLevel(menu.mySun))) && ok;
    // True only when all eight files were written.
    return ok;
}
