#include "audio/StudioSystem.h"

#include "audio/StudioBank.h"
#include "audio/StudioBankReader.h"
#include "audio/StudioBus.h"
#include "audio/StudioChannelGroup.h"
#include "audio/StudioEventDescription.h"
#include "audio/StudioEventInstance.h"
#include "audio/StudioParameter.h"
#include "audio/StudioSample.h"
#include "audio/StudioSoundFile.h"
#include "foundation/AudioLogCategories.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <utility>

using Logger::LogLevel;

namespace Studio
{
namespace
{
ALCdevice* Device(void* aDevice)
{
    return static_cast<ALCdevice*>(aDevice);
}
ALCcontext* Context(void* aContext)
{
    return static_cast<ALCcontext*>(aContext);
}

std::string BankName(const std::string& aPath)
{
    return std::filesystem::path(aPath).filename().string();
}
} // namespace

// Decoded whole, or only probed when streamed; keyed as mySamples is.
struct System::PreparedSound
{
    bool myIsReadable = false;
    std::string myError;
    int myFileChannels = 0;
    int mySampleRate = 0;
    DecodedSound myDecoded;
    // Uploaded before the lock is taken; 0 when streamed, unreadable or refused by OpenAL.
    unsigned myBuffer = 0;
    bool myIsRefused = false;
    // Made before the lock is taken; used only when no loaded bank has the same sound.
    std::shared_ptr<Sample> mySample = std::make_shared<Sample>();
};

System::System() = default;

System::~System()
{
    UnloadAll();
    std::unique_lock lock(myMutex);
    myLoadsEnded.wait(lock, [this] { return myLoadsInFlight == 0; });
    if (!myAllSources.empty())
        alDeleteSources(static_cast<ALsizei>(myAllSources.size()), myAllSources.data());
    myAllSources.clear();
    myFreeSources.clear();
    if (myContext)
    {
        if (alcGetCurrentContext() == Context(myContext))
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(Context(myContext));
    }
    if (myDevice)
        alcCloseDevice(Device(myDevice));
}

Result System::Initialize(int aMaxChannels, const SystemSettings& someSettings)
{
    std::lock_guard lock(myMutex);
    if (myContext)
        return Result::ErrInvalidParam;
    myMaxChannels = aMaxChannels > 0 ? aMaxChannels : MaxPlayingInstances;
    myClock = someSettings.myClock;
    if (!myClock)
    {
        myClock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }

    std::vector<ALCint> attributes;
    ALCdevice* device = nullptr;
    if (someSettings.myUseLoopbackDevice)
    {
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !openLoopback)
            return Result::ErrOutputInit;
        device = openLoopback(nullptr);
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      someSettings.myLoopbackSampleRate,
                      ALC_HRTF_SOFT,
                      ALC_FALSE};
    }
    else
    {
        device = alcOpenDevice(someSettings.myDeviceName.empty() ? nullptr : someSettings.myDeviceName.c_str());
    }
    if (!device)
        return Result::ErrOutputInit;
    attributes.push_back(0);
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (!context || !alcMakeContextCurrent(context))
    {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return Result::ErrOutputInit;
    }
    myDevice = device;
    myContext = context;
    myIsLoopback = someSettings.myUseLoopbackDevice;
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    mySampleRate = rate;

    // FMOD's default 3D roll-off, and no pitch shift from movement.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
    myMasterChannelGroup.reset(new ChannelGroup(*this));
    myBuses["bus:/"].reset(new Bus(*this, "bus:/", nullptr, 1.0f));
    ApplyListenerLocked();
    ApplyMasterVolumeLocked(1.0f);
    return Result::Ok;
}

bool System::IsInitialized() const
{
    std::lock_guard lock(myMutex);
    return myContext != nullptr;
}

double System::Now() const
{
    return myClock();
}

int System::GetSampleRate() const
{
    std::lock_guard lock(myMutex);
    return mySampleRate;
}

Result System::RenderLoopback(float* aOutSamples, int aFrames)
{
    std::lock_guard lock(myMutex);
    if (!myContext || !myIsLoopback || aFrames < 0 || !aOutSamples)
        return Result::ErrInvalidParam;
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(Device(myDevice), "alcRenderSamplesSOFT"));
    if (!render)
        return Result::ErrOutputInit;
    render(Device(myDevice), aOutSamples, aFrames);
    return Result::Ok;
}

// Banks

