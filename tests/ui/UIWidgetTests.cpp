/*
 * Drives UI_Button, UI_Object2D and UI_SliderKnob directly on top of the UISuite world. Buttons
 * are made free-standing by CountingButton, whose per-state callbacks count into myRuns, while
 * knobs come from a layout built on the fixture's UIManager. Tests set states by hand and move the
 * pointer through the input system's warp, then run one KnobFrame: SDL pump, input latch and the
 * knob's own UpdateInput, with no timer step and no manager update. Sound checks render the
 * loopback mix and read tone strengths, and posted events are caught by a Recorder made before the
 * action.
 */
#include "UITestSupport.h"

#include "graphics/Sprite2D.h"
#include "ui/UI_Button.h"
#include "ui/UI_Object2D.h"
#include "ui/UI_SliderKnob.h"

#include <stdexcept>

namespace
{
using UITest::Frame;
using Vector4f = CommonUtilities::Vector4<float>;

// A bar across the middle of the 1920 x 1080 reference (on 1280 x 720: x 373.3 to 906.7 at
// y 360) and a knob on it.
const char* const SliderLayout = R"([
    {"Name": "Bar", "Type": "SliderBar", "Position": [960, 540], "Size": [800, 40]},
    {"Name": "Knob", "Type": "SliderKnob", "Position": [960, 540], "Size": [40, 40], "DepthLayer": 3,
     "Neighbors": {"Other": "Bar"}}
])";
// The bar is 800 wide centred on 960, so its ends are 560 and 1360 in the 1920 reference; scaled
// by 1280 / 1920 they give 373.33 and 906.67 window pixels.
constexpr float TrackLeft = 1280.0f * (560.0f / 1920.0f);
constexpr float TrackRight = 1280.0f * (1360.0f / 1920.0f);
// 540 is the middle of 1080, so it scales to 360 whether y counts from the top or the bottom.
constexpr float TrackY = 360.0f;

class UIWidgetTest : public UITest::UISuite
{
protected:
    // A button with a sprite and a callback per state that counts its runs.
    std::unique_ptr<UI_Button> CountingButton()
    {
        auto button = std::make_unique<UI_Button>();
        button->SetName("Counted");
        // Each lambda copies its own state index and also captures the fixture, so the button must
        // not outlive the test that made it.
        for (int state = 0; state < 5; ++state)
            button->SetCallback(static_cast<eButtonState>(state), [this, state] { ++myRuns[state]; });
        auto sprite = std::make_shared<Sprite2D>();
        sprite->Init({100, 100}, {50, 50}, {0.5f, 0.5f}, 0.0f, {0, 0}, {1, 1}, 0, true);
        // The tests show that setting the sprite runs the Neutral callback once, so every counting
        // button starts with myRuns[Neutral] at 1.
        button->SetSprite(sprite, UI_Object2D::KindButton);
        return button;
    }
    // Indexes by the enum's value, so the five states map onto myRuns[0] to myRuns[4].
    int Runs(eButtonState aState) const { return myRuns[static_cast<int>(aState)]; }

    UI_SliderKnob& BuildSlider()
    {
        Build(myUI, SliderLayout);
        // GetButton returns the knob through its button base; the cast confirms that the layout
        // type SliderKnob built a UI_SliderKnob.
        auto* knob = dynamic_cast<UI_SliderKnob*>(myUI.GetButton("Knob"));
        EXPECT_NE(knob, nullptr);
        return *knob;
    }
    // One frame of the knob's own input handling, after the pointer moved.
    void KnobFrame(UI_SliderKnob& aKnob)
    {
        SDL_PumpEvents();
        myInput->Update();
        // Only the knob runs, so drag and navigation are measured without other widgets or hover
        // logic changing its state.
        aKnob.UpdateInput();
    }
    float KnobX(const UI_SliderKnob& aKnob) const
    {
        // Maps the vertex x from -1..1 to window pixels, so 0 gives 640 and 1 gives 1280.
        return (aKnob.GetSprite()->GetVertex().myPosition.x + 1.0f) * 0.5f * UITest::Width;
    }

