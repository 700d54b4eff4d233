/*
 * Holds the game's sound tables and passes each request on to the static SoundEngine.
 * InitWithFolder starts the engine and loads the two master banks. It then fills the music,
 * ambience and effect tables with one prepared instance per enumeration value, binds three buses,
 * sets the volumes and creates a listener. Play, Stop and Get calls only find what that start-up
 * registered, because Lookup answers the shared invalid handle for a missing value. Music and
 * ambience remember their current value, so a new track stops the old one first. Spoken lines are
 * started as unkept instances and queue a subtitles event through the global event manager.
 */
#include "audio/AudioManager.h"

#include "assets/AssetRegistry.h"
#include "audio/AudioGlobals.h"
#include "audio/SoundEngine.h"
#include "audio/StudioBus.h"
#include "audio/StudioChannelGroup.h"
#include "audio/StudioEventDescription.h"
#include "audio/StudioEventInstance.h"
#include "audio/StudioSystem.h"
#include "foundation/AudioLogCategories.h"
#include "foundation/Event.h"
#include "foundation/StringHash.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>

using Logger::LogLevel;

namespace
{
// The event name hash under which subtitle requests are queued, computed at compile time.
constexpr CommonUtilities::TStringHash<char> SpawnSubtitles("SPAWN_SUBTITLES");

// The sequence name is copied into a std::string held by the std::any, so the queued payload does
// not point at the caller's text.
void QueueSubtitles(const char* aSequence)
{
    CommonUtilities::TGlobalEventManager::Get()->QueueEvent(SpawnSubtitles, std::any(std::string(aSequence)));
}

// A function-local static, so the owning pointer exists from its first use until program exit;
// GetInstance fills it lazily.
std::unique_ptr<AudioManager>& Instance()
{
    static std::unique_ptr<AudioManager> instance;
    return instance;
}
} // namespace

// Creates the manager on the first call and hands back the same object on every later call; the
// object is owned by the static in Instance().
AudioManager* AudioManager::GetInstance()
{
    std::unique_ptr<AudioManager>& instance = Instance();
    if (!instance)
    {
        instance.reset(new AudioManager());
        LogAudioManager.Log(LogLevel::Verbose, "AudioManager instance created");
    }
    return instance.get();
}

// Without a registered asset registry the root is empty, and banks are then looked for at
// "/Audio/Desktop/".
bool AudioManager::Init()
{
    std::string root;
    if (AssetRegistry* registry = AssetRegistry::Get())
        root = registry->GetRootPath().string();
    return InitWithFolder(root + "/Audio/Desktop/", Studio::SystemSettings{});
}

// An empty aBankFolder falls back to the same root-based folder as Init(); a given folder is
// passed on as it is, and SoundEngine::Init adds a trailing slash when one is missing.
bool AudioManager::Init(const Studio::SystemSettings& someSettings, const std::string& aBankFolder)
{
    std::string folder = aBankFolder;
    if (folder.empty())
    {
        std::string root;
        if (AssetRegistry* registry = AssetRegistry::Get())
            root = registry->GetRootPath().string();
        folder = root + "/Audio/Desktop/";
    }
    return InitWithFolder(folder, someSettings);
}

