/*
 * Tests InputMapAsset, which reads a JSON file that may contain comments into an InputSchemeMap.
 * The map has four tables, for buttons, axes, planars and spatials, each keyed by the hash of the
 * element's Name. Key names are turned into codes through the global name maps, numbers pass
 * through, and axis and reference names are stored as hashes. An element with a bad value is
 * logged and the rest of it is kept. Only a file that cannot be read makes Load fail, and then the
 * earlier resource stays. The fixture writes the JSON to a file, loads it, and keeps that load's
 * log.
 */
#include "EngineTestSupport.h"

#include "assets/InputMapAsset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using EngineTest::LogCapture;

namespace
{
using Codes = std::vector<std::uint32_t>;

// Tests look bindings up by this hash, so it must match the hash the asset uses for its keys.
constexpr std::uint32_t Hash(const char* aName)
{
    return CommonUtilities::TStringHash<char>(aName).myHash;
}

class InputMapAssetTest : public testing::Test
{
protected:
    // Loads the text as the asset "INPUT_Test"; the log of the load is kept in myLog.
    bool Load(const std::string& aJson)
    {
        // myName is set separately because the error messages quote it ('INPUT_Test').
        const std::filesystem::path path = myDir.Write("INPUT_Test.jsonc", aJson);
        myAsset.myName = "INPUT_Test";
        // The capture lasts only for this Load, so myLog holds that load's messages alone, and the
        // next Load replaces it.
        LogCapture log;
        const bool result = myAsset.Load(path);
        myLog = log.Text();
        return result;
    }

    // Searching again one past the start of each match also counts matches that overlap: "aa"
    // occurs twice in "aaa".
    std::size_t Count(const std::string& aNeedle) const
    {
        std::size_t count = 0;
        for (auto pos = myLog.find(aNeedle); pos != std::string::npos; pos = myLog.find(aNeedle, pos + 1))
            ++count;
        return count;
    }

    // myResource is dereferenced without a check, so call this only after a Load that produced a
    // resource.
    const InputSchemeMap& Map() const { return *myAsset.myResource; }

    EngineTest::TempDir myDir;
    InputMapAsset myAsset;
    std::string myLog;
};
} // namespace

// Only the file name is judged. It must start with the upper-case "INPUT_" and have at least one
// character after the prefix, and no extension is needed.
TEST(InputMapAssetNames, PrefixInUpperCaseAndSomethingAfterIt)
{
    InputMapAsset asset;
    EXPECT_TRUE(asset.ValidatePath("/a/INPUT_Game.jsonc"));
    EXPECT_TRUE(asset.ValidatePath("/a/INPUT_.json"));
    EXPECT_TRUE(asset.ValidatePath("INPUT_")); // longer than five characters
    EXPECT_FALSE(asset.ValidatePath("/a/input_Game.jsonc"));
    EXPECT_FALSE(asset.ValidatePath("/a/INPUT"));
    EXPECT_FALSE(asset.ValidatePath("/a/Game_INPUT_.json"));
    EXPECT_FALSE(asset.ValidatePath("/INPUT_dir/Game.json"));
}

TEST(InputMapAssetNames, GamepadAxisNamesHaveTheirSdlNumbers)
{
    // The constants are checked against fixed hash values. ToAxis maps the six names, in this
    // order, to SDL axes 0 to 5, and gives -1 for 0 and for any other hash.
    EXPECT_EQ(GamepadAxisNames::LeftStickX, 0xdf564777u);
    EXPECT_EQ(GamepadAxisNames::LeftStickY, 0xa85177e1u);
    EXPECT_EQ(GamepadAxisNames::RightStickX, 0x68863b2fu);
    EXPECT_EQ(GamepadAxisNames::RightStickY, 0x1f810bb9u);
    EXPECT_EQ(GamepadAxisNames::LeftTrigger, 0x1a28e712u);
    EXPECT_EQ(GamepadAxisNames::RightTrigger, 0xadf89b4au);
    const std::uint32_t names[] = {0xdf564777u, 0xa85177e1u, 0x68863b2fu, 0x1f810bb9u, 0x1a28e712u, 0xadf89b4au};
    for (int axis = 0; axis < 6; ++axis)
        EXPECT_EQ(GamepadAxisNames::ToAxis(names[axis]), axis);
    EXPECT_EQ(GamepadAxisNames::ToAxis(0), -1);
    EXPECT_EQ(GamepadAxisNames::ToAxis(Hash("left_stick_x")), -1);
}

