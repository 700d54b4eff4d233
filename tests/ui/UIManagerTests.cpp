/*
 * Tests UIManager through the UISuite fixture: each test builds a manager from an inline JSON
 * layout, then drives it with posted events, direct calls and simulated mouse, keyboard and
 * gamepad input before checking sprites, selection, fades, sounds and render submissions. Layout
 * coordinates are in a 1920 by 1080 reference space, and the tests convert them to the 1280 by 720
 * back buffer by multiplying by 2/3. Events go through the global event manager, and input is fed
 * with Send, Key and MoveMouseFromBottom. Step advances one frame, optionally with a given frame
 * time, so a push must be sent before the Step that should see it.
 */
#include "UITestSupport.h"

#include "graphics/Material.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "ui/UI_Button.h"
#include "ui/UI_Object2D.h"

namespace
{
using UITest::Frame;
using NameHash = CommonUtilities::TStringHash<char>;

class UIManagerTest : public UITest::UISuite
{
protected:
    // Queues the event and dispatches the queue at once, so every listener has seen it before the
    // test's next Update call; the payload defaults to an empty std::any for events that carry
    // none.
    void Post(const char* anEvent, std::any aPayload = {})
    {
        CommonUtilities::TGlobalEventManager::Get()->QueueEvent(NameHash(anEvent), std::move(aPayload));
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    }
    // Reads the alpha of a visual's tint, which the fades drive; the name must exist in the built
    // layout because the lookup result is dereferenced without a check.
    float Alpha(const std::string& aVisual) const { return myUI.GetVisual(aVisual)->GetTint().w; }
    // Bottom-left pixel coordinates of an object's centre.
    CommonUtilities::Vector2<float> Centre(const UI_Object2D& anObject) const
    {
        // The rect holds the horizontal edges in x and z and the vertical edges in y and w, so
        // averaging each pair gives the centre.
        const CommonUtilities::Vector4<float> rect = anObject.GetScreenRect();
        return {(rect.x + rect.z) * 0.5f, (rect.y + rect.w) * 0.5f};
    }
    void PointAt(const UI_Object2D& anObject)
    {
        const CommonUtilities::Vector2<float> centre = Centre(anObject);
        // MoveMouseFromBottom takes the same bottom-up y as the screen rect, so no flip is needed
        // here.
        MoveMouseFromBottom(centre.x, centre.y);
    }

    // A fresh manager for each test, so layouts, selection and fades never carry over between
    // tests.
    UIManager myUI;
};

// Three buttons in a row (A - B - C, right neighbours) and a fourth, D, with no neighbours.
const char* const RowLayout = R"([
    {"Name": "A", "Type": "Button", "Position": [300, 540], "Size": [200, 100], "Neighbors": {"Right": "B"}},
    {"Name": "B", "Type": "Button", "Position": [700, 540], "Size": [200, 100], "Neighbors": {"Left": "A", "Right": "C"}},
    {"Name": "C", "Type": "Button", "Position": [1100, 540], "Size": [200, 100], "Neighbors": {"Left": "B", "Top": "D"}},
    {"Name": "D", "Type": "Button", "Position": [1100, 900], "Size": [200, 100]}
])";
} // namespace