Result System::LoadBankFile(const std::string& aPath, Bank** aOutBank)
{
    if (aOutBank)
        *aOutBank = nullptr;
    auto checkLocked = [&] {
        if (!myContext)
            return Result::ErrNotInitialized;
        for (const auto& bank : myBanks)
        {
            if (bank->myPath == aPath)
                return Result::ErrInvalidParam;
        }
        return Result::Ok;
    };
    using Clock = std::chrono::steady_clock;
    {
        std::lock_guard lock(myMutex);
        if (const Result result = checkLocked(); result != Result::Ok)
            return result;
        ++myLoadsInFlight;
    }
    // Ends the flight on every way out, after the publishing lock below is released.
    struct Flight
    {
        System& mySystem;
        ~Flight()
        {
            std::lock_guard lock(mySystem.myMutex);
            --mySystem.myLoadsInFlight;
            mySystem.myLoadsEnded.notify_all();
        }
    } flight{*this};
    // Reading, decoding and uploading take a good part of a frame per bank: done without the
    // lock, so the main thread's Update never waits on the disk, the decoder or the copy.
    std::error_code error;
    if (!std::filesystem::is_regular_file(aPath, error))
    {
        LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': no such file.", aPath);
        return Result::ErrFileNotFound;
    }
    BankData data;
    if (!BankReader::ReadFile(aPath, data))
        return Result::ErrFormat;
    PreparedSounds prepared = PrepareSounds(data);
    auto bank = std::unique_ptr<Bank>(new Bank(*this, aPath));
    std::vector<std::unique_ptr<EventDescription>> descriptions;
    descriptions.reserve(data.myEvents.size());
    for (EventData& eventData : data.myEvents)
    {
        descriptions.emplace_back(new EventDescription(*this, std::move(eventData)));
        descriptions.back()->mySounds.reserve(descriptions.back()->myData.mySounds.size());
    }

    // Under the lock only the publish itself: the bank's buses, parameters and events, made above,
    // go into the tables (its log lines are only queued for the log's writer). The buffers no
    // sample took, the descriptions left out and the decoded data are given back after.
    Result result = Result::Ok;
    {
        std::lock_guard lock(myMutex);
        myIsPublishing = true;
        const Clock::time_point heldFrom = Clock::now();
        // Checked again: the bank may have been loaded by another thread meanwhile.
        result = checkLocked();
        if (result == Result::Ok)
        {
            AddBankContents(*bank, data, descriptions, prepared);
            if (aOutBank)
                *aOutBank = bank.get();
            myBanks.push_back(std::move(bank));
        }
        myLongestLoadHold =
            std::max(myLongestLoadHold, std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - heldFrom));
        myIsPublishing = false;
    }
    DeleteUnusedBuffers(prepared);
    return result;
}

std::chrono::nanoseconds System::GetLongestLoadLockHold() const
{
    std::lock_guard lock(myMutex);
    return myLongestLoadHold;
}

std::string System::SampleKey(const std::filesystem::path& aPath, bool aStreamed, bool aToMono)
{
    return aPath.string() + (aStreamed ? "|stream" : "") + (aToMono ? "|mono" : "");
}

// The main thread's own OpenAL calls may take the context's error flag meanwhile: whether the
// data arrived is read from the buffer itself.
void System::Upload(PreparedSound& anEntry)
{
    const DecodedSound& decoded = anEntry.myDecoded;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (buffer != 0)
    {
        alBufferData(buffer, decoded.myChannels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32,
                     decoded.mySamples.data(), static_cast<ALsizei>(decoded.mySamples.size() * sizeof(float)),
                     decoded.mySampleRate);
    }
    ALint size = 0;
    if (buffer != 0)
        alGetBufferi(buffer, AL_SIZE, &size);
    if (buffer == 0 || (size <= 0 && !decoded.mySamples.empty()))
    {
        if (buffer != 0)
            alDeleteBuffers(1, &buffer);
        anEntry.myIsRefused = true;
        return;
    }
    anEntry.myBuffer = buffer;
}

System::PreparedSounds System::PrepareSounds(const BankData& aData)
{
    PreparedSounds prepared;
    for (const EventData& event : aData.myEvents)
    {
        for (const SoundData& sound : event.mySounds)
        {
            auto [it, isNew] = prepared.try_emplace(SampleKey(sound.myFile, event.myStream, event.myIs3D));
            if (!isNew)
                continue;
            PreparedSound& entry = it->second;
            if (event.myStream)
            {
                entry.myIsReadable =
                    SoundFile::Probe(sound.myFile, entry.myFileChannels, entry.mySampleRate, entry.myError);
            }
            else
            {
                entry.myIsReadable = SoundFile::Decode(sound.myFile, event.myIs3D, entry.myDecoded, entry.myError);
                if (entry.myIsReadable)
                    Upload(entry);
            }
        }
    }
    return prepared;
}

void System::DeleteUnusedBuffers(PreparedSounds& somePrepared)
{
    for (auto& [key, prepared] : somePrepared)
    {
        if (prepared.myBuffer != 0)
            alDeleteBuffers(1, &prepared.myBuffer);
        prepared.myBuffer = 0;
    }
}

