// A moving platform's sounds and lever lines, heard through the loopback device.

#include "audio/AudioTestSupport.h"

#include "audio/AudioGlobals.h"
#include "audio/components/SoundComponent.h"
#include "foundation/Event.h"
#include "foundation/StringHash.h"
#include "physics/PhysicsEngine.h"
#include "physics/components/RigidDynamicComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

using namespace AudioTest;

namespace
{
// Three distinct frequencies, so the mixed output can tell which platform sound is playing.
constexpr double Activated = 330.0;
constexpr double Loop = 550.0;
constexpr double Impact = 880.0;

// Builds one JSON event row for a bank. For example, Row("event:/A", "a.wav") gives { "path":
// "event:/A", "sounds": [ { "file": "a.wav" } ] }. Extra fields are added after a comma only when
// someFields is not empty.
std::string Row(const std::string& aPath, const std::string& aFile, const std::string& someFields = "")
{
    return R"({ "path": ")" + aPath + R"(", "sounds": [ { "file": ")" + aFile + R"(" } ])" +
           (someFields.empty() ? "" : ", " + someFields) + " }";
}

// The platform sounds as tones of their own, the lever lines, and a scene with physics.
class PlatformSoundTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        // globalSoundEventPaths is global state, so it is cleared to keep entries from an earlier
        // test out of this one.
        globalSoundEventPaths.clear();
        WriteSound("Activated.wav", SineWav(Activated, 0.3));
        WriteSound("Loop.wav", SineWav(Loop, 1.0));
        WriteSound("Impact.wav", SineWav(Impact, 0.3));
        // The lever lines share a 200 Hz tone, which is none of the three frequencies Heard()
        // measures.
        WriteSound("Line.wav", SineWav(200.0, 0.1));
        WriteBank("Master.strings.bank", R"({ "bankFormat": 1 })");
        // The platform loop row is the only one with "loop": true, so it keeps sounding while the
        // platform moves. The two lever rows have no bus.
        WriteBank("Master.bank",
                  Bank(R"({ "path": "bus:/SFX" })", "",
                       Row("event:/Gameplay/PlatformActivated", "Activated.wav", R"("bus": "bus:/SFX")") + "," +
                           Row("event:/Gameplay/PlatformLoop", "Loop.wav", R"("bus": "bus:/SFX", "loop": true)") + "," +
                           Row("event:/Gameplay/PlatformImpact", "Impact.wav", R"("bus": "bus:/SFX")") + "," +
                           Row("event:/Custom/FirstLever", "Line.wav") + "," +
                           Row("event:/Custom/SecondLever", "Line.wav")));
        AudioManager& manager = *AudioManager::GetInstance();
        ASSERT_TRUE(manager.Init(myClock.Settings(), BankFolder().string()));
        // The lever count lives on the manager, so it is reset to zero here; otherwise the first
        // lever a test moves might not say the first line.
        manager.myLeverCount = 0;
        // Lever lines arrive as SPAWN_SUBTITLES events on the global manager, with the line's name
        // as a std::string payload.
        mySubtitles.Subscribe(CommonUtilities::TStringHash<char>("SPAWN_SUBTITLES"));
        ASSERT_TRUE(myPhysics.Initialize());
        // The scene's physics comes from the engine, so the physics engine is installed before the
        // scene is created.
        EngineTestAccess::SetPhysicsEngine(myEngine.Get(), &myPhysics);
        myScene = std::make_unique<Scene>();
    }
    void TearDown() override
    {
        // Destroys the scene, and the components on it, before the audio manager is shut down. The
        // subtitle listener is unsubscribed in between.
        myScene.reset();
        mySubtitles.UnsubscribeAll();
        AudioManager::Shutdown();
    }
    // Every platform is a kinematic rigid body. With aWithSounds it also gets a SoundComponent
    // whose three sounds resolve, through the prefix, to the three event:/Gameplay/ rows written
    // to the bank.
    RigidDynamicComponent* Platform(bool aWithSounds)
    {
        GameObject* platform = myScene->GetGameObjectManager()->CreateGameObject("Platform");
        auto* body = platform->AddComponent<RigidDynamicComponent>();
        body->SetKinematic(true);
        if (aWithSounds)
        {
            auto* sounds = platform->AddComponent<SoundComponent>();
            sounds->SetEventPathPrefix("event:/Gameplay/");
            for (const char* name : {"PlatformActivated", "PlatformLoop", "PlatformImpact"})
                EXPECT_TRUE(sounds->AddSound(name));
        }
        return body;
    }
    // The subtitle sequences posted since the last call.
    std::vector<std::string> Subtitles()
    {
        // Dispatches first, because lever lines are only queued on the global manager until then.
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
        std::vector<std::string> sequences;
        CommonUtilities::Event event;
        while (mySubtitles.PollEvent(event))
            if (const auto* text = std::any_cast<std::string>(&event.myPayload))
                sequences.push_back(*text);
        return sequences;
    }
    // Which of the three tones sound in the next 0.1 s.
    std::vector<bool> Heard()
    {
        // Renders 0.1 s and counts a tone as heard when its level is above 0.02. The result is
        // ordered activated, loop, impact.
        const Mix mix = Render(0.1);
        return {mix.Tone(Activated) > 0.02, mix.Tone(Loop) > 0.02, mix.Tone(Impact) > 0.02};
    }

    PhysicsEngine myPhysics;
    TestSupport::ScopedEngine myEngine;
    std::unique_ptr<Scene> myScene;
    CommonUtilities::TEventListener mySubtitles;
};
} // namespace

