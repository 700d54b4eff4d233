/*
 * Tests for the lever, moving platform, activatable trigger and audio trigger components on top of
 * the player fixture. Each test gets a scene with a floor, a settled player at the origin, a UI
 * manager factory, and print-node output collected as lines. Tests do not move the player into
 * range. Instead they post trigger enter or exit events straight from a trigger's actor, then
 * press Interact or step frames. Results are read from the printed "<graph>:<event>" lines,
 * component state, log counts, prompt visibility, animator clips and rendered audio. Teardown
 * restores the previous print capture before the fixture's own teardown, and it removes the UI
 * factory last.
 */
#include "PlayerTestSupport.h"

#include "assets/ScriptGraphAsset.h"
#include "audio/AudioGlobals.h"
#include "audio/AudioManager.h"
#include "audio/AudioTestSupport.h"
#include "audio/SoundEngine.h"
#include "audio/components/SoundComponent.h"
#include "gameplay/interactables/ActivatableTriggerComponent.h"
#include "gameplay/interactables/AudioTriggerComponent.h"
#include "gameplay/interactables/LeverComponent.h"
#include "gameplay/interactables/MovingPlatformComponent.h"
#include "graphics/Sprite2D.h"
#include "physics/EventIds.h"
#include "physics/components/RigidDynamicComponent.h"
#include "scene/SceneUIManager.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphComponent.h"
#include "scripting/ScriptGraphEventNode.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphWriter.h"
#include "scripting/nodes/ScriptNodeLibrary.h"
#include "scripting/nodes/ScriptNodePrint.h"
#include "ui/SubtitleManager.h"
#include "ui/UIManager.h"
#include "ui/UI_Object2D.h"

#include <cmath>
#include <functional>

using namespace PlayerTest;

namespace
{
// The node library joins the schema before any test registers it.
const bool ourLibraryInstalled = ScriptNodeLibrary::InstallRegistrars();

// A graph whose custom events each print "<graph>:<event>".
std::shared_ptr<ScriptGraphAsset> PrintingGraph(const std::string& aName, const std::vector<std::string>& someEvents)
{
    // Each event adds two nodes and one edge: node id is the custom event, node id + 1 prints, and
    // an edge joins Output to Input. For events {"A", "B"} this gives nodes 1 to 4 with edges 1→2
    // and 3→4, and the commas go only between entries.
    std::string nodes;
    std::string edges;
    int id = 1;
    for (const std::string& event : someEvents)
    {
        if (!nodes.empty())
        {
            nodes += ", ";
            edges += ", ";
        }
        nodes += R"({"id": )" + std::to_string(id) + R"(, "type": "INTERNAL_CustomEvent", "evt": ")" + event +
                 R"(", "pos": {"x": 0, "y": 0}}, {"id": )" + std::to_string(id + 1) +
                 R"(, "type": "PrintString", "pos": {"x": 0, "y": 0}, "pins": [{"name": "String", "value": ")" + aName +
                 ":" + event + R"("}]})";
        edges += R"({"fromPin": "Output", "fromNode": )" + std::to_string(id) + R"(, "toPin": "Input", "toNode": )" +
                 std::to_string(id + 1) + "}";
        id += 2;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    // A compile error is recorded as a non-fatal failure with the writer's message, and the asset
    // is still returned with whatever bytes came out.
    EXPECT_TRUE(ScriptGraphWriter::Compile(R"({"nodes": [)" + nodes + R"(], "edges": [)" + edges + "]}", bytes, error))
        << error;
    auto asset = std::make_shared<ScriptGraphAsset>();
    // The asset's name is also the prefix of every printed line, which is how Lines() tells two
    // graphs on one object apart.
    asset->myName = aName;
    asset->myResource = std::make_unique<std::vector<std::uint8_t>>(std::move(bytes));
    return asset;
}

class InteractableTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        // The static initialiser has already run, so its result is checked before any fixture work
        // begins.
        ASSERT_TRUE(ourLibraryInstalled);
        PlayerFixture::SetUp();
        // Installed before Start(), so AddPrompt can later reach the scene's UI through
        // UIManager::Of.
        SceneUIManager::InstallFactory(&UIManager::Create);
        // The previous capture is kept and put back in TearDown. Trailing '\n' and '\r' are
        // trimmed so Lines() can match "graph:event" exactly. myOnLine runs after the line is
        // stored, so a test can act while a graph is executing.
        myPreviousCapture = ScriptNodePrint::ExchangeCapture([this](std::string_view aText) {
            std::string line(aText);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            myLines.push_back(line);
            if (myOnLine)
                myOnLine(line);
        });
        // The dance idle and the three idles the player's factory gives it, for the dance zone.
        for (const char* clip : {"A_Player_Dance", "A_Player_Idle_01", "A_Player_Idle_02", "A_Player_Idle_03"})
            myTree.WriteAsset(std::string("Clips/") + clip + ".ba", GameplayTest::ClipFile(1.0f, 1.0f));
        Start();
        Floor();
        MakePlayer({0.0f, 0.0f, 0.0f});
        Settle();
    }
    void TearDown() override
    {
        // The capture is restored before the fixture tears down and the factory is removed after
        // it, the reverse of the SetUp order.
        ScriptNodePrint::ExchangeCapture(myPreviousCapture);
        PlayerFixture::TearDown();
        SceneUIManager::InstallFactory(nullptr);
    }

    // A physics trigger event from the player's actor, as the actor posts it after a step.
    void Post(GameObject* aTrigger, bool anEnter)
    {
        // The payload names the player's actor as the other actor. Queueing and then dispatching
        // at once runs the trigger's handlers now, and the following Step() lets the components
        // react.
        PhysicsActorComponent* actor = aTrigger->GetComponent<PhysicsActorComponent>();
        PhysicsActorComponent* player = myPlayer->GetComponent<PhysicsActorComponent>();
        if (anEnter)
        {
            PhysicsActorComponent::EventTriggerEnter payload;
            payload.otherActor = player;
            actor->GetEventManager().QueueEvent(physics::EventIds::TriggerEnter, payload);
        }
        else
        {
            PhysicsActorComponent::EventTriggerExit payload;
            payload.otherActor = player;
            actor->GetEventManager().QueueEvent(physics::EventIds::TriggerExit, payload);
        }
        actor->GetEventManager().DispatchQueuedEvents();
    }
    // "Interact" (E) pressed for one frame.
    void Interact()
    {
        // Down for one Step and up for the next, so each call is one fresh press and two calls in
        // a row count as two pulls.
        Key(SDL_SCANCODE_E, true);
        Step();
        Key(SDL_SCANCODE_E, false);
        Step();
    }
    // Counts exact matches only, so "GR_Lever0:LeverPull" and "GR_Lever1:LeverPull" are counted
    // apart.
    std::size_t Lines(const std::string& aLine) const { return std::count(myLines.begin(), myLines.end(), aLine); }
    ScriptGraphComponent* AddScript(GameObject* anObject, const std::string& aName,
                                    const std::vector<std::string>& someEvents)
    {
        auto* script = anObject->AddComponent<ScriptGraphComponent>();
        EXPECT_TRUE(script->AddGraph(PrintingGraph(aName, someEvents)));
        return script;
    }
    // The lever stands at x = 300 with a 50-unit trigger box. aScripts printing graphs, GR_Lever0
    // upward, each answer "LeverPull"; 0 gives a lever with no scripts.
    GameObject* Lever(int aScripts)
    {
        GameObject* lever = Create("Lever");
        lever->AddTag("Lever");
        lever->GetTransform().SetPosition(300.0f, 0.0f, 0.0f);
        lever->AddComponent<RigidStaticComponent>();
        lever->AddComponent<BoxColliderComponent>()->SetHalfExtents({50.0f, 50.0f, 50.0f});
        lever->GetComponent<BoxColliderComponent>()->SetTrigger(true);
        myLever = lever->AddComponent<LeverComponent>();
        for (int i = 0; i < aScripts; ++i)
            AddScript(lever, "GR_Lever" + std::to_string(i), {"LeverPull"});
        return lever;
    }
    UI_Object2D* AddPrompt(const char* aName)
    {
        auto* prompt = new UI_Object2D();
        prompt->SetName(aName);
        auto sprite = std::make_shared<Sprite2D>();
        sprite->Init({0.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, 1, false);
        prompt->SetSprite(sprite, UI_Object2D::KindVisual);
        UIManager::Of(myScene.get())->AddVisual(prompt);
        return prompt;
    }
    // Reads the arguments last given to the main graph's "LeverPull" entry point. The result is
    // true only when "Toggle" is present, holds a bool and that bool is true, so a missing
    // argument reads as false.
    static bool ToggleSeen(ScriptGraphComponent& aScript)
    {
        const ScriptGraphArguments& arguments =
            static_cast<ScriptGraphEventNode*>(aScript.GetMainGraph()->FindEntryPoint("LeverPull"))->GetArguments();
        const auto found = arguments.find("Toggle");
        return found != arguments.end() && found->second.Get<bool>() && *found->second.Get<bool>();
    }

    std::vector<std::string> myLines;
    std::function<void(std::string_view)> myOnLine;
    ScriptNodePrint::Capture myPreviousCapture;
    LeverComponent* myLever = nullptr;
};
} // namespace

