/*
 * These tests bind the "Functions" of a layout's buttons, one per button state: posting events,
 * tinting, swapping textures and the NEXT_IMAGE slideshow. Layouts built into the fixture's own
 * myUI belong to no scene, and their functions are run by calling SetState directly. Layouts
 * pushed with PushLayout belong to a scene and are driven like a player would: synthetic keys or
 * pointer moves, then SceneFrame. Slideshow data is "Prefix:Count:Tail", and the show's end is
 * read from the scene manager's pending pops and queued pushes. A LogCapture checks the messages
 * that malformed data writes.
 */
#include "UITestSupport.h"

#include "audio/SoundEngine.h"
#include "audio/StudioSystem.h"
#include "graphics/Material.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/TextureAsset.h"
#include "scene/Scene.h"
#include "ui/UI_Button.h"

namespace
{
using UITest::Frame;

// A scene whose UI is built from a layout the test gives, as a menu's would be.
class LayoutScene : public Scene
{
public:
    LayoutScene() : Scene(false) {}
    bool OnUpdate(float) override { return false; }
};

Scene* MakeLayoutScene()
{
    return new LayoutScene();
}

class UILayoutFunctionTest : public UITest::UISuite
{
protected:
    void SetUp() override
    {
        UITest::UISuite::SetUp();
        SceneUIManager::InstallFactory(&UIManager::Create);
        // Registering "MainMenu" lets a slideshow whose tail is MainMenu push a real scene, as the
        // Neutral and missing-image tests expect.
        myScenes.RegisterScene("MainMenu", &MakeLayoutScene);
    }
    void TearDown() override
    {
        UITest::UISuite::TearDown();
        SceneUIManager::InstallFactory(nullptr);
    }

    // Pushes a scene with the layout and makes it current; its UI.
    UIManager& PushLayout(const std::string& someObjects)
    {
        Scene* scene = myScenes.Push(std::make_unique<LayoutScene>());
        UIManager* ui = UIManager::Of(scene);
        EXPECT_NE(ui, nullptr);
        Build(*ui, someObjects);
        // One frame runs here, so a test's first press lands on a scene that has already updated
        // once.
        myScenes.Update(Frame);
        return *ui;
    }
    // A press and release of the confirm key on the selected button, each in a frame of the
    // scene manager.
    void PressReturn()
    {
        Key(SDL_SCANCODE_RETURN, true);
        SceneFrame();
        Key(SDL_SCANCODE_RETURN, false);
        SceneFrame();
    }
    void SceneFrame(float aDeltaTime = Frame)
    {
        // The order matters. Pumping moves the queued synthetic events into SDL, the input update
        // reads them, and only then does the scene update see the new state. With the scene update
        // first, a press would act one frame late.
        SDL_PumpEvents();
        myInput->Update();
        Advance(aDeltaTime);
        myScenes.Update(aDeltaTime);
    }
    static std::string Albedo(const UI_Button& aButton)
    {
        // This reads the AlbedoTexture bound to the button's material; with no texture it gives
        // the empty text.
        const std::shared_ptr<TextureAsset> texture =
            aButton.GetSprite()->GetMaterialInstance()->GetTexture("AlbedoTexture");
        return texture ? texture->GetName() : "";
    }
    static float Panel()
    {
        // The -1 stays only if the call writes nothing, so a test can tell a missing parameter
        // from panel 0. The final value is read but not used.
        float value = -1.0f;
        float final = -1.0f;
        SoundEngine::Get()->GetStudioSystem()->GetParameterByName("Panel", &value, &final);
        return value;
    }
    static bool IntroPlays()
    {
        return SoundEngine::IsPlaying(AudioManager::GetInstance()->GetSoundHandle(SoundEffect::Intro));
    }

