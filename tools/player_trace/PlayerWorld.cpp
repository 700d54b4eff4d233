/*
 * Runs the player character headless on a built course, driven by a timed script of key, button
 * and axis inputs, and records one Frame of state per fixed step. World::Start brings up the
 * services through Impl::StartServices: SDL with a virtual gamepad, the asset registry and input
 * maps, physics, graphics, and audio on a loopback device fed by a temporary bank of generated
 * sine tones, one per player sound. It then builds the scene, course, camera and player. Each
 * World::Step sends the inputs that are due, advances input, clock, scenes, events and audio, and
 * Impl::Record samples the world into a Frame. ParseScript turns JSON into a Script, FormatFrame
 * prints a Frame as one line, and Impl::Stop tears the services down.
 */
#include "PlayerWorldImpl.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>

#include <rapidjson/document.h>

#include "app/AssetTypeRegistration.h"
#include "app/WindowSettings.h"
#include "assets/AssetRegistry.h"
#include "assets/InputMapAsset.h"
#include "assets/PlayerSettingsAsset.h"
#include "audio/AudioManager.h"
#include "audio/SoundEngine.h"
#include "audio/StudioSystem.h"
#include "engine/GameOptions.h"
#include "engine/InputActionName.h"
#include "engine/InputSystem.h"
#include "engine/VimoWindow.h"
#include "foundation/Event.h"
#include "foundation/Timer.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/nodes/GameScriptRegistration.h"
#include "gameplay/player/CheckpointHost.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/player/ShadowBeneathComponent.h"
#include "gameplay/population/GameObjectFactories.h"
#include "gameplay/props/AfterImageComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/records/RenderData.h"
#include "physics/CapsuleController.h"
#include "physics/PhysicsEngine.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scripting/ScriptGraphComponent.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/nodes/ScriptNodeLibrary.h"
#include "support/EngineTestAccess.h"
#include "support/SdlEvents.h"
#include "ui/UIManager.h"
#include "ui/UI_Object2D.h"

namespace PlayerWorld
{
namespace
{
// Used both as the WAV files' sample rate and the loopback render rate, and ToneIn's angular step
// uses it too, so a tone measured in the mix has the frequency it was written with.
constexpr int MixRate = 48000;       // loopback samples per second
// At 48000 Hz this gives 5760 frames, which is 11520 data bytes per tone.
constexpr float ToneSeconds = 0.12f; // each test-bank sound
// Peak of each generated sine on a -1..1 scale; ToneIn reads a full tone back at about this value.
constexpr float ToneAmplitude = 0.5f;
// Heard: a tone at least this strong in a frame's mix (a full tone measures about 0.5).
constexpr double HeardAmplitude = 0.08;

// The scene pushed at the end of the game: it only has to be there.
class OutroScene : public Scene
{
public:
    // Its name is what Record reports as the top scene once it is on the stack.
    OutroScene() : Scene(false) { SetName("OutroSlideshow"); }
};

// Where a script may start, by name, on the built course.
using StartSpot = std::pair<const char*, Vector3f (*)(const Course&)>;
// Each entry maps a script's "start" name to a function that picks a point of the built Course;
// Tunnel starts 150 units before the tunnel along -x, and the others start at the course's own
// start points.
const StartSpot StartSpots[] = {
    {"Start", [](const Course& aCourse) { return aCourse.myStart; }},
    {"Tunnel", [](const Course& aCourse) { return aCourse.myTunnel - Vector3f(150.0f, 0.0f, 0.0f); }},
    {"Wall", [](const Course& aCourse) { return aCourse.myWallStart; }},
    {"Ledge", [](const Course& aCourse) { return aCourse.myLedgeStart; }},
    {"Bubble", [](const Course& aCourse) { return aCourse.myBubbleStart; }},
    {"Hazards", [](const Course& aCourse) { return aCourse.myHazardsStart; }},
    {"Pickups", [](const Course& aCourse) { return aCourse.myPickupsStart; }},
    {"Final", [](const Course& aCourse) { return aCourse.myFinalStart; }},
    {"Watcher", [](const Course& aCourse) { return aCourse.myWatcherStart; }},
    {"HazardWall", [](const Course& aCourse) { return aCourse.myHazardWallStart; }},
    {"Corridor", [](const Course& aCourse) { return aCourse.myCorridorStart; }},
    {"LowLedge", [](const Course& aCourse) { return aCourse.myLowLedgeStart; }},
    {"Edge", [](const Course& aCourse) { return aCourse.myEdgeStart; }},
    {"Ramp44", [](const Course& aCourse) { return aCourse.myRamp44Start; }},
    {"Ramp52", [](const Course& aCourse) { return aCourse.myRamp52Start; }},
};
// Linear search by exact, case-sensitive name. Returns nullptr for a name not in StartSpots;
// ParseScript reports that as an error, and Start falls back to the course's start.
const StartSpot* FindStartSpot(const std::string& aName)
{
    const auto found = std::find_if(std::begin(StartSpots), std::end(StartSpots),
                                    [&aName](const StartSpot& aSpot) { return aName == aSpot.first; });
    return found == std::end(StartSpots) ? nullptr : found;
}

// The global events a death posts, by the names the record gives them.
constexpr std::uint32_t PlayerDeathEventId = 0xb17e2421u;
// Record matches every polled event's hash against these ids and writes the paired name into the
// frame; StartServices subscribes to the same ids.
const std::pair<std::uint32_t, const char*> RecordedEvents[] = {
    {PlayerDeathEventId, "PlayerDeath"},
    {ScriptGraphComponent::ResetScriptsEventId, "ResetScripts"},
};

// Builds a mono 16-bit PCM WAV in memory: a 44-byte RIFF header, then the sine samples.
std::string WavOfTone(float aFrequency)
{
    const auto frames = static_cast<std::uint32_t>(ToneSeconds * MixRate);
    std::string bytes;
    auto put32 = [&](std::uint32_t aValue) { bytes.append(reinterpret_cast<const char*>(&aValue), 4); };
    auto put16 = [&](std::uint16_t aValue) { bytes.append(reinterpret_cast<const char*>(&aValue), 2); };
    bytes += "RIFF";
    // RIFF chunk size is the 36 header bytes after this field plus the data: 36 + 11520 = 11556
    // for a 0.12 s tone.
    put32(36 + frames * 2);
    bytes += "WAVEfmt ";
    put32(16);
    // Format tag 1 (PCM), then one channel.
    put16(1);
    put16(1);
    put32(MixRate);
    // Byte rate is 48000 * 2, since each mono sample is 2 bytes.
    put32(MixRate * 2);
    // Block align of 2 bytes, then 16 bits per sample.
    put16(2);
    put16(16);
    bytes += "data";
    put32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        const double sample = ToneAmplitude * std::sin(2.0 * 3.141592653589793 * aFrequency * i / MixRate);
        // An amplitude of 0.5 gives peaks near 16384; the signed value is kept as its
        // two's-complement bit pattern in the unsigned write.
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sample * 32767.0))));
    }
    return bytes;
}

