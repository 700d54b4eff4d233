// The game's videos: the splash screen and the outro cinematic, made pictures (colour fields, a
// title card of shapes, a simple animation) with a fitting sound track, written as mp4 files into
// Assets/Generated/Videos/. A stamp in the build folder skips files already made by this version.

#include "ContentStep.h"

#include "video/VideoFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace
{
// The stamp text is this number and a newline. Changing it makes the stamp text differ from the
// one written after each video was last made.
constexpr int VideoVersion = 1;
constexpr double Pi = 3.14159265358979323846;
// At 25 pictures a second this gives 1764 samples per picture. The division is exact, so the sound
// stays in step with the pictures.
constexpr int SoundRate = 44100;

struct Colour
{
    double r, g, b;
};

// Linear blend, with t clamped to 0..1: Mix(black, white, 0.25) gives 0.25 in each channel, and t
// = 2 gives b.
Colour Mix(const Colour& a, const Colour& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Smoothstep: 0 at or below 0, 1 at or above 1. For t = 0.25 it gives 0.0625 * 2.5 = 0.15625; for
// t = 0.5 it gives 0.5.
double Smooth(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

using PictureFunction = std::function<Colour(double aX, double aY, double aTime)>; // x, y in 0..1
using SoundFunction = std::function<double(double aTime, int aChannel)>;

// WriteVideo calls myPicture once per pixel per picture, with the pixel's centre in 0..1, and
// mySound once per sample per channel. Sound values are clamped to -1..1.
struct VideoRecipe
{
    const char* myName;
    int myWidth;
    int myHeight;
    double mySeconds;
    PictureFunction myPicture;
    SoundFunction mySound;
};

// The splash screen: a dark field, a ring that grows in and a bar that sweeps under it.
Colour Splash(double x, double y, double t)
{
    const Colour background = Mix({0.02, 0.03, 0.08}, {0.08, 0.10, 0.22}, y);
    // Full brightness by 0.6 s. The fade-out starts at 2.5 s and reaches black at 3.0 s, the
    // recipe's length.
    const double fadeIn = Smooth(t / 0.6), fadeOut = Smooth((3.0 - t) / 0.5);
    const double aspect = 16.0 / 9.0;
    // dx is scaled by 16/9 so the ring stays round in a 640x360 picture. Its centre is at (0.5,
    // 0.45).
    const double dx = (x - 0.5) * aspect, dy = y - 0.45;
    const double radius = 0.18 * Smooth(t / 1.0);
    // A Gaussian band of width 0.018 around the growing radius: 1 on the circle, and exp(-1),
    // about 0.37, at 0.018 off it.
    const double ring = std::exp(-std::pow((std::sqrt(dx * dx + dy * dy) - radius) / 0.018, 2.0));
    Colour colour = Mix(background, {1.0, 0.78, 0.25}, ring);
    // The bar's right end sweeps from x = 0.3 to 0.7 between 0.8 s and 1.8 s.
    const double barEnd = Smooth((t - 0.8) / 1.0);
    if (y > 0.70 && y < 0.73 && x > 0.3 && x < 0.3 + 0.4 * barEnd)
        colour = {0.9, 0.9, 0.95};
    return Mix({0, 0, 0}, colour, fadeIn * fadeOut);
}

double SplashSound(double t, int aChannel)
{
    double value = 0.0;
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int n = 0; n < 4; ++n)
    {
        // The notes start at 0.3, 0.55, 0.8 and 1.05 s, and each decays as exp(-3u) after its
        // start.
        const double start = 0.3 + 0.25 * n;
        if (t < start)
            continue;
        const double u = t - start;
        // A note sounds at full level on the channel that equals n % 2 and at 0.7 on the other, so
        // notes 0 and 2 lean to channel 0 and notes 1 and 3 to channel 1.
        value += 0.18 * std::exp(-3.0 * u) * std::sin(2 * Pi * notes[n] * u) * (aChannel == n % 2 ? 1.0 : 0.7);
    }
    return value * Smooth((3.0 - t) / 0.3);
}

// The outro: night turns to dawn, a sun rises over a hill line, the picture fades to a title card.
Colour Outro(double x, double y, double t)
{
    const double dawn = Smooth(t / 6.0);
    const Colour sky =
        Mix(Mix({0.02, 0.02, 0.10}, {0.10, 0.05, 0.25}, y), Mix({0.35, 0.55, 0.90}, {1.0, 0.7, 0.45}, y), dawn);
    // Two sines make the hill line. Pixels whose y is greater than it take the ground colour
    // below.
    const double hill = 0.72 + 0.05 * std::sin(x * 2 * Pi * 1.5 + 0.7) + 0.03 * std::sin(x * 2 * Pi * 4.0);
    const double sunY = 0.85 - 0.45 * dawn;
    const double aspect = 16.0 / 9.0;
    const double dx = (x - 0.62) * aspect, dy = y - sunY;
    // A disc of radius 0.12 with an edge 0.01 wide: full at distance 0.11, zero from 0.12
    // outwards.
    const double sun = Smooth((0.12 - std::sqrt(dx * dx + dy * dy)) / 0.01);
    Colour colour = Mix(sky, {1.0, 0.9, 0.55}, sun);
    if (y > hill)
        colour = Mix({0.02, 0.05, 0.03}, {0.10, 0.35, 0.15}, dawn);
    // The closing title card: three bars on a calm field.
    const double card = Smooth((t - 6.5) / 0.8);
    Colour title = {0.05, 0.06, 0.10};
    for (int bar = 0; bar < 3; ++bar)
    {
        // Each bar is narrower than the one before: x runs 0.35 to 0.65, then 0.40 to 0.60, then
        // 0.45 to 0.55.
        const double top = 0.42 + 0.06 * bar;
        if (y > top && y < top + 0.025 && x > 0.35 + 0.05 * bar && x < 0.65 - 0.05 * bar)
            title = {0.95, 0.85, 0.6};
    }
    colour = Mix(colour, title, card);
    return Mix({0, 0, 0}, colour, Smooth(t / 0.8) * Smooth((8.0 - t) / 0.4));
}

double OutroSound(double t, int aChannel)
{
    // A slow pad on a major chord, swelling in and out.
    const double notes[] = {130.81, 196.0, 261.63, 329.63};
    double value = 0.0;
    for (int n = 0; n < 4; ++n)
    {
        // Channel 1 is raised by 0.3 percent, so the two channels beat slowly against each other.
        const double detune = aChannel == 0 ? 1.0 : 1.003;
        // Each note's level wobbles between 0.4 and 1.0 at 0.25 Hz, and the note index shifts the
        // phases so the notes do not wobble together.
        value += 0.08 * std::sin(2 * Pi * notes[n] * detune * t + n) * (0.7 + 0.3 * std::sin(2 * Pi * 0.25 * t + n));
    }
    return value * Smooth(t / 1.5) * Smooth((8.0 - t) / 1.5);
}

bool WriteVideo(const VideoRecipe& aRecipe, const std::filesystem::path& aTarget)
{
    VideoFileSettings settings;
    settings.myWidth = aRecipe.myWidth;
    settings.myHeight = aRecipe.myHeight;
    settings.myFramesPerSecond = 25;
    settings.mySoundRate = SoundRate;
    settings.mySoundChannels = 2;
    settings.myVideoBitRate = aRecipe.myWidth >= 1280 ? 3000000 : 1200000;
    VideoFileWriter writer;
    // Writing goes to a ".part" file that is renamed only after a complete, closed write, so the
    // target never holds half a video.
    const std::filesystem::path temporary = aTarget.string() + ".part";
    if (!writer.Open(temporary, settings))
    {
        std::fprintf(stderr, "vimo_content: %s: %s\n", aTarget.string().c_str(), writer.GetError().c_str());
        return false;
    }
    // 3 s gives 75 pictures and 8 s gives 200.
    const int pictures = static_cast<int>(std::lround(aRecipe.mySeconds * settings.myFramesPerSecond));
    const int samplesPerPicture = SoundRate / settings.myFramesPerSecond;
    // One picture buffer and one sound buffer are reused for every picture.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(aRecipe.myWidth) * aRecipe.myHeight * 4);
    std::vector<std::int16_t> sound(static_cast<std::size_t>(samplesPerPicture) * 2);
    bool ok = true;
    for (int p = 0; p < pictures && ok; ++p)
    {
        const double time = double(p) / settings.myFramesPerSecond;
        for (int y = 0; y < aRecipe.myHeight; ++y)
        {
            for (int x = 0; x < aRecipe.myWidth; ++x)
            {
                const Colour c = aRecipe.myPicture((x + 0.5) / aRecipe.myWidth, (y + 0.5) / aRecipe.myHeight, time);
                std::uint8_t* texel = rgba.data() + (static_cast<std::size_t>(y) * aRecipe.myWidth + x) * 4;
                // Each channel is clamped to 0..1, scaled and rounded: 0.5 gives 128.
                texel[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0, 1.0) * 255.0));
                texel[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0, 1.0) * 255.0));
                texel[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0, 1.0) * 255.0));
                texel[3] = 255;
            }
        }
        // Sound for a picture is written after it. A failed picture skips its sound through the ok
        // && below and ends the loop.
        ok = writer.WritePicture(rgba.data());
        for (int s = 0; s < samplesPerPicture; ++s)
        {
            // Each sample's time is offset from the picture's time, so the 1764 samples cover
            // exactly that picture's 1/25 s.
            const double t = time + double(s) / SoundRate;
            for (int channel = 0; channel < 2; ++channel)
                sound[static_cast<std::size_t>(s * 2 + channel)] = static_cast<std::int16_t>(
                    std::lround(std::clamp(aRecipe.mySound(t, channel), -1.0, 1.0) * 32767.0));
        }
        ok = ok && writer.WriteSound(sound.data(), samplesPerPicture);
    }
    // Close is called even after a failed write, and its result counts too.
    ok = writer.Close() && ok;
    std::error_code error;
    if (!ok)
    {
        std::fprintf(stderr, "vimo_content: %s: %s\n", aTarget.string().c_str(), writer.GetError().c_str());
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, aTarget, error);
    if (error)
    {
        std::fprintf(stderr, "vimo_content: cannot write %s: %s\n", aTarget.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}
} // namespace

