// A level author's mistakes, each a small source under mistakes/: the compiler refuses it with one
// line naming the file, the line and column of the value (or of the object), the object and the
// value, with the source line and a caret under the place, and makes nothing. The sources that would once
// have run the content tool out of memory (a block kilometres wide, a corner at 1e30) are
// compiled only in a child process whose address space and time are capped, so a runaway fails
// here in seconds.

#include "JsonSourceError.h"
#include "LevelCompiler.h"
#include "game/RegisterGameScenes.h"
#include "gameplay/population/GameObjectFactories.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scene/SceneManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VIMO_CAPPED_CHILD 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VIMO_CAPPED_CHILD 0
#endif
#endif
#ifndef VIMO_CAPPED_CHILD
#define VIMO_CAPPED_CHILD 1
#endif

namespace
{
const std::filesystem::path Mistakes = std::filesystem::path(VIMO_TEST_DATA_DIR) / "mistakes";

enum class Run
{
    Plain,
    // Names that resolve only against the game's assets.
    WithAssets,
    // Once ran the content tool out of memory: run only under the memory cap, so that a
    // regression fails in seconds instead of running on.
    Huge,
};

struct Mistake
{
    const char* myFile;
    std::string myLine; // the error line after the path
    Run myRun = Run::Plain;
};

constexpr const char* OutsideTheWorld = "(every coordinate within 1000000 cm, 10 km, of the origin)";

const Mistake MistakeTable[] = {
    // Caught before these checks existed.
    {"UnknownStyle", ": block 0: style \"Rock\" is not among \"Styles\""},
    {"InvertedBlock", ": block 0: \"Min\" is not below \"Max\" on every axis"},
    {"MisspeltSkill", ": object \"Crystal1\": \"Skill:Slid\" is not AirKick, Slide or Plunge; did you mean \"Slide\"?"},
    {"UnknownScene", ": object \"Exit\": \"SceneID: Level4Loading\" names no scene; did you mean \"Level1Loading\"?"},
    // Names and tag values the game would refuse at load.
    {"UnknownFactory",
     ": object \"Watcher_1\": \"Factory\" \"PatrolingWatcher\" is not one of the game's factories; did "
     "you mean \"PatrollingWatcher\"?"},
    {"IndexNotANumber", ": object \"Platform\": \"Index_x\" is not an index from 0 to 2147483647"},
    {"IndexOutOfRange", ": object \"Watcher\": \"EnemyIndex_99999999999\" is not an index from 0 to 2147483647"},
    {"NegativeIndex", ": object \"Speaker\": \"TriggerIndex_-4\" is not an index from 0 to 2147483647"},
    {"ExitWithAStrayKey",
     ": object \"Exit\": \"Scene: Level3Loading\" is no tag of a LevelExit (\"SceneID: <scene>\"); did you mean "
     "\"SceneID\"?"},
    {"EventTriggerWithoutEvent", ": object \"Pad\": an EventTrigger needs a tag naming its event (\"Event:<name>\")"},
    {"NaNTag", ": object \"Axe\": \"MaxAngle_nan\" is not a finite number"},
    {"InfiniteTag", ": object \"Axe\": \"Milliseconds_inf\" is not a finite number"},
    {"InfiniteNumber", ": object \"Lamp\": \"At\"[2]: 1e+300 is not a finite number"},
    // Tags read as the game's factories read them.
    {"MisspeltScript",
     ": object \"Tour_Flow\": \"Script:SG_Tour_Flwo\" names no script graph of the assets; did you "
     "mean \"SG_Tour_Flow\"?",
     Run::WithAssets},
    {"ScriptWithoutGraph", ": object \"Switch\": \"Script:\" names no graph (\"Script:<graph>\")"},
    // A text the level file's property cannot hold: once said to be of no variable type.
    {"VarTextPastTheLevelFile",
     ": object \"LevelLogic\": graph SG_LevelStart: variable \"IntroSequence\" is a text of 524 bytes; a level "
     "holds one of at most 511"},
    {"AnimatedObjectMisspeltKey",
     ": object \"Dummy\": \"Modle: SK_TestDummy\" is no tag of an AnimatedObject (Model, Animation, Material or "
     "Looping); did you mean \"Model\"?"},
    {"AnimatedObjectWithoutAnimation",
     ": object \"Dummy\": has no \"Animation: <name>\" tag, which an AnimatedObject needs"},
    {"AnimatedObjectUnknownModel",
     ": object \"Dummy\": \"Model: SK_TestDumy\" names no animated model (SK_) of the assets; did you mean "
     "\"SK_TestDummy\"?",
     Run::WithAssets},
    {"AnimatedObjectUnknownAnimation",
     ": object \"Dummy\": \"Animation: A_TestDummy_Swy\" names no animation (A_) of the assets; did you mean "
     "\"A_TestDummy_Sway\"?",
     Run::WithAssets},
    {"AnimatedObjectUnknownMaterial",
     ": object \"Dummy\": \"Material: M_Playr\" names no material (M_) of the assets; did "
     "you mean \"M_Player\"?",
     Run::WithAssets},
    {"AnimatedObjectClipOfAnotherSkeleton",
     ": object \"Dummy\": \"Animation: A_Watcher_Walk\" is a clip of another skeleton: its joint \"l_calf\" is no "
     "joint "
     "of \"SK_TestDummy\" (nor are 8 more)",
     Run::WithAssets},
    {"LoopingNotABoolean", ": object \"Dummy\": \"Looping: flase\" is not true or false"},
    {"AudioTriggerWithoutSource",
     ": object \"ClockVoice\": \"TriggerIndex_3\" plays no AudioSource: none has that index"},
    {"AudioSourceWithoutTrigger",
     ": object \"ClockChime\": \"TriggerIndex_3\": no AudioTrigger has that index, so it never plays"},
    {"AudioSourceWithoutIndex",
     ": object \"ClockChime\": an AudioSource without a \"TriggerIndex_N\" tag makes no sound (the AudioTrigger "
     "of index N plays it)"},
    {"MisspeltEventKey",
     ": object \"Pad\": \"Evnt:EXIT_SCENE\" would be the whole name of the event: an EventTrigger's "
     "last tag is \"Event:<name>\"; did you mean \"Event:\"?"},
    {"EventNameAfterABlank",
     ": object \"Pad\": \"Event: EXIT_SCENE\" names the event \" EXIT_SCENE\", blank included: write "
     "\"Event:EXIT_SCENE\""},
    {"EnemyIndexAlias",
     ": object \"Watcher_B\": \"EnemyIndex_00\" is watcher 0 to the game, as \"EnemyIndex_0\" of object "
     "\"Watcher_A\" is"},
    {"QueueIndexAlias",
     ": object \"Target_B\": \"QueueIndex_+1\" is place 1 in the watcher's queue to the game, as that of "
     "object \"Target_A\" is"},
    // A tag read through the factory's own reading: the value the game uses, blanks and all, the
    // one of several it keeps, and a tag it would pass over; names with the nearest known one.
    {"EmitterAfterABlank",
     ": object \"Glitter\": \"EmitterName: PES_GlitterTrail\" names the emitter \" PES_GlitterTrail\", blank "
     "included: write \"EmitterName:PES_GlitterTrail\"",
     Run::WithAssets},
    {"SecondEmitterMisspelt",
     ": object \"Dust\": \"EmitterName:PES_KickImpct\" names no particle emitter (PES_) of the assets; did you mean "
     "\"PES_KickImpact\"?",
     Run::WithAssets},
    {"EmitterOfAnotherKind",
     ": object \"Glitter\": \"EmitterName:M_Player\" names no particle emitter (PES_) of the assets", Run::WithAssets},
    {"MisspeltEmitter",
     ": object \"Glitter\": \"EmitterName:PES_GlitterTrial\" names no particle emitter (PES_) of the assets; did you "
     "mean \"PES_GlitterTrail\"?",
     Run::WithAssets},
    {"MisspeltEmitterKey",
     ": object \"Glitter\": \"EmiterName:PES_GlitterTrail\" is no tag the ParticleSystem reads; did you mean "
     "\"EmitterName:\"?"},
    {"SourceEventAfterABlank",
     ": object \"ClockChime\": \"Event: ClockChime\" names the event \" ClockChime\", blank included: write "
     "\"Event:ClockChime\"",
     Run::WithAssets},
    {"SourceEventOverridden",
     ": object \"ClockChime\": \"Event:ClockChme\" has no event \"event:/Custom/ClockChme\" in "
     "Audio/Master.bank.json; did you mean \"ClockChime\"?",
     Run::WithAssets},
    {"LineAfterABlank",
     ": object \"Voice\": \"2DSound: Guards\" names the line \" Guards\", blank included: write \"2DSound:Guards\"",
     Run::WithAssets},
    {"MisspeltLine",
     ": object \"Voice\": \"2DSound:Gaurds\" names no line of Audio/Lines.json; did you mean \"Guards\"?",
     Run::WithAssets},
    {"MisspeltSoundPrefix",
     ": object \"Voice\": \"2DSond:Guards\" is read as the line \"uards\", what follows its eighth character: write "
     "\"2DSound:<line>\""},
    {"MisspeltFade", ": object \"Voice\": \"Fade_in\" is no tag the AudioTrigger reads; did you mean \"Fade_In\"?"},
    {"SceneOverridden", ": object \"Exit\": \"SceneID: Level3Loadng\" names no scene; did you mean \"Level3Loading\"?"},
    {"MisspeltScene", ": object \"Exit\": \"SceneID: Level2Loadin\" names no scene; did you mean \"Level2Loading\"?"},
    {"SceneWithoutColon",
     ": object \"Exit\": \"SceneID Level2Loading\" is no tag the LevelExit reads; did you mean \"SceneID:\"?"},
    {"ScriptAfterABlank",
     ": object \"Tour_Flow\": \"Script: SG_Tour_Flow\" names the graph \" SG_Tour_Flow\", blank included: write "
     "\"Script:SG_Tour_Flow\""},
    {"SkillAfterABlank",
     ": object \"Crystal1\": \"Skill: Slide\" names the skill \" Slide\", blank included: write \"Skill:Slide\""},
    {"AxeAngleOverridden", ": object \"Axe\": \"MaxAngle_0\" is zero: the axe does not swing"},
    {"MisspeltCyclic",
     ": object \"Watcher\": \"Cylic\" is no tag the PatrollingWatcher reads; did you mean \"Cyclic\"?"},
    {"IndexWithAColon",
     ": object \"Platform\": \"Index:1\" is no tag the MovingPlatform reads; did you mean \"Index_\"?"},
    {"IndexOverridden",
     ": object \"Platform\": \"Index_1\" is passed over: the MovingPlatform reads only its last \"Index_\" tag, "
     "\"Index_2\""},
    {"WaypointTypeOverridden",
     ": object \"Waypoint\": \"Type_Platform\" is passed over: the Waypoint reads only its last \"Type_\" tag, "
     "\"Type_Camera\""},
    {"CheckpointIndexOverridden",
     ": object \"Spawn0\": \"CheckpointIndex:1\" is passed over: the Spawnpoint reads only its first "
     "\"CheckpointIndex:\" tag, \"CheckpointIndex:0\""},
    // A tag the object's factory does not read does nothing: refused, naming the factories that
    // read it, so it is moved where it acts.
    {"LeverWithThePlatformsTag",
     ": object \"Lever\": \"IncrementLever\" is no tag the Lever reads (it reads none); the MovingPlatform reads it"},
    {"LeverWithALine",
     ": object \"Lever\": \"2DSound:FirstLever\" is no tag the Lever reads (it reads none); the AudioTrigger reads it"},
    {"LeverWithAFade",
     ": object \"Lever\": \"Fade_In\" is no tag the Lever reads (it reads none); the AudioTrigger reads it"},
    {"LeverWithAnIndex",
     ": object \"Lever\": \"Index_1\" is no tag the Lever reads (it reads none); the ActivatableTrigger, "
     "MovingPlatform and Waypoint read it"},
    {"PlatformWithANote",
     ": object \"Platform\": \"Lifts the player\" is no tag the MovingPlatform reads (Index_ or IncrementLever)"},
    // Near a tag its own factory reads, but one another factory reads whole: on the wrong object.
    {"PlatformWithAFade",
     ": object \"Platform\": \"Fade_In\" is no tag the MovingPlatform reads (Index_ or IncrementLever); the "
     "AudioTrigger reads it"},
    {"CrystalWithALine",
     ": object \"Crystal1\": \"2DSound:FirstCrystal\" is no tag the Chrystal reads (Skill:); the AudioTrigger reads "
     "it"},
    {"ActorTagWithoutFactory",
     ": object \"Crate\": \"Index_1\" is read by no factory: the object names none (\"Factory\"); the "
     "ActivatableTrigger, MovingPlatform and Waypoint read it"},
    {"ExitWithAFade",
     ": object \"Exit\": \"Fade_Out\" is no tag the LevelExit reads (SceneID:); the AudioTrigger reads it"},
    // A factory sees only its object's "ActorTags": its word under "Tags" would do nothing.
    {"PlatformsWordUnderTags",
     ": object \"Platform\": \"IncrementLever\" belongs under \"ActorTags\": the MovingPlatform reads it there, "
     "never under \"Tags\""},
    {"LineUnderTags",
     ": object \"LeverVoice\": \"2DSound:Level1Lever\" belongs under \"ActorTags\": the AudioTrigger reads it "
     "there, never under \"Tags\""},
    {"FadeUnderTags",
     ": object \"Voice\": \"Fade_In\" belongs under \"ActorTags\": the AudioTrigger reads it there, never under "
     "\"Tags\""},
    {"EmitterUnderTags",
     ": object \"Glitter\": \"EmitterName:PES_GlitterTrail\" belongs under \"ActorTags\": the ParticleSystem "
     "reads it there, never under \"Tags\""},
    // Beside a tag of its kind the factory reads one of the two, and a value may name nothing: moved
    // under "ActorTags" the word would fail the level, so it is removed.
    {"IndexUnderTagsBesideIndex",
     ": object \"Platform\": \"Index_2\" does nothing under \"Tags\"; moved under \"ActorTags\", where the "
     "MovingPlatform reads it, it would fail the level (\"Index_1\" is passed over: the MovingPlatform reads only its "
     "last \"Index_\" tag, \"Index_2\"): remove it from \"Tags\""},
    {"TypeUnderTagsBesideType",
     ": object \"WP_Gate_0\": \"Type_Door\" does nothing under \"Tags\"; moved under \"ActorTags\", where the "
     "Waypoint reads it, it would fail the level (\"Type_Gate\" is passed over: the Waypoint reads only its last "
     "\"Type_\" tag, \"Type_Door\"): remove it from \"Tags\""},
    {"LineUnderTagsBesideLine",
     ": object \"LeverVoice\": \"2DSound:FirstCrystal\" does nothing under \"Tags\"; moved under \"ActorTags\", "
     "where the AudioTrigger reads it, it would fail the level (\"2DSound:Level1Lever\" is passed over: the "
     "AudioTrigger reads only its last \"2DSound:\" tag, \"2DSound:FirstCrystal\"): remove it from \"Tags\"",
     Run::WithAssets},
    {"CheckpointIndexUnderTags",
     ": object \"Checkpoint1\": \"CheckpointIndex:7\" does nothing under \"Tags\"; moved under \"ActorTags\", "
     "where the CheckpointTrigger reads it, it would fail the level (\"CheckpointIndex:7\" is passed over: the "
     "CheckpointTrigger reads only its first \"CheckpointIndex:\" tag, \"CheckpointIndex:1\"): remove it from "
     "\"Tags\""},
    {"SceneUnderTags",
     ": object \"Exit\": \"SceneID:Nope\" does nothing under \"Tags\"; moved under \"ActorTags\", where the "
     "LevelExit reads it, it would fail the level (\"SceneID: Level2Loading\" is passed over: the LevelExit reads "
     "only its last \"SceneID\" tag, \"SceneID:Nope\"; \"SceneID:Nope\" names no scene): remove it from \"Tags\""},
    {"EmitterNamingNothingUnderTags",
     ": object \"Glitter\": \"EmitterName:PES_GlitterTrial\" does nothing under \"Tags\"; moved under "
     "\"ActorTags\", where the ParticleSystem reads it, it would fail the level (\"EmitterName:PES_GlitterTrial\" "
     "names no particle emitter (PES_) of the assets; did you mean \"PES_GlitterTrail\"?): remove it from \"Tags\"",
     Run::WithAssets},
    // A word the object lacks belongs under "ActorTags", though the level then lacks more.
    {"CheckpointIndexOnlyUnderTags",
     ": object \"Checkpoint1\": \"CheckpointIndex:1\" belongs under \"ActorTags\": the CheckpointTrigger reads it "
     "there, never under \"Tags\"; moved there, the level would still fail (CheckpointTrigger 1 has no Spawnpoint)"},
    // An event trigger's event is one the game acts on when a trigger posts it.
    {"MisspeltEvent",
     ": object \"Pad\": \"Event:EXIT_SCEN\" names no event the game acts on from a trigger (EXIT_SCENE, EXIT_GAME, "
     "START_NEW_GAME, TOGGLE_FULLSCREEN, TOGGLE_VSYNC, TOGGLE_CAMERA_SHAKE, CYCLE_RESOLUTION_UP or "
     "CYCLE_RESOLUTION_DOWN); did you mean \"EXIT_SCENE\"?"},
    {"EventInSmallLetters",
     ": object \"Pad\": \"Event:exit_scene\" names no event the game acts on from a trigger (EXIT_SCENE, EXIT_GAME, "
     "START_NEW_GAME, TOGGLE_FULLSCREEN, TOGGLE_VSYNC, TOGGLE_CAMERA_SHAKE, CYCLE_RESOLUTION_UP or "
     "CYCLE_RESOLUTION_DOWN); did you mean \"EXIT_SCENE\"?"},
    {"EventThatWantsAPayload",
     ": object \"Pad\": \"Event:SHOW_BUTTON\" names no event the game acts on from a trigger (EXIT_SCENE, EXIT_GAME, "
     "START_NEW_GAME, TOGGLE_FULLSCREEN, TOGGLE_VSYNC, TOGGLE_CAMERA_SHAKE, CYCLE_RESOLUTION_UP or "
     "CYCLE_RESOLUTION_DOWN)"},
    {"EventOverridden",
     ": object \"Pad\": \"Event:EXIT_SCENE\" is passed over: the EventTrigger reads only its last \"Event:\" tag, "
     "\"Event:EXIT_GAME\""},
    // Sizes bounded as positions are.
    {"HugeScale", ": object \"Statue\": \"Scale\" [1e+30, 1, 1] has a factor above 1000000, the world's bound in cm"},
    {"HugeBox", ": object \"Pad\": a \"Box\" [1e+30, 50, 50] is larger than the world " + std::string(OutsideTheWorld)},
    {"HugeSphere",
     ": object \"Ball\": a \"Sphere\" of radius 1e+30 is larger than the world " + std::string(OutsideTheWorld)},
    {"HugeCapsule",
     ": object \"Pillar\": a \"Capsule\" [50, 1e+30] is larger than the world " + std::string(OutsideTheWorld)},
    {"ScaledColliderOutsideTheWorld",
     ": object \"Wall\": a \"Box\" [2000, 50, 50] reaches [-1.9995e+06, 0, 450], outside "
     "the world " +
         std::string(OutsideTheWorld)},
    {"HugeCatch", ": \"Catch\" 1e+30 lies outside the world " + std::string(OutsideTheWorld)},
    // The world's bound and the nav mesh's size.
    {"TwentyKilometreBlock",
     ": block 0: \"Min\" [0, -100, 0] to \"Max\" [2e+06, 0, 2e+06] reaches outside the world " +
         std::string(OutsideTheWorld),
     Run::Huge},
    {"HugeCorner",
     ": block 0: \"Min\" [-1e+30, -100, 0] to \"Max\" [1000, 0, 1000] reaches outside the world " +
         std::string(OutsideTheWorld),
     Run::Huge},
    {"RepeatOutsideTheWorld",
     ": block 1: copy 200 of \"Repeat\" 1000 (\"Min\" [1e+06, 0, 0]) reaches outside the world " +
         std::string(OutsideTheWorld),
     Run::Huge},
    {"ObjectOutsideTheWorld",
     ": object \"FarAway\": \"At\" [0, 0, -3e+06] lies outside the world " + std::string(OutsideTheWorld)},
    {"TwoKilometreNavBlock",
     ": the nav blocks' tops hold 16000000 cells of 50 cm, more than 100000 (a nav mesh has at "
     "most 20000 triangles)",
     Run::Huge},
    // A name no reader looks up, where it stands, with the nearest one it does.
    {"MisspeltCatch", ":2:3: unknown key \"Cacth\"; did you mean \"Catch\"?\n"
                      "      \"Cacth\": -1500,\n"
                      "      ^"},
    {"MisspeltRotation", ":10:46: object \"Watcher\": unknown key \"Rotaton\"; did you mean \"Rotation\"?\n"
                         "        {\"Name\": \"Watcher\", \"At\": [500, 0, 500], \"Rotaton\": [0, 90, 0]}\n"
                         "                                                 ^"},
    {"MisspeltColliderKey",
     ":10:81: object \"Ramp\": Colliders[0]: unknown key \"Rotaion\"; did you mean \"Rotation\"?\n"
     "        {\"Name\": \"Ramp\", \"At\": [500, 0, 500], \"Colliders\": [{\"Box\": [200, 10, 100], \"Rotaion\": [30, "
     "0, 0]}]}\n"
     "                                                                                    ^"},
    {"MisspeltMaterialKey",
     ":2:59: material \"MI_Red\": unknown key \"Tnt\"; did you mean \"Tint\"?\n"
     "      \"Materials\": {\"MI_Red\": {\"Master\": \"M_DeferredDefault\", \"Tnt\": [1, 0, 0, 1]}},\n"
     "                                                              ^"},
    {"MisspeltRouteKey", ":13:66: route step 1: unknown key \"Kiks\"; did you mean \"Kicks\"?\n"
                         "        {\"Step\": \"Jump\", \"From\": [500, 0, 500], \"To\": [900, 0, 500], \"Kiks\": 1}\n"
                         "                                                                     ^"},
    // A key given twice: the reader takes the first, so the later one, an override, does nothing.
    {"RepeatedCatch",
     ":12:3: key \"Catch\" given twice in one object: only the first, -1500 on line 2, is read, not 5000\n"
     "      \"Catch\": 5000\n"
     "      ^"},
    {"RepeatedObjectKey",
     ":9:69: key \"At\" given twice in one object: only the first, [100, 200, -300] on line 9, is read, not [0, 200, "
     "-300]\n"
     "        {\"Name\": \"Camera\", \"At\": [100, 200, -300], \"Factory\": \"Camera\", \"At\": [0, 200, -300]},\n"
     "                                                                        ^"},
    // Where the json breaks, with the line shown below it.
    {"BrokenComma", ":4:23: not valid json: Missing a comma or '}' after an object member.\n"
                    "        {\"Style\": \"Stone\" \"Min\": [0, -100, 0], \"Max\": [1000, 0, 1000]}\n"
                    "                          ^"},
};

std::string SourceText(const std::filesystem::path& aPath)
{
    std::ifstream file(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string EscapedForRegex(const std::string& aText)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(aText, special, R"(\$&)");
}

// The byte offset of a line and column, both from 1.
std::size_t OffsetOf(const std::string& aText, std::size_t aLine, std::size_t aColumn)
{
    std::size_t offset = 0;
    for (std::size_t line = 1; line < aLine && offset != std::string::npos; ++line)
        offset = aText.find('\n', offset) + 1;
    return std::min(offset + aColumn - 1, aText.size());
}

// The texts between the pairs of quotes of a line.
std::vector<std::string> QuotedTexts(const std::string& aLine)
{
    std::vector<std::string> texts;
    for (std::size_t open = aLine.find('"'); open != std::string::npos;)
    {
        const std::size_t close = aLine.find('"', open + 1);
        if (close == std::string::npos)
            break;
        texts.push_back(aLine.substr(open + 1, close - open - 1));
        open = aLine.find('"', close + 1);
    }
    return texts;
}

// "" when the source is refused with the expected line and makes nothing, else what went wrong.
std::string Check(const Mistake& aMistake)
{
    const std::filesystem::path source = Mistakes / (std::string(aMistake.myFile) + ".level.json");
    LevelCompiler::Options options;
    if (aMistake.myRun == Run::WithAssets)
        options.myAssetsDir = VIMO_ASSETS_DIR;
    const LevelCompiler::CompiledLevel level = LevelCompiler::CompileFile(source, options);
    const std::string expected = source.generic_string() + aMistake.myLine;
    if (level.Succeeded())
        return "compiled without a fault";
    const auto madeNothing = [&] {
        return level.myLevel.Entities.empty() && LevelCompiler::OutputFiles(level).empty() ? "" : "made output";
    };
    // A line that gives its place itself, or one whose place the compiler finds: "<file>:<line>:<column>"
    // before it, the source line and a caret after, the caret on a name or string the line quotes.
    const bool placed = aMistake.myLine.starts_with(": ");
    const std::string text = SourceText(source);
    for (const std::string& error : level.myErrors)
    {
        if (!placed)
        {
            if (error == expected)
                return madeNothing();
            continue;
        }
        std::smatch match;
        const std::regex place("^" + EscapedForRegex(source.generic_string()) + ":([0-9]+):([0-9]+)" +
                               EscapedForRegex(aMistake.myLine) + "\n");
        if (!std::regex_search(error, match, place))
            continue;
        const std::size_t offset = OffsetOf(text, std::stoul(match[1]), std::stoul(match[2]));
        // A fault of the whole level quotes nothing to stand on.
        if (QuotedTexts(aMistake.myLine).empty())
            return madeNothing();
        for (const std::string& quoted : QuotedTexts(aMistake.myLine))
        {
            if (text.compare(offset, quoted.size() + 2, "\"" + quoted + "\"") == 0)
                return madeNothing();
        }
        return "the place " + std::string(match[1]) + ":" + std::string(match[2]) +
               " holds none of the texts the line quotes: " + error;
    }
    std::string seen;
    for (const std::string& error : level.myErrors)
        seen += "\n  " + error;
    return "no line\n  " + expected + "\namong" + seen;
}

TEST(AuthorMistakes, EachIsRefusedWithOneLineNamingFileObjectAndValue)
{
    for (const Mistake& mistake : MistakeTable)
    {
        if (mistake.myRun != Run::Huge)
        {
            EXPECT_EQ(Check(mistake), "") << mistake.myFile;
        }
    }
}

// A factory's word under "Tags" is refused with one line, also with the game's assets to look its
// names up in, and that line followed as written (the word moved to the end of the object's
// "ActorTags", or taken out of "Tags"), the object's other tags kept, the level builds without a
// line, or fails on what the line said it would still lack. So it is with Level1 as shipped, given
// "Index_2" under its lift's "Tags" beside its "Index_1".
TEST(AuthorMistakes, AFactorysWordUnderTagsIsItsOneLineAndBuildsFollowed)
{
    // The one object line holding `"Tags": [..."<word>"...]`, the word taken out, and moved to the
    // end of "ActorTags" when aMove is set.
    const auto follow = [](std::string aText, const std::string& aWord, bool aMove) {
        const std::size_t tags = aText.find("\"Tags\": [");
        const std::size_t word = aText.find("\"" + aWord + "\"", tags);
        EXPECT_TRUE(tags != std::string::npos && word != std::string::npos &&
                    aText.rfind("\"Tags\": [", word) == tags && aText.find(']', tags) > word)
            << aWord;
        if (tags == std::string::npos || word == std::string::npos)
            return aText;
        const std::size_t end = word + aWord.size() + 2;
        if (aText.compare(end, 2, ", ") == 0)
            aText.erase(word, end + 2 - word);
        else if (aText.compare(word - 2, 2, ", ") == 0)
            aText.erase(word - 2, end - word + 2);
        else
            aText.erase(word, end - word);
        if (!aMove)
            return aText;
        const std::size_t lineStart = aText.rfind('\n', tags) + 1;
        const std::size_t actorTags = aText.find("\"ActorTags\": [", lineStart);
        if (actorTags != std::string::npos && actorTags < aText.find('\n', lineStart))
        {
            const std::size_t close = aText.find(']', actorTags);
            aText.insert(close, (aText[close - 1] == '[' ? "\"" : ", \"") + aWord + "\"");
        }
        else
            aText.insert(tags, "\"ActorTags\": [\"" + aWord + "\"], ");
        return aText;
    };
    struct Case
    {
        std::filesystem::path mySource;
        std::string myText; // empty: the file's
        std::string myWord;
    };
    std::vector<Case> cases;
    for (const char* file :
         {"PlatformsWordUnderTags", "LineUnderTags", "FadeUnderTags", "EmitterUnderTags", "IndexUnderTagsBesideIndex",
          "TypeUnderTagsBesideType", "LineUnderTagsBesideLine", "CheckpointIndexUnderTags", "SceneUnderTags",
          "EmitterNamingNothingUnderTags", "CheckpointIndexOnlyUnderTags"})
        cases.push_back({Mistakes / (std::string(file) + ".level.json"), "", ""});
    const std::filesystem::path level1 = std::filesystem::path(VIMO_ASSETS_DIR) / "Levels" / "Level1.level.json";
    std::string lift = SourceText(level1);
    const std::string liftTags =
        R"({"Name": "Platform_1", "At": [0, 300, 8950], "Factory": "MovingPlatform", "ActorTags": ["Index_1"],)";
    ASSERT_NE(lift.find(liftTags), std::string::npos);
    lift.insert(lift.find(liftTags) + liftTags.size(), R"( "Tags": ["Index_2"],)");
    cases.push_back({level1, lift, "Index_2"});
    int moved = 0, removed = 0;
    for (const Case& one : cases)
    {
        SCOPED_TRACE(one.mySource.filename().string());
        const std::string text = one.myText.empty() ? SourceText(one.mySource) : one.myText;
        const LevelCompiler::CompiledLevel level = LevelCompiler::CompileText(text, one.mySource, {VIMO_ASSETS_DIR});
        EXPECT_TRUE(level.myNotes.empty());
        // "<file>:<line>:<column>: object "<name>": "<word>" belongs under|does nothing under ..."
        static const std::regex advice(
            R"re(^[^\n]*:[0-9]+:[0-9]+: (object "[^"]*"): "([^"]*)" ((belongs|does nothing) under .*)$)re");
        std::smatch match;
        std::string all, line;
        for (const std::string& error : level.myErrors)
        {
            const std::string first = error.substr(0, error.find('\n'));
            all += "\n" + first;
            if (std::regex_match(first, match, advice))
                line = first;
        }
        ASSERT_TRUE(std::regex_match(line, match, advice)) << all;
        const std::string object = match[1];
        const std::string word = match[2];
        const std::string rest = match[3];
        // Beside it only what the object lacks besides, as the line says.
        EXPECT_EQ(level.myErrors.size(), rest.find("would still fail") == std::string::npos ? 1u : 2u) << all;
        if (!one.myWord.empty())
        {
            EXPECT_EQ(word, one.myWord);
        }
        const std::string belongs = "belongs under \"ActorTags\": the ";
        const bool move = rest.starts_with(belongs);
        EXPECT_TRUE(move ||
                    (rest.starts_with("does nothing under \"Tags\"") && rest.ends_with("remove it from \"Tags\"")))
            << line;
        (move ? moved : removed) += 1;
        const LevelCompiler::CompiledLevel followed =
            LevelCompiler::CompileText(follow(text, word, move), one.mySource, {VIMO_ASSETS_DIR});
        EXPECT_TRUE(followed.myNotes.empty());
        // What the line says the level would still lack, and nothing more.
        const std::string still = "; moved there, the level would still fail (";
        std::string lacks;
        if (const std::size_t at = rest.find(still); move && at != std::string::npos)
            lacks = rest.substr(at + still.size(), rest.size() - at - still.size() - 1);
        std::string faults;
        for (const std::string& error : followed.myErrors)
        {
            std::smatch fault;
            const std::string first = error.substr(0, error.find('\n'));
            static const std::regex placed(R"(^[^\n]*:[0-9]+:[0-9]+: (.*)$)");
            const std::string reason = std::regex_match(first, fault, placed) ? std::string(fault[1]) : first;
            faults += (faults.empty() ? "" : "; ") +
                      (reason.starts_with(object + ": ") ? reason.substr(object.size() + 2) : reason);
        }
        EXPECT_EQ(faults, lacks) << line;
    }
    EXPECT_EQ(moved, 5);
    EXPECT_EQ(removed, 7);
}

