/*
 * Checks the keyboard, mouse and gamepad tables that map input names to integer codes, and the
 * hashed tables built from them. Each hashed table is keyed by the TStringHash value of a name, so
 * hashing a text row's name here must find the same value there. Row counts, spot values, exact
 * case-sensitive lookup and the scancode ranges left without a name pin down each table's
 * contents.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/InputNameTables.h"
#include "foundation/StringHash.h"

namespace
{
// Produces a key the same way the hashed tables' keys are made, through TStringHash's myHash
// field.
std::uint32_t Hash(const std::string& aName)
{
    return CommonUtilities::TStringHash<char>(aName).myHash;
}

// The hash form has exactly the rows of the text form, under the names' hashes.
template <typename TextMap, typename HashMap>
void ExpectSameRows(const TextMap& aText, const HashMap& aHashed)
{
    // Sizes only differ if two text names collapsed onto one hash key. With equal sizes and every
    // text row found below with its value, the two maps hold exactly the same rows.
    EXPECT_EQ(aHashed.size(), aText.size()) << "two names share a hash";
    for (const auto& [name, value] : aText)
    {
        const auto row = aHashed.find(Hash(name));
        ASSERT_NE(row, aHashed.end()) << name;
        EXPECT_EQ(row->second, value) << name;
    }
}
} // namespace

TEST(InputNameTables, RowCounts)
{
    // 257 names but only 242 distinct codes: the other 15 rows are aliases, such as ENTER for
    // RETURN or ESC for ESCAPE, that share a code.
    EXPECT_EQ(globalKeyboardInputMap.size(), 257u);
    EXPECT_EQ(globalMouseInputMap.size(), 5u);
    EXPECT_EQ(globalGamepadInputMap.size(), 26u);
    // Collecting the values into a set keeps one entry per distinct scancode, so the set's size is
    // the table size minus the aliases.
    std::set<std::int32_t> scancodes;
    for (const auto& [name, value] : globalKeyboardInputMap)
        scancodes.insert(value);
    EXPECT_EQ(scancodes.size(), 242u);
}

TEST(InputNameTables, HashFormsMatchTheTextForms)
{
    ExpectSameRows(globalKeyboardInputMap, globalKeyboardInputHashMap);
    ExpectSameRows(globalMouseInputMap, globalMouseInputHashMap);
    ExpectSameRows(globalGamepadInputMap, globalGamepadInputHashMap);
    // The hash is the engine's name id, computed the same way at compile time.
    constexpr CommonUtilities::TStringHash<char> returnId("RETURN");
    // A constexpr TStringHash of "RETURN" must key scancode 40, the same row the text table gives
    // RETURN.
    EXPECT_EQ(globalKeyboardInputHashMap.at(returnId.myHash), 40);
}

TEST(InputNameTables, KeyboardSpotValues)
{
    // Aliases sit next to their main names, so both spellings must give one code. Each name is
    // spelled exactly as the table holds it.
    const std::pair<const char*, int> rows[] = {
        {"A", 4},
        {"Z", 29},
        {"1", 30},
        {"9", 38},
        {"0", 39},
        {"RETURN", 40},
        {"ENTER", 40},
        {"ESCAPE", 41},
        {"ESC", 41},
        {"SPACE", 44},
        {"SLASH", 56},
        {"FORWARDSLASH", 56},
        {"CAPSLOCK", 57},
        {"F1", 58},
        {"F12", 69},
        {"PRINTSCREEN", 70},
        {"SCROLLLOCK", 71},
        {"PAUSE", 72},
        {"UP", 82},
        {"ARROW_UP", 82},
        {"ARROW_RIGHT", 79},
        {"NUMLOCK", 83},
        {"NUMPAD_DIVIDE", 84},
        {"NUMPAD_ENTER", 88},
        {"NUMPAD_1", 89},
        {"NUMPAD_0", 98},
        {"NUMPAD_PERIOD", 99},
        {"NONUSBACKSLASH", 100},
        {"POWER", 102},
        {"NUMPAD_EQUALS", 103},
        {"F13", 104},
        {"F24", 115},
        {"EXECUTE", 116},
        {"VOLUMEDOWN", 129},
        {"NUMPAD_COMMA", 133},
        {"NUMPAD_EQUALSAS400", 134},
        {"INTERNATIONAL1", 135},
        {"LANG1", 144},
        {"LANG9", 152},
        {"ALTERASE", 153},
        {"EXSEL", 164},
        {"KEPYAD_00", 176},
        {"KEPYAD_000", 177},
        {"CURRENCYSUBUNIT", 181},
        {"NUMPAD_LEFTPAREN", 182},
        {"NUMPAD_HEXADECIMAL", 221},
        {"LCTRL", 224},
        {"CTRL_LEFT", 224},
        {"GUI_LEFT", 227},
        {"RCTRL", 228},
        {"GUI_RIGHT", 231},
        {"MODE", 257},
        {"MEDIA_PLAY", 262},
        {"AC_NEW", 273},
        {"AC_BOOKMARKS", 286},
    };
    for (const auto& [name, value] : rows)
        EXPECT_EQ(globalKeyboardInputMap.at(name), value) << name;
}

TEST(InputNameTables, NamesAreExactAndCaseSensitive)
{
    // Lookup is exact: lower or mixed case, a trailing space and KEYPAD_ or KP_ spellings must all
    // miss.
    for (const char* missing : {"space", "Space", "KEYPAD_00", "NUMLOCKCLEAR", "KP_ENTER", "KP_0", "RETURN "})
        EXPECT_FALSE(globalKeyboardInputMap.contains(missing)) << missing;
    EXPECT_FALSE(globalMouseInputMap.contains("Mouse_Left"));
    EXPECT_FALSE(globalKeyboardInputHashMap.contains(Hash("space")));
    // rfind(prefix, 0) returns 0 only when the name starts with the prefix, so no keyboard name
    // may begin with KP_.
    for (const auto& [name, value] : globalKeyboardInputMap)
        EXPECT_NE(name.rfind("KP_", 0), 0u) << name;
}

TEST(InputNameTables, KeyboardLeavesTheUnnamedScancodesOut)
{
    for (const auto& [name, value] : globalKeyboardInputMap)
    {
        // These scancodes have no name in the table: 0-3, 130-132, 165-175, 222-223, 232-256 and
        // anything above 286. A row valued 240 would fail here, while MODE at 257 passes.
        const bool unnamed = value <= 3 || (value >= 130 && value <= 132) || (value >= 165 && value <= 175) ||
                             value == 222 || value == 223 || (value >= 232 && value <= 256) || value > 286;
        EXPECT_FALSE(unnamed) << name << " = " << value;
    }
}

TEST(InputNameTables, MouseAndGamepadButtons)
{
    // Mouse buttons are numbered from 1, while gamepad buttons start at 0.
    const std::pair<const char*, int> mouse[] = {
        {"MOUSE_LEFT", 1}, {"MOUSE_MIDDLE", 2}, {"MOUSE_RIGHT", 3}, {"MOUSE_SIDE_1", 4}, {"MOUSE_SIDE_2", 5}};
    for (const auto& [name, value] : mouse)
        EXPECT_EQ(globalMouseInputMap.at(name), value) << name;

    // Listed in code order: each name's array index is its expected value, 0 for SOUTH through 25
    // for MISC6.
    const char* gamepad[] = {"SOUTH",
                             "EAST",
                             "WEST",
                             "NORTH",
                             "BACK",
                             "GUIDE",
                             "START",
                             "STICK_CLICK_LEFT",
                             "STICK_CLICK_RIGHT",
                             "SHOULDER_LEFT",
                             "SHOULDER_RIGHT",
                             "DPAD_UP",
                             "DPAD_DOWN",
                             "DPAD_LEFT",
                             "DPAD_RIGHT",
                             "MISC1",
                             "PADDLE_RIGHT_1",
                             "PADDLE_LEFT_1",
                             "PADDLE_RIGHT_2",
                             "PADDLE_LEFT_2",
                             "TOUCHPAD",
                             "MISC2",
                             "MISC3",
                             "MISC4",
                             "MISC5",
                             "MISC6"};
    // 26 matches the gamepad row count checked earlier, so every gamepad row is covered.
    for (int value = 0; value < 26; ++value)
        EXPECT_EQ(globalGamepadInputMap.at(gamepad[value]), value) << gamepad[value];
}