    int myRuns[5] = {};
    UIManager myUI;
};
} // namespace

TEST_F(UIWidgetTest, TheSameStateTwiceRunsNoCallbackAndPlaysNoSound)
{
    ASSERT_NO_FATAL_FAILURE(StartAudio());
    std::unique_ptr<UI_Button> button = CountingButton();
    EXPECT_EQ(Runs(eButtonState::Neutral), 1) << "a sprite set on a button gives it its Neutral look";
    button->SetStateSound(eButtonState::Hovered, "UI/Hover");

    button->SetState(eButtonState::Hovered);
    EXPECT_EQ(Runs(eButtonState::Hovered), 1);
    // The tone is 0.3 s long, so a 0.2 s render falls inside it.
    EXPECT_GT(Render(0.2).Tone(UITest::HoverTone), 0.05);

    button->SetState(eButtonState::Hovered);
    EXPECT_EQ(Runs(eButtonState::Hovered), 1);
    // A repeated state leaves the previous state as it was, not as Hovered.
    EXPECT_EQ(button->GetPreviousState(), eButtonState::Neutral);
    // This 0.3 s plus the earlier 0.2 s outlasts the 0.3 s tone, so the next window would hear
    // only a second playing.
    Render(0.3); // the first tone ends
    EXPECT_LT(Render(0.2).Tone(UITest::HoverTone), 0.005);

    // Every state after another runs its own handler once.
    for (eButtonState state :
         {eButtonState::Pressed, eButtonState::Held, eButtonState::Released, eButtonState::Neutral})
    {
        button->SetState(state);
        // Neutral reaches 2 because SetSprite already ran its callback once.
        EXPECT_EQ(Runs(state), state == eButtonState::Neutral ? 2 : 1) << static_cast<int>(state);
        EXPECT_EQ(button->GetState(), state);
    }
}

TEST_F(UIWidgetTest, AStateOutsideTheFiveIsRefused)
{
    std::unique_ptr<UI_Button> button = CountingButton();
    try
    {
        button->SetState(static_cast<eButtonState>(5));
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& anError)
    {
        EXPECT_STREQ(anError.what(), "Unimplemented or out of range eButtonState in UI_Button::SetState(...)!");
    }
    // The throw happens before any state change, so the button stays Neutral.
    EXPECT_EQ(button->GetState(), eButtonState::Neutral);
}

TEST_F(UIWidgetTest, HidingAHoveredButtonLeavesItNeutralSilently)
{
    ASSERT_NO_FATAL_FAILURE(StartAudio());
    std::unique_ptr<UI_Button> button = CountingButton();
    button->SetStateSound(eButtonState::Neutral, "UI/Press");
    button->SetState(eButtonState::Hovered);
    // Lets the mix run before the hide, so any sound the hide started would land in the later 0.2
    // s window.
    Render(0.1);

    button->SetLockVisibility(true);
    button->SetVisible(false, false);
    EXPECT_EQ(button->GetState(), eButtonState::Neutral) << "whatever the lock";
    EXPECT_TRUE(button->IsVisible()) << "the lock keeps it shown";
    button->SetVisible(false, true);
    EXPECT_FALSE(button->IsVisible());
    EXPECT_EQ(Runs(eButtonState::Neutral), 1) << "only the one from SetSprite";
    EXPECT_LT(Render(0.2).Tone(UITest::PressTone), 0.005);
    EXPECT_EQ(button->GetPreviousState(), eButtonState::Neutral) << "left as it was";

    button->SetVisible(true, false);
    EXPECT_EQ(button->GetState(), eButtonState::Neutral);
    button->SetState(eButtonState::Hovered);
    EXPECT_EQ(Runs(eButtonState::Hovered), 2) << "Neutral after the hide, so Hovered runs again";
}

