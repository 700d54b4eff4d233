#pragma once
// The PCM format a sound sink is opened with (the fields of a WAVEFORMATEX).

#include <cstdint>

struct WaveFormat
{
    static constexpr std::uint16_t Pcm = 1;

    std::uint16_t myFormatTag = Pcm;
    std::uint16_t myChannels = 2;
    std::uint32_t mySamplesPerSecond = 44100;
    std::uint32_t myAverageBytesPerSecond = 2 * 2 * 44100;
    std::uint16_t myBlockAlign = 4;
    std::uint16_t myBitsPerSample = 16;
    std::uint16_t myExtraSize = 0;
};
