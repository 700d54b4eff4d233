// The names graphs and camera sequences carry, checked as the levels run them: each case is the
// shipped file with one edit an author could make, and the check refuses it with one report at
// the edit, naming the value, the levels it fails in and the nearest known name. The edits a level
// could make and still play are no report.

#include "GraphNames.h"

#include "assets/FileContents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path Assets = VIMO_ASSETS_DIR;

struct Edit
{
    const char* myFile; // under Assets
    std::string myFind; // its first occurrence is replaced
    std::string myReplace;
};

struct Case
{
    const char* myName;
    Edit myEdit;
    std::string myReport;               // after the file's path, up to the end of the first line; empty: none
    const char* myReportFile = nullptr; // where the report is, when not in the edited file
    std::vector<Edit> myMoreEdits = {}; // made after myEdit, of the same file or others
};

std::vector<std::string> CheckWith(const Edit& anEdit, const std::vector<Edit>& someMore = {})
{
    GraphNames::EditedTexts texts;
    std::vector<Edit> edits = {anEdit};
    edits.insert(edits.end(), someMore.begin(), someMore.end());
    for (const Edit& edit : edits)
    {
        std::string& text = texts[edit.myFile];
        if (text.empty())
        {
            EXPECT_EQ(FileContents::ReadAll(Assets / edit.myFile, text), FileContents::ReadResult::Ok) << edit.myFile;
        }
        const std::size_t at = text.find(edit.myFind);
        EXPECT_NE(at, std::string::npos) << edit.myFile << " no longer holds " << edit.myFind;
        if (at != std::string::npos)
            text.replace(at, edit.myFind.size(), edit.myReplace);
    }
    return GraphNames::Check(Assets, texts);
}