TEST_F(UIWidgetTest, ALockedObjectIgnoresSetVisibleUnlessUnlocked)
{
    const struct
    {
        const char* myName;
        bool myLocked;
        bool myVisible;
        bool myUnlock;
        bool myShownAfter;
        bool myLockedAfter;
    } cases[] = {
        {"unlocked, hide", false, false, false, false, false},
        {"locked, hide", true, false, false, true, true},
        {"locked, hide and unlock", true, false, true, false, false},
        {"unlocked, hide and unlock", false, false, true, false, false},
        {"locked, show", true, true, false, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myName);
        UI_Object2D visual;
        auto sprite = std::make_shared<Sprite2D>();
        visual.SetSprite(sprite, UI_Object2D::KindVisual);
        visual.SetLockVisibility(c.myLocked);
        // The second argument unlocks before the change, so a locked object only changes when it
        // is true, and the table expects the lock flag cleared afterwards.
        visual.SetVisible(c.myVisible, c.myUnlock);
        EXPECT_EQ(visual.IsVisible(), c.myShownAfter);
        EXPECT_EQ(visual.IsVisibilityLocked(), c.myLockedAfter);
    }
    UI_Object2D bare;
    bare.SetVisible(true, true);
    EXPECT_FALSE(bare.IsVisible()) << "nothing to show without a sprite";
    // A UI_Object2D that has not been named reports "default".
    EXPECT_EQ(bare.GetName(), "default");
}

TEST_F(UIWidgetTest, AStateKeepsTheFirstSoundGivenToIt)
{
    ASSERT_NO_FATAL_FAILURE(StartAudio());
    std::unique_ptr<UI_Button> button = CountingButton();
    button->SetStateSound(eButtonState::Pressed, "UI/Press");
    // The second sound for the same state is dropped and the first one stays.
    button->SetStateSound(eButtonState::Pressed, "UI/Other");
    EXPECT_EQ(button->GetStateSound(eButtonState::Pressed), "UI/Press");
    button->SetState(eButtonState::Pressed);
    const AudioTest::Mix mix = Render(0.2);
    EXPECT_GT(mix.Tone(UITest::PressTone), 0.05);
    EXPECT_LT(mix.Tone(UITest::OtherTone), 0.005);
}

TEST_F(UIWidgetTest, AVisibleObjectSubmitsOneCopyOfItsSpriteAFrame)
{
    UI_Object2D visual;
    auto sprite = std::make_shared<Sprite2D>();
    // 200 x 100 pixels centred on (640, 360), turned and pivoted: the rectangle ignores both.
    sprite->Init({640, 360}, {200, 100}, {0.0f, 1.0f}, 1.0f, {0, 0}, {1, 1}, 4, true);
    visual.SetSprite(sprite, UI_Object2D::KindVisual);
    const Vector4f rect = visual.GetScreenRect();
    EXPECT_FLOAT_EQ(rect.x, 540.0f);
    EXPECT_FLOAT_EQ(rect.y, 310.0f);
    EXPECT_FLOAT_EQ(rect.z, 740.0f);
    EXPECT_FLOAT_EQ(rect.w, 410.0f);

    visual.SetTint({0.5f, 0.25f, 1.0f, 0.75f});
    visual.Update(Frame);
    ASSERT_EQ(myRenderData.GetSprites().myItems.size(), 1u);
    // The fourth tint component set above reaches the submitted vertex.
    EXPECT_EQ(myRenderData.GetSprites().myItems[0].GetVertex().myTint.w, 0.75f);
    // The layer comes from the 4 passed to Init.
    EXPECT_EQ(myRenderData.GetSprites().myItems[0].GetLayer(), 4);
    visual.SetVisible(false, false);
    visual.Update(Frame);
    // The render data is not cleared between these updates, so a count still at 1 means the hidden
    // update added no copy.
    EXPECT_EQ(myRenderData.GetSprites().myItems.size(), 1u) << "a hidden object submits nothing";
}

