#pragma once
// The studio layer: banks, events and their instances, buses, global parameters and listeners,
// mixed by OpenAL Soft from files read by libsndfile. One lock guards all of it, so instances
// may be created on any thread while the main thread plays and updates.

#include "audio/StudioAttributes3D.h"
#include "audio/StudioBankData.h"
#include "audio/StudioResult.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Studio
{
class Bank;
class Bus;
class ChannelGroup;
class EventDescription;
class EventInstance;
struct Parameter;
struct Sample;
struct Voice;

struct SystemSettings
{
    // Empty: OpenAL's default device. A name no back end knows makes Initialize fail.
    std::string myDeviceName;
    // A loopback device mixes only when RenderLoopback asks, so tests read exactly what was heard.
    bool myUseLoopbackDevice = false;
    int myLoopbackSampleRate = 48000;
    // Seconds on any steady scale; fades and glides follow it. Empty: the steady clock.
    std::function<double()> myClock;
};

class System
{
public:
    static constexpr int MaxListeners = 8;
    static constexpr int MaxPlayingInstances = 64;

    System();
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Opens the device and its context; ErrOutputInit when OpenAL cannot.
    Result Initialize(int aMaxChannels, const SystemSettings& someSettings);
    bool IsInitialized() const;

    Result LoadBankFile(const std::string& aPath, Bank** aOutBank);
    // The longest time a bank load has held the studio lock (which Update takes) in this system:
    // what a load can make the main thread wait, beside the scheduler.
    std::chrono::nanoseconds GetLongestLoadLockHold() const;
    // Stops and frees every instance, event, bus, parameter and sound; the device stays open.
    Result UnloadAll();

    Result GetEvent(const std::string& aPath, EventDescription** aOutDescription);
    Result GetBus(const std::string& aPath, Bus** aOutBus);
    ChannelGroup* GetMasterChannelGroup() const { return myMasterChannelGroup.get(); }

    // ErrNotFound for a name no loaded bank defines. The value is held within the parameter's
    // range; it glides there unless aIgnoreSeekSpeed.
    Result SetParameterByName(const std::string& aName, float aValue, bool aIgnoreSeekSpeed = false);
    Result GetParameterByName(const std::string& aName, float* aOutValue, float* aOutFinalValue) const;

    Result GetNumListeners(int* aOutCount) const;
    Result SetNumListeners(int aCount);
    Result SetListenerAttributes(int aIndex, const Attributes3D& someAttributes);
    Result GetListenerAttributes(int aIndex, Attributes3D* aOutAttributes) const;
    Result SetListenerWeight(int aIndex, float aWeight);
    Result GetListenerWeight(int aIndex, float* aOutWeight) const;

    // Advances fades and glides, crosses sounds whose conditions changed, feeds streams and frees
    // finished instances. Once per frame on the main thread. While a bank load publishes under the
    // lock it returns at once and leaves the work to the next frame (fades and glides follow the
    // clock, so nothing is lost), rather than have the frame wait on the publish.
    Result Update();

    // Loopback device only: mixes the next frames as interleaved stereo floats.
    Result RenderLoopback(float* aOutSamples, int aFrames);
    int GetSampleRate() const;

    // For tests and benchmarks.
    int GetPlayingInstanceCount() const;
    int GetSourcesInUse() const;
    std::size_t GetInstanceCount() const;

private:
    friend class Bus;
    friend class ChannelGroup;
    friend class Bank;
    friend class EventDescription;
    friend class EventInstance;
    friend struct SystemTestAccess;

    double Now() const;
    Bus* FindBusLocked(const std::string& aPath) const;
    Result CreateInstanceLocked(EventDescription& aDescription, EventInstance** aOutInstance);
    Result StartLocked(EventInstance& anInstance);
    Result StopLocked(EventInstance& anInstance, StopMode aMode);
    Result ReleaseLocked(EventInstance& anInstance);
    void Apply3DLocked(EventInstance& anInstance);
    void ApplyListenerLocked();
    void ApplyMasterVolumeLocked(float aVolume);
    int ChooseSound(EventDescription& aDescription, bool aAdvanceSequence);
    bool StartVoice(EventInstance& anInstance, Voice& aVoice, int aSound, float aFadeFrom, double aFadeSeconds);
    void StopVoice(Voice& aVoice);
    // Puts the voice on the source, from where its timeline has got to; false (the source given
    // back) when the sound cannot play or a sound that does not loop has ended by then.
    bool AttachSource(EventInstance& anInstance, Voice& aVoice, unsigned aSource, double aNow);
    // A voice without a source: false once its timeline has ended, else it takes a source that
    // has freed.
    bool ServiceVirtualVoice(EventInstance& anInstance, Voice& aVoice, double aNow);
    void UpdateInstance(EventInstance& anInstance, double aNow);
    float InstanceGain(const EventInstance& anInstance, double aNow) const;
    void ApplyGains(EventInstance& anInstance, double aNow);
    void FreeInstance(EventInstance& anInstance);
    std::uint64_t ConditionStamp(const EventDescription& aDescription) const;
    unsigned TakeSource();
    void ReturnSource(unsigned aSource);
    // A bank's sound read from disk before the lock is taken (StudioSystemBanks.cpp).
    struct PreparedSound;
    using PreparedSounds = std::unordered_map<std::string, PreparedSound>;
    static std::string SampleKey(const std::filesystem::path& aPath, bool aStreamed, bool aToMono);
    static PreparedSounds PrepareSounds(const BankData& aData);
    static void Upload(PreparedSound& anEntry);
    // Gives back the OpenAL buffers no sample took.
    static void DeleteUnusedBuffers(PreparedSounds& somePrepared);
    std::shared_ptr<Sample> LoadSample(const std::filesystem::path& aPath, bool aStreamed, bool aToMono,
                                       const std::string& aBankName, const std::string& anEventPath,
                                       PreparedSounds& somePrepared);
    // Under the lock: the bank's buses and parameters, and the events made from it beforehand
    // (each taken from someDescriptions once published).
    void AddBankContents(Bank& aBank, BankData& aData, std::vector<std::unique_ptr<EventDescription>>& someDescriptions,
                         PreparedSounds& somePrepared);

    struct Listener
    {
        Attributes3D myAttributes;
        float myWeight = 1.0f;
    };

    mutable std::mutex myMutex;
    // Bank loads decoding and uploading outside the lock; the device stays open until they end.
    int myLoadsInFlight = 0;
    std::condition_variable myLoadsEnded;
    std::chrono::nanoseconds myLongestLoadHold{0};
    // Set while a bank load holds the lock to publish.
    std::atomic<bool> myIsPublishing{false};
    void* myDevice = nullptr;  // ALCdevice*
    void* myContext = nullptr; // ALCcontext*
    bool myIsLoopback = false;
    int mySampleRate = 0;
    int myMaxChannels = 64;
    std::function<double()> myClock;

    std::vector<std::unique_ptr<Bank>> myBanks;
    std::unordered_map<std::string, std::unique_ptr<EventDescription>> myEvents;
    std::unordered_map<std::string, std::unique_ptr<Bus>> myBuses;
    std::unordered_map<std::string, std::unique_ptr<Parameter>> myParameters;
    std::unordered_map<std::string, std::shared_ptr<Sample>> mySamples;
    std::unordered_map<EventInstance*, std::unique_ptr<EventInstance>> myInstances;
    std::vector<EventInstance*> myActive;
    std::uint64_t myStartCounter = 0;
    std::unique_ptr<ChannelGroup> myMasterChannelGroup;

    std::vector<unsigned> myAllSources;
    std::vector<unsigned> myFreeSources;

    std::array<Listener, MaxListeners> myListeners{};
    int myListenerCount = 1;
    std::uint32_t myRandomState = 0x9e3779b9u;
};
} // namespace Studio