TEST_F(UIManagerTest, BuildScalesTheReferenceLayoutToTheBackBuffer)
{
    // Centre sits on the reference midpoint with a tenth of the reference size; its rotation is in
    // degrees and its texture rect runs past 0 and 1 on x.
    Build(myUI, R"([
        {"Name": "Centre", "Type": "Visual", "Position": [960, 540], "Size": [192, 108], "Rotation": 90,
         "TextureRectMin": [-0.5, 0.25], "TextureRectMax": [1.5, 0.75], "Pivot": [0, 1], "DepthLayer": 6, "Visibility": false,
         "LockVisibility": true},
        {"Name": "Corner", "Type": "Button", "Position": [0, 1080], "Size": [1920, 54]},
        {"Name": "Tip", "Type": "Tooltip", "Position": [0, 0], "Size": [10, 10]},
        {"Name": "Knob", "Type": "SliderKnob", "Position": [10, 10], "Size": [10, 10]}
    ])");
    // Only Centre is a visual; Corner and Knob count as buttons, and the tooltip entry creates
    // neither.
    ASSERT_EQ(myUI.GetVisuals().size(), 1u);
    ASSERT_EQ(myUI.GetButtons().size(), 2u) << "the tooltip makes nothing";
    const UI_Object2D& centre = *myUI.GetVisual("Centre");
    const SpriteVertex& vertex = centre.GetSprite()->GetVertex();
    // Position 0, 0 for the reference midpoint and a size of 0.1 for 192 by 108 show that the
    // vertex stores position relative to the screen centre and size as a fraction of the
    // reference.
    EXPECT_NEAR(vertex.myPosition.x, 0.0f, 1e-6f);
    EXPECT_NEAR(vertex.myPosition.y, 0.0f, 1e-6f);
    EXPECT_NEAR(vertex.mySize.x, 0.1f, 1e-6f);
    EXPECT_NEAR(vertex.mySize.y, 0.1f, 1e-6f);
    // 90 degrees becomes pi / 2 radians.
    EXPECT_FLOAT_EQ(vertex.myRotation, 1.5707963f);
    // The texture rect is clamped into 0 to 1: -0.5 becomes 0 and 1.5 becomes 1, while the
    // in-range y values pass through unchanged.
    EXPECT_EQ(vertex.myTextureRectMin.x, 0.0f);
    EXPECT_EQ(vertex.myTextureRectMin.y, 0.25f);
    EXPECT_EQ(vertex.myTextureRectMax.x, 1.0f);
    EXPECT_EQ(vertex.myTextureRectMax.y, 0.75f);
    EXPECT_EQ(vertex.myPivot.y, 1.0f);
    // Visibility false leaves the tint alpha at 1, so hiding is a separate flag, not a zero alpha.
    EXPECT_EQ(vertex.myTint.w, 1.0f);
    EXPECT_EQ(centre.GetSprite()->GetLayer(), 6);
    EXPECT_FALSE(centre.IsVisible());
    EXPECT_TRUE(centre.IsVisibilityLocked());
    EXPECT_EQ(centre.GetKind(), UI_Object2D::KindVisual);

    const UI_Button& corner = *myUI.GetButton("Corner");
    EXPECT_EQ(corner.GetKind(), UI_Object2D::KindButton);
    // A slider knob goes into the button list but keeps its own kind.
    EXPECT_EQ(myUI.GetButton("Knob")->GetKind(), UI_Object2D::KindSliderKnob);
    // Corner's 54 reference pixels scale by 2/3 to 36, and with its centre on the top edge at 720
    // its top lies at 720 + 18.
    EXPECT_NEAR(corner.GetScreenRect().w, 720.0f + 18.0f, 0.01f) << "centred on the top edge, 36 pixels tall";
}

TEST_F(UIManagerTest, EachObjectGetsItsOwnInstanceOfTheMasterWithTheOverwrittenAlbedo)
{
    // Both objects use the same master; only Green overrides the albedo texture.
    Build(myUI, R"([
        {"Name": "Plain", "Type": "Visual", "Position": [960, 540], "Size": [100, 100], "MasterMaterial": "M_DefaultUIMaterial"},
        {"Name": "Green", "Type": "Button", "Position": [960, 540], "Size": [100, 100], "MasterMaterial": "M_DefaultUIMaterial",
         "Overwrite": {"AlbedoTexture": "T_On"}}
    ])");
    const Sprite2D& plain = *myUI.GetVisual("Plain")->GetSprite();
    const Sprite2D& green = *myUI.GetButton("Green")->GetSprite();
    ASSERT_TRUE(plain.GetMaterial() && plain.GetMaterialInstance());
    EXPECT_EQ(plain.GetMaterial()->GetName(), "M_DefaultUIMaterial");
    // The instance is named after the object, not after the master.
    EXPECT_EQ(plain.GetMaterialInstance()->GetName(), "Plain");
    ASSERT_TRUE(green.GetMaterialInstance());
    EXPECT_EQ(green.GetMaterialInstance()->GetName(), "Green");
    ASSERT_TRUE(green.GetMaterialInstance()->GetTexture("AlbedoTexture"));
    EXPECT_EQ(green.GetMaterialInstance()->GetTexture("AlbedoTexture")->GetName(), "T_On");
    // Distinct instances, so one object's parameter changes cannot reach the other.
    EXPECT_NE(plain.GetMaterialInstance(), green.GetMaterialInstance());
    CommonUtilities::Vector4<float> tint;
    // Only the red and alpha channels are checked; both start at 1.
    ASSERT_TRUE(plain.GetMaterialInstance()->GetParameter("Tint", tint)) << "the UI material multiplies by its Tint";
    EXPECT_EQ(tint.x, 1.0f);
    EXPECT_EQ(tint.w, 1.0f);

    // The first update prepares the sprite's buffer once; its copies share it.
    myUI.Update(Frame);
    EXPECT_TRUE(myUI.GetVisual("Plain")->GetSprite()->GetVertexBuffer().IsValid());
    // One submitted sprite for each object in the layout.
    ASSERT_EQ(myRenderData.GetSprites().myItems.size(), 2u);
    EXPECT_TRUE(myRenderData.GetSprites().myItems[0].GetVertexBuffer().IsValid());
}

