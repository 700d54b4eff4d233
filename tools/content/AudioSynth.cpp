/*
 * Turns a JSON sound recipe into samples and writes them as 16-bit WAV bytes or an Ogg Vorbis
 * file. Make reads the recipe's "kind" and hands it to one generator: Chime, Blip, Noise, Loop or
 * Tune. Each generator reads its fields through Number and Numbers, sizes its buffer through
 * Frames, and fills a SynthSound. Any bad field throws, and Make turns that into false with a
 * message. Noise and Loop take their randomness from a seeded Random, so the same recipe always
 * gives the same samples.
 */
#include "AudioSynth.h"

#include "ContentSourceKeys.h"

#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

namespace Content
{
namespace
{
constexpr double Pi = 3.14159265358979323846;

// Xorshift generator; a given seed always yields the same sequence, which keeps the generated
// sounds the same on every build.
struct Random
{
    std::uint32_t myState;
    // A zero state would stay zero through every shift and xor, so a zero seed is replaced with a
    // fixed nonzero one.
    explicit Random(std::uint32_t aSeed) : myState(aSeed ? aSeed : 0x12345678u) {}
    float Next() // -1 to 1
    {
        myState ^= myState << 13;
        myState ^= myState >> 17;
        myState ^= myState << 5;
        // The state runs from 0 to 2^32-1, so dividing by 2^31 and subtracting 1 gives -1 up to
        // just under 1.
        return static_cast<float>(myState) / 2147483648.0f - 1.0f;
    }
};

// An absent key gives aDefault, but a present key that is not a number throws rather than falling
// back to the default.
double Number(const nlohmann::json& aRecipe, const char* aKey, double aDefault)
{
    auto it = aRecipe.find(aKey);
    if (it == aRecipe.end())
        return aDefault;
    if (!it->is_number())
        throw std::runtime_error(std::string("field '") + aKey + "' must be a number");
    return it->get<double>();
}

// An absent key gives an empty vector, and callers decide whether empty is allowed. A non-array
// value, or any non-number element, throws.
std::vector<double> Numbers(const nlohmann::json& aRecipe, const char* aKey)
{
    std::vector<double> values;
    auto it = aRecipe.find(aKey);
    if (it == aRecipe.end())
        return values;
    if (!it->is_array())
        throw std::runtime_error(std::string("field '") + aKey + "' must be an array of numbers");
    for (const auto& value : *it)
    {
        if (!value.is_number())
            throw std::runtime_error(std::string("field '") + aKey + "' must be an array of numbers");
        values.push_back(value.get<double>());
    }
    return values;
}

std::size_t Frames(double aSeconds, int aRate)
{
    // The negated comparison also rejects NaN, which fails every comparison. For example, 0.6 s at
    // 44100 Hz gives 26460 frames, and the result is truncated.
    if (!(aSeconds > 0.0) || aSeconds > RecipeLongestSeconds)
        throw std::runtime_error("field 'seconds' must lie in (0, " + std::to_string(int(RecipeLongestSeconds)) + "]");
    return static_cast<std::size_t>(aSeconds * aRate);
}

// Short linear attack and release so no sound starts or ends with a click.
void Edges(std::vector<float>& someSamples, int aRate, double anAttack = 0.004, double aRelease = 0.01)
{
    // Both lengths are capped at the buffer size, so a sound shorter than the ramp is still only
    // ramped within its own frames. At 44100 Hz the default attack is 176 frames and the default
    // release is 441.
    const std::size_t attack = std::min(someSamples.size(), static_cast<std::size_t>(anAttack * aRate));
    const std::size_t release = std::min(someSamples.size(), static_cast<std::size_t>(aRelease * aRate));
    for (std::size_t i = 0; i < attack; ++i)
        someSamples[i] *= float(i) / float(attack);
    // The ramp counts back from the end, so the last sample is multiplied by 0 and the sample
    // release frames before it by nearly 1.
    for (std::size_t i = 0; i < release; ++i)
        someSamples[someSamples.size() - 1 - i] *= float(i) / float(release);
}

SynthSound Chime(const nlohmann::json& aRecipe)
{
    SynthSound sound;
    const int rate = sound.mySampleRate;
    sound.mySamples.assign(Frames(Number(aRecipe, "seconds", 0.6), rate), 0.0f);
    const std::vector<double> notes = Numbers(aRecipe, "notes");
    if (notes.empty())
        throw std::runtime_error("field 'notes' must list at least one frequency");
    const double spacing = Number(aRecipe, "spacing", 0.08);
    const double decay = Number(aRecipe, "decay", 6.0);
    // Dividing by the square root of the note count keeps the summed level steady. For example,
    // four notes at gain 0.5 play at 0.25 each.
    const double gain = Number(aRecipe, "gain", 0.5) / std::sqrt(double(notes.size()));
    for (std::size_t n = 0; n < notes.size(); ++n)
    {
        // Each note starts spacing seconds after the one before it. With spacing 0.08, note 2
        // starts at frame 7056 and rings until the buffer ends.
        const std::size_t start = static_cast<std::size_t>(n * spacing * rate);
        for (std::size_t i = start; i < sound.mySamples.size(); ++i)
        {
            const double t = double(i - start) / rate;
            // A 3 ms linear onset under the exponential decay, so each later note enters without a
            // click even though Edges only shapes the buffer's ends.
            const double envelope = std::exp(-decay * t) * std::min(1.0, t / 0.003);
            sound.mySamples[i] += static_cast<float>(
                gain * envelope * (std::sin(2 * Pi * notes[n] * t) + 0.3 * std::sin(4 * Pi * notes[n] * t)));
        }
    }
    Edges(sound.mySamples, rate);
    return sound;
}

SynthSound Blip(const nlohmann::json& aRecipe)
{
    SynthSound sound;
    const int rate = sound.mySampleRate;
    sound.mySamples.assign(Frames(Number(aRecipe, "seconds", 0.12), rate), 0.0f);
    const double from = Number(aRecipe, "from", 600.0);
    const double to = Number(aRecipe, "to", 900.0);
    const double gain = Number(aRecipe, "gain", 0.4);
    const bool square = aRecipe.value("shape", std::string("sine")) == "square";
    if (from <= 0.0 || to <= 0.0)
        throw std::runtime_error("fields 'from' and 'to' must be positive frequencies");
    double phase = 0.0;
    const double length = double(sound.mySamples.size()) / rate;
    for (std::size_t i = 0; i < sound.mySamples.size(); ++i)
    {
        const double t = double(i) / rate;
        // The pitch glides exponentially: at t = 0 it is from, and it nears to as t/length
        // approaches 1. With 600 to 900, halfway gives about 735 Hz.
        const double frequency = from * std::pow(to / from, t / length);
        // The phase is accumulated instead of computed from frequency times t, so the changing
        // frequency never makes the wave jump.
        phase += 2 * Pi * frequency / rate;
        const double wave = square ? (std::sin(phase) >= 0.0 ? 0.6 : -0.6) : std::sin(phase);
        // The amplitude falls linearly to 0.3 of gain by the end, before Edges adds its release.
        sound.mySamples[i] = static_cast<float>(gain * wave * (1.0 - 0.7 * t / length));
    }
    Edges(sound.mySamples, rate);
    return sound;
}

SynthSound Noise(const nlohmann::json& aRecipe)
{
    SynthSound sound;
    const int rate = sound.mySampleRate;
    sound.mySamples.assign(Frames(Number(aRecipe, "seconds", 0.3), rate), 0.0f);
    // The attack is floored at 0.5 ms so the envelope's t / attack never divides by zero.
    const double attack = std::max(Number(aRecipe, "attack", 0.005), 0.0005);
    const double decay = Number(aRecipe, "decay", 8.0);
    // This is a one-pole low-pass filter. smooth is kept below 1 because at 1 the filter would
    // ignore new noise and stay at zero.
    const double smooth = std::clamp(Number(aRecipe, "smooth", 0.5), 0.0, 0.999);
    const double tone = Number(aRecipe, "tone", 0.0);
    const double gain = Number(aRecipe, "gain", 0.5);
    // The seed is cast to 32 bits, and a seed of 0 falls through to Random's fixed fallback.
    Random random(static_cast<std::uint32_t>(Number(aRecipe, "seed", 1.0)));
    double filtered = 0.0;
    for (std::size_t i = 0; i < sound.mySamples.size(); ++i)
    {
        const double t = double(i) / rate;
        filtered = smooth * filtered + (1.0 - smooth) * random.Next();
        // Low-passed noise loses level; (1 - smooth) scales it back towards full.
        double value = filtered / std::sqrt(std::max(1.0 - smooth, 0.02));
        if (tone > 0.0)
            value = 0.6 * value + 0.6 * std::sin(2 * Pi * tone * t) * std::exp(-decay * 0.5 * t);
        const double envelope = std::min(1.0, t / attack) * std::exp(-decay * t);
        sound.mySamples[i] = static_cast<float>(gain * value * envelope);
    }
    Edges(sound.mySamples, rate, 0.001);
    return sound;
}

SynthSound Loop(const nlohmann::json& aRecipe)
{
    SynthSound sound;
    const int rate = sound.mySampleRate;
    const double seconds = Number(aRecipe, "seconds", 4.0);
    const std::size_t frames = Frames(seconds, rate);
    sound.mySamples.assign(frames, 0.0f);
    const double gain = Number(aRecipe, "gain", 0.3);
    // Whole cycles over the loop's length, so the end meets the start.
    auto whole = [seconds](double aFrequency) { return std::max(1.0, std::round(aFrequency * seconds)) / seconds; };
    const std::vector<double> tones = Numbers(aRecipe, "tones");
    const double pulse = Number(aRecipe, "pulse", 0.0);
    const double pulseDepth = Number(aRecipe, "pulseDepth", 0.5);
    const double noise = Number(aRecipe, "noise", 0.0);
    const double smooth = std::clamp(Number(aRecipe, "smooth", 0.9), 0.0, 0.999);
    Random random(static_cast<std::uint32_t>(Number(aRecipe, "seed", 7.0)));
    std::vector<double> noiseLayer(frames, 0.0);
    if (noise > 0.0)
    {
        // A tenth more than the loop, whose tail is faded into the head: the end runs on into
        // the start without a seam.
        const std::size_t fade = frames / 10;
        // For example, 4 s gives 176400 frames and a fade of 17640. The extra raw samples past the
        // loop's end are crossfaded into its first 17640 frames.
        std::vector<double> raw(frames + fade);
        double filtered = 0.0;
        for (double& value : raw)
        {
            filtered = smooth * filtered + (1.0 - smooth) * random.Next();
            value = filtered / std::sqrt(std::max(1.0 - smooth, 0.02));
        }
        for (std::size_t i = 0; i < frames; ++i)
        {
            const double w = i < fade ? double(i) / double(fade) : 1.0;
            // At i = 0 the weight is 0, so the head is exactly raw[frames]. That sample follows
            // raw[frames - 1], the loop's last sample, without a break.
            noiseLayer[i] = w * raw[i] + (i < fade ? (1.0 - w) * raw[frames + i] : 0.0);
        }
    }
    const double pulseRate = pulse > 0.0 ? whole(pulse) : 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = double(i) / rate;
        double value = noise * noiseLayer[i];
        for (std::size_t k = 0; k < tones.size(); ++k)
            value += std::sin(2 * Pi * whole(tones[k]) * t) / double(k + 1);
        if (pulseRate > 0.0)
            value *= 1.0 - pulseDepth * 0.5 * (1.0 + std::cos(2 * Pi * pulseRate * t));
        sound.mySamples[i] = static_cast<float>(gain * value);
    }
    // Edges is not applied here, because fading both ends would put a dip at every pass of the
    // loop.
    return sound;
}

double NoteFrequency(const std::string& aName)
{
    // Each letter maps to its semitone offset from A in the same octave. Octave 4 is taken
    // relative to A4 at 440 Hz.
    static const std::map<char, int> steps = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                              {'G', -2}, {'A', 0},  {'B', 2}};
    if (aName.size() < 2 || !steps.count(aName[0]))
        throw std::runtime_error("bad note '" + aName + "'");
    int semitone = steps.at(aName[0]);
    std::size_t at = 1;
    if (aName[at] == '#')
        ++semitone, ++at;
    else if (aName[at] == 'b')
        --semitone, ++at;
    if (at >= aName.size() || !std::isdigit(static_cast<unsigned char>(aName[at])))
        throw std::runtime_error("bad note '" + aName + "'");
    // Only one digit is read, and anything after it is ignored.
    const int octave = aName[at] - '0';
    // For example, "F#3" is -4 + 1 for the sharp, plus 12 * (3 - 4), which gives -15 semitones.
    // 440 * 2^(-15/12) is about 185 Hz.
    return 440.0 * std::pow(2.0, (semitone + 12 * (octave - 4)) / 12.0);
}