bool AudioManager::InitWithFolder(const std::string& aBankFolder, const Studio::SystemSettings& someSettings)
{
    LogAudioManager.Log(LogLevel::Verbose, "This is an audio manager test message. BAM BAM BAM, TIME FOR A JAM!");
    // A second start-up (tests) begins from empty tables.
    myMusic.clear();
    myAmbience.clear();
    mySounds.clear();
    myListenerId = -1;
    // Current music and ambience restart at value 0 (MainMenu, Ambience), not -1, so StopMusic or
    // StopAmbience before any Play still looks up value 0 and stops its instance.
    myCurrentMusic = 0;
    myCurrentAmbience = 0;

    // On failure the engine object still exists but holds no system, so later calls find no buses,
    // events or listeners and return false.
    if (!SoundEngine::Init(aBankFolder, someSettings))
    {
        LogAudioManager.Log(LogLevel::Error, "Failed to Init SoundEngine!");
        return false;
    }
    // Each bank is tried in turn; a failure is only logged, and start-up goes on with whatever
    // events did load.
    for (const char* bank : {"Master.strings.bank", "Master.bank"})
    {
        if (!SoundEngine::LoadBank(bank, 0))
            LogAudioManager.Log(LogLevel::Error, "Failed to load audio bank! Bank '{}'.", bank);
    }

    // A row is kept only when a loaded bank lists its event and an instance can be created;
    // otherwise the value stays absent and Lookup gives the invalid handle. The numbers are the
    // AudioTypes.h values, e.g. Toggle = 3 and Pause = 1.
    RegisterRow(myMusic, 0, "event:/Music/MainMenu");
    RegisterRow(myMusic, 3, "event:/Music/LevelThree");
    RegisterRow(myAmbience, 0, "event:/Ambience/Ambience");
    RegisterRow(mySounds, 4, "event:/Gameplay/ProjectileImpact");
    RegisterRow(mySounds, 5, "event:/UI/Intro");
    RegisterRow(mySounds, 6, "event:/UI/Outro");
    RegisterRow(mySounds, 1, "event:/UI/Pause");
    RegisterRow(mySounds, 2, "event:/UI/Unpause");
    RegisterRow(mySounds, 7, "event:/UI/Checkpoint");
    RegisterRow(mySounds, 8, "event:/Gameplay/ClockTick");
    RegisterRow(mySounds, 9, "event:/Custom/FirstDeath");
    RegisterRow(mySounds, 10, "event:/UI/PickupSlide");
    RegisterRow(mySounds, 11, "event:/UI/PickupAirkick");
    RegisterRow(mySounds, 12, "event:/UI/PickupPlunge");
    RegisterRow(mySounds, 3, "event:/UI/Toggle");

    // Buses are stored under the short names that SetVolume looks up; a bus the banks lack is not
    // added, and volume calls for it then do nothing.
    SoundEngine::AddBus("bus:/Music", "music");
    SoundEngine::AddBus("bus:/SFX", "sfx");
    SoundEngine::AddBus("bus:/UI", "ui");

    // All four start at 100; the SetVolume calls below then overwrite Effects, Music and Ambience
    // with the rounded percent of pow(1.0, 0.8), which is again 100.
    myMasterVolume = myMusicVolume = myAmbienceVolume = myEffectsVolume = 100;
    if (Studio::ChannelGroup* master = SoundEngine::Get()->GetMasterChannelGroup())
        master->SetVolume(1.0f);
    SetVolume(VolumeType::Effects, static_cast<float>(myEffectsVolume) * 0.01f);
    SetVolume(VolumeType::Music, static_cast<float>(myMusicVolume) * 0.01f);
    SetVolume(VolumeType::Ambience, static_cast<float>(myAmbienceVolume) * 0.01f);

    // -1 means there is no studio system or the listener limit was reached.
    myListenerId = SoundEngine::CreateListener();
    if (myListenerId == -1)
    {
        LogAudioManager.Log(LogLevel::Error, "Failed to initialize AudioManager! Listener was invalid!");
        return false;
    }
    // The listener id is compared with the index as a number: the first id, 1, is index 1.
    Studio::System* system = SoundEngine::Get()->GetStudioSystem();
    const int count = SoundEngine::GetNumListeners();
    // Only the listener whose index equals myListenerId keeps weight 1; every other one gets 0,
    // replacing the even split that CreateListener set.
    for (int i = 0; i < count; ++i)
        system->SetListenerWeight(i, i == myListenerId ? 1.0f : 0.0f);
    return true;
}