// Amplitude of one frequency in the left channel, through a Hann window so that the neighbouring
// tones (200 Hz apart) do not leak into it.
double ToneIn(const std::vector<float>& someStereo, double aFrequency)
{
    // Runs the Goertzel recurrence over the left channel (even indices) of an interleaved stereo
    // buffer, weighting each sample with a Hann window. Fewer than two frames give 0. That covers
    // the empty mix of a step that does not listen, and it keeps frames - 1 from being zero.
    const std::size_t frames = someStereo.size() / 2;
    if (frames < 2)
        return 0.0;
    // w is the tone's angular step per sample, and k = 2cos(w) is the Goertzel coefficient.
    const double w = 2.0 * 3.141592653589793 * aFrequency / MixRate;
    const double k = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * double(i) / double(frames - 1));
        const double s = window * someStereo[2 * i] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // s1² + s2² - k·s1·s2 is the squared magnitude of the tone's bin, clamped at 0 against
    // rounding. A sine of amplitude A over N frames sums to A·N/2, and the window brings that to
    // A·N/4, so 4·sqrt(power)/N gives back A: a full 0.5 tone reads about 0.5.
    const double power = std::max(s1 * s1 + s2 * s2 - k * s1 * s2, 0.0);
    // The Hann window halves a tone's sum.
    return 4.0 * std::sqrt(power) / double(frames);
}

// Creates any missing parent folders, then writes the bytes in binary mode so no newline
// translation happens.
void WriteFile(const std::filesystem::path& aPath, const std::string& someBytes)
{
    std::filesystem::create_directories(aPath.parent_path());
    std::ofstream out(aPath, std::ios::binary);
    out << someBytes;
}

} // namespace

// Built once on the first call and then shared: 19 names at 500, 700, … 4100 Hz, 200 Hz apart.
// StartServices writes one tone file and one bank event per entry, and Record looks for each
// entry's frequency in the mix.
const std::vector<std::pair<std::string, float>>& World::Sounds()
{
    // The player's sounds as its factory lists them, and the bubble's, each its own tone.
    static const std::vector<std::pair<std::string, float>> sounds = [] {
        std::vector<std::pair<std::string, float>> list;
        float frequency = 500.0f; // Hz
        for (const char* name : {"Footstep", "Jump", "Slide", "SlideJump", "Land", "Airborne", "AirKick", "WallKick",
                                 "GroundPoundLand", "GroundPoundJump", "LedgeGrab", "LedgeJump", "Death", "DeathSpark",
                                 "Respawn", "Launch", "Huh", "Gasp", "HitLever"})
        {
            list.emplace_back(name, frequency);
            frequency += 200.0f;
        }
        return list;
    }();
    return sounds;
}