// One voice of a tune: tokens are notes ("A4", "F#3"), holds ("-") or rests ("."), an eighth each.
void AddVoice(SynthSound& aSound, const std::string& aLine, double aStepSeconds, double aGain, double aPan,
              double aBrightness)
{
    std::istringstream tokens(aLine);
    std::vector<std::string> steps;
    for (std::string token; tokens >> token;)
        steps.push_back(token);
    const int rate = aSound.mySampleRate;
    const std::size_t stepFrames = static_cast<std::size_t>(aStepSeconds * rate);
    // The samples are interleaved stereo, so total counts frames per channel.
    const std::size_t total = aSound.mySamples.size() / 2;
    for (std::size_t s = 0; s < steps.size(); ++s)
    {
        if (steps[s] == "-" || steps[s] == ".")
            continue;
        std::size_t length = 1;
        // Each "-" that follows a note lengthens it by one step. For example, "A4 - - ." plays A4
        // for three steps, and the rest then ends it.
        while (s + length < steps.size() && steps[s + length] == "-")
            ++length;
        const double frequency = NoteFrequency(steps[s]);
        const std::size_t start = s * stepFrames;
        const std::size_t frames = length * stepFrames;
        // A note running past the buffer is cut off at total.
        for (std::size_t i = 0; i < frames && start + i < total; ++i)
        {
            const double t = double(i) / rate;
            const double left = double(frames - i) / rate;
            // A 10 ms rise and a 30 ms fall before the note's own end, under a slow decay, so held
            // notes still separate.
            const double envelope = std::min(1.0, t / 0.01) * std::min(1.0, left / 0.03) * std::exp(-1.5 * t);
            const double wave = std::sin(2 * Pi * frequency * t) + aBrightness * std::sin(4 * Pi * frequency * t) +
                                0.5 * aBrightness * std::sin(6 * Pi * frequency * t);
            const double value = aGain * envelope * wave;
            aSound.mySamples[2 * (start + i)] += static_cast<float>(value * (1.0 - aPan));
            // With pan 0 both channels get value; with pan 1 the left is silent and the right
            // doubled; with pan -1 the reverse.
            aSound.mySamples[2 * (start + i) + 1] += static_cast<float>(value * (1.0 + aPan));
        }
    }
}