// A graph's tag beginning as a word of its object's factory builds under "Tags", which the factory
// never sees: with one note where the factory would misread it among its actor tags ("ScriptedDoor"
// for its "Script:<graph>", "2DZone" for its "2DSound:<line>"), with none where it would pass it over
// ("SkillOrb", which holds no colon). Among "ActorTags" each is refused, as it would do the wrong
// thing there or nothing; so none is refused in both lists.
TEST(AuthorMistakes, AGraphsTagBeginningAsAFactorysWordBuildsUnderTags)
{
    const std::filesystem::path file =
        std::filesystem::path(VIMO_TEST_DATA_DIR) / "tags" / "GraphWordsLikeFactoryWords.level.json";
    const LevelCompiler::CompiledLevel level = LevelCompiler::CompileFile(file, {VIMO_ASSETS_DIR});
    EXPECT_TRUE(level.Succeeded()) << (level.myErrors.empty() ? "" : level.myErrors[0]);
    std::vector<std::string> notes;
    for (const std::string& note : level.myNotes)
        notes.push_back(note.substr(note.find(".level.json:") + 12, note.find('\n') - note.find(".level.json:") - 12));
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "10:124: object \"Door\": \"ScriptedDoor\" builds under \"Tags\", but would be misread under "
                         "\"ActorTags\": the ActivatableTrigger takes a tag beginning \"Script\" for its "
                         "\"Script:<graph>\"; rename it",
                         "13:119: object \"Voice\": \"2DZone\" builds under \"Tags\", but would be misread under "
                         "\"ActorTags\": the AudioTrigger takes a tag beginning \"2D\" for its \"2DSound:<line>\"; "
                         "rename it"}));
    std::ifstream stream(file);
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    for (const std::string word : {"ScriptedDoor", "SkillOrb", "2DZone"})
    {
        // The word moved to the end of its object's actor tags.
        std::string moved = text;
        const std::size_t tags = moved.find(", \"Tags\": [\"" + word + "\"]");
        ASSERT_NE(tags, std::string::npos) << word;
        moved.erase(tags, word.size() + 14);
        moved.insert(tags - 1, ", \"" + word + "\"");
        const LevelCompiler::CompiledLevel refused =
            LevelCompiler::CompileText(moved, "GraphWordsLikeFactoryWords.level.json", {VIMO_ASSETS_DIR});
        std::string seen;
        for (const std::string& error : refused.myErrors)
            seen += "\n" + error.substr(0, error.find('\n'));
        EXPECT_FALSE(refused.Succeeded()) << word;
        EXPECT_NE(seen.find(": \"" + word + "\" "), std::string::npos) << seen;
    }
}