    // This UI belongs to no scene; the tests that build into it run callbacks with SetState, not
    // with input frames.
    UIManager myUI;
};

// Three hidden full-screen images under a full-screen button on depth layer 10, so every confirm
// press reaches it. Its data has prefix Intro, count 3 and tail "pop".
const char* const IntroShow = R"([
    {"Name": "Intro_0", "Type": "Visual", "Position": [960, 540], "Size": [1920, 1080], "Visibility": false},
    {"Name": "Intro_1", "Type": "Visual", "Position": [960, 540], "Size": [1920, 1080], "Visibility": false},
    {"Name": "Intro_2", "Type": "Visual", "Position": [960, 540], "Size": [1920, 1080], "Visibility": false},
    {"Name": "Next", "Type": "Button", "Position": [960, 540], "Size": [1920, 1080], "DepthLayer": 10,
     "Functions": {"Released": {"ID": "NEXT_IMAGE", "Data": "Intro:3:pop"}}}
])";
} // namespace

TEST_F(UILayoutFunctionTest, EventFunctionsPostTheirIdWithTheDataText)
{
    // The recorder keeps only events with these ids, so posts under any other id are not counted.
    Recorder events({"EXIT_GAME", "PUSH_SCENE", "TOGGLE_VSYNC"});
    Build(myUI, R"([
        {"Name": "Quit", "Type": "Button", "Position": [100, 100], "Size": [10, 10],
         "Functions": {"Released": {"ID": "EXIT_GAME"}, "Pressed": {"ID": "TOGGLE_VSYNC", "Data": ""}}},
        {"Name": "Odd", "Type": "Button", "Position": [100, 100], "Size": [10, 10],
         "Functions": {"Released": {"ID": "PUSH_SCENE", "Data": [1, 2, 3, 4]}, "Pressed": {"ID": "NOT_A_FUNCTION", "Data": "x"},
                       "Hovered": {"ID": "", "Data": "x"}}}
    ])");
    UI_Button* quit = myUI.GetButton("Quit");
    // SetState runs the bound function at once, so the two posts come in the order of these calls.
    quit->SetState(eButtonState::Released);
    quit->SetState(eButtonState::Pressed);
    std::vector<CommonUtilities::Event> posted = events.Take();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].myId, CommonUtilities::TStringHash<char>("EXIT_GAME"));
    const std::string* payload = std::any_cast<std::string>(&posted[0].myPayload);
    ASSERT_NE(payload, nullptr) << "no Data is the empty text";
    EXPECT_EQ(*payload, "");
    EXPECT_EQ(posted[1].myId, CommonUtilities::TStringHash<char>("TOGGLE_VSYNC"));

    UI_Button* odd = myUI.GetButton("Odd");
    // None of Odd's three functions binds: a list as an event's data, an unknown ID and an empty
    // ID.
    for (eButtonState state : {eButtonState::Released, eButtonState::Pressed, eButtonState::Hovered})
        EXPECT_FALSE(odd->HasCallback(state)) << static_cast<int>(state);
}

TEST_F(UILayoutFunctionTest, TintFunctionsSetTheColourAndTheIfAlphaOneSparesAHiddenTick)
{
    Build(myUI, R"([
        {"Name": "Hover", "Type": "Button", "Position": [100, 100], "Size": [10, 10],
         "Functions": {"Hovered": {"ID": "CHANGE_TINT", "Data": [0.5, 0.6, 0.7, 0.8]},
                       "Neutral": {"ID": "CHANGE_TINT", "Data": [1, 1, 1, 1]}}},
        {"Name": "Tick", "Type": "Button", "Position": [100, 100], "Size": [10, 10],
         "Functions": {"Hovered": {"ID": "CHANGE_TINT_IF_ALPHA", "Data": [0.2, 0.2, 0.2, 0.9]},
                       "Pressed": {"ID": "CHANGE_TINT", "Data": "red"}}}
    ])");
    UI_Button* hover = myUI.GetButton("Hover");
    hover->SetState(eButtonState::Hovered);
    EXPECT_EQ(hover->GetTint().y, 0.6f);
    EXPECT_EQ(hover->GetTint().w, 0.8f);
    hover->SetState(eButtonState::Neutral);
    EXPECT_EQ(hover->GetTint().y, 1.0f);

    UI_Button* tick = myUI.GetButton("Tick");
    EXPECT_FALSE(tick->HasCallback(eButtonState::Pressed)) << "a text is no colour";
    // With the tint's alpha at 0, CHANGE_TINT_IF_ALPHA leaves the tint as it is, so a hidden tick
    // stays hidden.
    tick->SetTint({1, 1, 1, 0});
    tick->SetState(eButtonState::Hovered);
    EXPECT_EQ(tick->GetTint().x, 1.0f);
    EXPECT_EQ(tick->GetTint().w, 0.0f);
    tick->SetState(eButtonState::Neutral);
    // With alpha 1 the same hover applies the data colour, as the next checks show.
    tick->SetTint({1, 1, 1, 1});
    tick->SetState(eButtonState::Hovered);
    EXPECT_EQ(tick->GetTint().x, 0.2f);
    EXPECT_EQ(tick->GetTint().w, 0.9f);
}

