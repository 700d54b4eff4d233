/*
 * Tests of the sound and listener components against an audio manager set up fresh for each test
 * on the loopback device. SetUp writes a 2-second 440 Hz tone, a strings bank and a master bank
 * with one 3-D event on the SFX bus, then builds a scene without physics and one owner object.
 * Tests move time with the scene's Update, pull mixed output with Render, and judge the pan by
 * comparing the RMS of each channel. TearDown destroys the scene first and only then shuts the
 * audio manager down.
 */
#include "../AudioTestSupport.h"

#include "audio/AudioGlobals.h"
#include "audio/StudioAttributes3D.h"
#include "audio/components/AudioListenerComponent.h"
#include "audio/components/SoundComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"

#include <memory>

using namespace AudioTest;

namespace
{
// Builds one bank row from a path, a single sound file and optional extra fields after a comma;
// Row("event:/X", "A.wav") gives { "path": "event:/X", "sounds": [ { "file": "A.wav" } ] }.
std::string Row(const std::string& aPath, const std::string& aFile, const std::string& someFields = "")
{
    return R"({ "path": ")" + aPath + R"(", "sounds": [ { "file": ")" + aFile + R"(" } ])" +
           (someFields.empty() ? "" : ", " + someFields) + " }";
}

// The audio manager on the loopback device with a 3-D tone, and a scene without physics.
class AudioComponentTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        // The global list of event paths is cleared so each test starts from an empty list.
        globalSoundEventPaths.clear();
        WriteSound("Tone440.wav", SineWav(440.0, 2.0));
        WriteBank("Master.strings.bank", R"({ "bankFormat": 1 })");
        WriteBank("Master.bank",
                  Bank(R"({ "path": "bus:/SFX" })", "",
                       Row("event:/Gameplay/Cogwheel", "Tone440.wav", R"("bus": "bus:/SFX", "is3D": true)")));
        // Init must succeed before the scene exists, and the ASSERT ends the test here if it
        // fails.
        ASSERT_TRUE(AudioManager::GetInstance()->Init(myClock.Settings(), BankFolder().string()));
        myScene = std::make_unique<Scene>(false);
        myObject = myScene->GetGameObjectManager()->CreateGameObject("Cogwheel");
    }
    void TearDown() override
    {
        myScene.reset();
        AudioManager::Shutdown();
    }
    // The prefix lets the tests use short names: "Cogwheel" resolves to
    // "event:/Gameplay/Cogwheel", the only event in the bank.
    SoundComponent* Sounds()
    {
        auto* sounds = myObject->AddComponent<SoundComponent>();
        sounds->SetEventPathPrefix("event:/Gameplay/");
        return sounds;
    }

    // Declared before the scene, so it is built before the scene and destroyed after it, since
    // members are destroyed in reverse order.
    TestSupport::ScopedEngine myEngine;
    std::unique_ptr<Scene> myScene;
    GameObject* myObject = nullptr;
};
} // namespace

TEST_F(AudioComponentTest, SoundsAreAddedOncePerPathAndOnlyWhenTheEventExists)
{
    SoundComponent* sounds = Sounds();
    EXPECT_TRUE(sounds->AddSound("Cogwheel"));
    EXPECT_FALSE(sounds->AddSound("Cogwheel"));
    EXPECT_FALSE(sounds->AddSound("Missing"));
    EXPECT_FALSE(sounds->PlaySound("Missing"));
    EXPECT_FALSE(sounds->StopSound("Missing"));
    // Once AddSound has failed, Play still has no default sound, and the failed SetSound below
    // leaves it without one.
    EXPECT_FALSE(sounds->Play()); // no default sound yet
    EXPECT_FALSE(sounds->SetSound("AlsoMissing"));
    EXPECT_FALSE(sounds->Play());
    // Another prefix: the old sound is unreachable by its short name.
    sounds->SetEventPathPrefix("event:/Player/");
    EXPECT_FALSE(sounds->PlaySound("Cogwheel"));
}