TEST_F(UIWidgetTest, AGrabbedKnobFollowsTheMouseAndStopsAtTheEndsOfItsBar)
{
    UI_SliderKnob& knob = BuildSlider();
    const Vector4f track = knob.GetTrack();
    EXPECT_NEAR(track.x, TrackLeft, 0.01f);
    EXPECT_NEAR(track.z, TrackRight, 0.01f);
    EXPECT_NEAR(track.y, TrackY, 0.01f);
    // The track is horizontal, so its start and end y are the same.
    EXPECT_EQ(track.y, track.w);

    knob.SetState(eButtonState::Hovered);
    // Hovered then Pressed is the path the knob treats as a grab.
    knob.SetState(eButtonState::Pressed);
    ASSERT_TRUE(knob.IsGrabbed());

    // The mouse is 40 pixels off the bar; only x sets the value, here a quarter of the track.
    MoveMouseFromBottom(TrackLeft + 0.25f * (TrackRight - TrackLeft), 400.0f);
    KnobFrame(knob);
    EXPECT_NEAR(knob.GetValue(), 0.25f, 0.01f);
    EXPECT_NEAR(KnobX(knob), TrackLeft + 0.25f * (TrackRight - TrackLeft), 1.0f);
    EXPECT_NEAR((knob.GetSprite()->GetVertex().myPosition.y + 1.0f) * 0.5f * UITest::Height, TrackY, 0.01f)
        << "held on the bar's height";

    // 1200 lies past the right end at 906.67, so the value clamps to 1 and the knob stops at the
    // end.
    MoveMouseFromBottom(1200.0f, 300.0f);
    KnobFrame(knob);
    EXPECT_EQ(knob.GetValue(), 1.0f);
    EXPECT_NEAR(KnobX(knob), TrackRight, 0.01f);

    MoveMouseFromBottom(10.0f, 360.0f);
    KnobFrame(knob);
    EXPECT_EQ(knob.GetValue(), 0.0f);
    EXPECT_NEAR(KnobX(knob), TrackLeft, 0.01f);

    knob.SetState(eButtonState::Released);
    EXPECT_FALSE(knob.IsGrabbed());
    MoveMouseFromBottom(640.0f, 360.0f);
    KnobFrame(knob);
    // The value stays where the last drag left it.
    EXPECT_EQ(knob.GetValue(), 0.0f) << "released: the mouse no longer drags";
}

TEST_F(UIWidgetTest, ASelectedKnobThatIsNotGrabbedFollowsOnlyTheNavigationInput)
{
    UI_SliderKnob& knob = BuildSlider();
    knob.SetState(eButtonState::Hovered);
    // Hovered without a press is not a grab, so the mouse near the right end leaves the value at 0
    // and only switches the knob into mouse mode.
    MoveMouseFromBottom(TrackRight - 5.0f, TrackY);
    KnobFrame(knob);
    EXPECT_EQ(knob.GetValue(), 0.0f);
    EXPECT_TRUE(knob.IsInMouseMode());

    // A full push to the right (the arrow key) crosses the bar in 200 frames.
    Key(SDL_SCANCODE_RIGHT, true);
    // At 0.005 a frame, 199 frames give 0.995.
    for (int frame = 0; frame < 199; ++frame)
        KnobFrame(knob);
    EXPECT_NEAR(knob.GetValue(), 0.995f, 0.0005f);
    EXPECT_LT(knob.GetValue(), 1.0f);
    KnobFrame(knob);
    // The 200th frame reaches 1 and the 201st is held there by the clamp; keyboard motion also
    // leaves mouse mode.
    KnobFrame(knob);
    EXPECT_EQ(knob.GetValue(), 1.0f);
    EXPECT_FALSE(knob.IsInMouseMode());
    Key(SDL_SCANCODE_RIGHT, false);

    knob.SetState(eButtonState::Neutral);
    Key(SDL_SCANCODE_LEFT, true);
    KnobFrame(knob);
    // Only a selected knob reads navigation, so this Neutral one ignores the left arrow.
    EXPECT_EQ(knob.GetValue(), 1.0f) << "a knob in Neutral ignores the input";
    Key(SDL_SCANCODE_LEFT, false);
}

