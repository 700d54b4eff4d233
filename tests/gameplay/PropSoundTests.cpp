/*
 * Plays the props' sounds through the audio system in step with the scene. Three short sine tones
 * at 440, 660 and 880 Hz are written as the swoosh, respawn and ambience events of a test bank.
 * Each Frame updates the scene, renders one 60th of a second of sound and measures each tone's
 * level. Onsets turns those per-frame levels into the scene times at which a tone began, so the
 * tests check when and how often the swinging axe and the dash bubble start their sounds.
 */
#include "audio/AudioTestSupport.h"

#include "audio/AudioGlobals.h"
#include "audio/components/SoundComponent.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "gameplay/props/SwingingAxeComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"

#include <memory>
#include <vector>

using namespace AudioTest;

namespace
{
constexpr float FrameTime = 1.0f / 60.0f; // seconds

std::string Row(const std::string& aPath, const std::string& aFile)
{
    // One event row of the test bank: its path, a single sound file and the SFX bus; SetUp joins
    // three rows with commas into the bank's event list.
    return R"({ "path": ")" + aPath + R"(", "sounds": [ { "file": ")" + aFile + R"(" } ], "bus": "bus:/SFX" })";
}

// The props' sounds as short test-bank tones, each its own pitch, mixed on the loopback device
// frame by frame with the scene.
class PropSoundTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        // Cleared first so event paths left by an earlier test do not carry over.
        globalSoundEventPaths.clear();
        WriteSound("Swoosh.wav", SineWav(440.0, 0.05));
        WriteSound("Respawn.wav", SineWav(660.0, 0.05));
        WriteSound("Ambience.wav", SineWav(880.0, 0.05));
        WriteBank("Master.strings.bank", R"({ "bankFormat": 1 })");
        WriteBank("Master.bank", Bank(R"({ "path": "bus:/SFX" })", "",
                                      Row("event:/Environment/SwingingAxe", "Swoosh.wav") + ", " +
                                          Row("event:/Gameplay/BubbleRespawn", "Respawn.wav") + ", " +
                                          Row("event:/Gameplay/BubbleAmbience", "Ambience.wav")));
        // Init reads the bank folder, so it runs only after the banks are written.
        ASSERT_TRUE(AudioManager::GetInstance()->Init(myClock.Settings(), BankFolder().string()));
        myScene = std::make_unique<Scene>(false);
    }
    void TearDown() override
    {
        // The scene and its sound components go before the audio manager shuts down.
        myScene.reset();
        AudioManager::Shutdown();
    }

    // One scene frame of aDeltaTime, then as much sound; the tone's level per frequency.
    struct Heard
    {
        double mySwoosh = 0.0;
        double myRespawn = 0.0;
        double myAmbience = 0.0;
    };
    Heard Frame(float aDeltaTime = FrameTime)
    {
        myScene->GetGameObjectManager()->Update(aDeltaTime);
        // Sound is rendered for one FrameTime whatever aDeltaTime is: Frame(0.5f) moves the scene
        // half a second but mixes only a 60th of a second of sound.
        const Mix mix = Render(FrameTime, FrameTime);
        return {mix.Tone(440.0), mix.Tone(660.0), mix.Tone(880.0)};
    }
    // The times (seconds of scene time) at which a tone began, from per-frame levels.
    static std::vector<float> Onsets(const std::vector<double>& someLevels, float aFirstTime)
    {
        std::vector<float> onsets;
        for (std::size_t i = 0; i < someLevels.size(); ++i)
        {
            // A level above 0.05 starts an onset only after a frame below 0.02, or at the first
            // frame, so a tone held over several frames counts once. Levels 0, 0.1, 0.1, 0.01, 0.2
            // with aFirstTime 1 give onsets at 1 + 1/60 and 1 + 4/60.
            const bool loud = someLevels[i] > 0.05;
            const bool wasQuiet = i == 0 || someLevels[i - 1] < 0.02;
            if (loud && wasQuiet)
                onsets.push_back(aFirstTime + static_cast<float>(i) * FrameTime);
        }
        return onsets;
    }
    SoundComponent* Sounds(GameObject* anObject, const char* aPrefix, const std::vector<const char*>& someNames)
    {
        auto* sounds = anObject->AddComponent<SoundComponent>();
        sounds->SetEventPathPrefix(aPrefix);
        for (const char* name : someNames)
            EXPECT_TRUE(sounds->AddSound(name)) << name;
        return sounds;
    }

    // Declared before myScene, so it is destroyed after the scene.
    TestSupport::ScopedEngine myEngine;
    std::unique_ptr<Scene> myScene;
};
} // namespace