// Each video is either reused from its stamp and copy or made again. A failure marks the step
// failed but does not stop the next video.
VIMO_CONTENT_STEP(Videos, 31)
{
    const VideoRecipe recipes[] = {
        {"VID_SplashScreen.mp4", 640, 360, 3.0, Splash, SplashSound},
        {"VID_outroCinematic.mp4", 1280, 720, 8.0, Outro, OutroSound},
    };
    const std::filesystem::path folder = aContext.myGeneratedDir / "Videos";
    // Stamps and kept copies live beside the run folder, under content-stamps/video.
    const std::filesystem::path stamps = aContext.myRunDir.parent_path() / "content-stamps" / "video";
    bool ok = true;
    for (const VideoRecipe& recipe : recipes)
    {
        const std::filesystem::path target = folder / recipe.myName;
        const std::filesystem::path stamp = stamps / (std::string(recipe.myName) + ".version");
        const std::filesystem::path copy = stamps / recipe.myName;
        const std::string stampText = std::to_string(VideoVersion) + "\n";
        // When ReuseMade answers true, the video is not made again.
        if (Content::ReuseMade(stamp, stampText, copy, target))
            continue;
        std::error_code error;
        // An error here is left for WriteVideo's open to report.
        std::filesystem::create_directories(folder, error);
        if (!WriteVideo(recipe, target))
        {
            ok = false;
            continue;
        }
        Content::NoteOutput(target);
        Content::KeepMade(target, copy);
        // The stamp is written last, after the made video is noted and a copy is kept.
        Content::WriteFileIfChanged(stamp, stampText);
    }
    return ok;
}