// An event is available when a bank listed it and its description is already fetched or can be
// fetched now. GetEvent returns false for an entry that is already fetched, so the fetched test
// has to come first.
bool AudioManager::IsEventAvailable(const std::string& aPath) const
{
    SoundEngine* engine = SoundEngine::Get();
    if (!engine || !engine->HasEventEntry(aPath))
        return false;
    return engine->IsEventFetched(aPath) || SoundEngine::GetEvent(aPath);
}

// aTable[aValue] replaces any handle already stored under aValue.
void AudioManager::RegisterRow(std::unordered_map<std::int32_t, SoundEventHandle>& aTable, std::int32_t aValue,
                               const char* aPath)
{
    if (!IsEventAvailable(aPath))
        return;
    SoundEventHandle handle = SoundEngine::CreateInstance(aPath);
    if (!handle.IsValid())
        return;
    aTable[aValue] = handle;
    // Keyed by the path's name id; an id already present is left as it is.
    globalSoundEventPaths.emplace(CommonUtilities::TStringHash<char>(handle.myEventPath).myHash, handle.myEventPath);
}

void AudioManager::Update()
{
    SoundEngine::Update();
}

// Destroys the engine; the handles kept in the tables stay, but with no engine their calls return
// false until Init runs again.
void AudioManager::Shutdown()
{
    SoundEngine::Shutdown();
}

// Returns a copy of the stored handle, or of globalInvalidSoundEventHandle (empty path, id -1)
// when the value was never registered.
SoundEventHandle AudioManager::Lookup(const std::unordered_map<std::int32_t, SoundEventHandle>& aTable,
                                      std::int32_t aValue)
{
    auto it = aTable.find(aValue);
    return it == aTable.end() ? globalInvalidSoundEventHandle : it->second;
}

SoundEventHandle AudioManager::GetMusicHandle(MusicTrack aTrack) const
{
    return Lookup(myMusic, static_cast<std::int32_t>(aTrack));
}

SoundEventHandle AudioManager::GetAmbienceHandle(AmbienceTrack aTrack) const
{
    return Lookup(myAmbience, static_cast<std::int32_t>(aTrack));
}

SoundEventHandle AudioManager::GetSoundHandle(SoundEffect aSound) const
{
    return Lookup(mySounds, static_cast<std::int32_t>(aSound));
}

void AudioManager::PlayMusic(MusicTrack aTrack)
{
    const auto value = static_cast<std::int32_t>(aTrack);
    // The unsigned cast turns negatives into huge numbers, so one comparison refuses both
    // negatives and values above 5; e.g. -1 becomes 4294967295.
    if (static_cast<std::uint32_t>(value) > 5)
        return;
    const SoundEventHandle handle = Lookup(myMusic, value);
    // Asking for the track that is already playing does nothing, so it is not started over.
    if (SoundEngine::IsPlaying(handle))
        return;
    // The old track is stopped at once before the new one starts; myCurrentMusic is set only when
    // the start succeeds, and stays -1 after StopMusic otherwise.
    StopMusic(true);
    if (SoundEngine::StartInstance(handle))
        myCurrentMusic = value;
}

void AudioManager::PlayAmbience(AmbienceTrack aTrack)
{
    const auto value = static_cast<std::int32_t>(aTrack);
    // Only value 0, the one ambience track, is accepted.
    if (value != 0)
        return;
    const SoundEventHandle handle = Lookup(myAmbience, value);
    if (SoundEngine::IsPlaying(handle))
        return;
    StopAmbience(true);
    if (SoundEngine::StartInstance(handle))
        myCurrentAmbience = value;
}

void AudioManager::StopMusic(bool aImmediate)
{
    // -1 marks nothing playing, so a second Stop call returns without looking anything up.
    if (myCurrentMusic == -1)
        return;
    SoundEngine::StopInstance(Lookup(myMusic, myCurrentMusic), aImmediate);
    myCurrentMusic = -1;
}

void AudioManager::StopAmbience(bool aImmediate)
{
    if (myCurrentAmbience == -1)
        return;
    SoundEngine::StopInstance(Lookup(myAmbience, myCurrentAmbience), aImmediate);
    myCurrentAmbience = -1;
}