std::shared_ptr<Sample> System::LoadSample(const std::filesystem::path& aPath, bool aStreamed, bool aToMono,
                                           const std::string& aBankName, const std::string& anEventPath,
                                           PreparedSounds& somePrepared)
{
    const std::string key = SampleKey(aPath, aStreamed, aToMono);
    std::shared_ptr<Sample> sample;
    if (auto it = mySamples.find(key); it != mySamples.end())
        sample = it->second;
    else
    {
        PreparedSound& prepared = somePrepared[key];
        sample = prepared.mySample ? prepared.mySample : std::make_shared<Sample>();
        sample->myPath = aPath;
        sample->myIsStreamed = aStreamed;
        if (!prepared.myIsReadable)
        {
            LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': event '{}': {}; the event is left out.", aBankName,
                                anEventPath, prepared.myError);
            return nullptr;
        }
        if (aStreamed)
        {
            sample->myFileChannels = prepared.myFileChannels;
            sample->mySampleRate = prepared.mySampleRate;
            sample->myChannels = aToMono ? 1 : sample->myFileChannels;
        }
        else
        {
            const DecodedSound& decoded = prepared.myDecoded;
            sample->myFileChannels = decoded.myWasMixedToMono ? 2 : decoded.myChannels;
            sample->myChannels = decoded.myChannels;
            sample->mySampleRate = decoded.mySampleRate;
            sample->myFrames = decoded.myFrames;
            if (prepared.myIsRefused)
            {
                LogAudioManager.Log(
                    LogLevel::Error,
                    "Audio bank '{}': event '{}': OpenAL refused the sound '{}'; the event is left out.", aBankName,
                    anEventPath, aPath.string());
                return nullptr;
            }
            // The sample owns the buffer from here.
            sample->myBuffer = std::exchange(prepared.myBuffer, 0);
        }
        mySamples.emplace(key, sample);
    }
    if (aToMono && sample->myFileChannels == 2)
    {
        LogAudioManager.Log(LogLevel::Warning,
                            "Audio bank '{}': event '{}': '{}' is stereo; the 3D event plays it mixed to mono.",
                            aBankName, anEventPath, aPath.filename().string());
    }
    return sample;
}

void System::AddBankContents(Bank& aBank, BankData& aData,
                             std::vector<std::unique_ptr<EventDescription>>& someDescriptions,
                             PreparedSounds& somePrepared)
{
    const std::string bankName = BankName(aBank.myPath);
    for (BusData& busData : aData.myBuses)
    {
        if (myBuses.count(busData.myPath))
        {
            LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': bus '{}' is already defined; it is left out.",
                                bankName, busData.myPath);
            continue;
        }
        Bus* parent = FindBusLocked(busData.myParent);
        if (!parent)
        {
            LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': bus '{}': unknown parent bus '{}'; it is left out.",
                                bankName, busData.myPath, busData.myParent);
            continue;
        }
        myBuses[busData.myPath].reset(new Bus(*this, busData.myPath, parent, busData.myVolume));
    }
    for (ParameterData& parameterData : aData.myParameters)
    {
        if (myParameters.count(parameterData.myName))
        {
            LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': parameter '{}' is already defined; it is left out.",
                                bankName, parameterData.myName);
            continue;
        }
        auto parameter = std::make_unique<Parameter>();
        parameter->myData = parameterData;
        parameter->myValue = parameter->myTarget = parameter->myGlideFrom = parameterData.myDefault;
        myParameters.emplace(parameterData.myName, std::move(parameter));
    }
    for (std::unique_ptr<EventDescription>& description : someDescriptions)
    {
        const std::string& path = description->myData.myPath;
        auto fail = [&](const std::string& aText) {
            LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': event '{}': {}; the event is left out.", bankName,
                                path, aText);
        };
        if (myEvents.count(path))
        {
            fail("already defined by a loaded bank");
            continue;
        }
        const EventData& data = description->myData;
        description->myBus = FindBusLocked(data.myBus);
        if (!description->myBus)
        {
            fail("unknown bus '" + data.myBus + "'");
            continue;
        }
        bool ok = true;
        for (const SoundData& soundData : data.mySounds)
        {
            EventDescription::Sound sound;
            if (!soundData.myWhen.myParameter.empty())
            {
                auto it = myParameters.find(soundData.myWhen.myParameter);
                if (it == myParameters.end())
                {
                    fail("unknown parameter '" + soundData.myWhen.myParameter + "'");
                    ok = false;
                    break;
                }
                sound.myCondition = it->second.get();
                sound.myMin = soundData.myWhen.myMin;
                sound.myMax = soundData.myWhen.myMax;
                description->myHasConditions = true;
            }
            sound.mySample = LoadSample(soundData.myFile, data.myStream, data.myIs3D, bankName, path, somePrepared);
            if (!sound.mySample)
            {
                ok = false;
                break;
            }
            description->mySounds.push_back(std::move(sound));
        }
        for (const AutomationData& curve : data.myVolumeAutomation)
        {
            if (!ok)
                break;
            auto it = myParameters.find(curve.myParameter);
            if (it == myParameters.end())
            {
                fail("unknown parameter '" + curve.myParameter + "'");
                ok = false;
                break;
            }
            description->myAutomation.push_back({it->second.get(), &curve});
        }
        if (!ok)
            continue;
        aBank.myEvents.push_back(description.get());
        myEvents.emplace(path, std::move(description));
    }
}

