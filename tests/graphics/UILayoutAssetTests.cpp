/*
 * Tests how UILayoutAsset loads UI layout json: which file names it accepts, how it reads the
 * scene name, reference size and objects, how it maps object kinds, sizes and input settings, and
 * which problems fail the load and which only log. The fixture writes each text to a temporary
 * file, loads it with the asset log category raised, and keeps that load's log text. Tests can
 * then count exact messages. A failed load leaves a fresh asset without a layout, and leaves an
 * asset that already loaded one with that earlier layout.
 */
#include "foundation/AssetLogCategories.h"
#include "foundation/StringHash.h"
#include "graphics/assets/UILayoutAsset.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Vector2f = CommonUtilities::Vector2<float>;
using Vector4f = CommonUtilities::Vector4<float>;

// Each test gets its own temporary folder and asset; the helpers write a layout file, load it
// while capturing the log, and count messages in that captured text.
class UILayoutAssetTest : public ::testing::Test
{
protected:
    // A layout of the scene "Menu" with the given objects (json array text).
    static std::string Layout(const std::string& someObjects,
                              const std::string& aReferenceSize = R"("ReferenceSize": [1920, 1080],)")
    {
        // aReferenceSize carries its own trailing comma, so passing an empty string drops the key
        // and still leaves valid json with just SceneName and Objects.
        return "{\"SceneName\": \"Menu\", " + aReferenceSize + " \"Objects\": " + someObjects + "}";
    }
    // Loads into the fixture's own asset, which is the one Object() reads from.
    bool Load(const std::string& aText) { return Load(aText, myAsset); }
    bool Load(const std::string& aText, UILayoutAsset& anAsset)
    {
        // Every load writes the same file name, which starts with UI_ and so matches the naming
        // rule ValidatePath checks.
        const std::filesystem::path path = myFolder.Write("UI_Menu.json", aText);
        // Raises the asset log category to verbosity 5 while this object lives, so the loader's
        // messages reach the capture below.
        TestSupport::ScopedVerbosity verbosity(LogAssetManager, 5);
        TestSupport::LogCapture log;
        const bool loaded = anAsset.Load(path);
        // Replaced on every load, so Logged counts only the messages of the latest load.
        myLog = log.Text();
        return loaded;
    }
    std::size_t Logged(const std::string& aText) const
    {
        // Each search restarts one character past the last match, so overlapping matches count:
        // "aa" in "aaa" counts 2.
        std::size_t count = 0;
        for (auto pos = myLog.find(aText); pos != std::string::npos; pos = myLog.find(aText, pos + 1))
            ++count;
        return count;
    }
    // at() throws on a bad index, so a test that reads past the loaded objects fails instead of
    // reading out of range.
    const UILayoutObjectDesc& Object(std::size_t anIndex) const { return myAsset.GetLayout()->myObjects.at(anIndex); }

    TestSupport::TempFolder myFolder;
    UILayoutAsset myAsset;
    std::string myLog;
};
} // namespace

// Only the start of the file name is checked, case-sensitively: a folder may come before it, and
// UI_ with nothing after it still passes, while a lowercase prefix or a missing underscore fails.
TEST_F(UILayoutAssetTest, NamesBeginWithUIAndTheUnderscore)
{
    EXPECT_TRUE(myAsset.ValidatePath("Layouts/UI_.json"));
    EXPECT_TRUE(myAsset.ValidatePath("UI_MainMenu.json"));
    EXPECT_FALSE(myAsset.ValidatePath("ui_MainMenu.json"));
    EXPECT_FALSE(myAsset.ValidatePath("UIMainMenu.json"));
}

