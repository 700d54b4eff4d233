/*
 * Writes a test tone into a per-process temporary folder as a RIFF/WAVE header followed by raw
 * samples. The destructor removes that folder with everything in it. WriteText adds bank files
 * next to the tone, and Loopback returns settings with only the loopback device switched on.
 */
#include "AudioBenchSupport.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace AudioBench
{
namespace
{
void WriteTone(const std::filesystem::path& aPath, std::uint32_t aFrames)
{
    std::vector<std::int16_t> samples(aFrames);
    for (std::uint32_t i = 0; i < aFrames; ++i)
        samples[i] = static_cast<std::int16_t>(16000.0 * std::sin(2.0 * M_PI * 440.0 * i / 48000.0));
    std::ofstream out(aPath, std::ios::binary);
    auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size is the file size minus 8: the 36 header bytes after this field plus the data,
    // so 48000 frames give 96036.
    put32(36 + aFrames * 2);
    out << "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(48000);
    // The byte rate is 48000 frames times 2 bytes per 16-bit mono frame.
    put32(96000);
    put16(2);
    put16(16);
    out << "data";
    put32(aFrames * 2);
    out.write(reinterpret_cast<const char*>(samples.data()), aFrames * 2);
}
} // namespace

TempFolder::TempFolder(std::string_view aPrefix, std::uint32_t aToneFrames)
    : myPath(std::filesystem::temp_directory_path() / (std::string(aPrefix) + std::to_string(getpid())))
{
    std::filesystem::create_directories(myPath);
    WriteTone(myPath / "Tone.wav", aToneFrames);
}

TempFolder::~TempFolder()
{
    // This overload throws if the removal fails.
    std::filesystem::remove_all(myPath);
}

void TempFolder::WriteText(std::string_view aFileName, std::string_view aText) const
{
    std::ofstream(myPath / aFileName) << aText;
}

Studio::SystemSettings Loopback()
{
    Studio::SystemSettings settings;
    settings.myUseLoopbackDevice = true;
    return settings;
}
} // namespace AudioBench