TEST_F(UIManagerTest, NeighboursAreButtonsBuiltFromTheSameLayout)
{
    // Left's neighbours name a button, a visual, a name no object has and the Other direction.
    Build(myUI, R"([
        {"Name": "Left", "Type": "Button", "Position": [100, 100], "Size": [10, 10],
         "Neighbors": {"Right": "Right", "Top": "Picture", "Bottom": "Nobody", "Other": "Right"}},
        {"Name": "Right", "Type": "Button", "Position": [300, 100], "Size": [10, 10], "Neighbors": {"Left": "Left"}},
        {"Name": "Picture", "Type": "Visual", "Position": [200, 300], "Size": [10, 10]}
    ])");
    UI_Button* left = myUI.GetButton("Left");
    UI_Button* right = myUI.GetButton("Right");
    EXPECT_EQ(left->GetNeighbour(UI_Button::Right), right);
    EXPECT_EQ(left->GetNeighbour(UI_Button::Other), right);
    EXPECT_EQ(left->GetNeighbour(UI_Button::Top), nullptr) << "a visual cannot be a neighbour";
    // A name with no object resolves to no neighbour rather than failing the build.
    EXPECT_EQ(left->GetNeighbour(UI_Button::Bottom), nullptr);
    // A direction the layout leaves out stays null.
    EXPECT_EQ(left->GetNeighbour(UI_Button::Left), nullptr);
    EXPECT_EQ(right->GetNeighbour(UI_Button::Left), left);
}

TEST_F(UIManagerTest, ALayoutSoundBeatsTheButtonSoundFile)
{
    // Wrapped so that a failure inside StartAudio stops this test before any sound is built.
    ASSERT_NO_FATAL_FAILURE(StartAudio());
    Build(myUI, R"([
        {"Name": "Play", "Type": "Button", "Position": [960, 540], "Size": [100, 100],
         "Functions": {"Hovered": {"ID": "PLAY_SFX", "Data": "UI/Hover"}}}
    ])",
          "SoundTest");
    UI_Button* play = myUI.GetButton("Play");
    EXPECT_EQ(play->GetStateSound(eButtonState::Hovered), "UI/Hover");
    EXPECT_EQ(play->GetStateSound(eButtonState::Pressed), "UI/Other") << "from BNSFX_SoundTest";
    // Setting the state directly plays that state's sound, which Render then mixes for 0.2
    // seconds.
    play->SetState(eButtonState::Hovered);
    const AudioTest::Mix mix = Render(0.2);
    EXPECT_GT(mix.Tone(UITest::HoverTone), 0.05);
    // Near silence for the other tone shows that only the layout's sound plays for Hovered.
    EXPECT_LT(mix.Tone(UITest::OtherTone), 0.005);
}

TEST_F(UIManagerTest, TwoButtonsOfOneNameAreBothDrawnButOnlyTheFirstIsReached)
{
    // Records each PUSH_SCENE event posted from here on, so the Released function can be
    // identified by its payload.
    Recorder events({"PUSH_SCENE"});
    Build(myUI, R"([
        {"Name": "Twin", "Type": "Button", "Position": [300, 540], "Size": [100, 100],
         "Functions": {"Released": {"ID": "PUSH_SCENE", "Data": "First"}}},
        {"Name": "Twin", "Type": "Button", "Position": [900, 540], "Size": [100, 100],
         "Functions": {"Released": {"ID": "PUSH_SCENE", "Data": "Second"}}}
    ])");
    ASSERT_EQ(myUI.GetButtons().size(), 2u);
    // Lookup by name returns the first twin.
    EXPECT_EQ(myUI.GetButton("Twin"), myUI.GetButtons()[0]);
    myUI.Update(Frame);
    // Both twins are still submitted for drawing.
    EXPECT_EQ(myRenderData.GetSprites().myItems.size(), 2u);

    // A hide by name reaches only the first twin, leaving the second shown.
    Post("HIDE_BUTTON", std::string("Twin"));
    myUI.Update(Frame);
    EXPECT_FALSE(myUI.GetButtons()[0]->IsVisible());
    EXPECT_TRUE(myUI.GetButtons()[1]->IsVisible());

    // The pointer on the second twin selects the first, whose function runs.
    PointAt(*myUI.GetButtons()[1]);
    Step(myUI);
    EXPECT_EQ(myUI.GetSelectedIndex(), 0);
    // Pressing and releasing over two frames runs the Released function once, carrying the first
    // twin's payload.
    Send(EngineTest::MouseButtonEvent(SDL_BUTTON_LEFT, true));
    Step(myUI);
    Send(EngineTest::MouseButtonEvent(SDL_BUTTON_LEFT, false));
    Step(myUI);
    const std::vector<CommonUtilities::Event> posted = events.Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(posted[0].myPayload), "First") << "a hidden selected button still runs";
}

