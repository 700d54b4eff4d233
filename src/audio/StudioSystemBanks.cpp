// Studio::System's banks: a bank file read, its sounds decoded and uploaded outside the lock and
// published under it; unloading everything; events looked up by path.
#include "audio/StudioSystem.h"

#include "audio/StudioBank.h"
#include "audio/StudioBankReader.h"
#include "audio/StudioBus.h"
#include "audio/StudioEventDescription.h"
#include "audio/StudioEventInstance.h"
#include "audio/StudioParameter.h"
#include "audio/StudioSample.h"
#include "audio/StudioSoundFile.h"
#include "foundation/AudioLogCategories.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

using Logger::LogLevel;

namespace Studio
{
namespace
{
// Keeps only the file name of the bank's path (for example "banks/Music.bank" gives "Music.bank"),
// which is the bank name every log line of a load uses.
std::string BankName(const std::string& aPath)
{
    return std::filesystem::path(aPath).filename().string();
}
} // namespace

// Decoded whole, or only probed when streamed; keyed as mySamples is.
struct System::PreparedSound
{
    // False until PrepareSounds probes or decodes the file; an entry LoadSample finds false makes
    // it log myError and leave the event out.
    bool myIsReadable = false;
    std::string myError;
    int myFileChannels = 0;
    // Filled only by Probe, for streamed sounds; decoded sounds carry their channels and rate in
    // myDecoded.
    int mySampleRate = 0;
    DecodedSound myDecoded;
    // Uploaded before the lock is taken; 0 when streamed, unreadable or refused by OpenAL.
    unsigned myBuffer = 0;
    // Set by Upload when OpenAL gave no buffer or kept no data; LoadSample then leaves the event
    // out even though the file decoded.
    bool myIsRefused = false;
    // Made before the lock is taken; used only when no loaded bank has the same sound.
    std::shared_ptr<Sample> mySample = std::make_shared<Sample>();
};

// Banks

Result System::LoadBankFile(const std::string& aPath, Bank** aOutBank)
{
    // Cleared first so that every failing return leaves the caller a null bank.
    if (aOutBank)
        *aOutBank = nullptr;
    // Shared by the check before the load and the check at publish, both under myMutex: a missing
    // context, or a path already in myBanks (ErrInvalidParam), stops the load.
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
        // Counted under the lock so that anything waiting on myLoadsEnded sees this load before
        // any decoding starts.
        ++myLoadsInFlight;
    }
    // Ends the flight on every way out, after the publishing lock below is released.
    struct Flight
    {
        // The destructor takes myMutex, so the publishing lock must already be released when it
        // runs; being declared before data, prepared and bank, it runs after DeleteUnusedBuffers
        // and after all the load's locals are destroyed.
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
    // The error_code overload keeps a missing or unreadable path from throwing; it is reported as
    // ErrFileNotFound.
    if (!std::filesystem::is_regular_file(aPath, error))
    {
        LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': no such file.", aPath);
        return Result::ErrFileNotFound;
    }
    BankData data;
    if (!BankReader::ReadFile(aPath, data))
        return Result::ErrFormat;
    // Decodes and uploads each distinct sound once, with no lock held; the result is consumed by
    // LoadSample during the publish.
    PreparedSounds prepared = PrepareSounds(data);
    auto bank = std::unique_ptr<Bank>(new Bank(*this, aPath));
    std::vector<std::unique_ptr<EventDescription>> descriptions;
    descriptions.reserve(data.myEvents.size());
    for (EventData& eventData : data.myEvents)
    {
        // The event data is moved into the description, so data.myEvents keeps only moved-from
        // entries; later code reads the event from description->myData.
        descriptions.emplace_back(new EventDescription(*this, std::move(eventData)));
        // Reserved to the number of sounds in the file; an event that fails part way keeps fewer.
        descriptions.back()->mySounds.reserve(descriptions.back()->myData.mySounds.size());
    }

    // Under the lock only the publish itself: the bank's buses, parameters and events, made above,
    // go into the tables (its log lines are only queued for the log's writer). The buffers no
    // sample took, the descriptions left out and the decoded data are given back after.
    Result result = Result::Ok;
    {
        std::lock_guard lock(myMutex);
        // Update reads this flag without the lock and returns at once while it is set, instead of
        // queuing on myMutex behind the publish.
        myIsPublishing = true;
        const Clock::time_point heldFrom = Clock::now();
        // Checked again: the bank may have been loaded by another thread meanwhile.
        result = checkLocked();
        if (result == Result::Ok)
        {
            // Only descriptions that pass every check move into myEvents; the rest stay in
            // descriptions and are destroyed at return together with the bank, if it was refused.
            AddBankContents(*bank, data, descriptions, prepared);
            if (aOutBank)
                *aOutBank = bank.get();
            myBanks.push_back(std::move(bank));
        }
        // Only the publish is timed, from just after the lock is taken to just before it is
        // released; the longest such hold is kept.
        myLongestLoadHold =
            std::max(myLongestLoadHold, std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - heldFrom));
        myIsPublishing = false;
    }
    // Run after the lock is released; a buffer a sample took has already been set to 0 by
    // LoadSample, so only buffers no sample took are deleted.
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
    // One file makes different samples when streamed or folded to mono: "a.wav" streamed for a 3D
    // event gives "a.wav|stream|mono", and played whole in 2D gives just "a.wav".
    return aPath.string() + (aStreamed ? "|stream" : "") + (aToMono ? "|mono" : "");
}