TEST_F(PlatformSoundTest, StartingPlaysActivatedAndTheLoopStoppingEndsTheLoopWithAnImpact)
{
    RigidDynamicComponent* platform = Platform(true);
    // Lets the device run briefly, so the first check sees silence and not start-up output.
    Render(0.05);
    EXPECT_EQ(Heard(), (std::vector<bool>{false, false, false}));
    platform->SetMoving(true);
    // Starting to move plays the start sound and the loop together.
    EXPECT_EQ(Heard(), (std::vector<bool>{true, true, false}));
    // The start sound lasts 0.3 s, so once this much more has been rendered only the loop is left.
    Render(0.3); // the start sound is over, the loop goes on
    EXPECT_EQ(Heard(), (std::vector<bool>{false, true, false}));
    Render(1.0);
    EXPECT_EQ(Heard(), (std::vector<bool>{false, true, false}));

    platform->SetMoving(false);
    // After only 0.02 s the loop has already stopped and the impact is playing.
    Render(0.02);
    EXPECT_EQ(Heard(), (std::vector<bool>{false, false, true}));
    // The 0.3 s impact is over by the next window, and the loop does not come back.
    Render(0.4);
    EXPECT_EQ(Heard(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(Subtitles().empty()); // not a lever
}

TEST_F(PlatformSoundTest, EachLeverPlatformSaysItsLineOnceTheFirstThenTheSecondThenNothing)
{
    RigidDynamicComponent* first = Platform(true);
    RigidDynamicComponent* second = Platform(true);
    RigidDynamicComponent* third = Platform(true);
    // Marks all three platforms as levers, each sharing the manager's single lever count.
    for (RigidDynamicComponent* lever : {first, second, third})
        lever->SetIncrementLever();
    // Drains anything posted while the platforms were being set up.
    Subtitles();
    first->SetMoving(true);
    EXPECT_EQ(Subtitles(), std::vector<std::string>{"FirstLever"});
    first->SetMoving(false);
    EXPECT_TRUE(Subtitles().empty()); // stopping says nothing
    // Pulled back down and up again: the same lever, not another one.
    first->SetMoving(true);
    first->SetMoving(false);
    first->SetMoving(true);
    EXPECT_TRUE(Subtitles().empty());
    second->SetMoving(true);
    EXPECT_EQ(Subtitles(), std::vector<std::string>{"SecondLever"});
    // Setting moving again while already moving says nothing.
    second->SetMoving(true);
    // The count has reached its second line, so a third lever says nothing.
    third->SetMoving(true); // the count has said both lines
    EXPECT_TRUE(Subtitles().empty());
}

TEST_F(PlatformSoundTest, WithoutASoundComponentOnlyTheLineIsSaid)
{
    RigidDynamicComponent* lever = Platform(false);
    lever->SetIncrementLever();
    Subtitles();
    lever->SetMoving(true);
    const std::vector<bool> heard = Heard();
    // Only the activated and loop tones are checked here. Without a SoundComponent neither sounds,
    // yet the lever line is still posted.
    EXPECT_FALSE(heard[0] || heard[1]);
    EXPECT_EQ(Subtitles(), std::vector<std::string>{"FirstLever"});
    lever->SetMoving(false);
    EXPECT_EQ(Heard(), (std::vector<bool>{false, false, false}));
}