TEST_F(UIManagerTest, ARebuildDropsTheSelectionAndTheFadesOfTheObjectsItDeletes)
{
    const char* layout = R"([
        {"Name": "Button", "Type": "Button", "Position": [960, 540], "Size": [100, 100]},
        {"Name": "Picture", "Type": "Visual", "Position": [200, 200], "Size": [100, 100]}
    ])";
    Build(myUI, layout);
    // Both the selection and a running fade now point at objects that the rebuild deletes.
    ASSERT_TRUE(myUI.SelectButton("Button"));
    ASSERT_TRUE(myUI.FadeOutVisual("Picture", 1.0f));
    // BuildFromLayout with no argument rebuilds from the layout already set, replacing every
    // object.
    ASSERT_TRUE(myUI.BuildFromLayout());
    EXPECT_EQ(myUI.GetSelectedIndex(), -1);
    EXPECT_EQ(myUI.GetFade(myUI.GetVisual("Picture")), nullptr);
    myUI.Update(Frame); // under AddressSanitizer: nothing reads the deleted objects
    // The new button starts Neutral and the new picture fully opaque, as if nothing had been
    // selected or faded.
    EXPECT_EQ(myUI.GetButton("Button")->GetState(), eButtonState::Neutral);
    EXPECT_EQ(Alpha("Picture"), 1.0f);

    // A manager with no layout set has nothing to build, and a layout file that does not exist
    // fails the same way.
    UIManager empty;
    EXPECT_FALSE(empty.BuildFromLayout()) << "no layout";
    empty.SetLayout("UI_Missing.json");
    EXPECT_FALSE(empty.BuildFromLayout());
}