TEST_F(InputMapAssetTest, FullMapWithCommentsLoadsEveryKind)
{
    // An unknown top-level member such as "Ignored" is passed over without a message.
    ASSERT_TRUE(Load(R"({
        // Comments are allowed.
        "Buttons": [
            { "Name": "Jump", "KeyboardKey": ["SPACE", 44], "MouseKey": ["MOUSE_RIGHT", 4],
              "GamepadKey": ["SOUTH", 3], "GamepadAxis": ["LEFT_TRIGGER", "RIGHT_STICK_Y", 7] }
        ],
        /* Axes */
        "Axes": [
            { "Name": "MoveX", "Keyboard": { "PositiveKey": ["D", 79], "NegativeKey": ["A"] },
              "Mouse": { "Axis": ["DELTA_X", ""] }, "Gamepad": { "Axis": ["LEFT_STICK_X", "Anything"] } }
        ],
        "Planars": [ { "Name": "Move", "AxisX": "MoveX", "AxisY": "MoveY" } ],
        "Spatials": [ { "Name": "Fly", "Internal": "SENSOR_GYRO", "AxisX": "MoveX", "AxisY": "", "AxisZ": "Up" } ],
        "Ignored": 12
    })"));
    EXPECT_TRUE(myLog.empty()) << myLog;

    const InputButtonBinding& jump = Map().myButtons.at(Hash("Jump"));
    // Keyboard names map to codes and numbers pass unchanged, so SPACE and 44 both give 44. Mouse
    // keys share this list at an offset of 512: MOUSE_RIGHT gives 515 and the number 4 gives 516.
    EXPECT_EQ(jump.myKeyboardMouseCodes, (Codes{44, 44, 515, 516}));
    // GamepadKey "SOUTH" gives 0 and 3 stays 3. For the axis buttons, LEFT_TRIGGER gives 4,
    // RIGHT_STICK_Y gives 3, and the number 7 is kept without a range check.
    EXPECT_EQ(jump.myGamepadButtons, (Codes{0, 3}));
    EXPECT_EQ(jump.myGamepadAxes, (Codes{4, 3, 7}));

    const InputAxisBinding& moveX = Map().myAxes.at(Hash("MoveX"));
    // "D" gives 7, 79 is kept, and "A" gives 4.
    EXPECT_EQ(moveX.myPositiveKeys, (Codes{7, 79}));
    EXPECT_EQ(moveX.myNegativeKeys, (Codes{4}));
    EXPECT_EQ(moveX.myMouseAxisNames, (Codes{Hash("DELTA_X"), 0}));
    // Axis names are hashed without a check here; the input system reports unknown ones.
    EXPECT_EQ(moveX.myGamepadAxisNames, (Codes{GamepadAxisNames::LeftStickX, Hash("Anything")}));

    const InputPlanarBinding& move = Map().myPlanars.at(Hash("Move"));
    // Planar axes are stored as hashes without checking that an axis of that name exists: MoveY is
    // never defined.
    EXPECT_EQ(move.myAxisX, Hash("MoveX"));
    EXPECT_EQ(move.myAxisY, Hash("MoveY"));

    const InputSpatialBinding& fly = Map().mySpatials.at(Hash("Fly"));
    EXPECT_EQ(fly.mySensor, Hash("SENSOR_GYRO"));
    EXPECT_EQ(fly.myAxisX, Hash("MoveX"));
    EXPECT_EQ(fly.myAxisY, 0u);
    EXPECT_EQ(fly.myAxisZ, Hash("Up"));
}

TEST_F(InputMapAssetTest, ObjectWithoutTheFourMembersIsAnEmptyMap)
{
    // An object without the four members still gives a resource, with all four tables empty.
    ASSERT_TRUE(Load(R"({ "Other": [] })"));
    ASSERT_NE(myAsset.myResource, nullptr);
    EXPECT_TRUE(Map().myButtons.empty());
    EXPECT_TRUE(Map().myAxes.empty());
    EXPECT_TRUE(Map().myPlanars.empty());
    EXPECT_TRUE(Map().mySpatials.empty());
    EXPECT_TRUE(myLog.empty());
}