// Fills aScript from JSON text. Absent or wrongly typed fields keep aScript's existing values. The
// first problem found sets anError, naming aName, and returns false, which can leave aScript
// partly filled.
bool ParseScript(const std::string& aText, const std::string& aName, Script& aScript, std::string& anError)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(aText.c_str());
    auto fail = [&](const std::string& aWhat) {
        anError = "the script '" + aName + "' " + aWhat;
        return false;
    };
    if (document.HasParseError() || !document.IsObject())
        return fail("is not a json object");
    if (document.HasMember("dt") && document["dt"].IsNumber())
        aScript.myDt = document["dt"].GetFloat();
    if (document.HasMember("seconds") && document["seconds"].IsNumber())
        aScript.mySeconds = document["seconds"].GetFloat();
    if (document.HasMember("scene") && document["scene"].IsString())
        aScript.myScene = document["scene"].GetString();
    if (document.HasMember("start") && document["start"].IsString())
    {
        // The start name is checked as soon as it is read, before the dt and seconds checks.
        aScript.myStart = document["start"].GetString();
        if (!FindStartSpot(aScript.myStart))
            return fail("starts at an unknown spot '" + aScript.myStart + "'");
    }
    // Checked after reading, so the check also covers values the script did not set. A dt of 0.5
    // passes while 0 or 0.6 fails, and NaN fails both comparisons.
    if (!(aScript.myDt > 0.0f && aScript.myDt <= 0.5f) || !(aScript.mySeconds >= 0.0f && aScript.mySeconds <= 600.0f))
        return fail("has a dt outside (0, 0.5] or seconds outside [0, 600]");
    if (document.HasMember("settings"))
    {
        if (!document["settings"].IsObject())
            return fail("has \"settings\" that are not an object");
        for (const auto& member : document["settings"].GetObject())
        {
            const std::string name = member.name.GetString();
            // A fresh default PlayerSettings is used only to ask whether the name is a known
            // number setting; Start applies the values later.
            PlayerSettings probe;
            if (!PlayerRig::FindSetting(probe, name) || !member.value.IsNumber())
                return fail("sets '" + name + "', which is not a number setting it can change");
            aScript.mySettings.emplace_back(name, member.value.GetFloat());
        }
    }
    // When both lists are present only "inputs" is read; "keys" is the other name accepted for the
    // list.
    const char* listName = document.HasMember("inputs") ? "inputs" : "keys";
    if (document.HasMember(listName))
    {
        if (!document[listName].IsArray())
            return fail(std::string("has \"") + listName + "\" that is not an array");
        for (const auto& entry : document[listName].GetArray())
        {
            ScriptInput input;
            if (!entry.IsObject())
                return fail("has an input that is not an object");
            // A missing "at" means time 0. "down" is true only for a JSON true, so a key or button
            // entry without it is a release.
            input.myAt = entry.HasMember("at") && entry["at"].IsNumber() ? entry["at"].GetFloat() : 0.0f;
            input.myDown = entry.HasMember("down") && entry["down"].IsBool() && entry["down"].GetBool();
            // The first of key, button and axis that is present wins, so an entry naming several
            // uses only that one.
            if (entry.HasMember("key") && entry["key"].IsString())
            {
                input.myKind = ScriptInput::Kind::Key;
                input.myCode = SDL_GetScancodeFromName(entry["key"].GetString());
                if (input.myCode == SDL_SCANCODE_UNKNOWN)
                    return fail(std::string("names an unknown key '") + entry["key"].GetString() + "'");
            }
            else if (entry.HasMember("button") && entry["button"].IsString())
            {
                input.myKind = ScriptInput::Kind::Button;
                input.myCode = SDL_GameControllerGetButtonFromString(entry["button"].GetString());
                if (input.myCode == SDL_CONTROLLER_BUTTON_INVALID)
                    return fail(std::string("names an unknown button '") + entry["button"].GetString() + "'");
            }
            else if (entry.HasMember("axis") && entry["axis"].IsString())
            {
                input.myKind = ScriptInput::Kind::Axis;
                input.myCode = SDL_GameControllerGetAxisFromString(entry["axis"].GetString());
                if (input.myCode == SDL_CONTROLLER_AXIS_INVALID)
                    return fail(std::string("names an unknown axis '") + entry["axis"].GetString() + "'");
                // An axis needs a number value with magnitude at most 1; Send does not use "down"
                // for axes.
                if (!entry.HasMember("value") || !entry["value"].IsNumber() ||
                    std::abs(entry["value"].GetFloat()) > 1.0f)
                    return fail(std::string("gives the axis '") + entry["axis"].GetString() +
                                "' no \"value\" in -1..1");
                input.myValue = entry["value"].GetFloat();
            }
            else
                return fail("has an input without a \"key\", \"button\" or \"axis\" name");
            aScript.myInputs.push_back(input);
        }
    }
    // The sort is stable, so inputs with equal times keep their file order; Step relies on the
    // ascending order to send them with a single forward index.
    std::stable_sort(aScript.myInputs.begin(), aScript.myInputs.end(),
                     [](const ScriptInput& a, const ScriptInput& b) { return a.myAt < b.myAt; });
    return true;
}

bool ReadScript(const std::filesystem::path& aPath, Script& aScript, std::string& anError)
{
    // Reads the whole file as text, and the path string serves as the script's name in any error.
    std::ifstream in(aPath);
    if (!in)
    {
        anError = "the script '" + aPath.string() + "' could not be opened";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), aPath.string(), aScript, anError);
}