TEST_F(InteractableTest, LeverPullFlipsOnceAndRunsEveryGraphWithTheNewToggle)
{
    // A Step() after building lets the new components start before the first trigger event reaches
    // them.
    GameObject* lever = Lever(2);
    Step();
    Post(lever, true);
    Step();
    ASSERT_TRUE(myLever->IsPlayerInRange());
    Interact();
    EXPECT_TRUE(myLever->GetToggleState());
    EXPECT_EQ(Lines("GR_Lever0:LeverPull"), 1u);
    EXPECT_EQ(Lines("GR_Lever1:LeverPull"), 1u);
    std::vector<ScriptGraphComponent*> scripts;
    // Graphs are found by dynamic_cast over the lever's components, so they come in component
    // order and both must be there.
    for (Component* component : lever->GetComponents())
        if (auto* script = dynamic_cast<ScriptGraphComponent*>(component))
            scripts.push_back(script);
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_TRUE(ToggleSeen(*scripts[0]));
    EXPECT_TRUE(ToggleSeen(*scripts[1]));
    // The second Interact() flips the toggle back to false, runs the graph a second time and
    // passes Toggle = false.
    EXPECT_EQ(Current(), EntityStateType::HitLever) << "the player kicks the lever";

    Interact();
    EXPECT_FALSE(myLever->GetToggleState());
    EXPECT_FALSE(ToggleSeen(*scripts[0]));
    EXPECT_EQ(Lines("GR_Lever0:LeverPull"), 2u);
}

// With no graph to run, the pull is refused: the toggle stays false and only the warning is
// logged.
TEST_F(InteractableTest, LeverWithoutScriptsWarnsAndStays)
{
    GameObject* lever = Lever(0);
    Step();
    Post(lever, true);
    Step();
    Interact();
    EXPECT_FALSE(myLever->GetToggleState());
    EXPECT_TRUE(myLog.Contains("No scripts were found attached to the lever!"));
}

TEST_F(InteractableTest, LeverEnteredWhileNotInteractableWaitsForReentry)
{
    GameObject* lever = Lever(1);
    Step();
    // An entry while the lever is not interactable is dropped, not deferred. Re-enabling is not
    // enough: the player must exit and enter again before a press pulls.
    myLever->SetInteractable(false);
    Post(lever, true);
    Step();
    myLever->SetInteractable(true);
    Interact();
    EXPECT_FALSE(myLever->GetToggleState()) << "the entry did not count";
    EXPECT_EQ(Lines("GR_Lever0:LeverPull"), 0u);
    Post(lever, false);
    Step();
    Post(lever, true);
    Step();
    Interact();
    EXPECT_TRUE(myLever->GetToggleState());
}