TEST_F(UIManagerTest, FadesStepTheAlphaByTheFrameTimeAndEndOnTheirLastFrame)
{
    Build(myUI, R"([
        {"Name": "Slow", "Type": "Visual", "Position": [100, 100], "Size": [10, 10], "Visibility": false},
        {"Name": "Instant", "Type": "Visual", "Position": [100, 100], "Size": [10, 10], "Visibility": false},
        {"Name": "Out", "Type": "Visual", "Position": [100, 100], "Size": [10, 10]},
        {"Name": "Hidden", "Type": "Visual", "Position": [100, 100], "Size": [10, 10], "Visibility": false}
    ])");
    // This local Step hides the fixture's Step helper inside this test, so frames here advance
    // only through myUI.Update, 0.125 seconds at a time.
    constexpr float Step = 0.125f;
    // A fade-in shows a hidden visual at once with alpha 0; a zero duration is accepted.
    ASSERT_TRUE(myUI.FadeInVisual("Slow", 0.5f));
    ASSERT_TRUE(myUI.FadeInVisual("Instant", 0.0f));
    ASSERT_TRUE(myUI.FadeOutVisual("Out", 0.5f));
    EXPECT_FALSE(myUI.FadeOutVisual("Hidden", 0.5f)) << "a hidden visual does not fade out";
    EXPECT_FALSE(myUI.FadeInVisual("Nobody", 0.5f));
    EXPECT_TRUE(myUI.GetVisual("Slow")->IsVisible());
    EXPECT_EQ(Alpha("Slow"), 0.0f);

    // Each update shows the alpha for the time elapsed before it and then adds the frame time:
    // with 0.5 s and 0.125 s steps the fifth update shows 0.5 / 0.5 and ends the fade. The
    // zero-length fade shows 0 on its first update and 1 from the second.
    const float slow[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    const float out[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    const float instant[] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    for (int frame = 0; frame < 5; ++frame)
    {
        SCOPED_TRACE(frame);
        myUI.Update(Step);
        EXPECT_FLOAT_EQ(Alpha("Slow"), slow[frame]);
        EXPECT_FLOAT_EQ(Alpha("Out"), out[frame]);
        EXPECT_FLOAT_EQ(Alpha("Instant"), instant[frame]);
    }
    EXPECT_EQ(myUI.GetFade(myUI.GetVisual("Slow")), nullptr) << "removed on its last frame";
    EXPECT_EQ(myUI.GetFade(myUI.GetVisual("Instant")), nullptr);
    EXPECT_EQ(myUI.GetFade(myUI.GetVisual("Out")), nullptr);
    EXPECT_FALSE(myUI.GetVisual("Out")->IsVisible()) << "a fade-out ends hidden";
    // A finished fade-in leaves the visual shown.
    EXPECT_TRUE(myUI.GetVisual("Slow")->IsVisible());
}

TEST_F(UIManagerTest, ANewFadeCarriesOnFromTheCurrentAlpha)
{
    Build(myUI, R"([{"Name": "Caption", "Type": "Visual", "Position": [100, 100], "Size": [10, 10]}])");
    ASSERT_TRUE(myUI.FadeOutVisual("Caption", 1.0f));
    myUI.Update(0.2f); // alpha 1
    myUI.Update(0.2f); // alpha 0.8
    myUI.Update(0.2f); // alpha 0.6
    ASSERT_FLOAT_EQ(Alpha("Caption"), 0.6f);

    // A 2 second fade-in started at alpha 0.6 sets its elapsed time to 0.6 * 2 = 1.2, so the alpha
    // carries on without a jump.
    ASSERT_TRUE(myUI.FadeInVisual("Caption", 2.0f));
    const UIFadeRecord* fade = myUI.GetFade(myUI.GetVisual("Caption"));
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->myIsFadingOut);
    EXPECT_NEAR(fade->myElapsed, 1.2f, 1e-5f);
    // The first update shows the carried time, 1.2 / 2 = 0.6, then adds 0.2; the second shows 1.4
    // / 2 = 0.7.
    myUI.Update(0.2f);
    EXPECT_NEAR(Alpha("Caption"), 0.6f, 1e-5f);
    myUI.Update(0.2f);
    EXPECT_NEAR(Alpha("Caption"), 0.7f, 1e-5f) << "upwards with the new duration";

    // Reversing starts from the alpha last shown, 0.7, so a 1 second fade-out begins at (1 - 0.7)
    // * 1 = 0.3.
    ASSERT_TRUE(myUI.FadeOutVisual("Caption", 1.0f));
    EXPECT_NEAR(myUI.GetFade(myUI.GetVisual("Caption"))->myElapsed, 0.3f, 1e-5f);
}

TEST_F(UIManagerTest, TheTopmostObjectUnderThePointerWinsEvenAHiddenVisual)
{
    // In reference x the button spans 760 to 1160, the cover 860 to 1260 and the lower visual 660
    // to 1060; all three are centred at y 540.
    Build(myUI, R"([
        {"Name": "Button", "Type": "Button", "Position": [960, 540], "Size": [400, 200], "DepthLayer": 2},
        {"Name": "Cover", "Type": "Visual", "Position": [1060, 540], "Size": [400, 200], "DepthLayer": 5, "Visibility": false},
        {"Name": "Under", "Type": "Visual", "Position": [860, 540], "Size": [400, 200], "DepthLayer": 1}
    ])");
    // Reference x 1100 (under the cover) and 800 (button over the lower visual).
    EXPECT_EQ(myUI.GetTopObjectAt({1100.0f * 2 / 3, 360.0f}), myUI.GetVisual("Cover"));
    EXPECT_EQ(myUI.GetTopObjectAt({800.0f * 2 / 3, 360.0f}), myUI.GetButton("Button"));
    // A point outside every rect gives null.
    EXPECT_EQ(myUI.GetTopObjectAt({5.0f, 5.0f}), nullptr);
    // The edge counts.
    const CommonUtilities::Vector4<float> rect = myUI.GetVisual("Under")->GetScreenRect();
    EXPECT_EQ(myUI.GetTopObjectAt({rect.x, rect.y}), myUI.GetVisual("Under"));

    // The mouse pick uses the same topmost test, so a hidden visual on top blocks the button
    // beneath it.
    MoveMouseFromBottom(1100.0f * 2 / 3, 360.0f);
    Step(myUI);
    EXPECT_EQ(myUI.GetSelectedIndex(), -1) << "the hidden cover keeps the button from being hovered";
    MoveMouseFromBottom(800.0f * 2 / 3, 360.0f);
    Step(myUI);
    // Index 0 is Button, the only button in this layout.
    EXPECT_EQ(myUI.GetSelectedIndex(), 0);
    EXPECT_EQ(myUI.GetButton("Button")->GetState(), eButtonState::Hovered);
}