void ExpectCases(const std::vector<Case>& someCases)
{
    for (const Case& testCase : someCases)
    {
        SCOPED_TRACE(testCase.myName);
        const std::vector<std::string> reports = CheckWith(testCase.myEdit, testCase.myMoreEdits);
        if (testCase.myReport.empty())
        {
            EXPECT_EQ(reports, std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(reports.size(), 1u) << (reports.empty() ? "" : reports.front());
        if (reports.empty())
            continue;
        const char* file = testCase.myReportFile ? testCase.myReportFile : testCase.myEdit.myFile;
        const std::string path = (Assets / file).generic_string();
        EXPECT_EQ(reports.front().substr(0, reports.front().find('\n')), path + testCase.myReport);
    }
}
} // namespace

TEST(GraphNames, TheShippedGraphsAndSequencesResolveEveryName)
{
    EXPECT_EQ(GraphNames::Check(Assets), std::vector<std::string>{});
}

TEST(GraphNames, EachNameThatResolvesNowhereIsOneReportAtItsPlace)
{
    ExpectCases({
        // A level's title visual: every level that runs the graph lacks it.
        {"TitleVisual",
         {"Graphs/SG_LevelStart.graph.json", "\"value\": \"LevelTitle\"", "\"value\": \"LevelTitel\""},
         ":40:15: SGNode_FadeInUIVisual (node 2) \"Visual\" \"LevelTitel\" is no \"Visual\" object of the UI layout "
         "UI_<level> of levels Level1, Level2 and Level3; did you mean \"LevelTitle\"?"},
        // An object's "Vars" give the graph's variable the name a node reads.
        {"IntroSequenceVars",
         {"Levels/Level1.level.json", "\"CSQ_Level1_Intro\"", "\"CSQ_Level1_Intr\""},
         ":70:91: object \"LevelLogic\": SG_LevelStart's \"IntroSequence\" \"CSQ_Level1_Intr\", read by its "
         "SGNode_StartCameraSequence (node 4) \"Sequence name\", is no camera sequence of the assets; did you mean "
         "\"CSQ_Level1_Intro\"?"},
        // A tag only a factory gives (the moving platforms').
        {"PlatformTag",
         {"Graphs/SG_Lever_Platform.graph.json", "\"value\": \"MovingPlatform\"", "\"value\": \"MovingPlatfrom\""},
         ":62:15: GetObjectByTag (node 2) \"Tag\" \"MovingPlatfrom\" is a tag no object carries in levels Level1, "
         "Level2 and ScriptGym; did you mean \"MovingPlatform\"?"},
        // One sequence names the next.
        {"NextSequence",
         {"CameraSequences/CSQ_Gym_Flyover.json", "\"CSQ_Gym_Overlook\"", "\"CSQ_Gym_Overlok\""},
         ":9:21: \"NextSequence\" \"CSQ_Gym_Overlok\" is no camera sequence of the assets; did you mean "
         "\"CSQ_Gym_Overlook\"?"},
        // A graph the player's factory gives it, in every level with a player.
        {"FactoryGraphVisual",
         {"Graphs/ScriptedEvent.graph.json", "\"value\": \"Ability_1\"", "\"value\": \"Abilty_1\""},
         ":209:15: SGNode_FadeInUIVisual (node 14) \"Visual\" \"Abilty_1\" is no \"Visual\" object of the UI layout "
         "UI_<level> of levels AIGym, AnimationGym, AssetGym, Level1, Level2, Level3, LightingGym, PlayerGym, "
         "ScriptGym and VFXGym; did you mean \"Ability_1\"?"},
        // A menu's graph against the menu's layout.
        {"MenuVisual",
         {"Graphs/SG_MainMenu.graph.json", "\"value\": \"Title\"", "\"value\": \"Titel\""},
         ":93:15: SGNode_FadeInUIVisual (node 11) \"Visual\" \"Titel\" is no \"Visual\" object of the UI layout "
         "UI_MainMenu of level MainMenu; did you mean \"Title\"?"},
        // A tag the level's own objects give.
        {"LevelTag",
         {"Graphs/SG_Gate.graph.json", "\"value\": \"Gate\"", "\"value\": \"Gat\""},
         ":24:15: GetObjectByTag (node 2) \"Tag\" \"Gat\" is a tag no object carries in levels Level2 and "
         "ScriptGym; did you mean \"Gate\"?"},
        // A level that runs a graph without the object it looks for.
        {"GraphInALevelWithoutItsObject",
         {"Levels/Level1.level.json", "\"Vars\": {\"IntroSequence\": \"CSQ_Level1_Intro\"}}]",
          "\"Vars\": {\"IntroSequence\": \"CSQ_Level1_Intro\"}}, {\"Name\": \"SG_ScriptGym_Camera\"}]"},
         ":52:15: GetObjectByTag (node 4) \"Tag\" \"Overlook\" is a tag no object carries in level Level1",
         "Graphs/SG_ScriptGym_Camera.graph.json"},
        {"EmitterAsset",
         {"Graphs/SG_Gate.graph.json", "\"PES_BubblePopps\"", "\"PES_BubblePops\""},
         ":53:15: SGNode_SpawnVFX (node 4) \"VFX Name\" \"PES_BubblePops\" is no particle emitter of the assets; did "
         "you mean \"PES_BubblePopps\"?"},
        {"EmitterName",
         {"Graphs/SG_VFXGym.graph.json", "\"value\": \"BubblePopps\"", "\"value\": \"BubblePops\""},
         ":119:15: SGNode_ReplaceColorCurve (node 8) \"Emitter Name\" \"BubblePops\" is the \"Name\" of no "
         "particle emitter of the assets; did you mean \"BubblePopps\"?"},
        // Read only while "Change Material" is true.
        {"EmitterMaterial",
         {"Graphs/SG_VFXGym.graph.json", "\"value\": 40.0\n    }",
          "\"value\": 40.0\n    },\n    {\"name\": \"Change Material\", \"value\": true},\n    {\"name\": "
          "\"Material Name\", \"value\": \"M_VFX_Sparkz\"}"},
         ":147:40: SGNode_ChangeBasicEmitterSettings (node 9) \"Material Name\" \"M_VFX_Sparkz\" is no material of "
         "the assets; did you mean \"M_VFX_Sparks\"?"},
        {"QueuedSequence",
         {"Graphs/SG_ScriptGym_Camera.graph.json", "\"CSQ_Gym_Flyover\"", "\"CSQ_Gym_Flyovr\""},
         ":111:15: SGNode_QueueCameraSequence (node 7) \"Sequence name\" \"CSQ_Gym_Flyovr\" is no camera sequence "
         "of the assets; did you mean \"CSQ_Gym_Flyover\"?"},
        // Read only by a move that looks at an object, which this one is.
        {"LookAtTag",
         {"Graphs/SG_ScriptGym_Camera.graph.json", "\"value\": \"Player\"", "\"value\": \"Playr\""},
         ":96:15: SGNode_StartSeqToPos (node 6) \"Look-At Object Tag\" \"Playr\" is a tag no object carries in level "
         "ScriptGym; did you mean \"Player\"?"},
        // A sequence a level's graph starts looks at an object of that level.
        {"SequenceLookAt",
         {"CameraSequences/CSQ_Level1_Intro.json", "\"LookAtObject\": \"Player\"", "\"LookAtObject\": \"Playr\""},
         ":10:21: \"LookAtObject\" \"Playr\" is a tag no object carries where SG_LevelStart starts the sequence, in "
         "level Level1; did you mean \"Player\"?"},
        // A sequence the player's code starts moves relative to an object of each level with a player.
        {"PlayerSequenceReference",
         {"CameraSequences/CSQ_Pickup_01.json", "\"ReferenceObject\": \"Player\"", "\"ReferenceObject\": \"Playr\""},
         ":9:24: \"ReferenceObject\" \"Playr\" is a tag no object carries where the player's code "
         "(gameplay/player/PlayerSequenceNames.h) starts the sequence, in levels AIGym, AnimationGym, AssetGym, "
         "Level1, Level2, Level3, LightingGym, PlayerGym, ScriptGym and VFXGym; did you mean \"Player\"?"},
        // An index from an object's "Vars", appended to the tagged objects' names (the level compiler
        // refuses this one on its own too, by a rule of its own for this graph).
        {"PlatformIndexVars",
         {"Levels/Level1.level.json", "\"PlatformIndex\": 1", "\"PlatformIndex\": 7"},
         ":97:56: object \"Lever_1\": SG_Lever_Platform's \"PlatformIndex\" 7, read by its GetObjectByTag (node 2) "
         "\"Index\", finds no object tagged \"MovingPlatform\" whose name ends in \"_7\" (MovingPlatform_1 are tagged "
         "so) in level Level1"},
    });
}

TEST(GraphNames, EditsThatStillPlayAreNoReport)
{
    ExpectCases({
        // Not read while "Change Material" is false.
        {"UnusedMaterial",
         {"Graphs/SG_VFXGym.graph.json", "\"value\": 40.0\n    }",
          "\"value\": 40.0\n    },\n    {\"name\": \"Material Name\", \"value\": \"M_Nothing\"}"},
         ""},
        // Not read by a move that looks nowhere.
        {"UnusedLookAtTag",
         {"Graphs/SG_ScriptGym_Camera.graph.json", "\"value\": \"LookAt\"", "\"value\": \"Free\""},
         ""},
        // Another level's sequence, which the level's "Vars" give.
        {"AnotherSequence", {"Levels/Level1.level.json", "\"CSQ_Level1_Intro\"", "\"CSQ_Level2_Intro\""}, ""},
        // Another platform the level has.
        {"AnotherPlatform", {"Levels/Level2.level.json", "\"PlatformIndex\": 1", "\"PlatformIndex\": 2"}, ""},
    });
}

// Get Waypoint finds the object tagged "Waypoint_<type>" whose WaypointComponent holds the index,
// which only the Waypoint factory gives, from the actor's "Index_" tag.
TEST(GraphNames, AWaypointIsFoundByItsTypeAndTheIndexItsFactoryGivesIt)
{
    ExpectCases({
        // No stop 3 in either level that runs the patrol (nor 3 - 3, which follows from it and is no
        // second report).
        {"IndexDefault",
         {"Graphs/SG_PlatformPatrol.graph.json", "\"value\": 2", "\"value\": 3"},
         ":4:12: variable \"NextStop\" 3, read by SGNode_GetWaypoint (node 4) \"Index\", is the index of no waypoint "
         "tagged \"Waypoint_Platform\" (theirs: 1 and 2) in levels Level3 and ScriptGym"},
        // An object's "Vars" give the stop.
        {"IndexVars",
         {"Levels/Level3.level.json", "\"Vars\": {\"Duration\": 9.0}",
          "\"Vars\": {\"Duration\": 9.0, \"NextStop\": 5}"},
         ":89:129: object \"Platform_3\": SG_PlatformPatrol's \"NextStop\" 5, read by its SGNode_GetWaypoint (node 4) "
         "\"Index\", is the index of no waypoint tagged \"Waypoint_Platform\" (theirs: 1 and 2) in level Level3"},
        // The level's stop renumbered.
        {"LevelIndex",
         {"Levels/Level3.level.json", "\"ActorTags\": [\"Type_Platform\", \"Index_2\"]",
          "\"ActorTags\": [\"Type_Platform\", \"Index_4\"]"},
         ":4:12: variable \"NextStop\" 2, read by SGNode_GetWaypoint (node 4) \"Index\", is the index of no waypoint "
         "tagged \"Waypoint_Platform\" (theirs: 1 and 4) in level Level3",
         "Graphs/SG_PlatformPatrol.graph.json"},
        // The level's stops of another type.
        {"LevelType",
         {"Levels/Level3.level.json",
          "\"ActorTags\": [\"Type_Platform\", \"Index_1\"]},\n    {\"Name\": \"PlatformStop_2\", \"At\": [0, 0, 8300], "
          "\"Factory\": \"Waypoint\", \"ActorTags\": [\"Type_Platform\"",
          "\"ActorTags\": [\"Type_Player\", \"Index_1\"]},\n    {\"Name\": \"PlatformStop_2\", \"At\": [0, 0, 8300], "
          "\"Factory\": \"Waypoint\", \"ActorTags\": [\"Type_Player\""},
         ":54:15: SGNode_GetWaypoint (node 4) \"Type\" \"Platform\" is a type no waypoint has (Player do) in level "
         "Level3",
         "Graphs/SG_PlatformPatrol.graph.json"},
        // A waypoint the node never finds.
        {"InvalidType",
         {"Graphs/SG_PlatformPatrol.graph.json", "\"value\": \"Platform\"", "\"value\": \"INVALID\""},
         ":54:15: SGNode_GetWaypoint (node 4) \"Type\" \"INVALID\" is no type the node finds a waypoint by (Camera, "
         "Platform, Player and Watcher are)"},
        // Tagged "Waypoint_Platform" by hand, but no factory gives it a waypoint's index.
        {"HandTaggedStop",
         {"Levels/Level3.level.json", "\"Factory\": \"Waypoint\", \"ActorTags\": [\"Type_Platform\", \"Index_2\"]",
          "\"Tags\": [\"Waypoint_Platform\", \"Waypoint\"]"},
         ":4:12: variable \"NextStop\" 2, read by SGNode_GetWaypoint (node 4) \"Index\", is the index of no waypoint "
         "tagged \"Waypoint_Platform\" (theirs: 1) in level Level3",
         "Graphs/SG_PlatformPatrol.graph.json"},
    });
    ExpectCases({
        // Another stop the levels have, and the type by its number.
        {"AnotherStop", {"Graphs/SG_PlatformPatrol.graph.json", "\"value\": 2", "\"value\": 1"}, ""},
        {"TypeByNumber", {"Graphs/SG_PlatformPatrol.graph.json", "\"value\": \"Platform\"", "\"value\": 1"}, ""},
        {"AnotherStopVars",
         {"Levels/Level3.level.json", "\"Vars\": {\"Duration\": 9.0}",
          "\"Vars\": {\"Duration\": 9.0, \"NextStop\": 1}"},
         ""},
    });
}

// A value a Set node computes by whole-number addition or subtraction of values known before the
// graph runs is checked as well: the patrol's next stop is 3 less the last.
TEST(GraphNames, AWholeNumberAGraphComputesFromKnownValuesIsChecked)
{
    ExpectCases({
        // Level3 without its first stop: the patrol leaves the second for 3 - 2.
        {"ComputedStop",
         {"Levels/Level3.level.json",
          "{\"Name\": \"PlatformStop_1\", \"At\": [0, 0, 5600], \"Factory\": \"Waypoint\", \"ActorTags\": "
          "[\"Type_Platform\", \"Index_1\"]},",
          ""},
         ":104:12: variable \"NextStop\" set to SGNode_MathSubtractInt (node 8) 3 - 2 = 1, read by SGNode_GetWaypoint "
         "(node 4) \"Index\", is the index of no waypoint tagged \"Waypoint_Platform\" (theirs: 2) in level Level3",
         "Graphs/SG_PlatformPatrol.graph.json"},
        // 5 - 2 is a stop neither level has; 5 - 3 is the first again.
        {"ComputedFromAnEditedLiteral",
         {"Graphs/SG_PlatformPatrol.graph.json", "\"value\": 3", "\"value\": 5"},
         ":104:12: variable \"NextStop\" set to SGNode_MathSubtractInt (node 8) 5 - 2 = 3, read by SGNode_GetWaypoint "
         "(node 4) \"Index\", is the index of no waypoint tagged \"Waypoint_Platform\" (theirs: 1 and 2) in levels "
         "Level3 and ScriptGym"},
    });
    ExpectCases({
        // The patrol started at the other end: 1, then 3 - 1.
        {"OtherEnd", {"Graphs/SG_PlatformPatrol.graph.json", "\"value\": 2", "\"value\": 1"}, ""},
        // A node fed its own result computes nothing the check could follow (the running graph
        // reports the cycle); the check ends and says nothing of it.
        {"ArithmeticCycle",
         {"Graphs/SG_PlatformPatrol.graph.json",
          "\"fromPin\": \"Get NextStop\",\n   \"fromNode\": 3,\n   \"toPin\": \"B\"",
          "\"fromPin\": \"Result\",\n   \"fromNode\": 8,\n   \"toPin\": \"B\""},
         ""},
    });
}

// A node that asks the object it gets for a part (a moving body, what resets it, a lever's or a
// controller's state) fails without it while the game plays; the object a graph finds by tag, or
// the one that runs it, must have it: from its "Body", or from its factory.
TEST(GraphNames, TheObjectANodeGetsHasThePartsTheNodeAsksItFor)
{
    const std::string platform =
        "{\"Name\": \"Platform_1\", \"At\": [0, 300, 8950], \"Factory\": \"MovingPlatform\", "
        "\"ActorTags\": [\"Index_1\"],\n     \"Bounds\": [{\"Box\": [200, 20, 200], \"At\": [0, "
        "-20, 0]}]},";
    const std::string logic = "{\"Name\": \"SG_LevelStart\", \"Vars\": {\"IntroSequence\": \"CSQ_Level1_Intro\"}}";
    ExpectCases({
        // Move Rigidbody cannot move a static body.
        {"StaticGate",
         {"Levels/Level2.level.json", "\"Body\": \"Kinematic\", \"Tags\": [\"Gate\"]",
          "\"Body\": \"Static\", \"Tags\": [\"Gate\"]"},
         ":126:14: object \"Gate\", which SG_Gate's GetObjectByTag (node 2) finds by \"Gate\" for object "
         "\"GateSwitch\", "
         "lacks what its MoveRigidbody \"Object\" needs: a moving body (\"Body\": \"Kinematic\" or \"Simulated\", or a "
         "factory's), in level Level2"},
        // A platform made by hand moves, but nothing puts it back when the player respawns.
        {"HandMadePlatform",
         {"Levels/Level1.level.json", platform,
          "{\"Name\": \"Platform_1\", \"At\": [0, 300, 8950], \"Body\": \"Kinematic\", \"Tags\": "
          "[\"MovingPlatform\"],\n"
          "     \"Model\": \"SM_EN0_MovingPlatformA\", \"Materials\": [\"M_MovingPlatform\"], \"Colliders\": "
          "[{\"Box\": [200, "
          "20, 200], \"At\": [0, -20, 0]}]},"},
         ":98:14: object \"Platform_1\", which SG_Lever_Platform's GetObjectByTag (node 2) finds by \"MovingPlatform\" "
         "and 1 "
         "for object \"Lever_1\", lacks what its SGNode_ResetMovingPlatform \"MovingPlatform\" needs: what puts it "
         "back when "
         "the player respawns (Lever and MovingPlatform objects have it), in level Level1"},
        // The lever's graph on an object that is no lever.
        {"LeverGraphOnNoLever",
         {"Levels/Level1.level.json", logic, logic + ", {\"Name\": \"SG_Lever_Platform\"}"},
         ":70:14: object \"LevelLogic\", which runs SG_Lever_Platform, lacks what its SGNode_ResetLever \"Lever\" "
         "needs: "
         "what puts it back when the player respawns (Lever and MovingPlatform objects have it) and a lever's state "
         "(Lever "
         "objects have it), in level Level1"},
        // The player's graph on an object without a controller.
        {"PlayerGraphOnNoPlayer",
         {"Levels/Level1.level.json", logic, logic + ", {\"Name\": \"ScriptedEvent\"}"},
         ":70:14: object \"LevelLogic\", which runs ScriptedEvent, lacks what its SGNode_ChangeEntityState "
         "\"Player/Enemy\" "
         "needs: the states of a player or watcher (PatrollingWatcher and Player objects have them), in level Level1"},
    });
    ExpectCases({
        {"SimulatedGate",
         {"Levels/Level2.level.json", "\"Body\": \"Kinematic\", \"Tags\": [\"Gate\"]",
          "\"Body\": \"Simulated\", \"Tags\": [\"Gate\"]"},
         ""},
    });
}

// Where a lookup finds one of several objects (by tag, by tag and the "_<index>" its name ends
// in, a waypoint by type and index, a camera sequence's object by tag), the game takes the first
// the level lists: each later one is refused at its place, naming the first's, in one report
// however many lookups pass it over.
TEST(GraphNames, ObjectsALookupCannotTellApartAreRefusedNamingBoth)
{
    const std::string level1 = (Assets / "Levels/Level1.level.json").generic_string();
    const std::string level2 = (Assets / "Levels/Level2.level.json").generic_string();
    const std::string level3 = (Assets / "Levels/Level3.level.json").generic_string();
    const std::string platform = "{\"Name\": \"Platform_1\", \"At\": [0, 300, 8950], \"Factory\": \"MovingPlatform\", "
                                 "\"ActorTags\": [\"Index_1\"],\n     \"Bounds\": [{\"Box\": [200, "
                                 "20, 200], \"At\": [0, -20, "
                                 "0]}]},";
    const std::string copy =
        "{\"Name\": \"Platform_1b\", \"At\": [0, 300, 9950], \"Factory\": \"MovingPlatform\", "
        "\"ActorTags\": [\"Index_1\"],\n     \"Bounds\": [{\"Box\": [200, 20, 200], \"At\": [0, -20, 0]}]},\n    ";
    const std::string gate =
        "{\"Name\": \"Gate\", \"At\": [0, 700, 8450], \"Body\": \"Kinematic\", \"Tags\": [\"Gate\"], "
        "\"Colliders\": [{\"Box\": [200, 250, 50], \"At\": [0, 250, 0]}]},";
    const std::string stop =
        "{\"Name\": \"PlatformStop_2\", \"At\": [0, 0, 8300], \"Factory\": \"Waypoint\", \"ActorTags\": "
        "[\"Type_Platform\", \"Index_2\"]},";
    ExpectCases({
        // The lever lifts the copy; the platform the level means stays down.
        {"CopyOfThePlatformListedBefore",
         {"Levels/Level1.level.json", platform, copy + platform},
         ":100:14: object \"Platform_1\" has the tag \"MovingPlatform\" and a name ending in \"_1\" "
         "(\"MovingPlatform_1\") as object \"Platform_1b\" at " +
             level1 +
             ":98:14 has, listed before it: SG_Lever_Platform's GetObjectByTag (node 2) by the index 1 finds only that "
             "one, in level Level1"},
        // The switch raises the first gate only.
        {"SecondGate",
         {"Levels/Level2.level.json", gate,
          gate +
              "\n    {\"Name\": \"Gate_B\", \"At\": [400, 700, 8450], \"Body\": \"Kinematic\", \"Tags\": [\"Gate\"]},"},
         ":127:14: object \"Gate_B\" has the tag \"Gate\" as object \"Gate\" at " + level2 +
             ":126:14 has, listed before it: SG_Gate's GetObjectByTag (node 2) finds only that one, in level Level2"},
        // The patrol stops at the first stop 2 only.
        {"SecondStopOfOneIndex",
         {"Levels/Level3.level.json", stop,
          stop + "\n    {\"Name\": \"PlatformStop_2b\", \"At\": [0, 0, 9300], \"Factory\": \"Waypoint\", "
                 "\"ActorTags\": [\"Type_Platform\", \"Index_2\"]},"},
         ":92:14: object \"PlatformStop_2b\" has the waypoint type \"Platform\" and index 2 as object "
         "\"PlatformStop_2\" at " +
             level3 +
             ":91:14 has, listed before it: SG_PlatformPatrol's SGNode_GetWaypoint (node 4) finds only that one, in "
             "level Level3"},
        // The level's start holds the player, the intro sequence moves by it, and the pickups' sequences
        // look at it.
        {"SecondPlayerTag",
         {"Levels/Level1.level.json", "{\"Name\": \"Player\", \"At\": [0, 0, 200], \"Factory\": \"Player\"},",
          "{\"Name\": \"Player\", \"At\": [0, 0, 200], \"Factory\": \"Player\"}, {\"Name\": \"Statue\", "
          "\"At\": [0, 0, 400], \"Tags\": [\"Player\"]},"},
         ":68:74: object \"Statue\" has the tag \"Player\" as object \"Player\" at " + level1 +
             ":68:14 has, listed before it: SG_LevelStart's GetObjectByTag (node 15), the camera sequence "
             "CSQ_FinalPickup's \"ReferenceObject\", the camera "
             "sequence CSQ_Level1_Intro's \"LookAtObject\", the camera sequence CSQ_Pickup_01's \"ReferenceObject\", "
             "the camera sequence CSQ_Pickup_02's \"ReferenceObject\", the camera sequence CSQ_Pickup_03's "
             "\"ReferenceObject\" and the game's code (gameplay/OneObjectTags.h) find only that one, in level Level1"},
        // The player takes the second crystal; the first is carried, and taken, in its place.
        {"SecondSlideCrystal",
         {"Levels/Level1.level.json", "\"Factory\": \"Chrystal\", \"ActorTags\": [\"Skill:AirKick\"",
          "\"Factory\": \"Chrystal\", \"ActorTags\": [\"Skill:Slide\""},
         ":108:14: object \"Crystal_AirKick\" has the tag \"Pickup_Slide\" as object \"Crystal_Slide\" at " + level1 +
             ":84:14 has, listed before it: the game's code (gameplay/OneObjectTags.h) finds only that one, in level "
             "Level1"},
    });
    ExpectCases({
        // A second lever and platform pair with its own index, and a third stop.
        {"SecondPlatformPair",
         {"Levels/Level1.level.json", platform,
          platform +
              "\n    {\"Name\": \"Lever_2\", \"At\": [300, 300, 9600], \"Factory\": \"Lever\", \"Bounds\": "
              "[{\"Box\": [250, 150, 250]}],\n     \"Graphs\": [{\"Name\": \"SG_Lever_Platform\", \"Vars\": "
              "{\"PlatformIndex\": 2}}]},\n    {\"Name\": \"Platform_2\", \"At\": [0, 300, 9950], \"Factory\": "
              "\"MovingPlatform\", \"ActorTags\": [\"Index_2\"],\n     \"Bounds\": [{\"Box\": [200, 20, 200]}]},"},
         ""},
        {"ThirdStop",
         {"Levels/Level3.level.json", stop,
          stop + "\n    {\"Name\": \"PlatformStop_3\", \"At\": [0, 0, 9300], \"Factory\": \"Waypoint\", "
                 "\"ActorTags\": [\"Type_Platform\", \"Index_3\"]},"},
         ""},
        // Tagged "Gate" where no graph looks for a gate.
        {"GateWhereNoGraphLooks",
         {"Levels/Level1.level.json", platform,
          platform + "\n    {\"Name\": \"GateA\", \"At\": [0, 0, 0], \"Tags\": [\"Gate\"]},\n    {\"Name\": "
                     "\"GateB\", \"At\": [0, 0, 100], \"Tags\": [\"Gate\"]},"},
         ""},
    });
}

// The emitter-name nodes find an emitter among their owner's by the "Name" its asset gives it:
// Change Basic Emitter Settings changes the last one's settings only (the curve nodes every one's),
// so a second emitter of another asset giving the name is refused at its tag, naming the first's;
// a name the owner carries no emitter of is refused at the pin with its emitters' nearest. Each
// case makes VFXGym's BubblePopps run the gym's graph, whose nodes get it from Get Owner.
TEST(GraphNames, EmittersOfOneNameALookupReachesAreRefusedNamingBoth)
{
    const char* level = "Levels/Gyms/VFXGym.level.json";
    const char* graph = "Graphs/SG_VFXGym.graph.json";
    const std::string vfxGym = (Assets / level).generic_string();
    const std::string bubbles = "\"ActorTags\": [\"EmitterName:PES_BubblePopps\"]},";
    const auto carrying = [&](const std::string& someTags) {
        return Edit{level, bubbles, "\"ActorTags\": [" + someTags + "], \"Graphs\": [{\"Name\": \"SG_VFXGym\"}]},"};
    };
    const Edit owner = {graph, "\"nodes\": [", "\"nodes\": [{\"id\": 99, \"type\": \"GetOwner\", \"pins\": []},"};
    // The spawned burst's "Owner" feeds node 8 (Replace Color Curve) and node 9 (Change Basic
    // Emitter Settings); the running object's feeds the node named.
    const auto ownerOf = [&](int aNode) {
        const std::string to = "\"toPin\": \"Owner\",\n   \"toNode\": " + std::to_string(aNode) + "\n";
        return Edit{graph, "\"fromNode\": 6,\n   " + to, "\"fromNode\": 99,\n   " + to};
    };
    const Edit deathIsBubbles = {"Particles/PES_Death.json", "\"Name\": \"Death\"", "\"Name\": \"BubblePopps\""};
    ExpectCases({
        // The spawn rate changes on PES_Death's emitter only; PES_BubblePopps' keeps its own.
        {"AnotherAssetOfTheNameChangedByOneNode",
         carrying("\"EmitterName:PES_BubblePopps\", \"EmitterName:PES_Death\""),
         ":20:126: object \"BubblePopps\"'s \"EmitterName:PES_Death\" gives an emitter the \"Name\" \"BubblePopps\" as "
         "\"EmitterName:PES_BubblePopps\" at " +
             vfxGym +
             ":20:95 does, of another asset: SG_VFXGym's SGNode_ChangeBasicEmitterSettings (node 9) changes only the "
             "last emitter of that name, the other staying as it is, in level VFXGym",
         nullptr,
         {deathIsBubbles, owner, ownerOf(9)}},
        // The node finds no emitter: the settings never change.
        {"NameTheOwnerCarriesNoEmitterOf",
         carrying("\"EmitterName:PES_Death\", \"EmitterName:PES_LandPuff\""),
         ":134:15: SGNode_ChangeBasicEmitterSettings (node 9) \"VFX Name\" \"BubblePopps\" is the \"Name\" of no "
         "emitter "
         "object \"BubblePopps\", which runs SG_VFXGym, carries (its emitters give Death and LandPuff) in level "
         "VFXGym",
         graph,
         {owner, ownerOf(9)}},
    });
    ExpectCases({
        // One asset's emitters share its settings: the node changes both.
        {"SameEmitterTwiceChangedByOneNode",
         carrying("\"EmitterName:PES_BubblePopps\", \"EmitterName:PES_BubblePopps\""),
         "",
         nullptr,
         {owner, ownerOf(9)}},
        // The curve nodes change every emitter of the name.
        {"AnotherAssetOfTheNameChangedByACurveNode",
         carrying("\"EmitterName:PES_BubblePopps\", \"EmitterName:PES_Death\""),
         "",
         nullptr,
         {deathIsBubbles, owner, ownerOf(8)}},
        // No lookup reaches the object's emitters.
        {"SameEmitterTwiceNoLookup",
         {level, bubbles, "\"ActorTags\": [\"EmitterName:PES_BubblePopps\", \"EmitterName:PES_BubblePopps\"]},"},
         ""},
        {"AnotherAssetOfTheNameNoLookup",
         carrying("\"EmitterName:PES_BubblePopps\", \"EmitterName:PES_Death\""),
         "",
         nullptr,
         {deathIsBubbles}},
    });
}

// What the level compiler once checked for the lever, gate and patrol graphs by rules of their
// own, as the general check refuses it (the patrol's stops: the waypoint and arithmetic cases
// above; a gate that does not move: the parts case; a platform index that is no whole number: the
// compiler's check of each variable's type).
TEST(GraphNames, TheMoversTheLeverAndGateGraphsLookForAreCheckedLikeAnyName)
{
    ExpectCases({
        // A lever whose platform the level lacks.
        {"LeverWithoutItsPlatform",
         {"Levels/Level2.level.json",
          "\"Factory\": \"MovingPlatform\", \"ActorTags\": [\"Index_2\", \"IncrementLever\"]",
          "\"Factory\": \"MovingPlatform\", \"ActorTags\": [\"Index_3\", \"IncrementLever\"]"},
         ":121:56: object \"Lever_2\": SG_Lever_Platform's \"PlatformIndex\" 2, read by its GetObjectByTag (node 2) "
         "\"Index\", finds no object tagged \"MovingPlatform\" whose name ends in \"_2\" (MovingPlatform_1 and "
         "MovingPlatform_3 are tagged so) in level Level2"},
        // The gate graph in a level whose gate is found by its name only.
        {"GateByItsNameOnly",
         {"Levels/Level2.level.json", "\"Body\": \"Kinematic\", \"Tags\": [\"Gate\"], ", "\"Body\": \"Kinematic\", "},
         ":24:15: GetObjectByTag (node 2) \"Tag\" \"Gate\" is a tag no object carries in level Level2",
         "Graphs/SG_Gate.graph.json"},
    });
}