TEST_F(InteractableTest, LeverPromptShowsForTheKeyboardAndFadesOutWhenAGraphDisablesIt)
{
    UI_Object2D* keyPrompt = AddPrompt("Interact_Key");
    UI_Object2D* padPrompt = AddPrompt("Interact_Controller");
    // Both prompts start hidden, so the check after entry shows which device the lever picked.
    keyPrompt->SetVisible(false, false);
    padPrompt->SetVisible(false, false);
    GameObject* lever = Lever(1);
    Step();
    Post(lever, true);
    Step();
    EXPECT_TRUE(keyPrompt->IsVisible()) << "the keyboard was used last";
    EXPECT_FALSE(padPrompt->IsVisible());

    // The graph switches the lever off while it runs.
    myOnLine = [this](std::string_view) { myLever->SetInteractable(false); };
    Interact();
    EXPECT_TRUE(myLever->GetToggleState());
    for (int i = 0; i < 40; ++i)
        Step();
    EXPECT_FALSE(keyPrompt->IsVisible()) << "faded out after the pull";
    EXPECT_FALSE(padPrompt->IsVisible());
}

TEST_F(InteractableTest, LeverPromptNamesTheGamepadWhenItWasUsedLastAndItsButtonPulls)
{
    // A virtual SDL game controller is attached with 6 axes, 15 buttons and no hats. pump() feeds
    // SDL's queued events, including the device arrival, into the fixture's input.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    const SDL_JoystickID pad = SDL_JoystickGetDeviceInstanceID(index);
    const auto pump = [this] {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            myInput->HandleSDLEvent(event);
    };
    pump();
    // "Interact" on the pad (its west button) before any lever is near: the pad is the device now.
    const auto press = [&] {
        myInput->HandleSDLEvent(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_X, true));
        Step();
        myInput->HandleSDLEvent(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_X, false));
        Step();
    };
    // The pad is pressed before any lever exists, so the only effect is making the gamepad the
    // active device.
    press();
    EXPECT_EQ(myInput->GetActiveDeviceType(), DeviceType::Gamepad);

    UI_Object2D* keyPrompt = AddPrompt("Interact_Key");
    UI_Object2D* padPrompt = AddPrompt("Interact_Controller");
    keyPrompt->SetVisible(false, false);
    padPrompt->SetVisible(false, false);
    GameObject* lever = Lever(1);
    Step();
    Post(lever, true);
    Step();
    EXPECT_TRUE(padPrompt->IsVisible()) << "the gamepad was used last";
    EXPECT_FALSE(keyPrompt->IsVisible());
    press();
    EXPECT_TRUE(myLever->GetToggleState());
    EXPECT_EQ(Lines("GR_Lever0:LeverPull"), 1u);

    // Leaving fades the pad's prompt out in half a second.
    Post(lever, false);
    for (int i = 0; i < 40; ++i)
        Step();
    EXPECT_FALSE(padPrompt->IsVisible());

    // The pad is detached and its removal pumped through input before the subsystem is shut down,
    // so the next test starts without it.
    EXPECT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pump();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST_F(InteractableTest, LeverHandleTurnsAQuarterTurnAndBack)
{
    GameObject* lever = Lever(1);
    Step();
    GameObject* handle = myLever->GetHandle();
    ASSERT_NE(handle, nullptr);
    // The lever creates its handle as a child object named "LeverHandle", 20 up from the lever.
    EXPECT_EQ(handle->GetName(), "LeverHandle");
    EXPECT_NEAR(handle->GetTransform().GetPosition().y, 20.0f, 1e-3f);
    const Vector3f restUp = handle->GetTransform().GetUp().GetNormalized();
    Post(lever, true);
    Step();
    Interact(); // pulled; two frames have passed
    for (int i = 0; i < 28; ++i)
        Step();
    // Half a second of turning at a quarter turn per second: 45 degrees.
    const float forward =
        std::acos(std::clamp(handle->GetTransform().GetUp().GetNormalized().Dot(restUp), -1.0f, 1.0f));
    EXPECT_NEAR(forward, 3.1415927f / 4.0f, 0.03f);
    Interact();
    for (int i = 0; i < 28; ++i)
        Step();
    const float back = std::acos(std::clamp(handle->GetTransform().GetUp().GetNormalized().Dot(restUp), -1.0f, 1.0f));
    EXPECT_NEAR(back, 0.0f, 0.01f);
    // The second pull reverses the turn, and after the same 30 frames the progress is back at
    // exactly 0.
    EXPECT_FLOAT_EQ(myLever->GetRotationProgress(), 0.0f);
}

