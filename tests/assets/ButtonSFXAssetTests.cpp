/*
 * Tests of ButtonSFXAsset, which reads a scene's JSON button list into a map from button name to
 * the sound of each button state. Each test writes its JSON to a temporary folder through the
 * fixture's Load, which also keeps the log of that load. The tests then check the name prefix
 * rule, the fixed order of states, which bad entries are dropped with or without a message, and
 * that any failed load leaves the earlier map in place.
 */
#include "assets/ButtonSFXAsset.h"

#include "JsonAssetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using JsonAssetTests::TempFolder;
using TestSupport::LogCapture;

namespace
{
using Sounds = std::vector<std::pair<eButtonState, std::string>>;

class ButtonSFXAssetTest : public ::testing::Test
{
protected:
    // Writes aText to aFileName in the fixture's folder and loads it. The LogCapture lives only
    // for the load, so myLog holds just that load's messages, and each call overwrites myPath and
    // myLog.
    bool Load(const std::string& aText, const std::string& aFileName = "BNSFX_MainMenu.json")
    {
        myPath = myFolder.Write(aFileName, aText);
        TestSupport::LogCapture log;
        const bool loaded = myAsset.Load(myPath);
        myLog = log.Text();
        return loaded;
    }
    bool Logged(const std::string& aText) const { return myLog.find(aText) != std::string::npos; }
    // Dereferences GetMap without a check, so call it only after a load has succeeded.
    const ButtonSFXMap& Map() const { return *myAsset.GetMap(); }

    TempFolder myFolder;
    ButtonSFXAsset myAsset;
    std::filesystem::path myPath;
    std::string myLog;
};
} // namespace

TEST_F(ButtonSFXAssetTest, NamingRule)
{
    // Only the prefix is checked, and it is case-sensitive: a bare "BNSFX_" with no extension
    // still passes.
    EXPECT_TRUE(myAsset.ValidatePath("/x/BNSFX_MainMenu.json"));
    EXPECT_TRUE(myAsset.ValidatePath("/x/BNSFX_"));
    EXPECT_FALSE(myAsset.ValidatePath("/x/BNSFXMainMenu.json"));
    EXPECT_FALSE(myAsset.ValidatePath("/x/bnsfx_MainMenu.json"));
}

TEST_F(ButtonSFXAssetTest, StatesKeepTheirOrderWhateverTheFileOrder)
{
    ASSERT_TRUE(Load(R"({
        "SceneName": "MainMenu",
        "Buttons": [
            {"Name": "Play", "SFX": {"Released": "UI/Confirm", "Pressed": "UI/Press"}},
            {"Name": "Quit", "SFX": {"Held": "UI/Hold", "Neutral": "UI/Idle", "Hovered": "UI/Hover",
                                     "Released": "UI/Back", "Pressed": "UI/Press"}}
        ]})"));
    ASSERT_EQ(Map().size(), 2u);
    // Pairs come out in one fixed order (Neutral, Hovered, Pressed, Held, Released) whatever the
    // key order in the file; Play wrote Released before Pressed.
    EXPECT_EQ(Map().at("Play"), (Sounds{{eButtonState::Pressed, "UI/Press"}, {eButtonState::Released, "UI/Confirm"}}));
    EXPECT_EQ(Map().at("Quit"), (Sounds{{eButtonState::Neutral, "UI/Idle"},
                                        {eButtonState::Hovered, "UI/Hover"},
                                        {eButtonState::Pressed, "UI/Press"},
                                        {eButtonState::Held, "UI/Hold"},
                                        {eButtonState::Released, "UI/Back"}}));
    // A clean load writes nothing containing "Asset".
    EXPECT_FALSE(Logged("Asset")) << myLog;
}

TEST_F(ButtonSFXAssetTest, BadStateLosesOnlyThatState)
{
    // A number and an array are both rejected as a state's sound. Each bad state gets its own
    // message, and the button keeps its good states.
    ASSERT_TRUE(Load(R"({"SceneName": "Options", "Buttons": [
        {"Name": "Back", "SFX": {"Neutral": 5, "Held": ["x"], "Pressed": "UI/Press"}}]})"));
    EXPECT_TRUE(Logged("SFX neutral state for button Back in scene Options was incorrectly defined. Button will lack "
                       "this SFX."))
        << myLog;
    EXPECT_TRUE(Logged("SFX held state for button Back in scene Options was incorrectly defined.")) << myLog;
    EXPECT_EQ(Map().at("Back"), (Sounds{{eButtonState::Pressed, "UI/Press"}}));
}

