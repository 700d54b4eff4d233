/*
 * Wraps the studio system behind one static engine object. Init builds the object, and LoadBank
 * records every event path a bank lists; descriptions are fetched on first use. Kept instances are
 * stored per path under increasing ids, so a SoundEventHandle (path and id) can find them again.
 * Every static entry point goes through Get() and returns false, null or the invalid handle when
 * no engine exists. The entry points that touch the event or bus tables take myMutex, and the
 * *Locked helpers expect the caller to hold it already. Listener records live in
 * globalAudioListeners, which Init empties.
 */
#include "audio/SoundEngine.h"

#include "audio/AudioGlobals.h"
#include "audio/StudioBank.h"
#include "audio/StudioBus.h"
#include "audio/StudioEventDescription.h"
#include "audio/StudioEventInstance.h"
#include "audio/StudioSystem.h"

#include <algorithm>
#include <vector>

using Studio::Result;

// The owning pointer behind Get(); each Init replaces it and Shutdown empties it.
std::unique_ptr<SoundEngine> SoundEngine::ourEngine;

namespace
{
// Listener ids are handed out from 1 on; a new engine starts the count again with its table.
std::int32_t ourListenerIdCounter = 0;

Studio::Attributes3D MakeAttributes(const SoundEngine::Vector3f& aPosition, const SoundEngine::Vector3f& aVelocity,
                                    const SoundEngine::Vector3f& aForward, const SoundEngine::Vector3f& anUp)
{
    return Studio::Attributes3D{aPosition, aVelocity, aForward, anUp};
}
} // namespace

// Unloads everything before the system is destroyed, so an engine dropped by a later Init is torn
// down in the same order as by Shutdown.
SoundEngine::~SoundEngine()
{
    if (myStudioSystem)
        myStudioSystem->UnloadAll();
    myStudioSystem.reset();
}

SoundEngine* SoundEngine::Get()
{
    return ourEngine.get();
}

bool SoundEngine::Init(const std::string& aFolder)
{
    return Init(aFolder, Studio::SystemSettings{});
}

bool SoundEngine::Init(const std::string& aFolder, const Studio::SystemSettings& someSettings)
{
    // The engine exists, empty, even when the device cannot be opened.
    ourEngine.reset();
    ourEngine.reset(new SoundEngine());
    SoundEngine& engine = *ourEngine;
    // The listener records and the id counter are cleared together with the old engine; room for 8
    // records is reserved up front.
    globalAudioListeners.clear();
    globalAudioListeners.reserve(8);
    ourListenerIdCounter = 0;

    // "/" is the separator here; a folder written with "\" is read the same.
    engine.myBankFolder = aFolder;
    std::replace(engine.myBankFolder.begin(), engine.myBankFolder.end(), '\\', '/');
    // e.g. "C:\Game\Audio" becomes "C:/Game/Audio/"; an empty folder stays empty, so bank names
    // are then used as given.
    if (!engine.myBankFolder.empty() && engine.myBankFolder.back() != '/')
        engine.myBankFolder.push_back('/');

    auto system = std::make_unique<Studio::System>();
    // On failure myStudioSystem stays null while the engine remains, so every later call that
    // needs the system returns false or 0.
    if (system->Initialize(MaxChannels, someSettings) != Result::Ok)
        return false;
    engine.myStudioSystem = std::move(system);
    // The master channel group is cached once and belongs to this system.
    engine.myMasterChannelGroup = engine.myStudioSystem->GetMasterChannelGroup();
    return true;
}

void SoundEngine::Shutdown()
{
    // A second call finds no engine and returns at once.
    if (!ourEngine)
        return;
    if (ourEngine->myStudioSystem)
        ourEngine->myStudioSystem->UnloadAll();
    ourEngine->myStudioSystem.reset();
    ourEngine.reset();
}