TEST_F(UILayoutFunctionTest, SwapSpriteTogglesBetweenItsTwoTextures)
{
    TestSupport::LogCapture log;
    Build(myUI, R"([
        {"Name": "Switch", "Type": "Button", "Position": [100, 100], "Size": [10, 10], "MasterMaterial": "M_DefaultUIMaterial",
         "Overwrite": {"AlbedoTexture": "T_Off"}, "Functions": {"Released": {"ID": "SWAP_SPRITE", "Data": "T_Off:T_On"}}},
        {"Name": "Elsewhere", "Type": "Button", "Position": [100, 100], "Size": [10, 10], "MasterMaterial": "M_DefaultUIMaterial",
         "Overwrite": {"AlbedoTexture": "T_Other"}, "Functions": {"Released": {"ID": "SWAP_SPRITE", "Data": "T_Off:T_On"}}},
        {"Name": "NoColon", "Type": "Button", "Position": [100, 100], "Size": [10, 10], "MasterMaterial": "M_DefaultUIMaterial",
         "Functions": {"Released": {"ID": "SWAP_SPRITE", "Data": "T_Off"}}},
        {"Name": "Missing", "Type": "Button", "Position": [100, 100], "Size": [10, 10], "MasterMaterial": "M_DefaultUIMaterial",
         "Overwrite": {"AlbedoTexture": "T_Off"}, "Functions": {"Released": {"ID": "SWAP_SPRITE", "Data": "T_Off:T_Gone"}}}
    ])");
    UI_Button* button = myUI.GetButton("Switch");
    ASSERT_EQ(Albedo(*button), "T_Off");
    // Each round releases and then returns to Neutral, and the texture alternates T_On, T_Off,
    // T_On from the starting T_Off.
    const std::string expected[] = {"T_On", "T_Off", "T_On"};
    for (const std::string& texture : expected)
    {
        button->SetState(eButtonState::Released);
        button->SetState(eButtonState::Neutral);
        EXPECT_EQ(Albedo(*button), texture);
    }

    UI_Button* elsewhere = myUI.GetButton("Elsewhere");
    elsewhere->SetState(eButtonState::Released);
    EXPECT_EQ(Albedo(*elsewhere), "T_Off") << "from any other texture the first one";

    EXPECT_FALSE(myUI.GetButton("NoColon")->HasCallback(eButtonState::Released));
    // The malformed data is logged once, when the layout is built, and no function is bound.
    EXPECT_EQ(log.Count("swap data 'T_Off' is not two texture names joined by a colon"), 1u);
    UI_Button* missing = myUI.GetButton("Missing");
    missing->SetState(eButtonState::Released);
    missing->SetState(eButtonState::Neutral);
    EXPECT_EQ(Albedo(*missing), "T_Off") << "a texture that does not load changes nothing";
    missing->SetState(eButtonState::Released);
    EXPECT_EQ(Albedo(*missing), "T_Off");
    // Each of the two releases tries the missing texture and logs, and the albedo stays T_Off both
    // times.
    EXPECT_EQ(log.Count("cannot swap to texture 'T_Gone'"), 2u);
}

