// Studio::System's event instances: made, started, stopped and released; their voices, the sounds
// they choose, gains and 3D placement, and the OpenAL sources they take and give back.
#include "audio/StudioSystem.h"

#include "audio/StudioBus.h"
#include "audio/StudioChannelGroup.h"
#include "audio/StudioEventDescription.h"
#include "audio/StudioEventInstance.h"
#include "audio/StudioParameter.h"
#include "audio/StudioSample.h"
#include "audio/StudioSoundFile.h"
#include "foundation/AudioLogCategories.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <utility>

using Logger::LogLevel;

namespace Studio
{
// Instances

Result System::CreateInstanceLocked(EventDescription& aDescription, EventInstance** aOutInstance)
{
    // The instance is owned by myInstances under its own address, which is what FreeInstance
    // erases by.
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
    // A freed source is reused before a new one is made, the last freed first.
    if (!myFreeSources.empty())
    {
        const unsigned source = myFreeSources.back();
        myFreeSources.pop_back();
        return source;
    }
    // Crossings hold two sources for a moment, hence twice the channel count.
    if (static_cast<int>(myAllSources.size()) >= 2 * myMaxChannels)
        return 0;
    // Clears any earlier error so that the check after alGenSources sees only its own; 0 always
    // means no source could be had.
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
    // Stopped and emptied so that the next voice starts clean and the buffer can be deleted later.
    alSourceStop(aSource);
    alSourcei(aSource, AL_BUFFER, 0);
    myFreeSources.push_back(aSource);
}

int System::GetSourcesInUse() const
{
    std::lock_guard lock(myMutex);
    // Sources are made and kept, never deleted here, so those in use are all minus the free ones.
    return static_cast<int>(myAllSources.size() - myFreeSources.size());
}

int System::GetPlayingInstanceCount() const
{
    std::lock_guard lock(myMutex);
    int count = 0;
    for (const EventInstance* instance : myActive)
    {
        // Instances that are fading out count as playing.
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
    // Each sound adds the change count of its condition parameter, so one parameter used by two
    // sounds is counted twice; UpdateInstance only compares the stamp for a change.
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
        // Bounds are inclusive: a value of 0.5 holds for min 0 and max 0.5.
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
        // A 32-bit xorshift with shifts of 13, 17 and 5 on state shared by all events; the state
        // starts nonzero and stays nonzero.
        myRandomState ^= myRandomState << 13;
        myRandomState ^= myRandomState >> 17;
        myRandomState ^= myRandomState << 5;
        return holding[myRandomState % holding.size()];
    }
    case SelectMode::Sequential: {
        // Indexed modulo the sounds that hold now: with 3 holding and a counter of 4, the second
        // is chosen, so the cycle shifts when the set that holds changes.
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
    // Event volume, times each automation curve at its parameter's current value, times the bus
    // chain, times the stop fade.
    float gain = description.myData.myVolume;
    for (const EventDescription::Automation& automation : description.myAutomation)
        gain *= automation.myCurve->Evaluate(automation.myParameter->myValue);
    if (description.myBus)
        gain *= description.myBus->ChainGain();
    if (anInstance.myState == PlaybackState::Stopping)
    {
        const double fade = description.myData.myFadeOutSeconds;
        // With a 2 second fade and 0.5 seconds gone, t is 0.25 and the gain is times 0.75; a fade
        // of zero or less gives t of 1, which is silence.
        const double t = fade > 0.0 ? (aNow - anInstance.myStopStart) / fade : 1.0;
        gain *= static_cast<float>(std::clamp(1.0 - t, 0.0, 1.0));
    }
    return std::max(gain, 0.0f);
}

void System::ApplyGains(EventInstance& anInstance, double aNow)
{
    const float gain = InstanceGain(anInstance, aNow);
    // Both voices take the same instance gain, each times its own crossing fade.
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
        // Z is negated for position and velocity alike, so both are flipped on the same axis.
        alSource3f(voice->mySource, AL_POSITION, a.myPosition.x, a.myPosition.y, -a.myPosition.z);
        alSource3f(voice->mySource, AL_VELOCITY, a.myVelocity.x, a.myVelocity.y, -a.myVelocity.z);
    }
}

bool System::StartVoice(EventInstance& anInstance, Voice& aVoice, int aSound, float aFadeFrom, double aFadeSeconds)
{
    // The timeline and fade are recorded before a source is sought, so a virtual voice keeps time
    // and can later join part way through.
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
        // A failed attach leaves the voice without a sound, while a voice made virtual still
        // returns true.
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
    // Greater than zero only when a voice joins late, such as a virtual voice that has just got a
    // source.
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
        // A stream that cannot skip to where the timeline is gives the source back, and the voice
        // ends.
        if (elapsed > 0.0 && !aVoice.myStream->SkipTo(elapsed, data.myLoop))
        {
            aVoice.myStream.reset();
            ReturnSource(aSource);
            return false;
        }
        // Streams loop by what they queue, so the source itself never loops.
        alSourcei(aSource, AL_LOOPING, AL_FALSE);
        aVoice.myStream->Prime(aSource, data.myLoop);
    }
    else
    {
        alSourcei(aSource, AL_BUFFER, static_cast<ALint>(sample.myBuffer));
        alSourcei(aSource, AL_LOOPING, data.myLoop ? AL_TRUE : AL_FALSE);
        if (elapsed > 0.0 && sample.mySampleRate > 0 && sample.myFrames > 0)
        {
            // For a 2 s sound at 5 s elapsed, a looping voice starts at 1 s, while a voice that
            // does not loop has ended and gives the source back.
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
        // The reference distance is kept at 0.001 or above, and the max distance is never below
        // it.
        alSourcef(aSource, AL_REFERENCE_DISTANCE, std::max(data.myMinDistance, 0.001f));
        alSourcef(aSource, AL_MAX_DISTANCE, std::max(data.myMaxDistance, data.myMinDistance));
        alSourcef(aSource, AL_ROLLOFF_FACTOR, 1.0f);
    }
    else
    {
        alSourcei(aSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(aSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(aSource, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        // Rolloff 0 at the listener's origin: 2D sounds are not attenuated by distance.
        alSourcef(aSource, AL_ROLLOFF_FACTOR, 0.0f);
    }
    aVoice.mySource = aSource;
    aVoice.myIsVirtual = false;
    Apply3DLocked(anInstance);
    // The gain is set before play, so the first mixed block already has the fade applied.
    alSourcef(aSource, AL_GAIN, InstanceGain(anInstance, aNow) * aVoice.FadeAt(aNow));
    alSourcePlay(aSource);
    return true;
}

bool System::ServiceVirtualVoice(EventInstance& anInstance, Voice& aVoice, double aNow)
{
    const EventData& data = anInstance.myDescription.myData;
    const Sample& sample = *anInstance.myDescription.mySounds[static_cast<std::size_t>(aVoice.mySound)].mySample;
    const double elapsed = aNow - aVoice.myTimelineStart;
    // A sound that does not loop and whose timeline passed its length ends without ever taking a
    // source.
    if (!data.myLoop && sample.mySampleRate > 0 && sample.myFrames > 0 &&
        elapsed >= double(sample.myFrames) / sample.mySampleRate)
        return false;
    if (const unsigned source = TakeSource())
        return AttachSource(anInstance, aVoice, source, aNow);
    // No source yet: the voice stays virtual and is checked again on the next Update.
    return true;
}

void System::StopVoice(Voice& aVoice)
{
    if (aVoice.mySource != 0)
    {
        // The stream lets go of the source before the source is stopped and emptied.
        if (aVoice.myStream)
            aVoice.myStream->Detach(aVoice.mySource);
        ReturnSource(aVoice.mySource);
    }
    aVoice.myStream.reset();
    // Every field is reset, so a stopped voice can be started again or used as the old voice of a
    // crossing.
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
    // Destroys the instance: any reference to it is invalid after this.
    myInstances.erase(&anInstance);
}

Result System::StartLocked(EventInstance& anInstance)
{
    if (!myContext)
        return Result::ErrNotInitialized;
    // A restart of a playing or stopping instance drops its voices and keeps its place in
    // myActive, with no cap check.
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
        // At the cap the oldest released instance by start order is freed to make room; if no
        // playing instance is released, this one starts over the cap.
        if (playing >= MaxPlayingInstances && oldestOneShot)
            FreeInstance(*oldestOneShot);
    }
    anInstance.myState = PlaybackState::Playing;
    anInstance.myStartOrder = ++myStartCounter;
    // Taken before choosing, so Update sees a change only for parameter moves made after this
    // start.
    anInstance.myConditionStamp = ConditionStamp(anInstance.myDescription);
    const int sound = ChooseSound(anInstance.myDescription, true);
    // No sound holding leaves the instance Playing but silent; UpdateInstance ends it only if
    // released and not looping.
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
    // Stopping a stopped instance is a no-op, so calling it twice is harmless.
    if (anInstance.myState == PlaybackState::Stopped)
        return Result::Ok;
    if (aMode == StopMode::Immediate || anInstance.myDescription.myData.myFadeOutSeconds <= 0.0f)
    {
        StopVoice(anInstance.myVoice);
        StopVoice(anInstance.myOldVoice);
        anInstance.myState = PlaybackState::Stopped;
        return Result::Ok;
    }
    // A second fading stop keeps the first stop's start, so the fade is not lengthened.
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
    // A stopped instance is freed at once; otherwise it stays until Update finds it stopped.
    if (anInstance.myState == PlaybackState::Stopped)
        FreeInstance(anInstance);
    return Result::Ok;
}

void System::UpdateInstance(EventInstance& anInstance, double aNow)
{
    const EventDescription& description = anInstance.myDescription;
    const EventData& data = description.myData;
    // The end of the fade is checked first, so a finished instance does no condition or stream
    // work this frame.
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
            // The current sound counts only while the main voice is playing; a voice that ended
            // counts as none.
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
            // Unchanged choice: the playing voice goes on with no restart.
            if (next != current)
            {
                // A crossing still running is cut, so at most two voices sound at once.
                StopVoice(anInstance.myOldVoice);
                const double seconds = data.mySwitchSeconds;
                if (anInstance.myVoice.IsAudible() && seconds > 0.0)
                {
                    // The main voice's source, sound and stream move to the old voice, which fades
                    // from its present level to 0 while the new voice fades in from 0; with 0.5
                    // switch seconds both crossings take half a second.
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
                // With no crossing time the new voice starts at full level; if no sound holds, the
                // event goes silent.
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
        // A virtual voice is asked to take a source, a streamed voice is fed, and a static voice
        // is checked for having stopped.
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
            // Only the main voice's ending counts toward ending the event; the old voice ending
            // only ends the crossing.
            ended = ended || voice == &anInstance.myVoice;
        }
    }
    // A crossing is over once the old voice's fade has finished, and its source is freed.
    if (anInstance.myOldVoice.IsPlaying() && anInstance.myOldVoice.FadeDone(aNow))
        StopVoice(anInstance.myOldVoice);
    const bool silent = !anInstance.myVoice.IsPlaying() && !anInstance.myOldVoice.IsPlaying();
    // A sound that ran out ends a non-looping event; one that nothing chose only ends a one-shot.
    if (silent && !data.myLoop && (ended || anInstance.myIsReleased))
    {
        anInstance.myState = PlaybackState::Stopped;
        return;
    }
    // Skipped on the returns above, since those voices are already stopped.
    ApplyGains(anInstance, aNow);
}
} // namespace Studio