bool SoundEngine::LoadBank(const std::string& aBankName, unsigned aLoadFlags)
{
    (void)aLoadFlags; // only the normal load exists
    SoundEngine* engine = Get();
    if (!engine)
        return false;
    std::lock_guard lock(engine->myMutex);
    // A bank already loaded under this name returns true without loading again, and that test
    // comes before the system test.
    if (engine->myBanks.count(aBankName))
        return true;
    if (!engine->myStudioSystem)
        return false;
    Studio::Bank* bank = nullptr;
    // The file path is the normalized folder plus the name, e.g. "Audio/Desktop/" + "Master.bank".
    engine->myStudioSystem->LoadBankFile(engine->myBankFolder + aBankName, &bank);
    if (!bank)
        return false;
    // The bank is recorded even when it lists no events.
    engine->myBanks[aBankName] = bank;
    int count = 0;
    bank->GetEventCount(&count);
    if (count <= 0)
        return true;
    // Every event is listed, however many the bank holds.
    std::vector<Studio::EventDescription*> list(static_cast<std::size_t>(count), nullptr);
    int listed = 0;
    // Only the first listed entries are read; an entry without a path is skipped.
    bank->GetEventList(list.data(), count, &listed);
    for (int i = 0; i < listed; ++i)
    {
        std::string path;
        if (!list[static_cast<std::size_t>(i)] || list[static_cast<std::size_t>(i)]->GetPath(&path) != Result::Ok)
            continue;
        EventEntry entry;
        entry.myPath = path;
        // A path that is already known is overwritten with a fresh, unfetched entry, which drops
        // its fetched description and kept instances from the table.
        engine->myEvents[path] = std::move(entry);
    }
    return true;
}

// Returns false for an unknown path and also for one that is already fetched, so callers that want
// to know whether an event is usable must test myFetched first, as FetchLocked does.
bool SoundEngine::GetEventLocked(const std::string& aPath)
{
    auto it = myEvents.find(aPath);
    if (it == myEvents.end() || it->second.myFetched || !myStudioSystem)
        return false;
    Studio::EventDescription* description = nullptr;
    myStudioSystem->GetEvent(aPath, &description);
    if (!description)
        return false;
    it->second.myDescription = description;
    it->second.myFetched = true;
    return true;
}

bool SoundEngine::GetEvent(const std::string& aPath)
{
    SoundEngine* engine = Get();
    if (!engine)
        return false;
    std::lock_guard lock(engine->myMutex);
    return engine->GetEventLocked(aPath);
}

// Fetches on demand and then looks again; every later call returns the cached description.
Studio::EventDescription* SoundEngine::FetchLocked(const std::string& aPath)
{
    auto it = myEvents.find(aPath);
    if (it == myEvents.end() || !it->second.myFetched)
    {
        GetEventLocked(aPath);
        it = myEvents.find(aPath);
        if (it == myEvents.end() || !it->second.myFetched)
            return nullptr;
    }
    return it->second.myDescription;
}

// The new instance is not stored; callers either keep it in myInstances or release it.
Studio::EventInstance* SoundEngine::NewInstanceLocked(const std::string& aPath)
{
    Studio::EventDescription* description = FetchLocked(aPath);
    if (!description)
        return nullptr;
    Studio::EventInstance* instance = nullptr;
    description->CreateInstance(&instance);
    return instance;
}

Studio::EventDescription* SoundEngine::FetchDescription(const std::string& aPath)
{
    SoundEngine* engine = Get();
    if (!engine)
        return nullptr;
    std::lock_guard lock(engine->myMutex);
    return engine->FetchLocked(aPath);
}

bool SoundEngine::AddBus(const std::string& aPath, const std::string& aName)
{
    SoundEngine* engine = Get();
    if (!engine)
        return false;
    std::lock_guard lock(engine->myMutex);
    // The table is keyed by short names, so this test rarely hits; kept as the engine always had it.
    if (engine->myBuses.count(aPath))
        return true;
    if (!engine->myStudioSystem)
        return false;
    Studio::Bus* bus = nullptr;
    engine->myStudioSystem->GetBus(aPath, &bus);
    if (!bus)
        return false;
    // Stored under the short name, which is what FindBus and AudioManager::SetVolume use.
    engine->myBuses[aName] = bus;
    return true;
}

Studio::Bus* SoundEngine::FindBus(const std::string& aName) const
{
    // myMutex is taken here even on a const engine.
    std::lock_guard lock(myMutex);
    auto it = myBuses.find(aName);
    return it == myBuses.end() ? nullptr : it->second;
}