TEST_F(UILayoutFunctionTest, TheIntroSlideshowShowsEachPanelWithItsSoundThenPops)
{
    // The audio is started so that Panel() and IntroPlays() read a running sound system.
    ASSERT_NO_FATAL_FAILURE(StartAudio());
    UIManager& ui = PushLayout(IntroShow);
    ASSERT_TRUE(ui.SelectButton("Next"));
    for (int panel = 0; panel < 3; ++panel)
    {
        SCOPED_TRACE(panel);
        // Press i shows Intro_i with a 0.25 s fade, sets the Panel parameter to i and plays the
        // intro sound.
        PressReturn();
        const std::string name = "Intro_" + std::to_string(panel);
        EXPECT_TRUE(ui.GetVisual(name)->IsVisible());
        const UIFadeRecord* fade = ui.GetFade(ui.GetVisual(name));
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->myDuration, 0.25f);
        EXPECT_EQ(Panel(), static_cast<float>(panel));
        EXPECT_TRUE(IntroPlays());
        if (panel < 2)
        {
            EXPECT_FALSE(ui.GetVisual("Intro_" + std::to_string(panel + 1))->IsVisible());
        }
        // Twenty frames run past the 0.25 s fade, so the panel's alpha must be exactly 1 by the
        // end.
        for (int frame = 0; frame < 20; ++frame)
            SceneFrame();
        EXPECT_EQ(ui.GetVisual(name)->GetTint().w, 1.0f);
        EXPECT_EQ(myScenes.GetPendingPops(), 0u);
    }
    // With all three panels shown, the fourth press ends the show and queues one pop.
    PressReturn();
    EXPECT_EQ(myScenes.GetPendingPops(), 1u);
    EXPECT_EQ(myScenes.GetQueuedPushCount(), 0u) << "\"pop\" names no scene";
}

// An image's words, "<Prefix>_<i>_Text", come in with the image; every other image's words go at
// once, so they never show through the image coming in. An image without words hides the others'.
TEST_F(UILayoutFunctionTest, AnImagesWordsFadeInWithItAndTheWordsBeforeGoAtOnce)
{
    UIManager& ui = PushLayout(R"([
        {"Name": "Slides_0", "Type": "Visual", "Position": [960, 540], "Size": [1920, 1080]},
        {"Name": "Slides_1", "Type": "Visual", "Position": [960, 540], "Size": [1920, 1080], "Visibility": false},
        {"Name": "Slides_2", "Type": "Visual", "Position": [960, 540], "Size": [1920, 1080], "Visibility": false},
        {"Name": "Slides_0_Text", "Type": "Visual", "Position": [960, 540], "Size": [1920, 360]},
        {"Name": "Slides_1_Text", "Type": "Visual", "Position": [960, 540], "Size": [1920, 360], "Visibility": false},
        {"Name": "Next", "Type": "Button", "Position": [960, 540], "Size": [1920, 1080], "DepthLayer": 10,
         "Functions": {"Released": {"ID": "NEXT_IMAGE", "Data": "Slides:3:pop"}}}
    ])");
    ASSERT_TRUE(ui.SelectButton("Next"));
    UI_Object2D& first = *ui.GetVisual("Slides_0_Text");
    UI_Object2D& second = *ui.GetVisual("Slides_1_Text");

    PressReturn();
    EXPECT_TRUE(ui.GetVisual("Slides_1")->IsVisible());
    EXPECT_FALSE(first.IsVisible()) << "the words before go in the press's own frame";
    EXPECT_TRUE(second.IsVisible());
    const UIFadeRecord* fade = ui.GetFade(&second);
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->myDuration, 0.25f) << "with its image";
    // These frames finish the fade. The earlier words must stay hidden throughout, not reappear.
    for (int frame = 0; frame < 20; ++frame)
        SceneFrame();
    EXPECT_EQ(second.GetTint().w, 1.0f);
    EXPECT_FALSE(first.IsVisible());

    PressReturn();
    EXPECT_TRUE(ui.GetVisual("Slides_2")->IsVisible());
    EXPECT_FALSE(second.IsVisible()) << "an image without words of its own still hides the others'";
    EXPECT_FALSE(first.IsVisible());
}