SynthSound Tune(const nlohmann::json& aRecipe)
{
    SynthSound sound;
    sound.myChannels = 2;
    const double tempo = Number(aRecipe, "tempo", 110.0);
    if (tempo < RecipeSlowestTempo || tempo > RecipeFastestTempo)
        throw std::runtime_error("field 'tempo' must lie in [30, 300]");
    // A beat lasts 60 / tempo seconds, and an eighth is half of that; at 120 bpm a step is 0.25 s.
    const double step = 30.0 / tempo; // an eighth
    auto voices = aRecipe.find("voices");
    if (voices == aRecipe.end() || !voices->is_array() || voices->empty())
        throw std::runtime_error("field 'voices' must list the tune's voices");
    std::size_t longestOnce = 0;
    for (const auto& voice : *voices)
    {
        if (!voice.is_object() || !voice.contains("notes") || !voice["notes"].is_string())
            throw std::runtime_error("each voice needs a 'notes' string");
        longestOnce = std::max(longestOnce, RecipeNoteSteps(voice["notes"].get<std::string>()));
    }
    // Measured before anything is repeated: a repeat past the longest sound would not fit in memory.
    const double repeatValue = Number(aRecipe, "repeat", 1.0);
    if (RecipeTuneSeconds(longestOnce, repeatValue, tempo) > RecipeLongestSeconds)
        throw std::runtime_error("field 'repeat' makes the tune last longer than " +
                                 std::to_string(int(RecipeLongestSeconds)) + " s");
    // Within the longest sound a voice of one step or more repeats at most a few thousand times.
    const int repeat = longestOnce == 0 ? 1 : static_cast<int>(std::max(repeatValue, 1.0));
    std::size_t longest = 0;
    std::vector<std::string> lines;
    for (const auto& voice : *voices)
    {
        std::string line;
        for (int r = 0; r < std::max(repeat, 1); ++r)
            line += voice["notes"].get<std::string>() + " ";
        // Tokens are counted after repetition, so the longest voice sets the buffer and shorter
        // voices end early in silence.
        std::istringstream count(line);
        std::size_t steps = 0;
        for (std::string token; count >> token;)
            ++steps;
        longest = std::max(longest, steps);
        lines.push_back(line);
    }
    const std::size_t frames = static_cast<std::size_t>(longest * step * sound.mySampleRate);
    // Doubled because the sound was made stereo above.
    sound.mySamples.assign(frames * 2, 0.0f);
    for (std::size_t v = 0; v < lines.size(); ++v)
    {
        const auto& voice = (*voices)[v];
        AddVoice(sound, lines[v], step, Number(voice, "gain", 0.25), Number(voice, "pan", 0.0),
                 Number(voice, "brightness", 0.3));
    }
    return sound;
}
} // namespace