TEST_F(ButtonSFXAssetTest, ButtonsWithoutUsableSoundsAreLeftOut)
{
    // A missing or non-object SFX is logged and the button is dropped. An empty SFX object is
    // dropped silently. AllBad is dropped after only its per-state message, since none of its
    // states survived.
    ASSERT_TRUE(Load(R"({"Buttons": [
        {"Name": "NoSFX"},
        {"Name": "EmptySFX", "SFX": {}},
        {"Name": "NotAnObject", "SFX": "UI/Press"},
        {"Name": "AllBad", "SFX": {"Pressed": 1}},
        {"Name": "Good", "SFX": {"Hovered": "UI/Hover"}}]})"));
    EXPECT_TRUE(Logged("No sound effects defined for button NoSFX. Button ignored.")) << myLog;
    EXPECT_TRUE(Logged("No sound effects defined for button NotAnObject. Button ignored.")) << myLog;
    EXPECT_FALSE(Logged("EmptySFX")) << myLog;
    ASSERT_EQ(Map().size(), 1u);
    EXPECT_TRUE(Map().contains("Good"));
}

TEST_F(ButtonSFXAssetTest, FirstDefinitionOfAButtonWins)
{
    // Of the two buttons named Play only the first is kept whole, and the second's Hovered is not
    // merged in. "play" is a different name.
    ASSERT_TRUE(Load(R"({"Buttons": [
        {"Name": "Play", "SFX": {"Pressed": "UI/First"}},
        {"Name": "Play", "SFX": {"Pressed": "UI/Second", "Hovered": "UI/Hover"}},
        {"Name": "play", "SFX": {"Pressed": "UI/Lower"}}]})"));
    EXPECT_EQ(Map().at("Play"), (Sounds{{eButtonState::Pressed, "UI/First"}}));
    EXPECT_EQ(Map().at("play"), (Sounds{{eButtonState::Pressed, "UI/Lower"}}));
}

TEST_F(ButtonSFXAssetTest, EmptyButtonListGivesAnEmptyMap)
{
    ASSERT_TRUE(Load(R"({"Buttons": []})"));
    ASSERT_NE(myAsset.GetMap(), nullptr);
    EXPECT_TRUE(Map().empty());
}

TEST_F(ButtonSFXAssetTest, FailuresKeepThePreviousMap)
{
    ASSERT_TRUE(Load(R"({"Buttons": [{"Name": "Play", "SFX": {"Pressed": "UI/Press"}}]})"));
    const ButtonSFXMap* before = myAsset.GetMap();

    // One nameless entry fails the whole file even though Ok was valid.
    EXPECT_FALSE(Load(R"({"SceneName": "Credits", "Buttons": [
        {"Name": "Ok", "SFX": {"Pressed": "UI/Press"}}, {"SFX": {"Pressed": "UI/Press"}}]})"));
    EXPECT_TRUE(Logged("Failed to create button SFX in map for Credits due to missing name.")) << myLog;

    // A name that is not a string and an entry that is not an object both fail with the
    // missing-name message.
    for (const char* text : {R"({"Buttons": [{"Name": 3, "SFX": {}}]})", R"({"Buttons": [7]})"})
    {
        EXPECT_FALSE(Load(text)) << text;
        EXPECT_TRUE(Logged("due to missing name.")) << myLog;
    }

    EXPECT_FALSE(Load(R"({"SceneName": "Credits"})"));
    EXPECT_TRUE(Logged("There are no Buttons in json file " + myPath.string() + ". No asset created")) << myLog;

    // A list that is not an array fails cleanly instead of throwing out of the loader.
    for (const char* text : {R"({"Buttons": {"Name": "Play"}})", R"({"Buttons": "Play"})"})
    {
        EXPECT_NO_THROW(EXPECT_FALSE(Load(text)) << text);
        EXPECT_TRUE(Logged("Failed to read Buttons in json file " + myPath.string() + "!")) << myLog;
    }

    EXPECT_FALSE(Load("{\"Buttons\": [}"));
    EXPECT_TRUE(Logged("Could not read json file " + myPath.string() + ". No button SFX map created.")) << myLog;

    // Every failure above returned before replacing the map, so the pointer from the first load is
    // still the one held.
    EXPECT_EQ(myAsset.GetMap(), before);
    EXPECT_EQ(Map().at("Play"), (Sounds{{eButtonState::Pressed, "UI/Press"}}));
}