Result System::UnloadAll()
{
    std::lock_guard lock(myMutex);
    for (auto& [pointer, instance] : myInstances)
    {
        StopVoice(instance->myVoice);
        StopVoice(instance->myOldVoice);
    }
    myInstances.clear();
    myActive.clear();
    myEvents.clear();
    myBanks.clear();
    myParameters.clear();
    myBuses.clear();
    if (myContext)
        myBuses["bus:/"].reset(new Bus(*this, "bus:/", nullptr, 1.0f));
    for (auto& [key, sample] : mySamples)
    {
        if (sample->myBuffer != 0)
            alDeleteBuffers(1, &sample->myBuffer);
        sample->myBuffer = 0;
    }
    mySamples.clear();
    return Result::Ok;
}

Result System::GetEvent(const std::string& aPath, EventDescription** aOutDescription)
{
    if (!aOutDescription)
        return Result::ErrInvalidParam;
    *aOutDescription = nullptr;
    std::lock_guard lock(myMutex);
    auto it = myEvents.find(aPath);
    if (it == myEvents.end())
        return Result::ErrNotFound;
    *aOutDescription = it->second.get();
    return Result::Ok;
}

Bus* System::FindBusLocked(const std::string& aPath) const
{
    auto it = myBuses.find(aPath);
    return it == myBuses.end() ? nullptr : it->second.get();
}

Result System::GetBus(const std::string& aPath, Bus** aOutBus)
{
    if (!aOutBus)
        return Result::ErrInvalidParam;
    std::lock_guard lock(myMutex);
    *aOutBus = FindBusLocked(aPath);
    return *aOutBus ? Result::Ok : Result::ErrNotFound;
}

// Parameters

Result System::SetParameterByName(const std::string& aName, float aValue, bool aIgnoreSeekSpeed)
{
    std::lock_guard lock(myMutex);
    auto it = myParameters.find(aName);
    if (it == myParameters.end())
        return Result::ErrNotFound;
    if (std::isnan(aValue))
        return Result::ErrInvalidParam;
    Parameter& parameter = *it->second;
    const float value = std::clamp(aValue, parameter.myData.myMin, parameter.myData.myMax);
    parameter.myTarget = value;
    parameter.myGlideFrom = parameter.myValue;
    parameter.myGlideStart = Now();
    parameter.myGlideSeconds = aIgnoreSeekSpeed ? 0.0 : parameter.myData.myGlideSeconds;
    if (parameter.myGlideSeconds <= 0.0 && parameter.myValue != value)
    {
        parameter.myValue = value;
        ++parameter.myChangeCount;
    }
    return Result::Ok;
}

Result System::GetParameterByName(const std::string& aName, float* aOutValue, float* aOutFinalValue) const
{
    std::lock_guard lock(myMutex);
    auto it = myParameters.find(aName);
    if (it == myParameters.end())
        return Result::ErrNotFound;
    if (aOutValue)
        *aOutValue = it->second->myTarget;
    if (aOutFinalValue)
        *aOutFinalValue = it->second->myValue;
    return Result::Ok;
}

// Listeners

Result System::GetNumListeners(int* aOutCount) const
{
    if (!aOutCount)
        return Result::ErrInvalidParam;
    std::lock_guard lock(myMutex);
    if (!myContext)
        return Result::ErrNotInitialized;
    *aOutCount = myListenerCount;
    return Result::Ok;
}

Result System::SetNumListeners(int aCount)
{
    std::lock_guard lock(myMutex);
    if (!myContext)
        return Result::ErrNotInitialized;
    if (aCount < 1 || aCount > MaxListeners)
        return Result::ErrInvalidParam;
    for (int i = myListenerCount; i < aCount; ++i)
        myListeners[static_cast<std::size_t>(i)] = Listener{};
    myListenerCount = aCount;
    ApplyListenerLocked();
    return Result::Ok;
}