std::string FormatFrame(const Frame& aFrame)
{
    // Produces one line per frame: index, time, state name ("?" if the state is not in
    // globalEntityStateTypeNames), then the fields as key=value. Empty name lists print "-". speed
    // is the horizontal speed hypot(vx, vz), so vx=3, vz=4 prints 5.0.
    const auto state = globalEntityStateTypeNames.find(aFrame.myState);
    const auto list = [](const std::vector<std::string>& someNames) {
        std::string text;
        for (const std::string& name : someNames)
            text += (text.empty() ? "" : ",") + name;
        return text.empty() ? std::string("-") : text;
    };
    const std::string sounds = list(aFrame.mySounds);
    const std::string emitters = list(aFrame.myEmitters);
    const std::string events = list(aFrame.myEvents);
    // shadow stays "-" when the player has no shadow object; otherwise it holds the shadow's
    // height with one decimal.
    char shadow[32] = "-";
    if (aFrame.myShadow)
        std::snprintf(shadow, sizeof(shadow), "%.1f", static_cast<double>(aFrame.myShadowY));
    // snprintf cuts off a line longer than the buffer rather than writing past it.
    char line[768];
    std::snprintf(line, sizeof(line),
                  "%d %.4f %s height=%.1f x=%.1f y=%.1f z=%.1f vx=%.1f vy=%.1f vz=%.1f speed=%.1f grounded=%d "
                  "camera=%d hold=%d vhold=%d lock=%d kicks=%d step=%.1f trail=%d shadow=%s emitters=%s events=%s "
                  "death=%d/%.2f top=%s sounds=%s",
                  aFrame.myIndex, static_cast<double>(aFrame.myTime),
                  state != globalEntityStateTypeNames.end() ? state->second.c_str() : "?",
                  static_cast<double>(aFrame.myHeight), static_cast<double>(aFrame.myPosition.x),
                  static_cast<double>(aFrame.myPosition.y), static_cast<double>(aFrame.myPosition.z),
                  static_cast<double>(aFrame.myVelocity.x), static_cast<double>(aFrame.myVelocity.y),
                  static_cast<double>(aFrame.myVelocity.z),
                  std::hypot(static_cast<double>(aFrame.myVelocity.x), static_cast<double>(aFrame.myVelocity.z)),
                  aFrame.myGrounded ? 1 : 0, aFrame.myCameraMode, aFrame.myCameraHoldAfterSequence ? 1 : 0,
                  aFrame.myCameraVerticalHold ? 1 : 0, aFrame.myCameraLookAheadLock ? 1 : 0, aFrame.myAirKickCharges,
                  static_cast<double>(aFrame.myStepOffset), aFrame.myAfterImages ? 1 : 0, shadow, emitters.c_str(),
                  events.c_str(), aFrame.myDeathScreenVisible ? 1 : 0, static_cast<double>(aFrame.myDeathScreenAlpha),
                  aFrame.myTopScene.c_str(), sounds.c_str());
    // Only frames where the state changed carry a reason (see Record).
    const std::string reason =
        aFrame.myTransitionReason.empty() ? std::string() : " (reason: " + aFrame.myTransitionReason + ")";
    // A frame recorded without a watcher keeps the EMPTY state and prints no watcher fields.
    if (aFrame.myWatcherState == EntityStateType::EMPTY)
        return line + reason;
    const auto watcher = globalEntityStateTypeNames.find(aFrame.myWatcherState);
    char more[160];
    std::snprintf(more, sizeof(more), " watcher=%s wx=%.1f wz=%.1f red=%d balls=%d",
                  watcher != globalEntityStateTypeNames.end() ? watcher->second.c_str() : "?",
                  static_cast<double>(aFrame.myWatcherPosition.x), static_cast<double>(aFrame.myWatcherPosition.z),
                  aFrame.myWatcherRed ? 1 : 0, aFrame.myBalls);
    return std::string(line) + more + reason;
}

void World::Impl::Stop()
{
    // Undoes StartServices roughly in reverse. Each service is released only if its flag or
    // pointer shows it was started, so Stop also works after a start that failed midway. Scenes
    // are popped and given one zero-length update while audio and graphics still exist.
    if (myScenes)
    {
        myScenes->PopAll();
        myScenes->Update(0.0f);
        myScenes.reset();
    }
    myScene = nullptr;
    if (myAudioStarted)
        AudioManager::Shutdown();
    myAudioStarted = false;
    if (myGraphics)
        GraphicsEngine::Destroy();
    myGraphics = nullptr;
    // Clears the factory and the published engine that StartServices installed, so later lookups
    // do not reach this Impl's members.
    SceneUIManager::InstallFactory(nullptr);
    EngineTestAccess::Publish(nullptr);
    if (myInput)
        InputSystem::Destroy();
    myInput = nullptr;
    if (myPad)
    {
        // The virtual pad is found by its instance id rather than by a stored index; it is
        // detached, then its opened handle is closed.
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == myPadInstance)
                SDL_JoystickDetachVirtual(index);
        SDL_JoystickClose(myPad);
        myPad = nullptr;
    }
    myWindow.reset();
    mySettingsAsset.reset();
    if (myRegistryMade)
        AssetRegistry::Destroy();
    myRegistryMade = false;
    if (myVideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    myVideoStarted = false;
    if (!myBankFolder.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(myBankFolder, ignored);
    }
}