bool AudioManager::PlaySound(SoundEffect aSound, bool aOneShot)
{
    const auto value = static_cast<std::int32_t>(aSound);
    // The same unsigned test as PlayMusic: values 0 to 13 pass, so None and Count reach Lookup and
    // fail there unless a row was registered for them.
    if (static_cast<std::uint32_t>(value) > 13)
        return false;
    const SoundEventHandle handle = Lookup(mySounds, value);
    if (!handle.IsValid())
        return false;
    // A one-shot makes, starts and releases a fresh instance from the path, so plays can overlap;
    // otherwise the table's kept instance is started.
    return aOneShot ? SoundEngine::PlayOneShot(handle.myEventPath) : SoundEngine::StartInstance(handle);
}

bool AudioManager::PlaySoundAtPosition(SoundEffect aSound, bool aOneShot, const Vector3f& aPosition)
{
    const auto value = static_cast<std::int32_t>(aSound);
    if (static_cast<std::uint32_t>(value) > 13)
        return false;
    const SoundEventHandle handle = Lookup(mySounds, value);
    if (!handle.IsValid())
        return false;
    return aOneShot ? SoundEngine::PlayOneShotAt(handle.myEventPath, aPosition)
                    : SoundEngine::StartInstanceAt(handle, aPosition);
}

bool AudioManager::StopSound(SoundEffect aSound, bool aImmediate)
{
    // No range test here: an unregistered value gives the invalid handle, and StopInstance then
    // returns false.
    return SoundEngine::StopInstance(Lookup(mySounds, static_cast<std::int32_t>(aSound)), aImmediate);
}

void AudioManager::SetVolume(VolumeType aType, float aVolume)
{
    // pow of a negative or NaN value is NaN, whose conversion to an integer is undefined.
    if (!(aVolume >= 0.0f))
        aVolume = 0.0f;
    // The 0.8 power curve lifts low settings: 0.5 gives about 0.574, stored as 57 percent.
    const float curved = std::pow(aVolume, 0.8f);
    // The mixer gets the value clamped to 1. The stored percent is capped at 100, and curved is
    // limited to 2 before scaling, so an infinite input rounds from 200 instead of overflowing
    // lround.
    const float applied = std::clamp(curved, 0.0f, 1.0f);
    const auto percent = static_cast<std::int32_t>(std::min(std::lround(std::min(curved, 2.0f) * 100.0f), 100L));
    SoundEngine* engine = SoundEngine::Get();
    auto setBus = [engine, applied](const char* aName) {
        if (!engine)
            return;
        if (Studio::Bus* bus = engine->FindBus(aName))
            bus->SetVolume(applied);
    };
    // setBus does nothing when the engine or the named bus is missing, but the percent is stored
    // either way.
    switch (aType)
    {
    case VolumeType::Master:
        myMasterVolume = percent;
        if (engine && engine->GetMasterChannelGroup())
            engine->GetMasterChannelGroup()->SetVolume(applied);
        break;
    case VolumeType::Effects:
        myEffectsVolume = percent;
        setBus("sfx");
        setBus("ui");
        break;
    case VolumeType::Music:
        myMusicVolume = percent;
        setBus("music");
        break;
    case VolumeType::Ambience:
        myAmbienceVolume = percent;
        setBus("ambience");
        break;
    }
}