TEST_F(UILayoutFunctionTest, OtherVariantsCountHiddenImagesAsShownAndNeutralPushesItsTail)
{
    UIManager& hovered = PushLayout(R"([
        {"Name": "Slides_0", "Type": "Visual", "Position": [960, 540], "Size": [100, 100], "Visibility": false},
        {"Name": "Next", "Type": "Button", "Position": [960, 540], "Size": [1920, 1080],
         "Functions": {"Hovered": {"ID": "NEXT_IMAGE", "Data": "Slides:1:pop"}}}
    ])");
    // Selecting the button hovers it, which runs NEXT_IMAGE at once. Slides_0 is hidden but its
    // alpha is 1, so with count 1 the show ends and one pop is queued.
    ASSERT_TRUE(hovered.SelectButton("Next"));
    EXPECT_EQ(myScenes.GetPendingPops(), 1u) << "the hidden image at full alpha counts as shown";
    SceneFrame();
    // The next frame carries out the pop, which leaves the stack empty before the second layout is
    // pushed.
    ASSERT_EQ(myScenes.GetStackSize(), 0u);

    UIManager& neutral = PushLayout(R"([
        {"Name": "Slides_0", "Type": "Visual", "Position": [960, 540], "Size": [100, 100]},
        {"Name": "Slides_1", "Type": "Visual", "Position": [960, 540], "Size": [100, 100]},
        {"Name": "Next", "Type": "Button", "Position": [100, 100], "Size": [100, 100],
         "Functions": {"Neutral": {"ID": "NEXT_IMAGE", "Data": "Slides:2:MainMenu"}}}
    ])");
    EXPECT_EQ(myScenes.GetPendingPops(), 0u) << "the build's Neutral run is outside any scene's update";
    // Alpha 0 marks both images as not yet shown, so each Neutral from here on brings in the next
    // one.
    neutral.GetVisual("Slides_0")->SetTint({1, 1, 1, 0});
    neutral.GetVisual("Slides_1")->SetTint({1, 1, 1, 0});
    // The pointer onto the button and off it again: Neutral inside the scene's update.
    auto runNeutral = [&] {
        const CommonUtilities::Vector4<float> rect = neutral.GetButton("Next")->GetScreenRect();
        MoveMouseFromBottom((rect.x + rect.z) * 0.5f, (rect.y + rect.w) * 0.5f);
        SceneFrame();
        EXPECT_EQ(neutral.GetButton("Next")->GetState(), eButtonState::Hovered);
        MoveMouseFromBottom(1000.0f, 600.0f);
        SceneFrame();
        EXPECT_EQ(neutral.GetButton("Next")->GetState(), eButtonState::Neutral);
        for (int frame = 0; frame < 20; ++frame)
            SceneFrame();
    };
    // The first pass brings in Slides_0 only. The second brings in Slides_1, and the count of 2 is
    // not yet passed.
    runNeutral();
    EXPECT_EQ(neutral.GetVisual("Slides_0")->GetTint().w, 1.0f);
    EXPECT_EQ(neutral.GetVisual("Slides_1")->GetTint().w, 0.0f);
    runNeutral();
    EXPECT_EQ(neutral.GetVisual("Slides_1")->GetTint().w, 1.0f);
    EXPECT_EQ(myScenes.GetPendingPops(), 0u);
    const CommonUtilities::Vector4<float> rect = neutral.GetButton("Next")->GetScreenRect();
    // A third hover and leave finds both images shown, so the show ends: one pop plus a push of
    // MainMenu.
    MoveMouseFromBottom((rect.x + rect.z) * 0.5f, (rect.y + rect.w) * 0.5f);
    SceneFrame();
    MoveMouseFromBottom(1000.0f, 600.0f);
    SceneFrame();
    EXPECT_EQ(myScenes.GetPendingPops(), 1u);
    EXPECT_EQ(myScenes.GetQueuedPushCount(), 1u) << "MainMenu";
    // The show's scene is kept so the test can check that the frame below replaced it with a new
    // scene.
    Scene* show = myScenes.GetScene(0);
    SceneFrame();
    ASSERT_EQ(myScenes.GetStackSize(), 1u);
    EXPECT_NE(myScenes.GetScene(0), show) << "the MainMenu scene replaced the show";
}