TEST_F(UIManagerTest, OnOneLayerTheObjectCollectedLastWinsTheButtonsFirstThenTheVisuals)
{
    // All overlap at the screen's centre; each pair shares a layer.
    Build(myUI, R"([
        {"Name": "Early", "Type": "Button", "Position": [960, 540], "Size": [400, 200], "DepthLayer": 3},
        {"Name": "Panel", "Type": "Visual", "Position": [960, 540], "Size": [400, 200], "DepthLayer": 3},
        {"Name": "Late", "Type": "Button", "Position": [960, 540], "Size": [400, 200], "DepthLayer": 3},
        {"Name": "LowA", "Type": "Visual", "Position": [960, 200], "Size": [400, 100], "DepthLayer": 1},
        {"Name": "LowB", "Type": "Visual", "Position": [960, 200], "Size": [400, 100], "DepthLayer": 1},
        {"Name": "Left", "Type": "Button", "Position": [300, 200], "Size": [200, 100], "DepthLayer": 2},
        {"Name": "Right", "Type": "Button", "Position": [300, 200], "Size": [200, 100], "DepthLayer": 2}
    ])");
    const struct
    {
        float myX, myY; // reference pixels
        const char* myWinner;
    } cases[] = {
        {960, 540, "Panel"}, // the visuals come after every button
        {960, 200, "LowB"},  // of two visuals the later
        {300, 200, "Right"}, // of two buttons the later
    };
    // Ties on one layer go to the object collected last, and every button is collected before any
    // visual, so Panel beats Late even though Late comes later in the layout.
    for (const auto& aCase : cases)
    {
        SCOPED_TRACE(aCase.myWinner);
        // Both axes scale by 2/3 here: y 540 becomes 360 and y 200 becomes about 133.3.
        const UI_Object2D* top = myUI.GetTopObjectAt({aCase.myX * 2 / 3, aCase.myY * 2 / 3});
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetName(), aCase.myWinner);
    }
    // The pointer over the two buttons hovers the later one.
    MoveMouseFromBottom(300.0f * 2 / 3, 200.0f * 2 / 3);
    Step(myUI);
    ASSERT_GE(myUI.GetSelectedIndex(), 0);
    // The selected index indexes GetButtons, so its name identifies the hovered button.
    EXPECT_EQ(myUI.GetButtons()[static_cast<std::size_t>(myUI.GetSelectedIndex())]->GetName(), "Right");
}

TEST_F(UIManagerTest, AStillPointerKeepsAKeyboardSelectionAndAMovingOneClearsIt)
{
    Build(myUI, RowLayout);
    // Moves the engine clock past the 0.2 s start-up wait on navigation.
    Advance(1.0f);
    // The pointer rests where no button is, so the mouse pick selects nothing.
    MoveMouseFromBottom(5.0f, 5.0f);
    Step(myUI);
    // The key is down for exactly one Step and released afterwards, so a single frame sees the
    // push.
    Key(SDL_SCANCODE_RIGHT, true);
    Step(myUI);
    Key(SDL_SCANCODE_RIGHT, false);
    EXPECT_EQ(myUI.GetSelectedIndex(), 0) << "a push with nothing selected selects the first button";
    for (int frame = 0; frame < 5; ++frame)
        Step(myUI);
    EXPECT_EQ(myUI.GetSelectedIndex(), 0) << "the pointer rests over no button";

    // Moving the pointer, even onto empty space, clears the keyboard selection and returns A to
    // Neutral.
    MoveMouseFromBottom(10.0f, 10.0f);
    Step(myUI);
    EXPECT_EQ(myUI.GetSelectedIndex(), -1);
    EXPECT_EQ(myUI.GetButton("A")->GetState(), eButtonState::Neutral);
}

TEST_F(UIManagerTest, AKeyMovesTheSelectionAwayFromThePointerForOneFrame)
{
    Build(myUI, RowLayout);
    Advance(1.0f); // navigation waits 0.2 s from the engine's start
    // The pointer on A selects index 0 through the mouse pick.
    PointAt(*myUI.GetButton("A"));
    Step(myUI);
    ASSERT_EQ(myUI.GetSelectedIndex(), 0);
    // The right push follows A's Right neighbour to B for this frame.
    Key(SDL_SCANCODE_RIGHT, true);
    Step(myUI);
    Key(SDL_SCANCODE_RIGHT, false);
    EXPECT_EQ(myUI.GetSelectedIndex(), 1);
    EXPECT_EQ(myUI.GetButton("B")->GetState(), eButtonState::Hovered);
    // With the pointer still over A, the next frame's pick reselects A and B drops back to
    // Neutral; in the previous test a still pointer over empty space kept the key's choice
    // instead.
    Step(myUI);
    EXPECT_EQ(myUI.GetSelectedIndex(), 0) << "the next pick selects A again";
    EXPECT_EQ(myUI.GetButton("B")->GetState(), eButtonState::Neutral);
}