std::int32_t AudioManager::GetVolume(VolumeType aType) const
{
    switch (aType)
    {
    case VolumeType::Master:
        return myMasterVolume;
    case VolumeType::Effects:
        return myEffectsVolume;
    case VolumeType::Music:
        return myMusicVolume;
    case VolumeType::Ambience:
        return myAmbienceVolume;
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

bool AudioManager::SetGlobalParameter(const std::string& aName, float aValue)
{
    SoundEngine* engine = SoundEngine::Get();
    // Without a sound system the game is silent and asks nothing of it.
    if (!engine || !engine->GetStudioSystem())
        return false;
    // Any result other than Ok is logged as a warning and reported as false.
    if (engine->GetStudioSystem()->SetParameterByName(aName, aValue, false) == Studio::Result::Ok)
        return true;
    LogAudioManager.Log(LogLevel::Warning, "Failed to set global parameter '{}' to value '{}'", aName, aValue);
    return false;
}

void AudioManager::SetListenerAttributes(const Vector3f& aPosition, const Vector3f& aForward, const Vector3f& anUp)
{
    if (myListenerId == -1)
        return;
    SoundEngine* engine = SoundEngine::Get();
    // The listener's engine index comes from the shared record that CreateListener made under
    // myListenerId.
    auto record = globalAudioListeners.find(static_cast<std::uint32_t>(myListenerId));
    if (!engine || !engine->GetStudioSystem() || record == globalAudioListeners.end())
        return;
    const int index = record->second.myListenerIndex;
    // An index at or past the current listener count makes the call do nothing.
    if (index >= SoundEngine::GetNumListeners())
        return;
    // Velocity is left at zero.
    engine->GetStudioSystem()->SetListenerAttributes(index, Studio::Attributes3D{aPosition, {}, aForward, anUp});
}

void AudioManager::PlayFirstDeath()
{
    if (myFirstDeathPlayed)
        return;
    // The flag is set before playing, so the line is tried once per play-through even when its
    // event is missing; subtitles are queued either way.
    myFirstDeathPlayed = true;
    const SoundEventHandle handle = Lookup(mySounds, static_cast<std::int32_t>(SoundEffect::FirstDeath));
    if (handle.IsValid())
        SoundEngine::PlayOneShot(handle.myEventPath);
    QueueSubtitles("FirstDeath");
}

void AudioManager::PlayLeverVoiceLine()
{
    // Post-increment: the first call sees 0 and plays the first line, the second sees 1; later
    // calls only count up.
    const std::int32_t old = myLeverCount++;
    if (old == 0)
    {
        StartEvent("event:/Custom/FirstLever");
        QueueSubtitles("FirstLever");
    }
    else if (old == 1)
    {
        StartEvent("event:/Custom/SecondLever");
        QueueSubtitles("SecondLever");
    }
}

SoundEventHandle AudioManager::CreateEventInstance(const std::string& aPath)
{
    return SoundEngine::CreateInstance(aPath);
}

bool AudioManager::PlayEventAtPosition(const SoundEventHandle& aHandle, const Vector3f& aPosition)
{
    return SoundEngine::StartInstanceAt(aHandle, aPosition);
}

bool AudioManager::SetEventPosition(const SoundEventHandle& aHandle, const Vector3f& aPosition)
{
    return SoundEngine::SetInstance3DAttributes(aHandle, aPosition, {}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
}

bool AudioManager::StopEvent(const SoundEventHandle& aHandle, bool aImmediate)
{
    return SoundEngine::StopInstance(aHandle, aImmediate);
}

bool AudioManager::ReleaseEvent(const SoundEventHandle& aHandle)
{
    return SoundEngine::ReleaseInstance(aHandle);
}

bool AudioManager::PlayOneShot(const std::string& aPath)
{
    return SoundEngine::PlayOneShot(aPath);
}

// Unlike PlayOneShot, only the description fetch runs under the engine lock, and the result is
// Start's rather than Release's.
bool AudioManager::StartEvent(const std::string& aPath)
{
    Studio::EventDescription* description = SoundEngine::FetchDescription(aPath);
    if (!description)
        return false;
    Studio::EventInstance* instance = nullptr;
    // CreateInstance's own result is not checked; a null instance is the failure test.
    description->CreateInstance(&instance);
    if (!instance)
        return false;
    const Studio::Result result = instance->Start();
    // Released once started, so it frees itself when done instead of leaking one per trigger.
    instance->Release();
    return result == Studio::Result::Ok;
}