TEST_F(InputMapAssetTest, MembersOfTheWrongKindAreSkippedSilently)
{
    // Here Buttons is an object, Keyboard an array, Mouse Axis a string, AxisX a number, Internal
    // an array and AxisZ null. Each wrong kind is skipped with no log line, but named elements are
    // still created.
    ASSERT_TRUE(Load(R"({
        "Buttons": { "Name": "Jump" },
        "Axes": [ { "Name": "A", "Keyboard": ["SPACE"], "Mouse": { "Axis": "DELTA_X" } } ],
        "Planars": [ { "Name": "P", "AxisX": 5 } ],
        "Spatials": [ { "Name": "S", "Internal": ["SENSOR_GYRO"], "AxisZ": null } ]
    })"));
    EXPECT_TRUE(myLog.empty()) << myLog;
    EXPECT_TRUE(Map().myButtons.empty());
    const InputAxisBinding& axis = Map().myAxes.at(Hash("A"));
    EXPECT_TRUE(axis.myPositiveKeys.empty());
    EXPECT_TRUE(axis.myMouseAxisNames.empty());
    EXPECT_EQ(Map().myPlanars.at(Hash("P")).myAxisX, 0u);
    EXPECT_EQ(Map().mySpatials.at(Hash("S")).mySensor, 0u);
}

TEST_F(InputMapAssetTest, SingleStringInsteadOfAnArrayIsIgnored)
{
    // A bare string where an array is expected adds nothing and logs nothing.
    ASSERT_TRUE(Load(R"({ "Buttons": [ { "Name": "Jump", "KeyboardKey": "SPACE" } ] })"));
    EXPECT_TRUE(myLog.empty());
    EXPECT_TRUE(Map().myButtons.at(Hash("Jump")).myKeyboardMouseCodes.empty());
}

TEST_F(InputMapAssetTest, ObjectsOfOneNameMerge)
{
    // Elements sharing a name within one kind merge: lists grow, so Jump gets both the key and the
    // gamepad button. A single field is replaced only when the later element gives it, so AxisX
    // stays X1 while AxisY becomes Y2.
    ASSERT_TRUE(Load(R"({
        "Buttons": [ { "Name": "Jump", "KeyboardKey": ["SPACE"] }, { "Name": "Jump", "GamepadKey": ["SOUTH"] } ],
        "Planars": [ { "Name": "Move", "AxisX": "X1", "AxisY": "Y1" }, { "Name": "Move", "AxisY": "Y2" } ],
        "Axes": [ { "Name": "Jump" } ]
    })"));
    EXPECT_EQ(Map().myButtons.size(), 1u);
    const InputButtonBinding& jump = Map().myButtons.at(Hash("Jump"));
    EXPECT_EQ(jump.myKeyboardMouseCodes, (Codes{44}));
    EXPECT_EQ(jump.myGamepadButtons, (Codes{0}));
    EXPECT_EQ(Map().myPlanars.at(Hash("Move")).myAxisX, Hash("X1"));
    EXPECT_EQ(Map().myPlanars.at(Hash("Move")).myAxisY, Hash("Y2"));
    // The same name in another kind is a separate binding.
    EXPECT_TRUE(Map().myAxes.contains(Hash("Jump")));
}

TEST_F(InputMapAssetTest, EmptyNameIsKeyedByZero)
{
    // An empty string is a valid Name; only a missing or non-string Name is refused.
    ASSERT_TRUE(Load(R"({ "Buttons": [ { "Name": "", "KeyboardKey": ["SPACE"] } ] })"));
    EXPECT_EQ(Map().myButtons.at(0).myKeyboardMouseCodes, (Codes{44}));
}