bool World::Impl::StartServices(std::string& anError)
{
    // Order matters here. SDL comes first, and the registry comes before the input maps and
    // assets. The pad's added event is handled before any script input, and graphics starts on the
    // window. The bank must be on disk before the audio manager loads it. On failure anError is
    // set and the partly started services are left for Stop. The last argument 0 keeps any value
    // already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    // Scripted pads of a window without focus: SDL would drop their events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
    {
        anError = std::string("SDL could not start: ") + SDL_GetError();
        return false;
    }
    myVideoStarted = true;

    // Refuses to run beside an existing registry; the one created here is destroyed in Stop.
    if (AssetRegistry::Get() != nullptr)
    {
        anError = "an asset registry exists already";
        return false;
    }
    AssetRegistry* registry = AssetRegistry::Create();
    myRegistryMade = true;
    AssetTypeRegistration::AddIgnoredExtensions(*registry);
    AssetTypeRegistration::RegisterAssetTypes(*registry);
    try
    {
        // Settings.json as the game reads it before anything: a file the game refuses, refused alike.
        WindowSettings::Read(std::filesystem::current_path() / "Settings.json");
        registry->ScanAssetFolder();
    }
    catch (const std::exception& anException)
    {
        anError = anException.what();
        return false;
    }

    // A small window whose handle the graphics engine is started on.
    myWindow = std::make_shared<VimoWindow>();
    myWindow->SetSize({160u, 90u});
    myInput = InputSystem::Create();
    myInput->SetWindow(myWindow);
    // The game's maps, in the game's order.
    for (const std::string_view asset : InputMapOrder)
        if (!myInput->AddInputMap(asset, registry->GetAsset<InputMapAsset>(asset)))
        {
            anError = "the input map '" + std::string(asset) + "' could not be loaded";
            return false;
        }
    // The virtual pad is connected as a player's would be: its added event reaches the input system.
    const int padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                   SDL_CONTROLLER_BUTTON_MAX, 0);
    if (padIndex < 0)
    {
        anError = std::string("no virtual gamepad: ") + SDL_GetError();
        return false;
    }
    myPadInstance = SDL_JoystickGetDeviceInstanceID(padIndex);
    myPad = SDL_JoystickOpen(padIndex);
    // Pumping and draining the queue now delivers the device-added event to the input system
    // before the first step.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        myInput->HandleSDLEvent(event);

    myGraphics = GraphicsEngine::Create();
    if (!myPhysics.Initialize() || !myGraphics->Initialize(myWindow->GetHWND()))
    {
        anError = "the physics or graphics engine could not be started";
        return false;
    }

    // One tone per sound: the bank's events name the player's sounds.
    char folder[] = "/tmp/vimo_player_world_XXXXXX";
    // mkdtemp replaces the X's with a unique name and creates the folder.
    if (mkdtemp(folder) == nullptr)
    {
        anError = "no temporary folder for the test bank";
        return false;
    }
    myBankFolder = folder;
    std::string events;
    for (const auto& [name, frequency] : World::Sounds())
    {
        const std::string file = "Tone_" + name + ".wav";
        WriteFile(myBankFolder / "Generated" / "Audio" / file, WavOfTone(frequency));
        // Each event is event:/Player/<name>, playing Tone_<name>.wav on bus:/SFX; the entries are
        // joined with ", ".
        events += std::string(events.empty() ? "" : ", ") + R"({ "path": "event:/Player/)" + name +
                  R"(", "sounds": [ { "file": ")" + file + R"(" } ], "bus": "bus:/SFX" })";
    }
    WriteFile(myBankFolder / "Audio" / "Desktop" / "Master.strings.bank", R"({ "bankFormat": 1 })");
    // soundFolder is relative to Audio/Desktop and leads back to Generated/Audio inside the same
    // temporary folder.
    WriteFile(myBankFolder / "Audio" / "Desktop" / "Master.bank",
              R"({ "bankFormat": 1, "soundFolder": "../../Generated/Audio", "buses": [ { "path": "bus:/SFX" } ],)"
              R"( "parameters": [ { "name": "MusicFade", "min": 0, "max": 1, "default": 0 } ], "events": [ )" +
                  events + " ] }");
    Studio::SystemSettings sound;
    sound.myUseLoopbackDevice = true;
    sound.myLoopbackSampleRate = MixRate;
    // The audio clock is myAudioClock, which Step advances by the frames it rendered, so sound
    // timing follows simulated time. The lambda holds this, so this Impl must outlive the running
    // audio manager.
    sound.myClock = [this] { return myAudioClock; };
    if (!AudioManager::GetInstance()->Init(sound, (myBankFolder / "Audio" / "Desktop").string() + "/"))
    {
        anError = "the audio manager could not start on the loopback device";
        return false;
    }
    myAudioStarted = true;

    myScenes = std::make_unique<SceneManager>();
    myScenes->RegisterScene("OutroSlideshow", [] { return static_cast<Scene*>(new OutroScene()); });
    // Points myEngine's services at this Impl's members, then publishes the engine; Stop publishes
    // nullptr again.
    EngineTestAccess::SetTimer(myEngine, &myTimer);
    EngineTestAccess::SetPhysicsEngine(myEngine, &myPhysics);
    EngineTestAccess::SetGameObjectFactoryRegistry(myEngine, &myFactories);
    EngineTestAccess::SetSceneManager(myEngine, myScenes.get());
    EngineTestAccess::SetRenderData(myEngine, &myRenderData);
    EngineTestAccess::SetGameOptions(myEngine, &myOptions);
    EngineTestAccess::Publish(&myEngine);
    RegisterGameObjectFactories(myFactories);
    SceneUIManager::InstallFactory(&UIManager::Create);
    myGlobalEvents.SetEventManager(CommonUtilities::TGlobalEventManager::Get());
    for (const auto& [id, name] : RecordedEvents)
    {
        // Subscribes to each recorded id by filling a StringId's hash directly.
        CommonUtilities::StringId key;
        key.myHash = id;
        myGlobalEvents.Subscribe(key);
    }
    // The game's script nodes, as at start-up; the schema is the process's, so once.
    static const bool ourNodesRegistered = [] {
        ScriptNodeLibrary::InstallRegistrars();
        RegisterGameEnumPinTypes(ScriptGraphSchema::Get(false));
        RegisterGameScriptGraphNodes(ScriptGraphSchema::Get(false));
        return true;
    }();
    (void)ourNodesRegistered;
    return true;
}

