#pragma once
// The game's one entry point to sound: tables of prepared instances asked for by enumeration
// value, the current music and ambience, volumes, global parameters, the camera's listener and
// the spoken lines that also bring up subtitles.

#include "audio/AudioTypes.h"
#include "audio/SoundEventHandle.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Studio
{
struct SystemSettings;
}

class AudioManager
{
public:
    using Vector3f = CommonUtilities::Vector3<float>;

    static AudioManager* GetInstance();

    // Banks from the asset root's "Audio/Desktop/".
    bool Init();
    // The same with another device (tests: a loopback device and clock) and, when aBankFolder is
    // not empty, banks from that folder.
    bool Init(const Studio::SystemSettings& someSettings, const std::string& aBankFolder = {});
    static void Update();
    static void Shutdown();

    void PlayMusic(MusicTrack aTrack);
    void PlayAmbience(AmbienceTrack aTrack);
    void StopMusic(bool aImmediate);
    void StopAmbience(bool aImmediate);
    bool PlaySound(SoundEffect aSound, bool aOneShot);
    bool PlaySoundAtPosition(SoundEffect aSound, bool aOneShot, const Vector3f& aPosition);
    bool StopSound(SoundEffect aSound, bool aImmediate);

    void SetVolume(VolumeType aType, float aVolume);
    std::int32_t GetVolume(VolumeType aType) const;
    // False (with a warning when a sound system exists) when the banks define no such parameter.
    bool SetGlobalParameter(const std::string& aName, float aValue);
    void SetListenerAttributes(const Vector3f& aPosition, const Vector3f& aForward, const Vector3f& anUp);

    void PlayFirstDeath();
    void PlayLeverVoiceLine();
    // Per play-through: the first and second levels call these whenever they become active.
    void AllowFirstDeathAgain() { myFirstDeathPlayed = false; }
    void RestartLeverLines() { myLeverCount = 0; }

    static SoundEventHandle CreateEventInstance(const std::string& aPath);
    static bool PlayEventAtPosition(const SoundEventHandle& aHandle, const Vector3f& aPosition);
    static bool SetEventPosition(const SoundEventHandle& aHandle, const Vector3f& aPosition);
    static bool StopEvent(const SoundEventHandle& aHandle, bool aImmediate);
    // Frees a kept instance once it has stopped; its handle is forgotten.
    static bool ReleaseEvent(const SoundEventHandle& aHandle);
    static bool PlayOneShot(const std::string& aPath);
    // Creates, starts and releases an instance that nobody keeps.
    static bool StartEvent(const std::string& aPath);

    SoundEventHandle GetMusicHandle(MusicTrack aTrack) const;
    SoundEventHandle GetAmbienceHandle(AmbienceTrack aTrack) const;
    SoundEventHandle GetSoundHandle(SoundEffect aSound) const;
    std::int32_t GetCurrentMusic() const { return myCurrentMusic; }
    std::int32_t GetCurrentAmbience() const { return myCurrentAmbience; }
    std::int32_t GetListenerId() const { return myListenerId; }

    std::int32_t myLeverCount = 0;
    bool myFirstDeathPlayed = false;

private:
    AudioManager() = default;
    bool InitWithFolder(const std::string& aBankFolder, const Studio::SystemSettings& someSettings);
    bool IsEventAvailable(const std::string& aPath) const;
    void RegisterRow(std::unordered_map<std::int32_t, SoundEventHandle>& aTable, std::int32_t aValue,
                     const char* aPath);
    static SoundEventHandle Lookup(const std::unordered_map<std::int32_t, SoundEventHandle>& aTable,
                                   std::int32_t aValue);

    std::unordered_map<std::int32_t, SoundEventHandle> myMusic;
    std::unordered_map<std::int32_t, SoundEventHandle> myAmbience;
    std::unordered_map<std::int32_t, SoundEventHandle> mySounds;
    std::int32_t myListenerId = -1;
    std::int32_t myCurrentMusic = 0;
    std::int32_t myCurrentAmbience = 0;
    std::int32_t myMasterVolume = 100;
    std::int32_t myMusicVolume = 100;
    std::int32_t myAmbienceVolume = 100;
    std::int32_t myEffectsVolume = 100;
};