// The sources that once allocated a cell per 50 cm of a huge top compile within 32 MB of address
// space beyond what the process already holds, and within 30 seconds.
TEST(AuthorMistakes, HugeBlocksAreRefusedInLittleMemory)
{
    int huge = 0;
    for (const Mistake& mistake : MistakeTable)
    {
        if (mistake.myRun != Run::Huge)
            continue;
        ++huge;
#if VIMO_CAPPED_CHILD
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // A runaway that does not allocate ends here.
            alarm(30);
            rlimit current{};
            getrlimit(RLIMIT_AS, &current);
            // What the process maps now, from /proc, plus the allowance.
            std::FILE* status = std::fopen("/proc/self/statm", "r");
            unsigned long pages = 0;
            if (status == nullptr || std::fscanf(status, "%lu", &pages) != 1)
                _exit(3);
            std::fclose(status);
            const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (32u << 20);
            const rlimit limit{cap, current.rlim_max};
            setrlimit(RLIMIT_AS, &limit);
            try
            {
                _exit(Check(mistake).empty() ? 0 : 1);
            }
            catch (...)
            {
                _exit(2); // std::bad_alloc: the cap was reached
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << mistake.myFile << ": ended by signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                       << (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? " (ran over 30 s)"
                                                                                              : "");
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << mistake.myFile << (WEXITSTATUS(status) == 2 ? ": ran out of the capped memory" : "");
#else
        EXPECT_EQ(Check(mistake), "") << mistake.myFile;
#endif
    }
    EXPECT_EQ(huge, 4);
}