TEST_F(UIManagerTest, AGamepadSelectsTheFirstButtonAtOnce)
{
    Build(myUI, RowLayout);
    // There is no Advance here, unlike the keyboard tests, yet the first push selects A.
    const SDL_JoystickID pad = ConnectGamepad();
    // Push and release both arrive before the Step; the push still counts and makes the gamepad
    // the active device.
    Send(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
    Send(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, false));
    Step(myUI);
    ASSERT_EQ(myInput->GetActiveDeviceType(), DeviceType::Gamepad);
    EXPECT_EQ(myUI.GetSelectedIndex(), 0);
    EXPECT_EQ(myUI.GetButton("A")->GetState(), eButtonState::Hovered);

    // The south button presses, holds and releases the selection.
    Send(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_A, true));
    Step(myUI);
    EXPECT_EQ(myUI.GetButton("A")->GetState(), eButtonState::Pressed);
    // Keeping the button down for a second frame turns Pressed into Held.
    Step(myUI);
    EXPECT_EQ(myUI.GetButton("A")->GetState(), eButtonState::Held);
    Send(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_A, false));
    Step(myUI);
    EXPECT_EQ(myUI.GetButton("A")->GetState(), eButtonState::Released);
}

TEST_F(UIManagerTest, AHeldStickMovesOnceEveryFifthOfASecond)
{
    Build(myUI, RowLayout);
    const SDL_JoystickID pad = ConnectGamepad();
    Advance(1.0f); // the engine has run a while
    Send(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
    Step(myUI);
    ASSERT_EQ(myUI.GetSelectedIndex(), 0) << "the gamepad selects A";
    // Full right on the left stick, held from here on.
    Send(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    // Frames of 0.06 s: a move needs more than 0.2 s since the last one.
    std::vector<int> moves;
    // Frame 1 moves A to B; the wait then grows to 0.06, 0.12, 0.18 and 0.24 s, so only frame 5
    // passes 0.2 and moves B to C.
    for (int frame = 1; frame <= 8; ++frame)
    {
        const std::int32_t before = myUI.GetSelectedIndex();
        Step(myUI, 0.06f);
        if (myUI.GetSelectedIndex() != before)
            moves.push_back(frame);
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 5})) << "A to B at once, B to C 0.24 s later";
    EXPECT_EQ(myUI.GetSelectedIndex(), 2);

    // C has no right neighbour: the push still restarts the wait, so the up push waits too.
    Step(myUI, 0.25f); // frame that pushes right against nothing
    Send(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTX, 0));
    Send(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768)); // SDL's y is down
    // Only 0.05 s has passed since the push against nothing, so there is no move yet.
    Step(myUI, 0.05f);
    EXPECT_EQ(myUI.GetSelectedIndex(), 2);
    // The wait grows to 0.10, 0.15, 0.20 and 0.25 s; the last passes 0.2 and moves C to its Top
    // neighbour D.
    for (int frame = 0; frame < 4; ++frame)
        Step(myUI, 0.05f);
    EXPECT_EQ(myUI.GetSelectedIndex(), 3) << "up to D once the wait is over";

    // Centring lets the next push move at once.
    Send(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTY, 0));
    // A frame with the stick centred resets the wait.
    Step(myUI, 0.01f);
    // SelectButton moves the selection back to A directly.
    ASSERT_TRUE(myUI.SelectButton("A"));
    Send(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    Step(myUI, 0.01f);
    // B is selected at once, only 0.02 s after the previous move.
    EXPECT_EQ(myUI.GetSelectedIndex(), 1);
}