// A missing or malformed ReferenceSize only warns and falls back to 2560 by 1440. A missing or
// non-string SceneName, a missing or non-array Objects, or unparsable text fails the load.
TEST_F(UILayoutAssetTest, TheLayoutItselfAndItsReferenceSize)
{
    const struct
    {
        const char* myName;
        std::string myText;
        bool myLoads;
        Vector2f myReferenceSize;
        const char* myWarning;
    } cases[] = {
        {"no objects", Layout("[]"), true, {1920, 1080}, nullptr},
        {"no reference size", Layout("[]", ""), true, {2560, 1440}, "There is no ReferenceSize in json file"},
        {"a string in the size",
         Layout("[]", R"("ReferenceSize": [1920, "x"],)"),
         true,
         {2560, 1440},
         "is incorrectly formatted"},
        {"a size that is no array",
         Layout("[]", R"("ReferenceSize": 1920,)"),
         true,
         {2560, 1440},
         "is incorrectly formatted"},
        {"no scene name", R"({"Objects": []})", false, {}, "There is no Scene Name in json file"},
        {"a numeric scene name",
         R"({"SceneName": 5, "Objects": []})",
         false,
         {},
         "There is no Scene Name in json file"},
        {"no objects key", R"({"SceneName": "Menu"})", false, {}, "There are no Objects in json file"},
        {"objects as an object",
         R"({"SceneName": "Menu", "Objects": {}})",
         false,
         {},
         "There are no Objects in json file"},
        {"not json", "{\"SceneName\": ", false, {}, "Could not read json file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myName);
        // A fresh asset per case, so a failed load shows as a null layout rather than one kept
        // from an earlier case.
        UILayoutAsset asset;
        ASSERT_EQ(Load(c.myText, asset), c.myLoads);
        if (c.myWarning)
        {
            // Each warning must appear exactly once, which also catches the same problem being
            // reported twice.
            EXPECT_EQ(Logged(c.myWarning), 1u) << myLog;
        }
        if (!c.myLoads)
        {
            EXPECT_EQ(asset.GetLayout(), nullptr);
            continue;
        }
        EXPECT_EQ(asset.GetLayout()->mySceneName, "Menu");
        EXPECT_TRUE(asset.GetLayout()->myObjects.empty());
        EXPECT_EQ(asset.GetLayout()->myReferenceSize, c.myReferenceSize);
    }
}

// Type names match exactly, and some load as another kind: SliderBar becomes a Button, while
// Banner and the lowercase button become Visual. Unset depth layers follow the kind (Button 1,
// Tooltip 3, Visual 0), 7.9 truncates to 7, and 1e12 leaves 0.
TEST_F(UILayoutAssetTest, KindsPlacementAndSizes)
{
    ASSERT_TRUE(Load(Layout(R"([
        {"Name": "Bar", "Type": "SliderBar", "Position": [10, 20], "Size": [300, 40]},
        {"Name": "Tip", "Type": "Tooltip", "Position": [0, 0], "Size": {"AspectRatio": 2, "Width": 100}},
        {"Name": "Banner", "Type": "Banner", "Position": [0, 0], "Size": {"AspectRatio": 2, "Height": 100}},
        {"Name": "Lower", "Type": "button", "Position": [0, 0], "Size": {"AspectRatio": 2}},
        {"Name": "Knob", "Type": "SliderKnob", "Position": [1.5, 2.5], "Size": [8, 8], "Pivot": [0, 1], "Rotation": 45,
         "TextureRectMin": [0.25, 0], "TextureRectMax": [0.5, 1], "Visibility": false, "LockVisibility": true,
         "DepthLayer": 7.9, "KeyBind": "SPACE", "Functions": {}},
        {"Name": "Odd", "Type": "Visual", "Position": [0, 0], "Size": [1, 1], "Rotation": "x", "Visibility": 0,
         "DepthLayer": 1e12}
    ])")));
    ASSERT_EQ(myAsset.GetLayout()->myObjects.size(), 6u);
    // Sizes from an AspectRatio object: Width 100 over ratio 2 gives height 50, Height 100 times
    // ratio 2 gives width 200, and a ratio alone gives 0 by 0.
    const struct
    {
        UIObjectType myType;
        std::int32_t myLayer;
        Vector2f mySize;
    } expected[] = {{UIObjectType::Button, 1, {300, 40}},  {UIObjectType::Tooltip, 3, {100, 50}},
                    {UIObjectType::Visual, 0, {200, 100}}, {UIObjectType::Visual, 0, {0, 0}},
                    {UIObjectType::SliderKnob, 7, {8, 8}}, {UIObjectType::Visual, 0, {1, 1}}};
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(Object(i).myName);
        EXPECT_EQ(Object(i).myType, expected[i].myType);
        EXPECT_EQ(Object(i).myDepthLayer, expected[i].myLayer);
        EXPECT_EQ(Object(i).mySize, expected[i].mySize);
    }
    EXPECT_EQ(Object(0).myPosition, Vector2f(10, 20));
    // An unset pivot defaults to the centre and the texture rectangle's max to (1, 1).
    EXPECT_EQ(Object(0).myPivot, Vector2f(0.5f, 0.5f));
    EXPECT_EQ(Object(0).myTextureRectMax, Vector2f(1, 1));
    const UILayoutObjectDesc& knob = Object(4);
    EXPECT_EQ(knob.myPosition, Vector2f(1.5f, 2.5f));
    EXPECT_EQ(knob.myPivot, Vector2f(0, 1));
    EXPECT_FLOAT_EQ(knob.myRotation, 45.0f);
    EXPECT_EQ(knob.myTextureRectMin, Vector2f(0.25f, 0));
    EXPECT_EQ(knob.myTextureRectMax, Vector2f(0.5f, 1));
    EXPECT_FALSE(knob.myIsVisible);
    EXPECT_TRUE(knob.myIsVisibilityLocked);
    EXPECT_TRUE(knob.myFunctions.empty());
    // Values of the wrong kind keep their defaults.
    EXPECT_FLOAT_EQ(Object(5).myRotation, 0.0f);
    EXPECT_TRUE(Object(5).myIsVisible);
    // The object names no material, so myMaterial stays null.
    EXPECT_EQ(Object(3).myMaterial, nullptr);
    // None of the objects above logs a warning, including the wrong-kind values and the
    // out-of-range depth layer.
    EXPECT_EQ(Logged("[ WARNING ]"), 0u) << myLog;
}

// A one-object layout is loaded first. Each later load of two complete objects followed by a bad
// one must fail with its own message and leave that first layout in place, so the objects parsed
// before the failure are not kept either.
TEST_F(UILayoutAssetTest, ARequiredValueMissingFailsTheWholeLoadAndKeepsTheEarlierLayout)
{
    ASSERT_TRUE(Load(Layout(R"([{"Name": "Kept", "Type": "Visual", "Position": [0, 0], "Size": [1, 1]}])")));
    // A non-object entry reports a missing name, a non-string Type counts as no type, and a size
    // object needs a non-zero AspectRatio beside its Width.
    const struct
    {
        const char* myObject;
        const char* myWarning;
    } cases[] = {
        {R"({"Type": "Visual", "Position": [0, 0], "Size": [1, 1]})",
         "Failed to create UI object in UI layout Menu due to missing name."},
        {R"("not an object")", "Failed to create UI object in UI layout Menu due to missing name."},
        {R"({"Name": "C", "Position": [0, 0], "Size": [1, 1]})", "UI object C has no type defined. No object created."},
        {R"({"Name": "C", "Type": 1, "Position": [0, 0], "Size": [1, 1]})",
         "UI object C has no type defined. No object created."},
        {R"({"Name": "C", "Type": "Visual", "Size": [1, 1]})",
         "UI object C has no position defined. No object created."},
        {R"({"Name": "C", "Type": "Visual", "Position": [0, 0]})",
         "UI object C has no size defined. No object created."},
        {R"({"Name": "C", "Type": "Visual", "Position": [0, 0], "Size": {"Width": 100}})",
         "Failed to create UI object C due to invalid size parameters."},
        {R"({"Name": "C", "Type": "Visual", "Position": [0, 0], "Size": {"AspectRatio": 0, "Width": 100}})",
         "Failed to create UI object C due to invalid size parameters."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myObject);
        const std::string complete = R"({"Name": "A", "Type": "Visual", "Position": [0, 0], "Size": [1, 1]})";
        // The third object fails, after two complete ones.
        EXPECT_FALSE(Load(Layout("[" + complete + ", " + complete + ", " + c.myObject + "]")));
        EXPECT_EQ(Logged(c.myWarning), 1u) << myLog;
        // The earlier layout survives unchanged: still one object, named Kept.
        ASSERT_NE(myAsset.GetLayout(), nullptr);
        ASSERT_EQ(myAsset.GetLayout()->myObjects.size(), 1u);
        EXPECT_EQ(Object(0).myName, "Kept");
    }
}

// Only the input kinds read KeyBinds, Neighbors and Functions; the Visual object below keeps empty
// values for all three.
TEST_F(UILayoutAssetTest, KeyBindsNeighboursAndFunctionsBelongToButtonsAndKnobsOnly)
{
    ASSERT_TRUE(Load(Layout(R"([
        {"Name": "Picture", "Type": "Visual", "Position": [0, 0], "Size": [1, 1], "KeyBinds": ["SPACE", "A"],
         "Neighbors": {"Top": "Play"}, "Functions": {"Pressed": {"ID": "Play"}}},
        {"Name": "Play", "Type": "Button", "Position": [0, 0], "Size": [1, 1], "KeyBinds": ["SPACE", ""],
         "Neighbors": {"Top": "Quit", "Right": "Nowhere", "Bottom": "Picture", "Left": "Play", "Other": "X"},
         "Functions": {"Released": {"ID": "PopScene", "Data": [1, 0.5, 0.5, 1]}, "Neutral": {"ID": "Idle"},
                       "Hovered": {"ID": "Grow", "Data": 5}, "Held": {"ID": "Hold", "Data": "Level1"},
                       "Pressed": {"Data": "no id"}}},
        {"Name": "Click", "Type": "Button", "Position": [0, 0], "Size": [1, 1], "KeyBind": "MOUSE_LEFT"},
        {"Name": "Pair", "Type": "Button", "Position": [0, 0], "Size": [1, 1], "KeyBinds": [7, "NOT_A_KEY"]}
    ])")));
    const UILayoutObjectDesc& picture = Object(0);
    EXPECT_EQ(picture.myPrimaryKeyBind, 0u);
    EXPECT_TRUE(picture.myTopNeighbor.empty());
    EXPECT_TRUE(picture.myFunctions.empty());

    const UILayoutObjectDesc& play = Object(1);
    // The literal pins the stored value, and the next line ties it to the hash of the key name;
    // the empty second entry leaves the secondary slot at 0.
    EXPECT_EQ(play.myPrimaryKeyBind, 0x1804f497u);
    EXPECT_EQ(play.myPrimaryKeyBind, CommonUtilities::TStringHash<char>("SPACE").myHash);
    EXPECT_EQ(play.mySecondaryKeyBind, 0u);
    // Neighbour names are stored as written, with no check that the named object exists or differs
    // from this one; the Other key fills myOtherNeighbor.
    EXPECT_EQ(play.myTopNeighbor, "Quit");
    EXPECT_EQ(play.myRightNeighbor, "Nowhere");
    EXPECT_EQ(play.myBottomNeighbor, "Picture");
    EXPECT_EQ(play.myLeftNeighbor, "Play");
    EXPECT_EQ(play.myOtherNeighbor, "X");
    // State order whatever the file's order; the entry without an ID is skipped.
    ASSERT_EQ(play.myFunctions.size(), 4u);
    // A function with no Data key carries an empty string, a number carries no value, a string
    // carries itself, and a four-number array becomes a Vector4f.
    EXPECT_EQ(play.myFunctions[0].myState, eButtonState::Neutral);
    EXPECT_EQ(play.myFunctions[0].myId, "Idle");
    EXPECT_EQ(std::any_cast<std::string>(play.myFunctions[0].myData), "");
    EXPECT_EQ(play.myFunctions[1].myState, eButtonState::Hovered);
    EXPECT_FALSE(play.myFunctions[1].myData.has_value());
    EXPECT_EQ(play.myFunctions[2].myState, eButtonState::Held);
    EXPECT_EQ(std::any_cast<std::string>(play.myFunctions[2].myData), "Level1");
    EXPECT_EQ(play.myFunctions[3].myState, eButtonState::Released);
    EXPECT_EQ(play.myFunctions[3].myId, "PopScene");
    EXPECT_EQ(std::any_cast<Vector4f>(play.myFunctions[3].myData), Vector4f(1, 0.5f, 0.5f, 1));
    EXPECT_EQ(Logged("UI object Play has a Pressed function without an ID. Function skipped."), 1u) << myLog;

    // A single KeyBind string is read into the primary slot; MOUSE_LEFT is not accepted, so the
    // slot stays 0.
    EXPECT_EQ(Object(2).myPrimaryKeyBind, 0u);
    EXPECT_EQ(Logged("Invalid keybind listed for primary slot in UI object Click. Slot will be unbound."), 1u) << myLog;
    EXPECT_EQ(Logged("No functions defined for UI object Click. Created without functions."), 1u) << myLog;
    // In Pair, the non-string primary entry is left unbound without a message, while the unknown
    // string in the secondary slot is reported.
    EXPECT_EQ(Object(3).myPrimaryKeyBind, 0u);
    EXPECT_EQ(Object(3).mySecondaryKeyBind, 0u);
    EXPECT_EQ(Logged("Invalid keybind listed for secondary slot in UI object Pair. Slot will be unbound."), 1u)
        << myLog;
    EXPECT_EQ(Logged("Invalid keybind listed for primary slot in UI object Pair"), 0u) << myLog;
    // Two of the four objects report having no keybinds, and of all the messages above exactly
    // three are at warning level.
    EXPECT_EQ(Logged("No keybinds set for UI object"), 2u) << myLog;
    EXPECT_EQ(Logged("[ WARNING ]"), 3u) << myLog;
}