// A source nested far deeper than any level needs is one line where it goes too deep, not a
// stack overflow in a walk of it (20,000 arrays within each other once crashed the content tool).
TEST(AuthorMistakes, ADeeplyNestedSourceIsOneLine)
{
    for (const std::size_t depth : {std::size_t{17}, std::size_t{20000}, std::size_t{400000}})
    {
        const std::string text = "{\"Blocks\": " + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
        const std::string expected = "Deep.level.json:1:" + std::to_string(27) +
                                     ": nested deeper than 16 arrays and objects (a level source needs 7: an "
                                     "object's graph's variable's value)";
#if VIMO_CAPPED_CHILD
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            const LevelCompiler::CompiledLevel level = LevelCompiler::CompileText(text, "Deep.level.json");
            _exit(level.myErrors.size() == 1 && level.myErrors[0].starts_with(expected) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << depth << " deep: ended by signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << depth << " deep";
#else
        const LevelCompiler::CompiledLevel level = LevelCompiler::CompileText(text, "Deep.level.json");
        ASSERT_EQ(level.myErrors.size(), 1u) << depth << " deep";
        EXPECT_TRUE(level.myErrors[0].starts_with(expected)) << level.myErrors[0];
#endif
    }
}

// The content tool's other json (lines, labels, layouts, banks, graph sources) is read through the
// same reporting: line, column and the line itself.
TEST(JsonSourceErrors, ASyntaxErrorNamesLineAndColumnAndShowsTheLine)
{
    const struct
    {
        const char* myText;
        bool myComments;
        std::string myError; // empty: parses
    } cases[] = {
        {"{\n  \"A\": 1\n  \"B\": 2\n}", true,
         "Audio/Lines.json:3:5: not valid json: syntax error while parsing object - unexpected string literal; "
         "expected '}'\n      \"B\": 2\n        ^"},
        {"{\n\t\"A\": [1,, 2]\n}", true,
         "Audio/Lines.json:2:10: not valid json: syntax error while parsing value - unexpected ','; expected '[', '{', "
         "or a literal\n    \t\"A\": [1,, 2]\n    \t        ^"},
        {"// a note\n{\"A\": 1}", true, ""},
        {"// a note\n{\"A\": 1}", false, "Audio/Lines.json:1:1: not valid json: "},
    };
    for (const auto& testCase : cases)
    {
        nlohmann::json json;
        std::string error;
        const bool parsed =
            JsonSourceError::Parse("Audio/Lines.json", testCase.myText, json, error, testCase.myComments);
        EXPECT_EQ(parsed, testCase.myError.empty()) << testCase.myText;
        EXPECT_EQ(error.substr(0, testCase.myError.size()), testCase.myError) << testCase.myText;
    }
}

// The compiler accepts exactly the factory ids and scene names the game registers: one added to
// the game and not to the compiler fails here.
std::string Level(const std::string& someObject)
{
    return R"({"Styles": {"Stone": {"Top": "M_DeferredDefault", "Side": "M_DeferredDefault"}},
  "Blocks": [{"Style": "Stone", "Min": [0, -100, 0], "Max": [1000, 0, 1000]}],
  "Objects": [{"Name": "Player", "At": [100, 0, 100], "Factory": "Player"},
    {"Name": "Camera", "At": [100, 200, -300], "Factory": "Camera"},
    {"Name": "Spawn0", "At": [100, 0, 100], "Factory": "Spawnpoint", "ActorTags": ["CheckpointIndex:0"]},
    )" + someObject +
           "]}";
}

bool HasError(const LevelCompiler::CompiledLevel& aLevel, const std::string& aText)
{
    for (const std::string& error : aLevel.myErrors)
    {
        if (error.find(aText) != std::string::npos)
            return true;
    }
    return false;
}

TEST(LevelCompilerNames, EveryFactoryTheGameRegistersIsAcceptedAndNoOther)
{
    GameObjectFactoryRegistry registry;
    RegisterGameObjectFactories(registry);
    const std::vector<std::string> ids = registry.GetFactoryIds();
    ASSERT_FALSE(ids.empty());
    for (const std::string& id : ids)
    {
        const LevelCompiler::CompiledLevel level = LevelCompiler::CompileText(
            Level(R"({"Name": "Thing", "At": [500, 0, 500], "Factory": ")" + id + R"(", "Bounds": [{"Sphere": 50}]})"),
            "Fixtures/Names.level.json");
        EXPECT_FALSE(HasError(level, "is not one of the game's factories")) << id;
        const LevelCompiler::CompiledLevel typo =
            LevelCompiler::CompileText(Level(R"({"Name": "Thing", "At": [500, 0, 500], "Factory": ")" + id.substr(1) +
                                             R"(", "Bounds": [{"Sphere": 50}]})"),
                                       "Fixtures/Names.level.json");
        EXPECT_TRUE(
            HasError(typo, "object \"Thing\": \"Factory\" \"" + id.substr(1) + "\" is not one of the game's factories"))
            << id.substr(1);
    }
}

TEST(LevelCompilerNames, ALevelExitNamesEverySceneTheGameRegistersAndNoOther)
{
    SceneManager scenes;
    RegisterGameScenes(scenes);
    std::vector<std::string> names = scenes.GetSceneNames();
    ASSERT_FALSE(names.empty());
    names.push_back("NoSuchScene");
    for (const std::string& name : names)
    {
        const LevelCompiler::CompiledLevel level = LevelCompiler::CompileText(
            Level(R"({"Name": "Exit", "At": [500, 0, 500], "Factory": "LevelExit", "ActorTags": ["SceneID: )" + name +
                  R"("], "Bounds": [{"Sphere": 50}]})"),
            "Fixtures/Names.level.json");
        if (name == "NoSuchScene")
            EXPECT_TRUE(HasError(level, "object \"Exit\": \"SceneID: NoSuchScene\" names no scene"));
        else
            EXPECT_TRUE(level.Succeeded()) << name << ": " << level.myErrors.front();
    }
}
} // namespace