// The main thread's own OpenAL calls may take the context's error flag meanwhile: whether the
// data arrived is read from the buffer itself.
void System::Upload(PreparedSound& anEntry)
{
    const DecodedSound& decoded = anEntry.myDecoded;
    ALuint buffer = 0;
    // Mono data is uploaded as mono float and anything else as stereo float, at the decoded rate.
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
    // A zero AL_SIZE counts as refused only when there was data to send, so an empty decoded sound
    // still keeps its buffer.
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
    // Keyed by SampleKey with the event's stream flag and its 3D flag as the fold-to-mono flag,
    // the same arguments AddBankContents later passes to LoadSample.
    PreparedSounds prepared;
    for (const EventData& event : aData.myEvents)
    {
        for (const SoundData& sound : event.mySounds)
        {
            auto [it, isNew] = prepared.try_emplace(SampleKey(sound.myFile, event.myStream, event.myIs3D));
            // A sound shared by several events of the bank is read once; a file appearing both
            // streamed and not makes two entries.
            if (!isNew)
                continue;
            PreparedSound& entry = it->second;
            if (event.myStream)
            {
                // Streamed sounds are only probed for channels and rate; each voice opens its own
                // stream when it gets a source.
                entry.myIsReadable =
                    SoundFile::Probe(sound.myFile, entry.myFileChannels, entry.mySampleRate, entry.myError);
            }
            else
            {
                // Decoded whole, mixed to mono for 3D events, then uploaded at once while still
                // outside the lock.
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
        // Deletes only buffers still held here; every entry is set to 0 afterwards.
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
    // A sample already loaded by an earlier bank or event is shared and the prepared data for this
    // key goes unused; its buffer is freed by DeleteUnusedBuffers.
    if (auto it = mySamples.find(key); it != mySamples.end())
        sample = it->second;
    else
    {
        // Any key built by PrepareSounds for this bank is found here; operator[] would otherwise
        // add a default, unreadable entry.
        PreparedSound& prepared = somePrepared[key];
        // The sample made beforehand is used, so no allocation of one is needed under the lock.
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
            // A stereo stream for a 3D event is played as one channel, while myFileChannels keeps
            // the file's count for the warning below.
            sample->myChannels = aToMono ? 1 : sample->myFileChannels;
        }
        else
        {
            const DecodedSound& decoded = prepared.myDecoded;
            // A decoded sound mixed to mono still reports the file as stereo, so the warning below
            // is logged for it as well.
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
        // Only readable and accepted sounds are cached; the returns above add nothing to
        // mySamples.
        mySamples.emplace(key, sample);
    }
    // Also checked for a cached sample, so each 3D event using a stereo file logs the warning.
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
    // Buses are added in file order, so a parent must come earlier in this bank or be a bus that
    // is already loaded, such as the master "bus:/".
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
        // A bus already defined keeps its first definition; the parent pointer refers to a bus
        // owned by myBuses.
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
        // A new parameter starts at rest on its default value: current, target and glide start are
        // all equal.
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
        // This refers to the description's own data, so the curve pointers stored below stay valid
        // for as long as the description lives.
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
            // A sound with no condition parameter always holds; a condition takes a pointer to a
            // parameter owned by myParameters, which may have come from an earlier bank.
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
                // Marks the event for the per-frame condition check in UpdateInstance.
                description->myHasConditions = true;
            }
            // Samples loaded before a later failure in the same event stay in mySamples.
            sound.mySample = LoadSample(soundData.myFile, data.myStream, data.myIs3D, bankName, path, somePrepared);
            if (!sound.mySample)
            {
                ok = false;
                break;
            }
            description->mySounds.push_back(std::move(sound));
        }
        // Skipped once a sound has failed; any unknown curve parameter leaves the whole event out.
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
        // The bank lists the description while myEvents owns it.
        aBank.myEvents.push_back(description.get());
        myEvents.emplace(path, std::move(description));
    }
}

Result System::UnloadAll()
{
    // Held for the whole unload, so no Update or instance call sees tables that are half cleared.
    std::lock_guard lock(myMutex);
    for (auto& [pointer, instance] : myInstances)
    {
        // Voices are stopped before the instances are destroyed, so their sources are stopped,
        // emptied and put back in myFreeSources.
        StopVoice(instance->myVoice);
        StopVoice(instance->myOldVoice);
    }
    myInstances.clear();
    myActive.clear();
    myEvents.clear();
    myBanks.clear();
    myParameters.clear();
    myBuses.clear();
    // The master bus is made again so that later banks can find "bus:/" as a parent; without a
    // context none is made.
    if (myContext)
        myBuses["bus:/"].reset(new Bus(*this, "bus:/", nullptr, 1.0f));
    for (auto& [key, sample] : mySamples)
    {
        // Deleted after all sources were emptied above, so no source still refers to a buffer.
        if (sample->myBuffer != 0)
            alDeleteBuffers(1, &sample->myBuffer);
        sample->myBuffer = 0;
    }
    mySamples.clear();
    return Result::Ok;
}

// The description returned stays owned by myEvents; in this code it is cleared only by UnloadAll.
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
} // namespace Studio