TEST_F(UILayoutFunctionTest, MalformedSlideshowDataBindsNothingAndAMissingImageEndsTheShow)
{
    TestSupport::LogCapture log;
    Build(myUI, R"([
        {"Name": "OneColon", "Type": "Button", "Position": [100, 100], "Size": [10, 10],
         "Functions": {"Released": {"ID": "NEXT_IMAGE", "Data": "Intro:3"}}},
        {"Name": "NoCount", "Type": "Button", "Position": [100, 100], "Size": [10, 10],
         "Functions": {"Released": {"ID": "NEXT_IMAGE", "Data": "Intro:x:pop"}}},
        {"Name": "Negative", "Type": "Button", "Position": [100, 100], "Size": [10, 10],
         "Functions": {"Released": {"ID": "NEXT_IMAGE", "Data": "Intro:-1:MainMenu"}}}
    ])");
    EXPECT_FALSE(myUI.GetButton("OneColon")->HasCallback(eButtonState::Released));
    EXPECT_FALSE(myUI.GetButton("NoCount")->HasCallback(eButtonState::Released));
    // Negative's "-1" still reads as a count, so it binds and is not among the two logged layouts.
    EXPECT_EQ(log.Count("is not 'Prefix:Count:Tail'; nothing bound."), 2u);

    UIManager& ui = PushLayout(R"([
        {"Name": "Gap_0", "Type": "Visual", "Position": [960, 540], "Size": [100, 100]},
        {"Name": "Next", "Type": "Button", "Position": [960, 540], "Size": [1920, 1080],
         "Functions": {"Released": {"ID": "NEXT_IMAGE", "Data": "Gap:3:MainMenu"},
                       "Pressed": {"ID": "NEXT_IMAGE", "Data": "Gap:-2:MainMenu"}}}
    ])");
    // Gap_0's alpha of 0 makes the first release fade it in instead of moving past it.
    ui.GetVisual("Gap_0")->SetTint({1, 1, 1, 0});
    ASSERT_TRUE(ui.SelectButton("Next"));
    // The press runs Pressed, whose count is -2, and it queues nothing.
    Key(SDL_SCANCODE_RETURN, true);
    SceneFrame();
    EXPECT_EQ(myScenes.GetPendingPops(), 0u) << "a negative count does nothing";
    Key(SDL_SCANCODE_RETURN, false);
    SceneFrame();
    EXPECT_NE(ui.GetFade(ui.GetVisual("Gap_0")), nullptr) << "the first image fades in";
    EXPECT_EQ(myScenes.GetPendingPops(), 0u);
    for (int frame = 0; frame < 20; ++frame)
        SceneFrame();
    // This press looks for Gap_1, finds no such image, logs, and ends the show with a pop and a
    // push of the tail, MainMenu.
    PressReturn();
    EXPECT_EQ(log.Count("Slideshow 'Gap' has no image 'Gap_1'; the show ends there."), 1u);
    EXPECT_EQ(myScenes.GetPendingPops(), 1u);
    EXPECT_EQ(myScenes.GetQueuedPushCount(), 1u) << "the tail is pushed";
}