TEST_F(UIWidgetTest, TheStickTakesOverAGrabUntilTheMouseMovesAgain)
{
    UI_SliderKnob& knob = BuildSlider();
    const SDL_JoystickID pad = ConnectGamepad();
    knob.SetState(eButtonState::Pressed);
    MoveMouseFromBottom(640.0f, TrackY);
    KnobFrame(knob);
    // The mouse sits at 640, the bar's midpoint, so the grab sets the value to about 0.5.
    EXPECT_NEAR(knob.GetValue(), 0.5f, 0.01f);
    const float grabbed = knob.GetValue();

    // Full deflection is 32767, a push of 1 on the axis.
    Send(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    for (int frame = 0; frame < 10; ++frame)
        KnobFrame(knob);
    // Ten frames at 0.005 add 0.05; the unmoved mouse would pull the value back to 0.5 if it still
    // drove the knob.
    EXPECT_NEAR(knob.GetValue(), grabbed + 10 * 0.005f, 1e-4f) << "the still mouse does not pull it back";
    EXPECT_FALSE(knob.IsInMouseMode());

    // A small push inside the centred circle still moves the knob, by 0.005 x its deflection.
    Send(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTX, 1700));
    // This frame latches the small push and already moves the knob, so before is read after it.
    KnobFrame(knob);
    const float push = myInput->GetPlanar(CommonUtilities::TStringHash<char>("UI_Nav")).x;
    ASSERT_GT(push, 0.01f);
    ASSERT_LT(push, 0.1f);
    const float before = knob.GetValue();
    KnobFrame(knob);
    // The knob moves by the push times 0.005, with no rounding of a small deflection to zero.
    EXPECT_NEAR(knob.GetValue(), before + push * 0.005f, 1e-6f);
    EXPECT_FALSE(knob.IsInMouseMode()) << "no mouse movement yet";

    // A real pointer move hands control back to the mouse, which drags to three quarters of the
    // track.
    MoveMouseFromBottom(TrackLeft + 0.75f * (TrackRight - TrackLeft), TrackY);
    KnobFrame(knob);
    EXPECT_TRUE(knob.IsInMouseMode());
    EXPECT_NEAR(knob.GetValue(), 0.75f + push * 0.005f, 0.01f) << "the mouse drags again (the small push moves too)";
}

TEST_F(UIWidgetTest, AKnobWithoutABarIgnoresDragAndStick)
{
    Build(myUI, R"([{"Name": "Knob", "Type": "SliderKnob", "Position": [960, 540], "Size": [40, 40]}])");
    auto* knob = dynamic_cast<UI_SliderKnob*>(myUI.GetButton("Knob"));
    ASSERT_NE(knob, nullptr);
    // Without a "Neighbors" link to a bar, InitRange fails, so the knob has no track.
    EXPECT_FALSE(knob->InitRange());
    knob->SetState(eButtonState::Pressed);
    MoveMouseFromBottom(900.0f, 360.0f);
    KnobFrame(*knob);
    Key(SDL_SCANCODE_RIGHT, true);
    KnobFrame(*knob);
    Key(SDL_SCANCODE_RIGHT, false);
    EXPECT_EQ(knob->GetValue(), 0.0f);
    // With no track, the drag and the key leave the knob's position a number and its value at 0.
    EXPECT_FALSE(std::isnan(knob->GetSprite()->GetVertex().myPosition.x));
}