TEST_F(InputMapAssetTest, ElementsWithoutAValidNameAreReportedPerKind)
{
    ASSERT_TRUE(Load(R"({
        "Buttons": [ { "KeyboardKey": ["SPACE"] }, 5 ],
        "Axes": [ { "Name": 3 } ],
        "Planars": [ "Move" ],
        "Spatials": [ { "Name": null }, { "Name": "Ok" } ]
    })"));
    // The two Buttons errors come from a missing Name and from the number 5 given where an object
    // belongs. Axes, Planars and Spatials each log one error, and the Spatial named "Ok" is still
    // kept.
    EXPECT_EQ(Count("[  ERROR  ] [Asset] Failed to parse a Button json-object in Input Scheme Map 'INPUT_Test'. 'Name' "
                    "field was missing or invalid!"),
              2u);
    EXPECT_EQ(Count("Failed to parse a Axis json-object in Input Scheme Map 'INPUT_Test'. 'Name' field was missing or "
                    "invalid!"),
              1u);
    EXPECT_EQ(Count("Failed to parse a Planars json-object in Input Scheme Map 'INPUT_Test'. 'Name' field was missing "
                    "or invalid!"),
              1u);
    EXPECT_EQ(Count("Failed to parse a Spatial json-object in Input Scheme Map 'INPUT_Test'. 'Name' field was missing "
                    "or invalid!"),
              1u);
    EXPECT_TRUE(Map().myButtons.empty());
    EXPECT_EQ(Map().mySpatials.size(), 1u);
}

// Lookups are case-sensitive: "Space" is refused and "SPACE" accepted. A number must be a
// non-negative integer that fits in 32 bits, so -1, 1.5, true, 1e2 and 4294967296 give five
// errors. Under Axes, the Mouse and Gamepad axis lists accept only strings.
TEST_F(InputMapAssetTest, EveryElementErrorHasItsMessageAndTheRestOfTheBindingStays)
{
    const struct
    {
        const char* myJson;
        const char* myMessage;
        std::size_t myTimes;
    } cases[] = {
        {R"({ "Buttons": [ { "Name": "Jump", "KeyboardKey": ["Space", "SPACE"] } ] })",
         "Failed to parse a Button json-object with Name 'Jump' in Input Scheme Map 'INPUT_Test'. It had a string "
         "value "
         "'Space' but it was missing from globalKeyboardInputMap!",
         1},
        {R"({ "Buttons": [ { "Name": "Jump", "MouseKey": ["Mouse_Left", "MOUSE_LEFT"] } ] })",
         "Failed to parse a Button json-object with Name 'Jump' in Input Scheme Map 'INPUT_Test'. It had a string "
         "value "
         "'Mouse_Left' but it was missing from globalMouseInputMap!",
         1},
        {R"({ "Buttons": [ { "Name": "Jump", "GamepadKey": ["A", "SOUTH"] } ] })",
         "Failed to parse a Button json-object with Name 'Jump' in Input Scheme Map 'INPUT_Test'. It had a string "
         "value "
         "'A' but it was missing from globalGamepadInputMap!",
         1},
        {R"({ "Buttons": [ { "Name": "Jump", "GamepadAxis": ["", "LEFTX", "LEFT_TRIGGER"] } ] })",
         "Failed to parse a Button json - object with Name 'Jump' in Input Scheme Map 'INPUT_Test'. Unsupported "
         "Gamepad "
         "Axis name: !",
         1},
        {R"({ "Buttons": [ { "Name": "Jump", "GamepadAxis": ["LEFTX"] } ] })",
         "Failed to parse a Button json - object with Name 'Jump' in Input Scheme Map 'INPUT_Test'. Unsupported "
         "Gamepad "
         "Axis name: LEFTX!",
         1},
        {R"({ "Buttons": [ { "Name": "Jump", "KeyboardKey": [-1, 1.5, true, 1e2, 4294967296, "SPACE"] } ] })",
         "Failed to parse a Button json-object with Name 'Jump' in Input Scheme Map 'INPUT_Test'. It had a value but "
         "it "
         "was neither string or uint!",
         5},
        {R"({ "Buttons": [ { "Name": "Jump", "MouseKey": [null], "GamepadKey": [{}], "GamepadAxis": [[]] } ] })",
         "Failed to parse a Button json-object with Name 'Jump' in Input Scheme Map 'INPUT_Test'. It had a value but "
         "it "
         "was neither string or uint!",
         3},
        {R"({ "Axes": [ { "Name": "Move", "Keyboard": { "PositiveKey": ["w"], "NegativeKey": ["S", "Down"] } } ] })",
         "Failed to parse an Axis json-object with Name 'Move' in Input Scheme Map 'INPUT_Test'. It had a string value "
         "'w' but it was missing from globalKeyboardInputMap!",
         1},
        {R"({ "Axes": [ { "Name": "Move", "Keyboard": { "PositiveKey": [-4], "NegativeKey": [2.0] } } ] })",
         "Failed to parse an Axis json-object with Name 'Move' in Input Scheme Map 'INPUT_Test'. It had a value but it "
         "was neither string or uint!",
         2},
        {R"({ "Axes": [ { "Name": "Move", "Mouse": { "Axis": [1] }, "Gamepad": { "Axis": [false, "LEFT_STICK_X"] } } ] })",
         "Failed to parse an Axis json-object with Name 'Move' in Input Scheme Map 'INPUT_Test'. It had a value but it "
         "was not a string!",
         2},
    };
    for (const auto& c : cases)
    {
        // Load still succeeds despite element errors. Each Load replaces myLog, so every count
        // belongs to one case.
        ASSERT_TRUE(Load(c.myJson)) << c.myJson;
        EXPECT_EQ(Count(std::string("[  ERROR  ] [Asset] ") + c.myMessage), c.myTimes) << c.myJson << "\n" << myLog;
    }
}