TEST_F(UIManagerTest, ToggleEventsFlipTheirCheckboxTick)
{
    // Two checkbox buttons named after their settings; only VSyncToggle is touched by the vsync
    // events below.
    Build(myUI, R"([
        {"Name": "VSyncToggle", "Type": "Button", "Position": [100, 100], "Size": [10, 10]},
        {"Name": "FullscreenToggle", "Type": "Button", "Position": [100, 100], "Size": [10, 10]}
    ])");
    UI_Button* vsync = myUI.GetButton("VSyncToggle");
    // After the first toggle the alpha is 0 and red is 1, so the toggle writes the tint rather
    // than scaling it; the second toggle brings the alpha back to 1.
    vsync->SetTint({0.2f, 0.3f, 0.4f, 0.5f});
    Post("TOGGLE_VSYNC");
    myUI.Update(Frame);
    EXPECT_EQ(vsync->GetTint().w, 0.0f);
    EXPECT_EQ(vsync->GetTint().x, 1.0f);
    Post("TOGGLE_VSYNC");
    myUI.Update(Frame);
    EXPECT_EQ(vsync->GetTint().w, 1.0f);
    EXPECT_EQ(myUI.GetButton("FullscreenToggle")->GetTint().w, 1.0f);
    Post("TOGGLE_CAMERA_SHAKE"); // no such checkbox here
    // The update must cope with a toggle event that matches no button; nothing else is checked.
    myUI.Update(Frame);
}

TEST_F(UIManagerTest, ShowHideAndToggleEventsReachObjectsByName)
{
    Build(myUI, R"([
        {"Name": "Locked", "Type": "Visual", "Position": [100, 100], "Size": [10, 10], "LockVisibility": true},
        {"Name": "Plain", "Type": "Visual", "Position": [100, 100], "Size": [10, 10]},
        {"Name": "Button", "Type": "Button", "Position": [100, 100], "Size": [10, 10], "Visibility": false}
    ])");
    // All five events are posted before one Update, and their effects are checked together after
    // it.
    Post("TOGGLE_VISUAL", std::string("Locked"));
    Post("TOGGLE_VISUAL", std::string("Plain"));
    Post("SHOW_BUTTON", std::string("Button"));
    Post("HIDE_VISUAL", 5); // not a name: ignored
    Post("HIDE_VISUAL", std::string("Nobody"));
    myUI.Update(Frame);
    EXPECT_TRUE(myUI.GetVisual("Locked")->IsVisible()) << "toggles leave a locked object alone";
    EXPECT_FALSE(myUI.GetVisual("Plain")->IsVisible());
    EXPECT_TRUE(myUI.GetButton("Button")->IsVisible());
    // Unlike a toggle, a hide event overrides the lock and clears it.
    Post("HIDE_VISUAL", std::string("Locked"));
    myUI.Update(Frame);
    EXPECT_FALSE(myUI.GetVisual("Locked")->IsVisible()) << "hide events unlock";
    EXPECT_FALSE(myUI.GetVisual("Locked")->IsVisibilityLocked());
}

TEST_F(UIManagerTest, AnInactiveManagerDropsItsEventsButStillFades)
{
    Build(myUI, R"([
        {"Name": "VSyncToggle", "Type": "Button", "Position": [100, 100], "Size": [10, 10]},
        {"Name": "Caption", "Type": "Visual", "Position": [100, 100], "Size": [10, 10]}
    ])");
    // The manager stays inactive from before the event is posted until after the frame that would
    // handle it.
    myUI.SetActive(false);
    // Duration 0.1 with two 0.1 s updates: the first, while inactive, shows alpha 1 and advances
    // the fade; the second reaches the full duration and hides the visual, which happens only
    // because the inactive frame still advanced it.
    ASSERT_TRUE(myUI.FadeOutVisual("Caption", 0.1f));
    Post("TOGGLE_VSYNC");
    myUI.Update(0.1f);
    myUI.SetActive(true);
    myUI.Update(0.1f);
    EXPECT_EQ(myUI.GetButton("VSyncToggle")->GetTint().w, 1.0f) << "the event was dropped, not kept";
    EXPECT_FALSE(myUI.GetVisual("Caption")->IsVisible());
}

TEST_F(UIManagerTest, TheFactoryMakesAManagerThatOfFinds)
{
    // A Scene built while this factory is installed gets its manager from UIManager::Create, which
    // Of then finds.
    SceneUIManager::InstallFactory(&UIManager::Create);
    {
        // Scoped so the scene is destroyed before the factory is removed.
        Scene scene(false);
        EXPECT_NE(UIManager::Of(&scene), nullptr);
        EXPECT_EQ(UIManager::Of(&scene), &scene.GetUIManager());
    }
    // With no factory, a new scene has no UIManager for Of to return, and Of accepts a null scene,
    // returning null.
    SceneUIManager::InstallFactory(nullptr);
    Scene plain(false);
    EXPECT_EQ(UIManager::Of(&plain), nullptr);
    EXPECT_EQ(UIManager::Of(nullptr), nullptr);
}