void World::Impl::Send(const ScriptInput& anInput)
{
    // The same events the suites feed the input system (tests/support).
    SDL_Event event{};
    // Turns a script input into the SDL event a real device would send and hands it straight to
    // the input system; it takes effect at the next InputSystem::Update in Step.
    switch (anInput.myKind)
    {
    case ScriptInput::Kind::Key:
        event = EngineTest::KeyEvent(static_cast<SDL_Scancode>(anInput.myCode), anInput.myDown);
        // The key symbol is filled from the scancode, so code reading either field sees the same
        // key.
        event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
        break;
    case ScriptInput::Kind::Button:
        event =
            EngineTest::GamepadButtonEvent(myPadInstance, static_cast<std::uint8_t>(anInput.myCode), anInput.myDown);
        break;
    case ScriptInput::Kind::Axis: {
        // SDL's stick y grows downwards; scripts give up as positive, as the game reads it.
        const bool vertical =
            anInput.myCode == SDL_CONTROLLER_AXIS_LEFTY || anInput.myCode == SDL_CONTROLLER_AXIS_RIGHTY;
        // For example, 1 on LEFTY becomes -1 and is sent as -32767, while 0.5 on LEFTX is sent as
        // 16384; the clamp keeps the product inside int16.
        const float value = vertical ? -anInput.myValue : anInput.myValue;
        event = EngineTest::GamepadAxisEvent(
            myPadInstance, static_cast<std::uint8_t>(anInput.myCode),
            static_cast<std::int16_t>(std::clamp(std::lround(value * 32767.0f), -32768L, 32767L)));
        break;
    }
    }
    myInput->HandleSDLEvent(event);
}

