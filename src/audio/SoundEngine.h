#pragma once
// The layer between the game and the studio layer: loads banks from one folder, lists their
// events, hands out value handles of kept instances and keeps the named buses and listeners.
// One engine per process, reached through the static operations. One mutex guards its tables,
// since components create instances on pool workers while the main thread plays.

#include "audio/SoundEventHandle.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Studio
{
class Bank;
class Bus;
class ChannelGroup;
class EventDescription;
class EventInstance;
class System;
struct SystemSettings;
} // namespace Studio

class SoundEngine
{
public:
    using Vector3f = CommonUtilities::Vector3<float>;

    struct EventEntry
    {
        std::string myPath;
        bool myFetched = false;
        Studio::EventDescription* myDescription = nullptr;
        std::int32_t myNextInstanceId = 0;
        std::unordered_map<std::int32_t, Studio::EventInstance*> myInstances;
    };

    static constexpr int MaxChannels = 64;

    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Creates the engine (replacing an earlier one) and opens the sound device; false when the
    // device cannot be opened, and the engine then stays, empty, answering every call with failure.
    static bool Init(const std::string& aFolder);
    static bool Init(const std::string& aFolder, const Studio::SystemSettings& someSettings);
    // Unloads everything, closes the device and destroys the engine.
    static void Shutdown();
    static SoundEngine* Get();

    static bool LoadBank(const std::string& aBankName, unsigned aLoadFlags);
    static bool GetEvent(const std::string& aPath);
    static bool AddBus(const std::string& aPath, const std::string& aName);
    static SoundEventHandle CreateInstance(const std::string& aPath);
    static bool StartInstance(const SoundEventHandle& aHandle);
    static bool IsPlaying(const SoundEventHandle& aHandle);
    static bool StartInstanceAt(const SoundEventHandle& aHandle, const Vector3f& aPosition);
    static bool SetInstance3DAttributes(const SoundEventHandle& aHandle, const Vector3f& aPosition,
                                        const Vector3f& aVelocity, const Vector3f& aForward, const Vector3f& anUp);
    static bool StopInstance(const SoundEventHandle& aHandle, bool aImmediate);
    // Releases a kept instance (it is freed once stopped) and forgets its handle.
    static bool ReleaseInstance(const SoundEventHandle& aHandle);
    static bool PlayOneShot(const std::string& aPath);
    static bool PlayOneShotAt(const std::string& aPath, const Vector3f& aPosition);
    static int GetNumListeners();
    static std::int32_t CreateListener();
    static void Update();

    // Fetch-on-use: the description of a listed event, fetched first when needed; null when the
    // event is not available.
    static Studio::EventDescription* FetchDescription(const std::string& aPath);

    Studio::System* GetStudioSystem() const { return myStudioSystem.get(); }
    Studio::ChannelGroup* GetMasterChannelGroup() const { return myMasterChannelGroup; }
    Studio::Bus* FindBus(const std::string& aName) const;
    const std::string& GetBankFolder() const { return myBankFolder; }
    bool HasEventEntry(const std::string& aPath) const;
    bool IsEventFetched(const std::string& aPath) const;
    std::size_t GetEventEntryCount() const;
    std::size_t GetKeptInstanceCount(const std::string& aPath) const;

private:
    SoundEngine() = default;

    Studio::EventDescription* FetchLocked(const std::string& aPath);
    // A new instance of the event, fetched first if need be; nullptr when either step fails.
    Studio::EventInstance* NewInstanceLocked(const std::string& aPath);
    bool GetEventLocked(const std::string& aPath);
    Studio::EventInstance* FindInstanceLocked(const SoundEventHandle& aHandle) const;
    bool Set3DLocked(Studio::EventInstance& anInstance, const Vector3f& aPosition, const Vector3f& aVelocity,
                     const Vector3f& aForward, const Vector3f& anUp);

    static std::unique_ptr<SoundEngine> ourEngine;

    mutable std::mutex myMutex;
    Studio::ChannelGroup* myMasterChannelGroup = nullptr;
    std::unordered_map<std::string, EventEntry> myEvents;
    std::unordered_map<std::string, Studio::Bank*> myBanks;
    std::unordered_map<std::string, Studio::Bus*> myBuses;
    std::string myBankFolder;
    std::unique_ptr<Studio::System> myStudioSystem;
};