// Pulled and left to turn far longer than its turn lasts, the handle stops exactly at a quarter
// turn at every frame rate; pulled back, exactly where it began.
TEST_F(InteractableTest, LeverHandleStopsExactlyAtItsFullTurnAtEveryRate)
{
    GameObject* lever = Lever(1);
    Step();
    GameObject* handle = myLever->GetHandle();
    ASSERT_NE(handle, nullptr);
    const Vector3f restUp = handle->GetTransform().GetUp().GetNormalized();
    const Vector3f restForward = handle->GetTransform().GetForward().GetNormalized();
    Post(lever, true);
    Step();
    auto turned = [&] {
        return std::acos(std::clamp(handle->GetTransform().GetUp().GetNormalized().Dot(restUp), -1.0f, 1.0f));
    };
    // int truncates 2.5 / dt, so each rate runs about 75, 150 or 360 frames. That is roughly 2.5 s
    // each way, well past the second a quarter turn takes, so any overshoot would show.
    for (const float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f})
    {
        SCOPED_TRACE(dt);
        Interact(); // pulled: on
        Steps(static_cast<int>(2.5f / dt), dt);
        EXPECT_FLOAT_EQ(myLever->GetRotationProgress(), 1.0f);
        EXPECT_NEAR(turned(), 3.1415927f / 2.0f, 1e-3f) << "a quarter turn, not past it";
        // Turned forward about its x axis: the up axis now lies where forward was, or opposite.
        EXPECT_NEAR(std::fabs(handle->GetTransform().GetUp().GetNormalized().Dot(restForward)), 1.0f, 1e-3f);
        Interact(); // pulled again: off
        Steps(static_cast<int>(2.5f / dt), dt);
        EXPECT_FLOAT_EQ(myLever->GetRotationProgress(), 0.0f);
        EXPECT_NEAR(turned(), 0.0f, 2e-3f) << "back where it began, not past it";
    }
}