void World::Impl::Record()
{
    // Samples the world after a step into a new Frame appended to myFrames. The time is the step's
    // end, so frame 0 at dt 0.02 has time 0.02. Missing components leave their fields at Frame's
    // defaults.
    Frame frame;
    frame.myIndex = static_cast<int>(myFrames.size());
    frame.myTime = static_cast<float>(myFrames.size() + 1) * myScript.myDt;
    if (myPlayer)
    {
        frame.myPosition = myPlayer->GetTransform().GetPosition();
        if (auto* controller = myPlayer->GetComponent<PlayerControllerComponent>())
        {
            frame.myState = controller->GetCurrentState();
            // A reason is recorded only when the state differs from the previous frame's; the
            // first frame compares with EMPTY.
            const EntityStateType before = myFrames.empty() ? EntityStateType::EMPTY : myFrames.back().myState;
            if (frame.myState != before)
                frame.myTransitionReason = controller->GetTransitionReason();
        }
        if (auto* controller = myPlayer->GetComponent<PlayerControllerComponent>())
            frame.myAirKickCharges = controller->GetAirKickCharges();
        if (auto* capsule = myPlayer->GetComponent<CapsuleControllerComponent>())
        {
            frame.myVelocity = capsule->GetVelocity();
            frame.myHeight = capsule->GetHeight();
            frame.myGrounded = capsule->IsGrounded();
            if (capsule->GetController())
                frame.myStepOffset = capsule->GetController()->GetControllerDesc().stepOffset;
        }
        if (auto* afterImages = myPlayer->GetComponent<AfterImageComponent>())
            frame.myAfterImages = afterImages->IsActive();
        if (auto* particles = myPlayer->GetComponent<ParticleSystemComponent>())
            if (ParticleSystem* system = particles->GetParticleSystem())
                for (const auto& emitter : system->GetEmitters())
                    if (!emitter->IsStopped() && !emitter->IsFinished() && emitter->GetSettings())
                        frame.myEmitters.push_back(emitter->GetSettings()->Name);
        if (auto* shadow = myPlayer->GetComponent<ShadowBeneathComponent>())
            if (GameObject* plane = shadow->GetShadowObject())
            {
                frame.myShadow = true;
                frame.myShadowY = plane->GetTransform().GetPosition().y;
            }
    }
    CommonUtilities::Event event;
    // Drains every queued event the subscription got since the last step, keeping those in
    // RecordedEvents; a payload is only marked, never printed.
    while (myGlobalEvents.PollEvent(event))
        for (const auto& [id, name] : RecordedEvents)
            if (event.myId.myHash == id)
                frame.myEvents.push_back(std::string(name) + (event.myPayload.has_value() ? "(payload)" : ""));
    if (auto* camera = myCameraObject ? myCameraObject->GetComponent<GameCameraControllerComponent>() : nullptr)
    {
        frame.myCameraMode = static_cast<int>(camera->GetMode());
        frame.myCameraHoldAfterSequence = camera->IsHoldingAfterSequence();
        frame.myCameraVerticalHold = camera->IsHoldingVertical();
        frame.myCameraLookAheadLock = camera->IsLookAheadLocked();
    }
    // Looks up the death screen by name in the scene's UI; without it the fields stay at their
    // defaults.
    if (UIManager* ui = UIManager::Of(myScene))
        if (UI_Object2D* screen = ui->GetVisual("DeathScreen"))
        {
            frame.myDeathScreenVisible = screen->IsVisible();
            frame.myDeathScreenAlpha = screen->GetTint().w;
        }
    if (myWatcher)
    {
        frame.myWatcherState = myWatcher->GetCurrentState();
        frame.myWatcherPosition = myWatcher->GetPosition();
        frame.myWatcherRed = myWatcher->IsAggressive();
        // balls counts the scene's objects tagged "EnemyProjectile".
        frame.myBalls =
            static_cast<int>(myScene->GetGameObjectManager()->FindGameObjectsWithTag("EnemyProjectile").size());
    }
    // The top scene is the one last on the stack, such as "OutroSlideshow" once the outro is
    // pushed.
    if (myScenes->GetStackSize() > 0)
        frame.myTopScene = myScenes->GetScene(myScenes->GetStackSize() - 1)->GetName();
    // When the step did not listen, myMix is empty and no sound is heard.
    for (const auto& [name, frequency] : World::Sounds())
        if (ToneIn(myMix, frequency) > HeardAmplitude)
            frame.mySounds.push_back(name);
    myFrames.push_back(std::move(frame));
}

World::World() : my(std::make_unique<Impl>())
{
}
World::~World() = default;

bool World::Start(const Script& aScript, std::string& anError)
{
    // Must run before any Step; it returns false with anError set on any failure.
    my->myScript = aScript;
    if (!my->StartServices(anError))
        return false;
    AssetRegistry* registry = AssetRegistry::Get();
    my->mySettingsAsset = registry->GetAsset<PlayerSettingsAsset>("PSET_PlayerSettings");
    if (!my->mySettingsAsset || !my->mySettingsAsset->myResource)
    {
        anError = "the player settings 'PSET_PlayerSettings' could not be loaded";
        return false;
    }
    // The course is sized from the game's settings; the script's changes are made on the shared
    // asset, so the player reads them at its start.
    my->myCourseSettings = *my->mySettingsAsset->myResource;
    // Names FindSetting does not know are skipped here; ParseScript already rejects them for
    // scripts read from JSON.
    for (const auto& [name, value] : aScript.mySettings)
        if (float* setting = PlayerRig::FindSetting(*my->mySettingsAsset->myResource, name))
            *setting = value;
    my->mySettings = *my->mySettingsAsset->myResource;

    auto scene = std::make_unique<PlayerRig::CheckpointScene>();
    // myScene keeps a raw pointer, and the scene passes to the scene manager at the Push below.
    my->myScene = scene.get();
    scene->SetName(aScript.myScene.c_str());
    // The level layout has the death screen.
    scene->LoadUILayout("Level1");
    my->BuildCourse();

    const Course& course = my->myCourse;
    // The script's start was checked when it was read; a script made in code without one starts at "Start".
    const StartSpot* spot = FindStartSpot(aScript.myStart);
    const Vector3f start = spot ? spot->second(course) : course.myStart;
    // Spawnpoint 0 is placed at the chosen start, as is the player below.
    scene->RegisterSpawnpoint(0, start, Quaternion());

    my->myCameraObject = scene->GetGameObjectManager()->CreateGameObject("Camera");
    my->myFactories.Create(my->myCameraObject, "Camera", nullptr);
    my->myPlayer = scene->GetGameObjectManager()->CreateGameObject("PlayerStart");
    my->myPlayer->GetTransform().SetPosition(start);
    // Facing +x, towards every lane's piece.
    my->myPlayer->GetTransform().LookInDirection(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f));
    // Start fails if the factory fails or the player lacks a PlayerControllerComponent.
    if (!my->myFactories.Create(my->myPlayer, "Player", nullptr) ||
        my->myPlayer->GetComponent<PlayerControllerComponent>() == nullptr)
    {
        anError = "the \"Player\" factory made no player (is SK_Player there?)";
        return false;
    }
    // The scene is pushed only after the player exists, so the first Step updates a complete
    // scene.
    my->myScenes->Push(std::move(scene));
    // The fixed-step clock starts from the timer's start ticks, and Step advances it by dt in
    // nanoseconds.
    my->myNow = my->myTimer.GetStartTicks();
    return true;
}