TEST_F(AudioComponentTest, ASoundStartsAtTheOwnerAndFollowsItWithTheOffsetFromTheNextUpdate)
{
    myObject->GetTransform().SetPosition(300.0f, 0.0f, 0.0f);
    SoundComponent* sounds = Sounds();
    ASSERT_TRUE(sounds->SetSound("Cogwheel"));
    // The owner is at x = 300, so after the next Update the sound moves to 300 - 600 = -300, on
    // the other side of the origin.
    sounds->SetOffset({-600.0f, 0.0f, 0.0f});
    ASSERT_TRUE(sounds->Play());
    // A short render is thrown away before each measurement.
    Render(0.02);
    const Mix right = Render(0.05);
    EXPECT_GT(right.Rms(1), 2.0 * right.Rms(0)); // at the owner, offset not applied

    myScene->Update(0.016f); // moved to owner + offset: the other side
    Render(0.05);
    const Mix left = Render(0.05);
    EXPECT_GT(left.Rms(0), 2.0 * left.Rms(1));

    EXPECT_TRUE(sounds->StopSound("Cogwheel"));
    Render(0.02);
    EXPECT_LT(Render(0.05).Rms(), 1e-4);
}

TEST_F(AudioComponentTest, DestroyingTheOwnerStopsEverySound)
{
    SoundComponent* sounds = Sounds();
    ASSERT_TRUE(sounds->AddSound("Cogwheel"));
    ASSERT_TRUE(sounds->PlaySound("Cogwheel"));
    Render(0.02);
    EXPECT_GT(Render(0.05).Rms(), 0.01);
    // The total instance count is read now, so the check at the end can show exactly one instance
    // freed.
    const std::size_t instances = System().GetInstanceCount();
    ASSERT_EQ(SoundEngine::Get()->GetKeptInstanceCount("event:/Gameplay/Cogwheel"), 1u);
    sounds->OnDestroy();
    EXPECT_FALSE(sounds->PlaySound("Cogwheel")); // forgotten
    // Released to the audio layer, which frees it once it has faded out.
    EXPECT_EQ(SoundEngine::Get()->GetKeptInstanceCount("event:/Gameplay/Cogwheel"), 0u);
    // A full second of rendering gives the released instance time to fade out and be freed.
    Render(1.0);
    EXPECT_LT(Render(0.05).Rms(), 1e-4);
    EXPECT_EQ(System().GetInstanceCount(), instances - 1);
}

TEST_F(AudioComponentTest, OnlyTheActiveListenerSendsItsAttributes)
{
    GameObject* second = myScene->GetGameObjectManager()->CreateGameObject("Camera");
    myObject->GetTransform().SetPosition(100.0f, 0.0f, 0.0f);
    second->GetTransform().SetPosition(200.0f, 0.0f, 0.0f);
    auto* first = myObject->AddComponent<AudioListenerComponent>();
    auto* camera = second->AddComponent<AudioListenerComponent>();
    Studio::Attributes3D heard;
    auto listenerX = [&] {
        System().GetListenerAttributes(AudioManager::GetInstance()->GetListenerId(), &heard);
        return heard.myPosition.x;
    };
    const float before = listenerX();
    myScene->Update(0.016f);
    EXPECT_EQ(listenerX(), before); // none active: nothing sent

    // Activating the camera listener deactivates the first one, so only one listener is ever
    // active.
    first->SetActive(true);
    camera->SetActive(true);
    EXPECT_FALSE(first->IsActive());
    EXPECT_EQ(AudioListenerComponent::GetActive(), camera);
    myScene->Update(0.016f);
    EXPECT_EQ(listenerX(), 200.0f);

    // The object is destroyed during the Update that follows, which is why GetActive is checked
    // only after it.
    second->Destroy();
    myScene->Update(0.016f);
    EXPECT_EQ(AudioListenerComponent::GetActive(), nullptr);
    myObject->GetTransform().SetPosition(150.0f, 0.0f, 0.0f);
    myScene->Update(0.016f);
    EXPECT_EQ(listenerX(), 200.0f); // the last attributes stay
    first->SetActive(true);
    myScene->Update(0.016f);
    EXPECT_EQ(listenerX(), 150.0f);
    first->SetActive(false);
    EXPECT_EQ(AudioListenerComponent::GetActive(), nullptr);
}