TEST_F(InteractableTest, MovingPlatformStepsToItsTargetWithoutOvershooting)
{
    GameObject* platform = Create("Platform");
    platform->GetTransform().SetPosition(1000.0f, 0.0f, 0.0f);
    // A kinematic body, so the mover sets the platform's position directly.
    auto* body = platform->AddComponent<RigidDynamicComponent>();
    body->SetKinematic(true);
    platform->AddComponent<BoxColliderComponent>()->SetHalfExtents({50.0f, 10.0f, 50.0f});
    auto* mover = platform->AddComponent<MovingPlatformComponent>();
    AddScript(platform, "GR_Platform", {"Begin"});
    // The start position is taken when the component is added, before any Step.
    EXPECT_EQ(mover->GetStartPosition(), Vector3f(1000.0f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(Lines("GR_Platform:Begin"), 1u) << "\"Begin\" at start";

    // Within 0.01 of the start: still.
    platform->GetTransform().SetPosition(1000.005f, 0.0f, 0.0f);
    // Calling Update directly with 0.1 s bypasses the frame loop, so each call is exactly one
    // move.
    mover->Update(0.1f);
    EXPECT_FLOAT_EQ(platform->GetTransform().GetPosition().x, 1000.005f);

    // 5 away at 100 cm/s over 0.1 s: there, not past it.
    mover->SetEndPosition({1005.0f, 0.0f, 0.0f});
    mover->SetMoveToStart(false);
    platform->GetTransform().SetPosition(1000.0f, 0.0f, 0.0f);
    mover->Update(0.1f);
    // 100 * 0.1 = 10 is more than the 5 left, so the platform lands on 1005 exactly.
    EXPECT_FLOAT_EQ(platform->GetTransform().GetPosition().x, 1005.0f);
    mover->SetEndPosition({1100.0f, 0.0f, 0.0f});
    // From 1005 toward 1100 one step covers 10, which gives 1015.
    mover->Update(0.1f);
    EXPECT_NEAR(platform->GetTransform().GetPosition().x, 1015.0f, 1e-3f);
}

TEST_F(InteractableTest, ActivatableTriggerStartsBeginEventOnce)
{
    GameObject* trigger = Create("ActivatableTrigger");
    trigger->AddComponent<RigidStaticComponent>();
    auto* activatable = trigger->AddComponent<ActivatableTriggerComponent>();
    AddScript(trigger, "GR_A", {"BeginEvent"});
    AddScript(trigger, "GR_B", {"BeginEvent"});
    Step();
    // A press before any entry must print nothing.
    Interact();
    EXPECT_EQ(Lines("GR_A:BeginEvent"), 0u) << "the player is outside";
    Post(trigger, true);
    Step();
    Interact();
    EXPECT_EQ(Lines("GR_A:BeginEvent"), 1u);
    EXPECT_EQ(Lines("GR_B:BeginEvent"), 1u) << "the other graphs run in the same update";
    // After one run the trigger is inactive, so the third press prints nothing more.
    EXPECT_FALSE(activatable->IsActive());
    Interact();
    EXPECT_EQ(Lines("GR_A:BeginEvent"), 1u);
}

TEST_F(InteractableTest, ActivatableTriggerWithoutBeginEventStaysActive)
{
    GameObject* trigger = Create("ActivatableTrigger");
    trigger->AddComponent<RigidStaticComponent>();
    auto* activatable = trigger->AddComponent<ActivatableTriggerComponent>();
    // One trigger has a graph without "BeginEvent" and the other has no scripts at all. Both are
    // entered, and the first stays active across two presses.
    AddScript(trigger, "GR_Other", {"Other"});
    GameObject* bare = Create("BareTrigger");
    bare->AddComponent<RigidStaticComponent>();
    bare->AddComponent<ActivatableTriggerComponent>();
    Step();
    Post(trigger, true);
    Post(bare, true);
    Step();
    Interact();
    Interact();
    EXPECT_TRUE(activatable->IsActive());
    EXPECT_EQ(myLog.Count("No scripts were found attached to the ActivatableTrigger!"), 2u) << "a warning per press";
}

TEST_F(InteractableTest, AudioTriggerLinksItsIndexAndDanceZoneSetsTheFlag)
{
    auto source = [&](int anIndex) {
        GameObject* object = Create("AudioSource");
        // Sources are found by the "AudioSource" tag. Two share index 4 and one uses 3. The last
        // has the tag but no SoundComponent, which produces the "has no SoundComponent" warning.
        object->AddTag("AudioSource");
        object->AddComponent<SoundComponent>()->SetTriggerIndex(anIndex);
        return object;
    };
    GameObject* four = source(4);
    source(3);
    GameObject* alsoFour = source(4);
    GameObject* silent = Create("AudioSource");
    silent->AddTag("AudioSource");

    auto trigger = [&](int anIndex) {
        GameObject* object = Create("AudioTrigger");
        object->AddComponent<RigidStaticComponent>();
        auto* audio = object->AddComponent<AudioTriggerComponent>();
        audio->SetTriggerIndex(anIndex);
        return audio;
    };
    AudioTriggerComponent* indexed = trigger(4);
    AudioTriggerComponent* below = trigger(-2);
    AudioTriggerComponent* dance = trigger(-1);
    dance->SetDanceZone(true);
    dance->SetEventName("Narration");
    Step();
    // Linked sources come in creation order and only with a matching index, so index 4 gets
    // exactly the two sources with index 4 and -2 gets none.
    EXPECT_EQ(indexed->GetLinkedSources(), (std::vector<GameObject*>{four, alsoFour}));
    EXPECT_TRUE(below->GetLinkedSources().empty());
    EXPECT_TRUE(myLog.Contains("has no SoundComponent"));

    // Entering the dance zone raises the player controller's dance flag and leaving clears it, and
    // the zone counts as played.
    Post(dance->GetOwner(), true);
    Step();
    EXPECT_TRUE(dance->HasPlayed());
    EXPECT_TRUE(myController->GetDanceFlag());
    Post(dance->GetOwner(), false);
    Step();
    EXPECT_FALSE(myController->GetDanceFlag());
}

TEST_F(InteractableTest, AudioTriggerNarratesWithSubtitlesOnceAndSetsTheMusicFadeOnEveryEntry)
{
    // The narration a test-bank tone; "MusicFade" a global parameter without glide.
    TestSupport::TempFolder folder;
    AudioTest::Clock clock;
    // A tone of 700 Hz is written as the event's only sound, so Tone(700.0) on rendered audio
    // tells whether the narration is playing.
    folder.Write("Generated/Audio/FirstLever.wav", AudioTest::SineWav(700.0, 0.2));
    folder.Write("Audio/Desktop/Master.strings.bank", R"({ "bankFormat": 1 })");
    folder.Write("Audio/Desktop/Master.bank",
                 R"({ "bankFormat": 1, "soundFolder": "../../Generated/Audio", "buses": [{ "path": "bus:/SFX" }],
                      "parameters": [{ "name": "MusicFade", "min": 0, "max": 1, "default": 0.5 }],
                      "events": [{ "path": "event:/Custom/FirstLever", "bus": "bus:/SFX",
                                   "sounds": [{ "file": "FirstLever.wav" }] }] })");
    globalSoundEventPaths.clear();
    ASSERT_TRUE(AudioManager::GetInstance()->Init(clock.Settings(), (folder.Path() / "Audio" / "Desktop").string()));
    // Returns the final value, not the current one. -1 remains if the call never writes it.
    const auto musicFade = [] {
        float value = -1.0f;
        float final = -1.0f;
        SoundEngine::Get()->GetStudioSystem()->GetParameterByName("MusicFade", &value, &final);
        return final;
    };
    SubtitleManager::Get()->Initialize();
    SubtitleManager::Get()->Update(0.0f);

    struct Fade
    {
        std::int32_t myTag; // 1 fades the music out, 2 in
        float myValue;
    };
    for (const Fade& fade : {Fade{1, 0.0f}, Fade{2, 1.0f}})
    {
        SCOPED_TRACE(fade.myTag);
        GameObject* object = Create("AudioTrigger");
        object->AddComponent<RigidStaticComponent>();
        auto* trigger = object->AddComponent<AudioTriggerComponent>();
        trigger->SetEventName("FirstLever");
        trigger->SetMusicFade(fade.myTag);
        Step();
        // MusicFade is set back to 0.5 and 0.3 s is rendered before entry, so the checked value
        // can only come from the trigger.
        ASSERT_TRUE(AudioManager::GetInstance()->SetGlobalParameter("MusicFade", 0.5f));
        AudioTest::Render(clock, 0.3);

        Post(object, true);
        Step();
        EXPECT_TRUE(SubtitleManager::Get()->IsStarted()) << "the subtitles start with the narration";
        EXPECT_EQ(SubtitleManager::Get()->GetCurrentLine(), 11);
        EXPECT_GT(AudioTest::Render(clock, 0.1).Tone(700.0), 0.05) << "the narration plays";
        EXPECT_FLOAT_EQ(musicFade(), fade.myValue);
        // Advancing the subtitles one frame and rendering 0.3 s more lets the first narration move
        // on, so the later checks see only what the re-entry starts.
        SubtitleManager::Get()->Update(1.0f / 60.0f);
        AudioTest::Render(clock, 0.3);

        // Out and in again: no second narration or subtitle, the music fades again.
        ASSERT_TRUE(AudioManager::GetInstance()->SetGlobalParameter("MusicFade", 0.5f));
        Post(object, false);
        Step();
        Post(object, true);
        Step();
        // A re-entry neither starts subtitles nor plays the tone, but it sets MusicFade to the
        // same target again.
        EXPECT_FALSE(SubtitleManager::Get()->IsStarted());
        EXPECT_LT(AudioTest::Render(clock, 0.1).Tone(700.0), 0.02);
        EXPECT_FLOAT_EQ(musicFade(), fade.myValue);
    }
    AudioManager::Shutdown();
}

TEST_F(InteractableTest, DanceZoneGivesTheDanceIdleInsideAndTheNormalOneAfter)
{
    // The three normal idle clips are added as Idle variants, so outside the zone any of them may
    // be picked.
    for (const char* variant : {"A_Player_Idle_01", "A_Player_Idle_02", "A_Player_Idle_03"})
        myAnimator->AddAnimationVariant(EntityStateType::Idle, variant, "", 0.0f);
    GameObject* zone = Create("AudioTrigger");
    zone->AddComponent<RigidStaticComponent>();
    zone->AddComponent<AudioTriggerComponent>()->SetDanceZone(true);
    Step();
    // A few steps and a stop: the player comes back to Idle.
    const auto walkAndStop = [this] {
        Key(SDL_SCANCODE_W, true);
        Steps(12);
        Key(SDL_SCANCODE_W, false);
        // The loop waits up to 120 frames for Idle, and one more Step lets the animator take the
        // Idle clip before the checks.
        for (int i = 0; i < 120 && Current() != EntityStateType::Idle; ++i)
            Step();
        Step();
    };

    Post(zone, true);
    Step();
    walkAndStop();
    ASSERT_EQ(Current(), EntityStateType::Idle);
    ASSERT_NE(myAnimator->GetClip(EntityStateType::Idle), nullptr);
    EXPECT_EQ(myAnimator->GetClip(EntityStateType::Idle)->GetName(), "A_Player_Dance");

    Post(zone, false);
    Step();
    walkAndStop();
    ASSERT_EQ(Current(), EntityStateType::Idle);
    ASSERT_NE(myAnimator->GetClip(EntityStateType::Idle), nullptr);
    // rfind(prefix, 0) == 0 accepts any of the three normal idles, whichever variant was picked.
    EXPECT_EQ(myAnimator->GetClip(EntityStateType::Idle)->GetName().rfind("A_Player_Idle_0", 0), 0u)
        << myAnimator->GetClip(EntityStateType::Idle)->GetName();
}

TEST_F(InteractableTest, InteractablesWithoutAPhysicsActorWarnOnceAndIgnoreTheirUse)
{
    struct Row
    {
        const char* myWarning;
        std::function<void(GameObject*)> myAdd;
    };
    const Row rows[] = {
        {"[LeverComponent]: Failed to find PhysicsActorComponent!",
         [](GameObject* anObject) { anObject->AddComponent<LeverComponent>(); }},
        {"[ActivatableTriggerComponent]: Failed to find PhysicsActorComponent!",
         [](GameObject* anObject) { anObject->AddComponent<ActivatableTriggerComponent>(); }},
        {"[AudioTriggerComponent]: Failed to find PhysicsActorComponent!",
         [](GameObject* anObject) { anObject->AddComponent<AudioTriggerComponent>()->SetDanceZone(true); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.myWarning);
        GameObject* object = Create("Bare");
        // Placed at the player, with no physics actor component on the object.
        object->GetTransform().SetPosition(Position());
        row.myAdd(object);
        // Three frames must give exactly one warning, not one per frame.
        Steps(3);
        EXPECT_EQ(myLog.Count(row.myWarning), 1u);
        Interact();
        EXPECT_FALSE(myController->GetDanceFlag());
        EXPECT_NE(Current(), EntityStateType::HitLever);
        // The object is destroyed and stepped out before the next row, so a leftover component
        // cannot add to the next row's count.
        object->Destroy();
        Step();
    }
}

TEST_F(InteractableTest, DanceZoneWithoutAPlayerControllerWarnsAndSkips)
{
    // The only object tagged "Player" has no controller to dance.
    myPlayer->Destroy();
    // The Step lets the destruction take effect before a stranger takes the "Player" tag.
    Step();
    Create("Stranger")->AddTag("Player");
    GameObject* zone = Create("DanceFloor");
    zone->AddComponent<RigidStaticComponent>();
    auto* trigger = zone->AddComponent<AudioTriggerComponent>();
    trigger->SetDanceZone(true);
    Step();
    PhysicsActorComponent* actor = zone->GetComponent<PhysicsActorComponent>();
    // Default payloads leave otherActor unset. The entry still counts as played, and both entry
    // and exit warn because no player controller exists.
    actor->GetEventManager().QueueEvent(physics::EventIds::TriggerEnter, PhysicsActorComponent::EventTriggerEnter{});
    actor->GetEventManager().QueueEvent(physics::EventIds::TriggerExit, PhysicsActorComponent::EventTriggerExit{});
    actor->GetEventManager().DispatchQueuedEvents();
    Step();
    EXPECT_TRUE(trigger->HasPlayed()) << "the entry counted";
    EXPECT_EQ(myLog.Count("'DanceFloor' is a dance zone, but there is no player controller to dance."), 2u)
        << "one warning for the entry, one for the exit";
}