TEST_F(PropSoundTest, TheAxeSwooshesAtEachTurnButNeverOnItsFirstUpdate)
{
    GameObject* axe = myScene->GetGameObjectManager()->CreateGameObject("SwingingAxe");
    Sounds(axe, "event:/Environment/", {"SwingingAxe"});
    axe->AddComponent<SwingingAxeComponent>()->SetSwing(60.0f, 2.0f);

    // The first update lands on the turning point at 0.5 s: silent all the same.
    const Heard first = Frame(0.5f);
    EXPECT_LT(first.mySwoosh, 0.02);

    // From there on at 60 frames a second: turns near 1.5 and 2.5 s (the one just after 0.5 s
    // is the reversal the first update could not see).
    std::vector<double> levels;
    // 150 frames at 60 a second cover 2.5 s of scene time after the first update.
    for (int i = 0; i < 150; ++i)
        levels.push_back(Frame().mySwoosh);
    // The first recorded level comes one frame after 0.5 s, so the times start there.
    const std::vector<float> onsets = Onsets(levels, 0.5f + FrameTime);
    ASSERT_EQ(onsets.size(), 3u);
    EXPECT_NEAR(onsets[0], 0.5f, 2.0f * FrameTime);
    EXPECT_NEAR(onsets[1], 1.5f, 2.0f * FrameTime);
    EXPECT_NEAR(onsets[2], 2.5f, 2.0f * FrameTime);
}

TEST_F(PropSoundTest, AnAxeWithoutTagsIsSilent)
{
    GameObject* axe = myScene->GetGameObjectManager()->CreateGameObject("SwingingAxe");
    Sounds(axe, "event:/Environment/", {"SwingingAxe"});
    // With zero amplitude and zero period the axe never turns, so 3 s of frames stay below the
    // quiet level.
    axe->AddComponent<SwingingAxeComponent>()->SetSwing(0.0f, 0.0f);
    Frame(0.0f);
    double loudest = 0.0;
    for (int i = 0; i < 180; ++i)
        loudest = std::max(loudest, Frame().mySwoosh);
    EXPECT_LT(loudest, 0.02);
}

TEST_F(PropSoundTest, EachRespawnPlaysItsSoundAndStartsTheAmbienceOnce)
{
    GameObject* bubble = myScene->GetGameObjectManager()->CreateGameObject("DashBubble");
    Sounds(bubble, "event:/Gameplay/", {"BubbleRespawn", "BubbleAmbience"});
    auto* life = bubble->AddComponent<DashBubbleComponent>();
    // A zero-length frame starts the components before the first pop.
    Frame(0.0f);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        life->Pop();
        std::vector<double> respawn;
        std::vector<double> ambience;
        // Six seconds cover the 0.25 s pop, the 2 s wait and the 1.5 s respawn, so the second
        // round pops a bubble that is Ready again.
        for (int i = 0; i < 6 * 60; ++i)
        {
            const Heard heard = Frame();
            respawn.push_back(heard.myRespawn);
            ambience.push_back(heard.myAmbience);
        }
        // Levels are recorded from the first frame after Pop, so the times start at one FrameTime.
        const std::vector<float> respawns = Onsets(respawn, FrameTime);
        const std::vector<float> ambiences = Onsets(ambience, FrameTime);
        ASSERT_EQ(respawns.size(), 1u);
        // The respawn sound starts as the wait ends, 0.25 + 2 s after the pop.
        EXPECT_NEAR(respawns[0], 2.25f, 2.0f * FrameTime);
        ASSERT_EQ(ambiences.size(), 1u);
        EXPECT_NEAR(ambiences[0], 2.25f + 1.0f, 3.0f * FrameTime); // counted from the respawn's next frame
        EXPECT_EQ(life->GetStage(), DashBubbleComponent::Ready);
    }
}
