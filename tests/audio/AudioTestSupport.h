#pragma once
// Sound tests mix through OpenAL Soft's loopback device on demand, with a clock the test moves,
// and measure what came out. Tones and banks are written by the tests.

#include "audio/AudioManager.h"
#include "audio/SoundEngine.h"
#include "audio/StudioSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace AudioTest
{
constexpr int MixRate = 48000;

// 16-bit PCM WAV of a sine (per channel: left aFrequency, right aRightFrequency or the same).
inline std::string SineWav(double aFrequency, double aSeconds, int aChannels = 1, double anAmplitude = 0.5,
                           int aRate = 48000, double aRightFrequency = 0.0)
{
    const std::uint32_t frames = static_cast<std::uint32_t>(aSeconds * aRate);
    const std::uint32_t dataBytes = frames * static_cast<std::uint32_t>(aChannels) * 2u;
    std::string bytes;
    auto put32 = [&](std::uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    bytes += "RIFF";
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(static_cast<std::uint16_t>(aChannels));
    put32(static_cast<std::uint32_t>(aRate));
    put32(static_cast<std::uint32_t>(aRate * aChannels * 2));
    put16(static_cast<std::uint16_t>(aChannels * 2));
    put16(16);
    bytes += "data";
    put32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        for (int c = 0; c < aChannels; ++c)
        {
            const double f = (c == 1 && aRightFrequency > 0.0) ? aRightFrequency : aFrequency;
            const double s = anAmplitude * std::sin(2.0 * M_PI * f * i / aRate);
            put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0))));
        }
    }
    return bytes;
}

struct Mix
{
    std::vector<float> mySamples; // interleaved stereo

    std::size_t Frames() const { return mySamples.size() / 2; }
    double Rms(int aChannel, std::size_t aFrom = 0) const
    {
        double sum = 0.0;
        std::size_t n = 0;
        for (std::size_t i = aFrom; i < Frames(); ++i, ++n)
            sum += double(mySamples[2 * i + aChannel]) * mySamples[2 * i + aChannel];
        return n ? std::sqrt(sum / double(n)) : 0.0;
    }
    double Rms() const { return std::sqrt(0.5 * (Rms(0) * Rms(0) + Rms(1) * Rms(1))); }
    // Amplitude of one frequency in the left channel (Goertzel).
    double Tone(double aFrequency) const
    {
        const double w = 2.0 * M_PI * aFrequency / MixRate;
        const double k = 2.0 * std::cos(w);
        double s1 = 0.0, s2 = 0.0;
        for (std::size_t i = 0; i < Frames(); ++i)
        {
            const double s = mySamples[2 * i] + k * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
        return 2.0 * std::sqrt(std::max(power, 0.0)) / double(std::max<std::size_t>(Frames(), 1));
    }
};

// A test clock in seconds and the loopback settings that use it.
struct Clock
{
    double myNow = 100.0;
    Studio::SystemSettings Settings()
    {
        Studio::SystemSettings settings;
        settings.myUseLoopbackDevice = true;
        settings.myLoopbackSampleRate = MixRate;
        settings.myClock = [this] { return myNow; };
        return settings;
    }
};

// Mixes the next aSeconds of sound, updating the engine every aStep seconds of the test clock.
inline Mix Render(Clock& aClock, double aSeconds, double aStep = 0.02)
{
    Mix mix;
    Studio::System* system = SoundEngine::Get() ? SoundEngine::Get()->GetStudioSystem() : nullptr;
    if (!system)
        return mix;
    const int stepFrames = static_cast<int>(aStep * MixRate);
    int left = static_cast<int>(aSeconds * MixRate);
    std::vector<float> chunk;
    while (left > 0)
    {
        const int frames = std::min(left, stepFrames);
        chunk.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
        system->RenderLoopback(chunk.data(), frames);
        mix.mySamples.insert(mix.mySamples.end(), chunk.begin(), chunk.end());
        left -= frames;
        aClock.myNow += double(frames) / MixRate;
        SoundEngine::Update();
    }
    return mix;
}

// A temporary asset folder with Audio/Desktop for banks and Generated/Audio for sounds.
class AudioFixture : public ::testing::Test
{
protected:
    void TearDown() override { SoundEngine::Shutdown(); }

    std::filesystem::path BankFolder() const { return myFolder.Path() / "Audio" / "Desktop"; }
    std::filesystem::path SoundFolder() const { return myFolder.Path() / "Generated" / "Audio"; }
    void WriteSound(const std::string& aName, const std::string& someBytes) const
    {
        myFolder.Write("Generated/Audio/" + aName, someBytes);
    }
    void WriteBank(const std::string& aName, const std::string& aJson) const
    {
        myFolder.Write("Audio/Desktop/" + aName, aJson);
    }
    // A bank of format 1 whose sounds are in Generated/Audio.
    static std::string Bank(const std::string& someBuses, const std::string& someParameters,
                            const std::string& someEvents)
    {
        return R"({ "bankFormat": 1, "soundFolder": "../../Generated/Audio", "buses": [)" + someBuses +
               R"(], "parameters": [)" + someParameters + R"(], "events": [)" + someEvents + "] }";
    }
    bool StartEngine() { return SoundEngine::Init(BankFolder().string(), myClock.Settings()); }
    Mix Render(double aSeconds, double aStep = 0.02) { return AudioTest::Render(myClock, aSeconds, aStep); }
    Studio::System& System() { return *SoundEngine::Get()->GetStudioSystem(); }

    TestSupport::TempFolder myFolder;
    Clock myClock;
};
} // namespace AudioTest