void World::AddInput(const ScriptInput& anInput)
{
    auto& inputs = my->myScript.myInputs;
    // Inserts into the pending part of the script, after any pending input with the same time, so
    // equal times keep the order of the calls. An input whose time has passed lands at the front
    // of the pending part and is sent on the next Step.
    inputs.insert(std::upper_bound(inputs.begin() + static_cast<std::ptrdiff_t>(my->myNextInput), inputs.end(), anInput,
                                   [](const ScriptInput& a, const ScriptInput& b) { return a.myAt < b.myAt; }),
                  anInput);
}

void World::Key(const char* aKeyName, bool aDown)
{
    // Sent at once, outside the script queue; an unknown name is passed on as SDL's unknown value.
    my->Send({0.0f, ScriptInput::Kind::Key, SDL_GetScancodeFromName(aKeyName), aDown, 0.0f});
}
void World::Button(const char* aButtonName, bool aDown)
{
    my->Send({0.0f, ScriptInput::Kind::Button, SDL_GameControllerGetButtonFromString(aButtonName), aDown, 0.0f});
}
void World::Axis(const char* anAxisName, float aValue)
{
    my->Send({0.0f, ScriptInput::Kind::Axis, SDL_GameControllerGetAxisFromString(anAxisName), false, aValue});
}

const Frame& World::Step(bool aListen)
{
    // Runs one fixed step. Inputs whose time is at most the step's start are sent, with 1e-5 slack
    // for float sums. Then input, clock, scenes, queued global events and audio advance in that
    // order, and the frame is recorded. aListen decides whether the step's sound is rendered and
    // searched for tones.
    Impl& w = *my;
    const float dt = w.myScript.myDt;
    const float t = static_cast<float>(w.myFrames.size()) * dt;
    for (; w.myNextInput < w.myScript.myInputs.size() && w.myScript.myInputs[w.myNextInput].myAt <= t + 1e-5f;
         ++w.myNextInput)
        w.Send(w.myScript.myInputs[w.myNextInput]);
    w.myInput->Update();
    // dt in nanoseconds, rounded: a dt of 1/60 s adds 16666667.
    w.myNow += static_cast<std::int64_t>(static_cast<double>(dt) * 1e9 + 0.5);
    w.myTimer.UpdateAt(w.myNow);
    w.myScenes->Update(dt);
    CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    w.myRenderData.Clear();

    // The frame's sound: dt of the mix, the sound engine updated on the loopback clock.
    AudioManager::Update();
    // Frames of sound for one dt: 1/60 s gives 800 frames, which is 1600 interleaved floats.
    const int frames = static_cast<int>(std::lround(static_cast<double>(dt) * MixRate));
    w.myMix.clear();
    if (aListen)
    {
        w.myMix.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
        if (Studio::System* system = SoundEngine::Get() ? SoundEngine::Get()->GetStudioSystem() : nullptr)
            system->RenderLoopback(w.myMix.data(), frames);
    }
    // Advanced whether or not the step listened, so the audio clock keeps pace with simulated
    // time.
    w.myAudioClock += static_cast<double>(frames) / MixRate;
    w.Record();
    return w.myFrames.back();
}

bool World::IsDone() const
{
    // True once as many frames are recorded as the script's length.
    return static_cast<int>(my->myFrames.size()) >= FramesInScript();
}
int World::FramesInScript() const
{
    // seconds / dt, rounded: 10 s at dt 0.02 gives 500 frames.
    return static_cast<int>(std::lround(my->myScript.mySeconds / my->myScript.myDt));
}
Scene& World::GetScene() const
{
    // Valid only after Start has set myScene.
    return *my->myScene;
}
GameObject* World::GetPlayer() const
{
    return my->myPlayer;
}
PlayerControllerComponent* World::GetController() const
{
    // nullptr before Start has made the player, or when the player lacks the component.
    return my->myPlayer ? my->myPlayer->GetComponent<PlayerControllerComponent>() : nullptr;
}
CapsuleControllerComponent* World::GetCapsule() const
{
    return my->myPlayer ? my->myPlayer->GetComponent<CapsuleControllerComponent>() : nullptr;
}
GameCameraControllerComponent* World::GetCamera() const
{
    return my->myCameraObject ? my->myCameraObject->GetComponent<GameCameraControllerComponent>() : nullptr;
}
const PlayerSettings& World::GetSettings() const
{
    // The settings after the script's changes, as copied at Start.
    return my->mySettings;
}
const Course& World::GetCourse() const
{
    return my->myCourse;
}
const std::vector<Frame>& World::GetFrames() const
{
    return my->myFrames;
}
} // namespace PlayerWorld