bool AudioSynth::Make(const nlohmann::json& aRecipe, SynthSound& aOut, std::string& aError)
{
    try
    {
        // Exceptions from the generators and from nlohmann's accessors land in the catch below.
        // aOut is assigned only on success.
        if (!aRecipe.is_object() || !aRecipe.contains("kind") || !aRecipe["kind"].is_string())
            throw std::runtime_error("a recipe needs a 'kind'");
        const std::string kind = aRecipe["kind"].get<std::string>();
        if (kind == "chime")
            aOut = Chime(aRecipe);
        else if (kind == "blip")
            aOut = Blip(aRecipe);
        else if (kind == "noise")
            aOut = Noise(aRecipe);
        else if (kind == "loop")
            aOut = Loop(aRecipe);
        else if (kind == "tune")
            aOut = Tune(aRecipe);
        else
            throw std::runtime_error("unknown recipe kind '" + kind + "'");
        return true;
    }
    catch (const std::exception& e)
    {
        aError = e.what();
        return false;
    }
}

std::string AudioSynth::WavBytes(const SynthSound& aSound)
{
    // The count is of 16-bit samples across all channels, so the data size is two bytes per
    // sample.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(aSound.mySamples.size() * 2);
    std::string bytes;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
    };
    auto put16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFFu));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    bytes += "RIFF";
    // The RIFF size is the file's length minus the 8 bytes of "RIFF" and this field: a 44-byte
    // header plus the data, less 8.
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    // Format 1 is integer PCM. The following fields are the channels, the sample rate, the bytes
    // per second, the bytes per frame and the bits per sample.
    put16(1);
    put16(static_cast<std::uint16_t>(aSound.myChannels));
    put32(static_cast<std::uint32_t>(aSound.mySampleRate));
    put32(static_cast<std::uint32_t>(aSound.mySampleRate * aSound.myChannels * 2));
    put16(static_cast<std::uint16_t>(aSound.myChannels * 2));
    put16(16);
    bytes += "data";
    put32(dataBytes);
    for (float sample : aSound.mySamples)
    {
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        // The sample is clamped first, so the scaled value always fits in 16 bits, and it is
        // stored in two's complement.
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    return bytes;
}