TEST_F(InputMapAssetTest, RejectedValuesLeaveTheOthersInPlace)
{
    ASSERT_TRUE(Load(R"({
        "Buttons": [ { "Name": "Jump", "KeyboardKey": [-1, 1.5, true] },
                     { "Name": "Fire", "KeyboardKey": ["Space", "SPACE"], "MouseKey": ["MOUSE_LEFT", 3, "Nope"],
                       "GamepadAxis": ["", "RIGHT_TRIGGER"] } ],
        "Axes": [ { "Name": "Move", "Keyboard": { "PositiveKey": ["w", "W"], "NegativeKey": ["S", "Down"] },
                    "Gamepad": { "Axis": [false, "LEFT_STICK_Y"] } } ]
    })"));
    // Present, with nothing in it.
    const InputButtonBinding& jump = Map().myButtons.at(Hash("Jump"));
    EXPECT_TRUE(jump.myKeyboardMouseCodes.empty());
    const InputButtonBinding& fire = Map().myButtons.at(Hash("Fire"));
    // For Fire, "Space" and "Nope" are refused. SPACE gives 44, MOUSE_LEFT 513, and 3 plus the
    // mouse offset 515. The axis "" is refused and RIGHT_TRIGGER gives 5.
    EXPECT_EQ(fire.myKeyboardMouseCodes, (Codes{44, 513, 515}));
    EXPECT_EQ(fire.myGamepadAxes, (Codes{5}));
    const InputAxisBinding& move = Map().myAxes.at(Hash("Move"));
    // Only "W" (26) and "S" (22) survive; "w", "Down" and false are refused.
    EXPECT_EQ(move.myPositiveKeys, (Codes{26}));
    EXPECT_EQ(move.myNegativeKeys, (Codes{22}));
    EXPECT_EQ(move.myGamepadAxisNames, (Codes{GamepadAxisNames::LeftStickY}));
}

TEST_F(InputMapAssetTest, UnreadableFileFailsAndKeepsThePreviousResource)
{
    ASSERT_TRUE(Load(R"({ "Buttons": [ { "Name": "Jump", "KeyboardKey": ["SPACE"] } ] })"));
    const InputSchemeMap* before = myAsset.myResource.get();

    // Truncated JSON makes Load fail with one read error and leaves the resource from the first
    // load in place.
    EXPECT_FALSE(Load(R"({ "Buttons": [ )"));
    EXPECT_EQ(Count("[  ERROR  ] [Asset] Failed to read Input Map-json 'INPUT_Test'"), 1u);
    EXPECT_EQ(myAsset.myResource.get(), before);

    // A missing file fails with the same read message, and a fresh asset's resource stays null.
    InputMapAsset fresh;
    fresh.myName = "INPUT_Missing";
    LogCapture log;
    EXPECT_FALSE(fresh.Load(myDir.Path() / "INPUT_Missing.jsonc"));
    EXPECT_EQ(fresh.myResource, nullptr);
    EXPECT_TRUE(log.Contains("Failed to read Input Map-json 'INPUT_Missing'"));
}

TEST_F(InputMapAssetTest, RootThatIsNotAnObjectLoadsEmpty)
{
    // A root that is an array still loads, giving an empty map.
    ASSERT_TRUE(Load(R"([ { "Buttons": [] } ])"));
    EXPECT_TRUE(Map().myButtons.empty());
}
