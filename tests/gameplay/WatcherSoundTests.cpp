// The watcher's state changes as heard: each of its sounds a looping test-bank tone of its own
// pitch, mixed on the loopback device after the change.

#include "audio/AudioTestSupport.h"

#include "audio/AudioGlobals.h"
#include "audio/AudioManager.h"
#include "audio/components/SoundComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace AudioTest;
using State = EntityStateType;

namespace
{
// Every sound the side effects name, each a tone 130 Hz above the one before.
const std::vector<std::string> SoundNames = {"Idle",           "Stop",         "Walk",
                                             "Chase",          "ChasingLines", "StopChase",
                                             "PlayerDetected", "Patrolling",   "PatrollingLines",
                                             "Engine",         "AttackWindup", "Reload"};
// Gives each sound its own tone: index 0 is 400 Hz and index 11 is 1830 Hz, 130 Hz apart, so Heard
// can tell them apart.
double Pitch(std::size_t anIndex)
{
    return 400.0 + 130.0 * static_cast<double>(anIndex);
}

class WatcherSoundTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        // Cleared before the bank is written and loaded.
        globalSoundEventPaths.clear();
        std::string rows;
        for (std::size_t i = 0; i < SoundNames.size(); ++i)
        {
            const std::string file = SoundNames[i] + ".wav";
            WriteSound(file, SineWav(Pitch(i), 0.25));
            // Each row defines one looping event on the SFX bus, named with the
            // event:/PatrollingEnemy/ prefix plus the sound's name and playing that sound's file.
            rows += std::string(i ? ", " : "") + R"({ "path": "event:/PatrollingEnemy/)" + SoundNames[i] +
                    R"(", "sounds": [ { "file": ")" + file + R"(" } ], "bus": "bus:/SFX", "loop": true })";
        }
        WriteBank("Master.strings.bank", R"({ "bankFormat": 1 })");
        WriteBank("Master.bank", Bank(R"({ "path": "bus:/SFX" })", "", rows));
        // An ASSERT failing inside SetUp ends SetUp, and the test body does not run.
        ASSERT_TRUE(AudioManager::GetInstance()->Init(myClock.Settings(), BankFolder().string()));
        myScene = std::make_unique<Scene>(false);
        GameObject* object = myScene->GetGameObjectManager()->CreateGameObject("PatrollingWatcher");
        mySounds = object->AddComponent<SoundComponent>();
        mySounds->SetEventPathPrefix("event:/PatrollingEnemy/");
        // Registering every name up front means the controller and the tests can then address each
        // sound by its short name.
        for (const std::string& name : SoundNames)
            ASSERT_TRUE(mySounds->AddSound(name)) << name;
        // The controller is added after its sibling SoundComponent has its sounds registered.
        myWatcher = object->AddComponent<EnemyControllerComponent>();
    }
    void TearDown() override
    {
        myScene.reset();
        AudioManager::Shutdown();
    }

    // The sounds heard over the next tenth of a second.
    std::set<std::string> Heard()
    {
        // Renders 0.1 s on the loopback device. A sound counts as heard when its pitch's tone
        // level in the mix exceeds 0.05.
        const Mix mix = Render(0.1);
        std::set<std::string> heard;
        for (std::size_t i = 0; i < SoundNames.size(); ++i)
            if (mix.Tone(Pitch(i)) > 0.05)
                heard.insert(SoundNames[i]);
        return heard;
    }
    // Stops each sound, then renders a further 0.05 s. Each test follows this with a check that
    // expects silence.
    void StopAll()
    {
        for (const std::string& name : SoundNames)
            mySounds->StopSound(name);
        Render(0.05);
    }

    // Declared first, so it is destroyed after the scene and the components it owns.
    TestSupport::ScopedEngine myEngine;
    std::unique_ptr<Scene> myScene;
    SoundComponent* mySounds = nullptr;
    EnemyControllerComponent* myWatcher = nullptr;
};

struct SideEffects
{
    State myState;
    std::set<std::string> myPlayed;
    std::set<std::string> myStopped;
};
// For each state, the sounds that start from silence and the sounds a change to it silences while
// all are playing.
const SideEffects Table[] = {
    {State::Idle, {"Idle", "Stop"}, {"Walk", "Chase", "ChasingLines"}},
    {State::Walking, {"Stop", "Walk"}, {"Chase", "ChasingLines"}},
    {State::Running, {"Chase", "StopChase"}, {"Walk"}},
    {State::TurnLeft, {}, {}},
    {State::TurnRight, {}, {}},
    {State::PlayerSpotted, {"PlayerDetected"}, {"Walk", "Chase", "Patrolling", "PatrollingLines", "Engine"}},
    {State::ShootingWindup, {"AttackWindup"}, {"Chase"}},
    {State::Shooting, {"Reload"}, {}},
    {State::Dead, {}, {}},
    // Refused: nothing changes.
    {State::EMPTY, {}, {}},
    {State::Airborne, {}, {}},
    {State::Sliding, {}, {}},
    {State::SlideJump, {}, {}},
    {State::PlungeChannel, {}, {}},
};
} // namespace

TEST_F(WatcherSoundTest, EachStateChangePlaysAndStopsItsSounds)
{
    std::set<std::string> all(SoundNames.begin(), SoundNames.end());
    for (const SideEffects& row : Table)
    {
        // Failures are labelled with the state's name, since every state runs in the same loop.
        SCOPED_TRACE(globalEntityStateTypeNames.at(row.myState));
        const bool refused = row.myState == State::EMPTY || row.myState == State::Airborne ||
                             row.myState == State::Sliding || row.myState == State::SlideJump ||
                             row.myState == State::PlungeChannel;
        // From another state, in silence: only the state's own sounds start.
        const State before = row.myState == State::Shooting ? State::Idle : State::Shooting;
        // The starting state is Shooting, or Idle for the Shooting row, so it always differs from
        // the row's state.
        myWatcher->SetState(before);
        StopAll();
        ASSERT_TRUE(Heard().empty());
        myWatcher->SetState(row.myState);
        EXPECT_EQ(Heard(), row.myPlayed);
        // A refused state leaves the controller in the starting state.
        EXPECT_EQ(myWatcher->GetCurrentState(), refused ? before : row.myState);

        // From another state, with every sound going: the state's stopped sounds fall silent.
        myWatcher->SetState(before);
        for (const std::string& name : SoundNames)
            mySounds->PlaySound(name);
        // Confirms every tone is audible before the change, so any silence afterwards comes from
        // the change.
        ASSERT_EQ(Heard(), all);
        myWatcher->SetState(row.myState);
        // The expected survivors are all sounds minus the row's stopped set.
        std::set<std::string> left;
        for (const std::string& name : SoundNames)
            if (!row.myStopped.count(name))
                left.insert(name);
        EXPECT_EQ(Heard(), left);
    }
}

// Setting the current state again starts none of its sounds, even after StopAll has silenced them.
TEST_F(WatcherSoundTest, TheSameStateAgainIsSilent)
{
    myWatcher->SetState(State::Running);
    StopAll();
    myWatcher->SetState(State::Running);
    EXPECT_TRUE(Heard().empty());
}