bool AudioSynth::WriteOgg(const std::filesystem::path& aPath, const SynthSound& aSound, std::string& aError)
{
    std::error_code error;
    std::filesystem::create_directories(aPath.parent_path(), error);
    SF_INFO info{};
    info.samplerate = aSound.mySampleRate;
    info.channels = aSound.myChannels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(aPath.c_str(), SFM_WRITE, &info);
    if (!file)
    {
        aError = std::string("libsndfile cannot write '") + aPath.string() + "': " + sf_strerror(nullptr);
        return false;
    }
    double quality = 0.4;
    // The encoder's variable bit rate quality is set on libsndfile's 0 to 1 scale, and its result
    // is not checked.
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    std::vector<float> clipped(aSound.mySamples.size());
    std::transform(aSound.mySamples.begin(), aSound.mySamples.end(), clipped.begin(),
                   [](float s) { return std::clamp(s, -1.0f, 1.0f); });
    // libsndfile counts frames, one sample per channel, so the interleaved sample count is divided
    // by the channel count.
    const sf_count_t frames = static_cast<sf_count_t>(clipped.size() / static_cast<std::size_t>(aSound.myChannels));
    const sf_count_t written = sf_writef_float(file, clipped.data(), frames);
    // The file is closed before the count is checked, so a partial write still releases the
    // handle.
    sf_close(file);
    if (written != frames)
    {
        aError = "libsndfile wrote only part of '" + aPath.string() + "'";
        return false;
    }
    return true;
}
} // namespace Content