Result System::SetListenerAttributes(int aIndex, const Attributes3D& someAttributes)
{
    std::lock_guard lock(myMutex);
    if (!myContext)
        return Result::ErrNotInitialized;
    if (aIndex < 0 || aIndex >= myListenerCount)
        return Result::ErrInvalidParam;
    myListeners[static_cast<std::size_t>(aIndex)].myAttributes = someAttributes;
    ApplyListenerLocked();
    return Result::Ok;
}

Result System::GetListenerAttributes(int aIndex, Attributes3D* aOutAttributes) const
{
    std::lock_guard lock(myMutex);
    if (!aOutAttributes || aIndex < 0 || aIndex >= myListenerCount)
        return Result::ErrInvalidParam;
    *aOutAttributes = myListeners[static_cast<std::size_t>(aIndex)].myAttributes;
    return Result::Ok;
}

Result System::SetListenerWeight(int aIndex, float aWeight)
{
    std::lock_guard lock(myMutex);
    if (!myContext)
        return Result::ErrNotInitialized;
    if (aIndex < 0 || aIndex >= myListenerCount || !(aWeight >= 0.0f))
        return Result::ErrInvalidParam;
    myListeners[static_cast<std::size_t>(aIndex)].myWeight = aWeight;
    ApplyListenerLocked();
    return Result::Ok;
}

Result System::GetListenerWeight(int aIndex, float* aOutWeight) const
{
    std::lock_guard lock(myMutex);
    if (!aOutWeight || aIndex < 0 || aIndex >= myListenerCount)
        return Result::ErrInvalidParam;
    *aOutWeight = myListeners[static_cast<std::size_t>(aIndex)].myWeight;
    return Result::Ok;
}

