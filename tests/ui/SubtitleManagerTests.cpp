/*
 * These tests drive the subtitle manager singleton in two ways: through a scene whose update
 * advances it, and through "SPAWN_SUBTITLES" events dispatched on the spot. Each level is a scene
 * whose UI comes from the installed factory and holds visuals named Zazod<n>, the lines the
 * manager fades. The manager outlives tests and scenes, so SetUp initialises it again, and one
 * test checks that a line still running survives a level change.
 */
#include "UITestSupport.h"

#include "scene/Scene.h"
#include "ui/SubtitleManager.h"
#include "ui/UI_Object2D.h"

namespace
{
using UITest::Frame;

// A level as the subtitles see it: its update runs the manager.
class SubtitledScene : public Scene
{
public:
    SubtitledScene() : Scene(false) {}
    bool OnUpdate(float aDeltaTime) override
    {
        // The manager advances only inside a scene's update, so its timer counts the time each
        // scene update is given.
        SubtitleManager::Get()->Update(aDeltaTime);
        return false;
    }
};

// Gives one visual's layout entry at a fixed place and size; for example, Subtitle("Zazod3", true)
// yields a visual named Zazod3 that starts visible.
std::string Subtitle(const std::string& aName, bool aVisible)
{
    return R"({"Name": ")" + aName +
           R"(", "Type": "Visual", "Position": [960, 100], "Size": [1200, 80], "Visibility": )" +
           (aVisible ? "true" : "false") + "}";
}

class SubtitleManagerTest : public UITest::UISuite
{
protected:
    void SetUp() override
    {
        UITest::UISuite::SetUp();
        // With the factory installed, UIManager::Of gives each pushed scene a UI. TearDown removes
        // it only after the base teardown has run.
        SceneUIManager::InstallFactory(&UIManager::Create);
        SubtitleManager::Get()->Initialize();
    }
    void TearDown() override
    {
        UITest::UISuite::TearDown();
        SceneUIManager::InstallFactory(nullptr);
    }
    UIManager& PushLevel(const std::string& someObjects)
    {
        Scene* scene = myScenes.Push(std::make_unique<SubtitledScene>());
        UIManager* ui = UIManager::Of(scene);
        EXPECT_NE(ui, nullptr);
        Build(*ui, someObjects);
        return *ui;
    }
    static void Spawn(std::any aPayload)
    {
        // The event is queued and dispatched at once, so the manager holds the payload before the
        // next scene update. The std::any lets a test send a payload that is not a name.
        CommonUtilities::TGlobalEventManager::Get()->QueueEvent(CommonUtilities::TStringHash<char>("SPAWN_SUBTITLES"),
                                                                std::move(aPayload));
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    }
};
} // namespace

TEST_F(SubtitleManagerTest, TheGetterHandsOutOneManagerAndInitializingTwiceChangesNothing)
{
    SubtitleManager* first = SubtitleManager::Get();
    EXPECT_EQ(SubtitleManager::Get(), first);
    first->Initialize();
    first->Play("NoSuchMoment");
    first->Play("Guards");
    EXPECT_EQ(first->GetCurrentLine(), 5);
    EXPECT_TRUE(first->IsStarted());
    first->Play("NoSuchMoment");
    EXPECT_EQ(first->GetCurrentLine(), 5) << "an unknown name does nothing";
}

TEST_F(SubtitleManagerTest, ASecondLineInTheSameFrameReplacesTheFirstBeforeItShows)
{
    UIManager& ui = PushLevel("[" + Subtitle("Zazod3", true) + "," + Subtitle("Zazod11", false) + "]");
    myScenes.Update(Frame);
    Spawn(std::string("FirstDeath"));
    Spawn(42); // not a name: dropped
    Spawn(std::string("FirstLever"));
    myScenes.Update(Frame);

    EXPECT_EQ(SubtitleManager::Get()->GetCurrentLine(), 11);
    EXPECT_FALSE(SubtitleManager::Get()->IsStarted());
    const UIFadeRecord* line = ui.GetFade(ui.GetVisual("Zazod11"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->myIsFadingOut);
    EXPECT_FLOAT_EQ(line->myDuration, 0.5f);
    const UIFadeRecord* cut = ui.GetFade(ui.GetVisual("Zazod3"));
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->myIsFadingOut) << "only the second line fades in";
    // The replaced line fades out in 0.2 s, shorter than the 0.5 s of a normal fade.
    EXPECT_FLOAT_EQ(cut->myDuration, 0.2f);
}

TEST_F(SubtitleManagerTest, ALineFadesOutAtTheFirstUpdateWhoseSummedTimeReachesItsLength)
{
    UIManager& ui = PushLevel("[" + Subtitle("Zazod11", false) + "]");
    myScenes.Update(Frame);
    Spawn(std::string("FirstLever")); // 2.4 s
    myScenes.Update(Frame);
    ASSERT_NE(ui.GetFade(ui.GetVisual("Zazod11")), nullptr);
    EXPECT_EQ(SubtitleManager::Get()->GetTimer(), 0.0f) << "the fade-in frame does not count";

    // The frame at which 60 Hz frames summed in float reach 2.4 s.
    int expected = 0;
    // The loop repeats the float summation frame by frame instead of computing 2.4 × 60, so
    // rounding in the sum cannot make the expected count differ from the manager's.
    for (float sum = 0.0f; sum < 2.4f; sum += Frame)
        ++expected;
    int frame = 0;
    // The 1000-frame cap makes a line that never ends fail the check rather than hang the test.
    while (SubtitleManager::Get()->GetCurrentLine() == 11 && frame < 1000)
    {
        myScenes.Update(Frame);
        ++frame;
    }
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(SubtitleManager::Get()->GetCurrentLine(), SubtitleManager::LineEnded);
    const UIFadeRecord* fade = ui.GetFade(ui.GetVisual("Zazod11"));
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->myIsFadingOut);
    EXPECT_FLOAT_EQ(fade->myDuration, 0.5f);
}

TEST_F(SubtitleManagerTest, ALineUpWhenItsLevelEndsFadesOutInTheNextLevel)
{
    PushLevel("[" + Subtitle("Zazod12", false) + "]");
    myScenes.Update(Frame);
    SubtitleManager::Get()->Play("SecondLever"); // 3.0 s
    myScenes.Update(Frame);
    // Timing of the 3.0 s line: the fade-in frame counts nothing, then this 1.0 s counts, the next
    // update adds 1.0 s for 2 s in all, and the third brings it to 3 s, when the line fades out in
    // the new level.
    myScenes.Update(1.0f);
    myScenes.PopAll();
    UIManager& next = PushLevel("[" + Subtitle("Zazod12", true) + "]");
    myScenes.Update(1.0f); // the pop, the push, then 2 s counted in all
    // Until the line ends, the new level's copy of Zazod12 has no fade record, though it starts
    // visible.
    EXPECT_EQ(next.GetFade(next.GetVisual("Zazod12")), nullptr);
    EXPECT_EQ(SubtitleManager::Get()->GetCurrentLine(), 12);
    myScenes.Update(1.0f);
    const UIFadeRecord* fade = next.GetFade(next.GetVisual("Zazod12"));
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->myIsFadingOut);
    EXPECT_EQ(SubtitleManager::Get()->GetCurrentLine(), SubtitleManager::LineEnded);
}
