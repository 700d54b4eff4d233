#pragma once
// What the sound benchmarks share: a temporary folder holding a test tone and the banks a
// benchmark writes, and the settings of a device that mixes only on request.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "audio/StudioSystem.h"

namespace AudioBench
{
// "<temp>/<prefix><pid>" with "Tone.wav": a 440 Hz sine, 16-bit mono at 48 kHz, aToneFrames long.
// Removed with everything in it when the object goes.
class TempFolder
{
public:
    TempFolder(std::string_view aPrefix, std::uint32_t aToneFrames);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return myPath; }
    void WriteText(std::string_view aFileName, std::string_view aText) const;

private:
    std::filesystem::path myPath;
};

// A loopback device: nothing is mixed unless asked, so only the engine's own work is timed.
Studio::SystemSettings Loopback();
} // namespace AudioBench