void System::ApplyListenerLocked()
{
    if (!myContext)
        return;
    // OpenAL hears from one place: the heaviest listener (the first of equals).
    int best = 0;
    for (int i = 1; i < myListenerCount; ++i)
    {
        if (myListeners[static_cast<std::size_t>(i)].myWeight > myListeners[static_cast<std::size_t>(best)].myWeight)
            best = i;
    }
    const Attributes3D& a = myListeners[static_cast<std::size_t>(best)].myAttributes;
    // The engine is left-handed (+z forward), OpenAL right-handed (-z forward): z flips sign.
    alListener3f(AL_POSITION, a.myPosition.x, a.myPosition.y, -a.myPosition.z);
    alListener3f(AL_VELOCITY, a.myVelocity.x, a.myVelocity.y, -a.myVelocity.z);
    const ALfloat orientation[6] = {a.myForward.x, a.myForward.y, -a.myForward.z, a.myUp.x, a.myUp.y, -a.myUp.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void System::ApplyMasterVolumeLocked(float aVolume)
{
    if (myContext)
        alListenerf(AL_GAIN, aVolume);
}

// Instances

Result System::CreateInstanceLocked(EventDescription& aDescription, EventInstance** aOutInstance)
{
    if (!myContext)
        return Result::ErrNotInitialized;
    std::unique_ptr<EventInstance> instance(new EventInstance(*this, aDescription));
    EventInstance* pointer = instance.get();
    myInstances.emplace(pointer, std::move(instance));
    *aOutInstance = pointer;
    return Result::Ok;
}

unsigned System::TakeSource()
{
    if (!myFreeSources.empty())
    {
        const unsigned source = myFreeSources.back();
        myFreeSources.pop_back();
        return source;
    }
    // Crossings hold two sources for a moment, hence twice the channel count.
    if (static_cast<int>(myAllSources.size()) >= 2 * myMaxChannels)
        return 0;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0)
        return 0;
    myAllSources.push_back(source);
    return source;
}

void System::ReturnSource(unsigned aSource)
{
    alSourceStop(aSource);
    alSourcei(aSource, AL_BUFFER, 0);
    myFreeSources.push_back(aSource);
}

int System::GetSourcesInUse() const
{
    std::lock_guard lock(myMutex);
    return static_cast<int>(myAllSources.size() - myFreeSources.size());
}

int System::GetPlayingInstanceCount() const
{
    std::lock_guard lock(myMutex);
    int count = 0;
    for (const EventInstance* instance : myActive)
    {
        if (instance->myState != PlaybackState::Stopped)
            ++count;
    }
    return count;
}

std::size_t System::GetInstanceCount() const
{
    std::lock_guard lock(myMutex);
    return myInstances.size();
}

std::uint64_t System::ConditionStamp(const EventDescription& aDescription) const
{
    std::uint64_t stamp = 0;
    for (const EventDescription::Sound& sound : aDescription.mySounds)
    {
        if (sound.myCondition)
            stamp += sound.myCondition->myChangeCount;
    }
    return stamp;
}

int System::ChooseSound(EventDescription& aDescription, bool aAdvanceSequence)
{
    std::vector<int> holding;
    for (std::size_t i = 0; i < aDescription.mySounds.size(); ++i)
    {
        const EventDescription::Sound& sound = aDescription.mySounds[i];
        const float value = sound.myCondition ? sound.myCondition->myValue : 0.0f;
        if (!sound.myCondition || (value >= sound.myMin && value <= sound.myMax))
            holding.push_back(static_cast<int>(i));
    }
    if (holding.empty())
        return -1;
    switch (aDescription.myData.mySelect)
    {
    case SelectMode::First:
        return holding.front();
    case SelectMode::Random: {
        myRandomState ^= myRandomState << 13;
        myRandomState ^= myRandomState >> 17;
        myRandomState ^= myRandomState << 5;
        return holding[myRandomState % holding.size()];
    }
    case SelectMode::Sequential: {
        const int chosen = holding[aDescription.mySequentialNext % holding.size()];
        if (aAdvanceSequence)
            ++aDescription.mySequentialNext;
        return chosen;
    }
    }
    return holding.front();
}

float System::InstanceGain(const EventInstance& anInstance, double aNow) const
{
    const EventDescription& description = anInstance.myDescription;
    float gain = description.myData.myVolume;
    for (const EventDescription::Automation& automation : description.myAutomation)
        gain *= automation.myCurve->Evaluate(automation.myParameter->myValue);
    if (description.myBus)
        gain *= description.myBus->ChainGain();
    if (anInstance.myState == PlaybackState::Stopping)
    {
        const double fade = description.myData.myFadeOutSeconds;
        const double t = fade > 0.0 ? (aNow - anInstance.myStopStart) / fade : 1.0;
        gain *= static_cast<float>(std::clamp(1.0 - t, 0.0, 1.0));
    }
    return std::max(gain, 0.0f);
}

void System::ApplyGains(EventInstance& anInstance, double aNow)
{
    const float gain = InstanceGain(anInstance, aNow);
    for (Voice* voice : {&anInstance.myVoice, &anInstance.myOldVoice})
    {
        if (voice->IsAudible())
            alSourcef(voice->mySource, AL_GAIN, gain * voice->FadeAt(aNow));
    }
}

void System::Apply3DLocked(EventInstance& anInstance)
{
    if (!anInstance.myDescription.myData.myIs3D)
        return;
    const Attributes3D& a = anInstance.myAttributes;
    for (Voice* voice : {&anInstance.myVoice, &anInstance.myOldVoice})
    {
        if (!voice->IsAudible())
            continue;
        alSource3f(voice->mySource, AL_POSITION, a.myPosition.x, a.myPosition.y, -a.myPosition.z);
        alSource3f(voice->mySource, AL_VELOCITY, a.myVelocity.x, a.myVelocity.y, -a.myVelocity.z);
    }
}

bool System::StartVoice(EventInstance& anInstance, Voice& aVoice, int aSound, float aFadeFrom, double aFadeSeconds)
{
    const double now = Now();
    aVoice.mySound = aSound;
    aVoice.myTimelineStart = now;
    aVoice.myFadeFrom = aFadeFrom;
    aVoice.myFadeTo = 1.0f;
    aVoice.myFadeStart = now;
    aVoice.myFadeSeconds = aFadeSeconds;
    const unsigned source = TakeSource();
    if (source == 0)
    {
        // Every source is taken: the voice plays on without one until a source frees.
        aVoice.myIsVirtual = true;
        return true;
    }
    if (!AttachSource(anInstance, aVoice, source, now))
    {
        aVoice.mySound = -1;
        return false;
    }
    return true;
}

bool System::AttachSource(EventInstance& anInstance, Voice& aVoice, unsigned aSource, double aNow)
{
    const EventDescription& description = anInstance.myDescription;
    const EventData& data = description.myData;
    const Sample& sample = *description.mySounds[static_cast<std::size_t>(aVoice.mySound)].mySample;
    const double elapsed = aNow - aVoice.myTimelineStart;
    if (sample.myIsStreamed)
    {
        std::string error;
        aVoice.myStream = SoundStream::Open(sample.myPath, data.myIs3D, error);
        if (!aVoice.myStream)
        {
            LogAudioManager.Log(LogLevel::Error, "Event '{}': {}.", data.myPath, error);
            ReturnSource(aSource);
            return false;
        }
        if (elapsed > 0.0 && !aVoice.myStream->SkipTo(elapsed, data.myLoop))
        {
            aVoice.myStream.reset();
            ReturnSource(aSource);
            return false;
        }
        alSourcei(aSource, AL_LOOPING, AL_FALSE);
        aVoice.myStream->Prime(aSource, data.myLoop);
    }
    else
    {
        alSourcei(aSource, AL_BUFFER, static_cast<ALint>(sample.myBuffer));
        alSourcei(aSource, AL_LOOPING, data.myLoop ? AL_TRUE : AL_FALSE);
        if (elapsed > 0.0 && sample.mySampleRate > 0 && sample.myFrames > 0)
        {
            const double length = double(sample.myFrames) / sample.mySampleRate;
            if (!data.myLoop && elapsed >= length)
            {
                ReturnSource(aSource);
                return false;
            }
            alSourcef(aSource, AL_SEC_OFFSET, static_cast<ALfloat>(std::fmod(elapsed, length)));
        }
    }
    if (data.myIs3D)
    {
        alSourcei(aSource, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(aSource, AL_REFERENCE_DISTANCE, std::max(data.myMinDistance, 0.001f));
        alSourcef(aSource, AL_MAX_DISTANCE, std::max(data.myMaxDistance, data.myMinDistance));
        alSourcef(aSource, AL_ROLLOFF_FACTOR, 1.0f);
    }
    else
    {
        alSourcei(aSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(aSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(aSource, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alSourcef(aSource, AL_ROLLOFF_FACTOR, 0.0f);
    }
    aVoice.mySource = aSource;
    aVoice.myIsVirtual = false;
    Apply3DLocked(anInstance);
    alSourcef(aSource, AL_GAIN, InstanceGain(anInstance, aNow) * aVoice.FadeAt(aNow));
    alSourcePlay(aSource);
    return true;
}

bool System::ServiceVirtualVoice(EventInstance& anInstance, Voice& aVoice, double aNow)
{
    const EventData& data = anInstance.myDescription.myData;
    const Sample& sample = *anInstance.myDescription.mySounds[static_cast<std::size_t>(aVoice.mySound)].mySample;
    const double elapsed = aNow - aVoice.myTimelineStart;
    if (!data.myLoop && sample.mySampleRate > 0 && sample.myFrames > 0 &&
        elapsed >= double(sample.myFrames) / sample.mySampleRate)
        return false;
    if (const unsigned source = TakeSource())
        return AttachSource(anInstance, aVoice, source, aNow);
    return true;
}

void System::StopVoice(Voice& aVoice)
{
    if (aVoice.mySource != 0)
    {
        if (aVoice.myStream)
            aVoice.myStream->Detach(aVoice.mySource);
        ReturnSource(aVoice.mySource);
    }
    aVoice.myStream.reset();
    aVoice.mySource = 0;
    aVoice.mySound = -1;
    aVoice.myIsVirtual = false;
}

void System::FreeInstance(EventInstance& anInstance)
{
    StopVoice(anInstance.myVoice);
    StopVoice(anInstance.myOldVoice);
    if (anInstance.myIsActive)
        myActive.erase(std::remove(myActive.begin(), myActive.end(), &anInstance), myActive.end());
    myInstances.erase(&anInstance);
}

Result System::StartLocked(EventInstance& anInstance)
{
    if (!myContext)
        return Result::ErrNotInitialized;
    if (anInstance.myState != PlaybackState::Stopped)
    {
        StopVoice(anInstance.myVoice);
        StopVoice(anInstance.myOldVoice);
    }
    else
    {
        int playing = 0;
        EventInstance* oldestOneShot = nullptr;
        for (EventInstance* other : myActive)
        {
            if (other->myState == PlaybackState::Stopped)
                continue;
            ++playing;
            if (other->myIsReleased && (!oldestOneShot || other->myStartOrder < oldestOneShot->myStartOrder))
                oldestOneShot = other;
        }
        if (playing >= MaxPlayingInstances && oldestOneShot)
            FreeInstance(*oldestOneShot);
    }
    anInstance.myState = PlaybackState::Playing;
    anInstance.myStartOrder = ++myStartCounter;
    anInstance.myConditionStamp = ConditionStamp(anInstance.myDescription);
    const int sound = ChooseSound(anInstance.myDescription, true);
    if (sound >= 0)
        StartVoice(anInstance, anInstance.myVoice, sound, 1.0f, 0.0);
    if (!anInstance.myIsActive)
    {
        myActive.push_back(&anInstance);
        anInstance.myIsActive = true;
    }
    return Result::Ok;
}

Result System::StopLocked(EventInstance& anInstance, StopMode aMode)
{
    if (anInstance.myState == PlaybackState::Stopped)
        return Result::Ok;
    if (aMode == StopMode::Immediate || anInstance.myDescription.myData.myFadeOutSeconds <= 0.0f)
    {
        StopVoice(anInstance.myVoice);
        StopVoice(anInstance.myOldVoice);
        anInstance.myState = PlaybackState::Stopped;
        return Result::Ok;
    }
    if (anInstance.myState == PlaybackState::Playing)
    {
        anInstance.myState = PlaybackState::Stopping;
        anInstance.myStopStart = Now();
    }
    return Result::Ok;
}

Result System::ReleaseLocked(EventInstance& anInstance)
{
    anInstance.myIsReleased = true;
    if (anInstance.myState == PlaybackState::Stopped)
        FreeInstance(anInstance);
    return Result::Ok;
}

void System::UpdateInstance(EventInstance& anInstance, double aNow)
{
    const EventDescription& description = anInstance.myDescription;
    const EventData& data = description.myData;
    if (anInstance.myState == PlaybackState::Stopping && aNow >= anInstance.myStopStart + data.myFadeOutSeconds)
    {
        StopVoice(anInstance.myVoice);
        StopVoice(anInstance.myOldVoice);
        anInstance.myState = PlaybackState::Stopped;
        return;
    }
    if (description.myHasConditions)
    {
        const std::uint64_t stamp = ConditionStamp(description);
        if (stamp != anInstance.myConditionStamp)
        {
            anInstance.myConditionStamp = stamp;
            int next = -1;
            const int current = anInstance.myVoice.IsPlaying() ? anInstance.myVoice.mySound : -1;
            const auto holds = [&](int aSound) {
                const EventDescription::Sound& sound = description.mySounds[static_cast<std::size_t>(aSound)];
                return !sound.myCondition ||
                       (sound.myCondition->myValue >= sound.myMin && sound.myCondition->myValue <= sound.myMax);
            };
            // Random and sequential events keep a sound that still holds; "first" always takes the first.
            if (current >= 0 && data.mySelect != SelectMode::First && holds(current))
                next = current;
            else
                next = ChooseSound(anInstance.myDescription, true);
            if (next != current)
            {
                StopVoice(anInstance.myOldVoice);
                const double seconds = data.mySwitchSeconds;
                if (anInstance.myVoice.IsAudible() && seconds > 0.0)
                {
                    Voice& old = anInstance.myOldVoice;
                    old.myFadeFrom = anInstance.myVoice.FadeAt(aNow);
                    old.myFadeTo = 0.0f;
                    old.myFadeStart = aNow;
                    old.myFadeSeconds = seconds;
                    old.mySource = anInstance.myVoice.mySource;
                    old.mySound = anInstance.myVoice.mySound;
                    old.myStream = std::move(anInstance.myVoice.myStream);
                    anInstance.myVoice.mySource = 0;
                    anInstance.myVoice.mySound = -1;
                }
                else
                {
                    StopVoice(anInstance.myVoice);
                }
                if (next >= 0)
                    StartVoice(anInstance, anInstance.myVoice, next, seconds > 0.0 ? 0.0f : 1.0f, seconds);
            }
        }
    }
    bool ended = false;
    for (Voice* voice : {&anInstance.myVoice, &anInstance.myOldVoice})
    {
        if (!voice->IsPlaying())
            continue;
        bool playing = true;
        if (voice->myIsVirtual)
            playing = ServiceVirtualVoice(anInstance, *voice, aNow);
        else if (voice->myStream)
            playing = voice->myStream->Service(voice->mySource, data.myLoop);
        else
        {
            ALint state = 0;
            alGetSourcei(voice->mySource, AL_SOURCE_STATE, &state);
            playing = state != AL_STOPPED;
        }
        if (!playing)
        {
            StopVoice(*voice);
            ended = ended || voice == &anInstance.myVoice;
        }
    }
    if (anInstance.myOldVoice.IsPlaying() && anInstance.myOldVoice.FadeDone(aNow))
        StopVoice(anInstance.myOldVoice);
    const bool silent = !anInstance.myVoice.IsPlaying() && !anInstance.myOldVoice.IsPlaying();
    // A sound that ran out ends a non-looping event; one that nothing chose only ends a one-shot.
    if (silent && !data.myLoop && (ended || anInstance.myIsReleased))
    {
        anInstance.myState = PlaybackState::Stopped;
        return;
    }
    ApplyGains(anInstance, aNow);
}

Result System::Update()
{
    std::unique_lock lock(myMutex, std::try_to_lock);
    if (!lock.owns_lock())
    {
        if (myIsPublishing)
            return Result::Ok;
        lock.lock();
    }
    if (!myContext)
        return Result::ErrNotInitialized;
    const double now = Now();
    for (auto& [name, parameter] : myParameters)
        parameter->Advance(now);
    std::vector<EventInstance*> active = myActive;
    for (EventInstance* instance : active)
    {
        if (instance->myState != PlaybackState::Stopped)
            UpdateInstance(*instance, now);
        if (instance->myState == PlaybackState::Stopped)
        {
            instance->myIsActive = false;
            myActive.erase(std::remove(myActive.begin(), myActive.end(), instance), myActive.end());
            if (instance->myIsReleased)
                FreeInstance(*instance);
        }
    }
    return Result::Ok;
}
} // namespace Studio