SoundEventHandle SoundEngine::CreateInstance(const std::string& aPath)
{
    SoundEngine* engine = Get();
    if (!engine)
        return globalInvalidSoundEventHandle;
    std::lock_guard lock(engine->myMutex);
    Studio::EventInstance* instance = engine->NewInstanceLocked(aPath);
    if (!instance)
        return globalInvalidSoundEventHandle;
    // Ids count up per path from the entry's myNextInstanceId, so two instances of one event get
    // different ids.
    EventEntry& entry = engine->myEvents[aPath];
    const std::int32_t id = entry.myNextInstanceId++;
    entry.myInstances[id] = instance;
    return SoundEventHandle{aPath, id};
}

// A handle resolves only while both its path and its id are stored; the erase in ReleaseInstance
// makes the old handle find nothing.
Studio::EventInstance* SoundEngine::FindInstanceLocked(const SoundEventHandle& aHandle) const
{
    if (!aHandle.IsValid())
        return nullptr;
    auto entry = myEvents.find(aHandle.myEventPath);
    if (entry == myEvents.end())
        return nullptr;
    auto instance = entry->second.myInstances.find(aHandle.myId);
    return instance == entry->second.myInstances.end() ? nullptr : instance->second;
}

bool SoundEngine::StartInstance(const SoundEventHandle& aHandle)
{
    SoundEngine* engine = Get();
    if (!engine)
        return false;
    std::lock_guard lock(engine->myMutex);
    Studio::EventInstance* instance = engine->FindInstanceLocked(aHandle);
    return instance && instance->Start() == Result::Ok;
}

bool SoundEngine::IsPlaying(const SoundEventHandle& aHandle)
{
    SoundEngine* engine = Get();
    if (!engine)
        return false;
    std::lock_guard lock(engine->myMutex);
    Studio::EventInstance* instance = engine->FindInstanceLocked(aHandle);
    Studio::PlaybackState state = Studio::PlaybackState::Stopped;
    // A failed state query leaves Stopped and counts as not playing; any other state counts as
    // playing.
    return instance && instance->GetPlaybackState(&state) == Result::Ok && state != Studio::PlaybackState::Stopped;
}

bool SoundEngine::Set3DLocked(Studio::EventInstance& anInstance, const Vector3f& aPosition, const Vector3f& aVelocity,
                              const Vector3f& aForward, const Vector3f& anUp)
{
    return anInstance.Set3DAttributes(MakeAttributes(aPosition, aVelocity, aForward, anUp)) == Result::Ok;
}

bool SoundEngine::SetInstance3DAttributes(const SoundEventHandle& aHandle, const Vector3f& aPosition,
                                          const Vector3f& aVelocity, const Vector3f& aForward, const Vector3f& anUp)
{
    SoundEngine* engine = Get();
    if (!engine)
        return false;
    std::lock_guard lock(engine->myMutex);
    Studio::EventInstance* instance = engine->FindInstanceLocked(aHandle);
    return instance && engine->Set3DLocked(*instance, aPosition, aVelocity, aForward, anUp);
}