TEST_F(UIWidgetTest, VolumeKnobsBindByNameAndStartAtTheStoredVolume)
{
    ASSERT_NO_FATAL_FAILURE(StartAudio());
    AudioManager::GetInstance()->SetVolume(VolumeType::Music, 0.42f);
    // GetVolume reports a percentage, so 0.01 turns it back into a fraction; reading it back
    // covers any rounding of 0.42.
    const float stored = static_cast<float>(AudioManager::GetInstance()->GetVolume(VolumeType::Music)) * 0.01f;
    ASSERT_GT(stored, 0.0f);
    ASSERT_LT(stored, 1.0f);

    Build(myUI, R"([
        {"Name": "Bar", "Type": "SliderBar", "Position": [960, 540], "Size": [800, 40]},
        {"Name": "Music", "Type": "SliderKnob", "Position": [960, 540], "Size": [40, 40], "Neighbors": {"Other": "Bar"},
         "Functions": {"Released": {"ID": "CHANGE_VOLUME", "Data": "music"}}},
        {"Name": "Odd", "Type": "SliderKnob", "Position": [960, 540], "Size": [40, 40], "Neighbors": {"Other": "Bar"},
         "Functions": {"Released": {"ID": "CHANGE_VOLUME", "Data": "voices"}}}
    ])");
    auto* music = dynamic_cast<UI_SliderKnob*>(myUI.GetButton("Music"));
    auto* odd = dynamic_cast<UI_SliderKnob*>(myUI.GetButton("Odd"));
    ASSERT_TRUE(music && odd);
    EXPECT_NEAR(music->GetValue(), stored, 1e-6f);
    // The knob's start position is that fraction of the way along the track.
    EXPECT_NEAR(KnobX(*music), TrackLeft + stored * (TrackRight - TrackLeft), 0.5f);
    EXPECT_EQ(odd->GetValue(), 0.0f);
    // "voices" names no volume bus, so the Released function binds nothing and the knob keeps its
    // default value.
    EXPECT_FALSE(odd->HasCallback(eButtonState::Released));

    // An unknown name leaves an earlier getter in place.
    odd->SetValueGetter([] { return 0.3f; });
    odd->SetVolumeFunction(eButtonState::Released,
                           {CommonUtilities::TStringHash<char>("CHANGE_VOLUME"), std::string("voices")});
    // The failed bind leaves the getter set just before it, so the knob starts at 0.3.
    odd->ApplyInitialValue();
    EXPECT_FLOAT_EQ(odd->GetValue(), 0.3f);

    // The Released callback stores the knob's value as the volume.
    music->SetState(eButtonState::Pressed);
    music->SetValue(1.0f);
    music->SetState(eButtonState::Released);
    // A value of 1 is stored as a volume of 100.
    EXPECT_EQ(AudioManager::GetInstance()->GetVolume(VolumeType::Music), 100);
}

TEST_F(UIWidgetTest, ASensitivityKnobPostsItsValueAndStartsAtTheManagersSensitivity)
{
    // Set before the build so the knob reads it as its start value.
    myScenes.SetCameraSensitivity(0.3f);
    // Made before the release so the posted event is captured.
    Recorder events({"CHANGE_CAM_SENSITIVITY"});
    Build(myUI, R"([
        {"Name": "Bar", "Type": "SliderBar", "Position": [960, 540], "Size": [800, 40]},
        {"Name": "Cam", "Type": "SliderKnob", "Position": [960, 540], "Size": [40, 40], "Neighbors": {"Other": "Bar"},
         "Functions": {"Released": {"ID": "CHANGE_CAM_SENSITIVITY"}}},
        {"Name": "Plain", "Type": "Button", "Position": [100, 100], "Size": [40, 40],
         "Functions": {"Released": {"ID": "CHANGE_CAM_SENSITIVITY"}}}
    ])");
    auto* knob = dynamic_cast<UI_SliderKnob*>(myUI.GetButton("Cam"));
    ASSERT_NE(knob, nullptr);
    EXPECT_FLOAT_EQ(knob->GetValue(), 0.3f);
    // The same function on a plain button gets no Released callback.
    EXPECT_FALSE(myUI.GetButton("Plain")->HasCallback(eButtonState::Released)) << "binds only on a knob";

    knob->SetValue(0.8f);
    knob->SetState(eButtonState::Released);
    const std::vector<CommonUtilities::Event> posted = events.Take();
    ASSERT_EQ(posted.size(), 1u);
    // The payload holds the knob's value as a float; any_cast on a pointer gives null if the type
    // differs.
    const float* value = std::any_cast<float>(&posted[0].myPayload);
    ASSERT_NE(value, nullptr);
    EXPECT_FLOAT_EQ(*value, 0.8f);
}