bool SoundEngine::StartInstanceAt(const SoundEventHandle& aHandle, const Vector3f& aPosition)
{
    SoundEngine* engine = Get();
    if (!engine)
        return false;
    std::lock_guard lock(engine->myMutex);
    Studio::EventInstance* instance = engine->FindInstanceLocked(aHandle);
    if (!instance)
        return false;
    // The positioning result is ignored, so the instance starts even when it failed; PlayOneShotAt
    // gives up instead.
    engine->Set3DLocked(*instance, aPosition, {}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    return instance->Start() == Result::Ok;
}

bool SoundEngine::StopInstance(const SoundEventHandle& aHandle, bool aImmediate)
{
    SoundEngine* engine = Get();
    if (!engine)
        return false;
    std::lock_guard lock(engine->myMutex);
    Studio::EventInstance* instance = engine->FindInstanceLocked(aHandle);
    return instance &&
           instance->Stop(aImmediate ? Studio::StopMode::Immediate : Studio::StopMode::AllowFadeOut) == Result::Ok;
}

bool SoundEngine::ReleaseInstance(const SoundEventHandle& aHandle)
{
    SoundEngine* engine = Get();
    if (!engine)
        return false;
    std::lock_guard lock(engine->myMutex);
    Studio::EventInstance* instance = engine->FindInstanceLocked(aHandle);
    if (!instance)
        return false;
    // The entry is removed before release, so the handle stops resolving even when Release reports
    // an error.
    engine->myEvents[aHandle.myEventPath].myInstances.erase(aHandle.myId);
    return instance->Release() == Result::Ok;
}

bool SoundEngine::PlayOneShot(const std::string& aPath)
{
    SoundEngine* engine = Get();
    if (!engine)
        return false;
    std::lock_guard lock(engine->myMutex);
    Studio::EventInstance* instance = engine->NewInstanceLocked(aPath);
    if (!instance)
        return false;
    // Start's result is ignored; the returned value reflects only the release.
    instance->Start();
    return instance->Release() == Result::Ok;
}

bool SoundEngine::PlayOneShotAt(const std::string& aPath, const Vector3f& aPosition)
{
    SoundEngine* engine = Get();
    if (!engine)
        return false;
    std::lock_guard lock(engine->myMutex);
    Studio::EventInstance* instance = engine->NewInstanceLocked(aPath);
    if (!instance)
        return false;
    if (!engine->Set3DLocked(*instance, aPosition, {}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}))
    {
        instance->Release(); // never started, so it is freed at once
        return false;
    }
    instance->Start();
    return instance->Release() == Result::Ok;
}

int SoundEngine::GetNumListeners()
{
    SoundEngine* engine = Get();
    if (!engine || !engine->myStudioSystem)
        return 0;
    int count = 0;
    engine->myStudioSystem->GetNumListeners(&count);
    return count;
}

std::int32_t SoundEngine::CreateListener()
{
    SoundEngine* engine = Get();
    if (!engine)
        return -1;
    std::lock_guard lock(engine->myMutex);
    Studio::System* system = engine->myStudioSystem.get();
    int count = 0;
    if (!system || system->GetNumListeners(&count) != Result::Ok || count >= Studio::System::MaxListeners)
        return -1;
    // With one listener already present, the new one gets index 1, and on a fresh engine id 1.
    const std::int32_t id = ++ourListenerIdCounter;
    AudioListenerRecord record;
    record.myListenerIndex = count;
    int again = 0;
    system->GetNumListeners(&again);
    // The id and record are made before this second count check, so they exist even when
    // SetNumListeners is skipped.
    if (again < Studio::System::MaxListeners)
    {
        system->SetNumListeners(count + 1);
        system->SetListenerAttributes(
            count, MakeAttributes(record.myPosition, record.myVelocity, record.myForward, record.myUp));
        int total = 0;
        system->GetNumListeners(&total);
        // Every listener, old and new, gets an even share: with 2 listeners each weight is 0.5.
        for (int i = 0; i < total; ++i)
            system->SetListenerWeight(i, 1.0f / static_cast<float>(total));
    }
    globalAudioListeners[static_cast<std::uint32_t>(id)] = record;
    return id;
}

void SoundEngine::Update()
{
    // Touches none of the engine's tables; the studio layer locks itself.
    SoundEngine* engine = Get();
    if (engine && engine->myStudioSystem)
        engine->myStudioSystem->Update();
}

bool SoundEngine::HasEventEntry(const std::string& aPath) const
{
    std::lock_guard lock(myMutex);
    return myEvents.count(aPath) != 0;
}

bool SoundEngine::IsEventFetched(const std::string& aPath) const
{
    std::lock_guard lock(myMutex);
    auto it = myEvents.find(aPath);
    return it != myEvents.end() && it->second.myFetched;
}

// Counts every path that loaded banks listed, fetched or not.
std::size_t SoundEngine::GetEventEntryCount() const
{
    std::lock_guard lock(myMutex);
    return myEvents.size();
}

// Counts kept instances only; one-shots are released at once and never stored.
std::size_t SoundEngine::GetKeptInstanceCount(const std::string& aPath) const
{
    std::lock_guard lock(myMutex);
    auto it = myEvents.find(aPath);
    return it == myEvents.end() ? 0 : it->second.myInstances.size();
}
