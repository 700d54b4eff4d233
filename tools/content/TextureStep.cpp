// The texture set: engine defaults, noise, the sky cubes, the floor material's maps, and one
// fixture file per layout and format family for the reader's tests and fuzzing. Written through
// the DDS writer; rows top first.

#include "ContentStep.h"

#include "assets/DDSFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Rgba = std::array<std::uint8_t, 4>;

struct Image
{
    std::uint32_t myWidth = 0;
    std::uint32_t myHeight = 0;
    std::vector<Rgba> myPixels;

    Rgba& At(std::uint32_t x, std::uint32_t y) { return myPixels[y * myWidth + x]; }
    const Rgba& At(std::uint32_t x, std::uint32_t y) const { return myPixels[y * myWidth + x]; }
};

Image Filled(std::uint32_t aWidth, std::uint32_t aHeight, Rgba aColor)
{
    return Image{aWidth, aHeight, std::vector<Rgba>(static_cast<std::size_t>(aWidth) * aHeight, aColor)};
}

// A 2x2 box filter, down to 1x1.
std::vector<Image> MipChain(const Image& aTop)
{
    std::vector<Image> levels{aTop};
    while (levels.back().myWidth > 1 || levels.back().myHeight > 1)
    {
        const Image& above = levels.back();
        Image below = Filled(std::max(1u, above.myWidth / 2), std::max(1u, above.myHeight / 2), {0, 0, 0, 0});
        for (std::uint32_t y = 0; y < below.myHeight; ++y)
        {
            for (std::uint32_t x = 0; x < below.myWidth; ++x)
            {
                for (int c = 0; c < 4; ++c)
                {
                    int sum = 0;
                    for (std::uint32_t dy = 0; dy < 2; ++dy)
                        for (std::uint32_t dx = 0; dx < 2; ++dx)
                            sum += above.At(std::min(above.myWidth - 1, x * 2 + dx),
                                            std::min(above.myHeight - 1, y * 2 + dy))[c];
                    below.At(x, y)[c] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
        levels.push_back(below);
    }
    return levels;
}

void AppendRgba8(const Image& anImage, std::vector<std::byte>& someBytes)
{
    for (const Rgba& pixel : anImage.myPixels)
        for (std::uint8_t channel : pixel)
            someBytes.push_back(static_cast<std::byte>(channel));
}

std::uint16_t To565(const Rgba& aColor)
{
    return static_cast<std::uint16_t>(((aColor[0] >> 3) << 11) | ((aColor[1] >> 2) << 5) | (aColor[2] >> 3));
}

Rgba From565(std::uint16_t aColor)
{
    const int r = (aColor >> 11) & 31;
    const int g = (aColor >> 5) & 63;
    const int b = aColor & 31;
    return {static_cast<std::uint8_t>(r * 255 / 31), static_cast<std::uint8_t>(g * 255 / 63),
            static_cast<std::uint8_t>(b * 255 / 31), 255};
}

// BC1 with the block's per-channel extremes as endpoints and each texel on the nearest of the
// four palette colours: plain, but every block decodes close to its texels.
void AppendBC1(const Image& anImage, std::vector<std::byte>& someBytes)
{
    for (std::uint32_t by = 0; by < std::max(1u, (anImage.myHeight + 3) / 4); ++by)
    {
        for (std::uint32_t bx = 0; bx < std::max(1u, (anImage.myWidth + 3) / 4); ++bx)
        {
            Rgba low{255, 255, 255, 255};
            Rgba high{0, 0, 0, 255};
            Rgba texels[16];
            for (int i = 0; i < 16; ++i)
            {
                const std::uint32_t x = std::min(anImage.myWidth - 1, bx * 4 + i % 4);
                const std::uint32_t y = std::min(anImage.myHeight - 1, by * 4 + i / 4);
                texels[i] = anImage.At(x, y);
                for (int c = 0; c < 3; ++c)
                {
                    low[c] = std::min(low[c], texels[i][c]);
                    high[c] = std::max(high[c], texels[i][c]);
                }
            }
            std::uint16_t color0 = To565(high);
            std::uint16_t color1 = To565(low);
            if (color0 == color1)
            {
                // Four-colour mode needs color0 > color1; a flat block uses index 0 only.
                if (color1 > 0)
                    --color1;
                else
                    ++color0;
            }
            const Rgba c0 = From565(color0);
            const Rgba c1 = From565(color1);
            Rgba palette[4] = {c0, c1, c0, c1};
            for (int c = 0; c < 3; ++c)
            {
                palette[2][c] = static_cast<std::uint8_t>((2 * c0[c] + c1[c]) / 3);
                palette[3][c] = static_cast<std::uint8_t>((c0[c] + 2 * c1[c]) / 3);
            }
            std::uint32_t indices = 0;
            for (int i = 0; i < 16; ++i)
            {
                int best = 0;
                int bestDistance = 1 << 30;
                for (int p = 0; p < 4; ++p)
                {
                    int distance = 0;
                    for (int c = 0; c < 3; ++c)
                        distance += (texels[i][c] - palette[p][c]) * (texels[i][c] - palette[p][c]);
                    if (distance < bestDistance)
                    {
                        bestDistance = distance;
                        best = p;
                    }
                }
                indices |= static_cast<std::uint32_t>(best) << (2 * i);
            }
            const std::uint8_t block[8] = {std::uint8_t(color0),        std::uint8_t(color0 >> 8),
                                           std::uint8_t(color1),        std::uint8_t(color1 >> 8),
                                           std::uint8_t(indices),       std::uint8_t(indices >> 8),
                                           std::uint8_t(indices >> 16), std::uint8_t(indices >> 24)};
            for (std::uint8_t byte : block)
                someBytes.push_back(static_cast<std::byte>(byte));
        }
    }
}

// A white dot whose alpha falls smoothly from the centre to nothing at the rim: dust and smoke.
Image SoftDot(std::uint32_t aSize)
{
    Image image = Filled(aSize, aSize, {255, 255, 255, 0});
    const float half = static_cast<float>(aSize) * 0.5f;
    for (std::uint32_t y = 0; y < aSize; ++y)
        for (std::uint32_t x = 0; x < aSize; ++x)
        {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float fall = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            image.At(x, y)[3] = static_cast<std::uint8_t>(std::lround(255.0f * fall * fall));
        }
    return image;
}

// A white four-pointed star: two thin arms along the axes that taper to their tips, around a
// small glowing core: sparks and glitter.
Image Spark(std::uint32_t aSize)
{
    Image image = Filled(aSize, aSize, {255, 255, 255, 0});
    const float half = static_cast<float>(aSize) * 0.5f;
    for (std::uint32_t y = 0; y < aSize; ++y)
        for (std::uint32_t x = 0; x < aSize; ++x)
        {
            const float dx = std::abs((static_cast<float>(x) + 0.5f - half) / half);
            const float dy = std::abs((static_cast<float>(y) + 0.5f - half) / half);
            // An arm is widest (0.12 of the half size) at the centre and closes at the tip.
            const auto arm = [](float anAlong, float anAcross) {
                const float width = 0.12f * std::max(0.0f, 1.0f - anAlong);
                return width > 0.0f ? std::max(0.0f, 1.0f - anAcross / width) * (1.0f - anAlong) : 0.0f;
            };
            const float radius = std::sqrt(dx * dx + dy * dy);
            const float core = std::max(0.0f, 1.0f - radius / 0.3f);
            const float alpha = std::min(1.0f, std::max(arm(dx, dy), arm(dy, dx)) + core * core);
            image.At(x, y)[3] = static_cast<std::uint8_t>(std::lround(255.0f * alpha));
        }
    return image;
}

bool WriteDDS(const Content::ContentContext& aContext, const std::string& aName, const DDS::WriteDesc& aDesc,
              const std::vector<std::byte>& somePixels)
{
    const std::vector<std::byte> file = DDS::Write(aDesc, somePixels);
    if (file.empty())
    {
        std::fprintf(stderr, "vimo_content: the DDS writer refused %s\n", aName.c_str());
        return false;
    }
    const std::string bytes(reinterpret_cast<const char*>(file.data()), file.size());
    return Content::WriteFileIfChanged(aContext.myGeneratedDir / "Textures" / (aName + ".dds"), bytes);
}

bool WriteRgba8(const Content::ContentContext& aContext, const std::string& aName, const Image& anImage, bool someMips)
{
    DDS::WriteDesc desc;
    desc.myWidth = anImage.myWidth;
    desc.myHeight = anImage.myHeight;
    desc.myFormat = 28;
    desc.myClassic = true;
    std::vector<std::byte> pixels;
    const std::vector<Image> levels = someMips ? MipChain(anImage) : std::vector<Image>{anImage};
    desc.myMipCount = static_cast<std::uint32_t>(levels.size());
    for (const Image& level : levels)
        AppendRgba8(level, pixels);
    return WriteDDS(aContext, aName, desc, pixels);
}

bool WriteBC1(const Content::ContentContext& aContext, const std::string& aName, const Image& anImage)
{
    DDS::WriteDesc desc;
    desc.myWidth = anImage.myWidth;
    desc.myHeight = anImage.myHeight;
    desc.myFormat = 71;
    desc.myClassic = true;
    std::vector<std::byte> pixels;
    const std::vector<Image> levels = MipChain(anImage);
    desc.myMipCount = static_cast<std::uint32_t>(levels.size());
    for (const Image& level : levels)
        AppendBC1(level, pixels);
    return WriteDDS(aContext, aName, desc, pixels);
}

// A sky: linear colours from the horizon up to the zenith and down to the ground, lit toward the
// sun by a wide glow, a band along the horizon and a small disc.
struct Sky
{
    std::array<float, 3> myHorizon;
    std::array<float, 3> myZenith;
    std::array<float, 3> myGround;
    std::array<float, 3> mySun;
    // The level's sun light as its source gives it: pitch down and yaw, degrees.
    float mySunPitch;
    float mySunYaw;
    // How fast the colour turns from the horizon's to the zenith's as the view rises (the power
    // of the height): a camera that looks level sees only the lowest third of the sky, so a
    // smaller power shows it more of the change.
    float myRise = 0.55f;
};

std::array<float, 3> SkyColour(const Sky& aSky, const std::array<float, 3>& aDirection)
{
    constexpr float toRadians = 3.14159265f / 180.0f;
    // The light shines along (cos p sin y, -sin p, cos p cos y); the sun lies the other way.
    const float pitch = aSky.mySunPitch * toRadians;
    const float yaw = aSky.mySunYaw * toRadians;
    const std::array<float, 3> sun = {-std::cos(pitch) * std::sin(yaw), std::sin(pitch),
                                      -std::cos(pitch) * std::cos(yaw)};
    const float up = aDirection[1];
    std::array<float, 3> colour{};
    for (int c = 0; c < 3; ++c)
    {
        const float toZenith = std::pow(std::clamp(up, 0.0f, 1.0f), aSky.myRise);
        const float toGround = std::clamp(-up * 3.0f, 0.0f, 1.0f);
        colour[c] = up >= 0.0f ? aSky.myHorizon[c] + (aSky.myZenith[c] - aSky.myHorizon[c]) * toZenith
                               : aSky.myHorizon[c] + (aSky.myGround[c] - aSky.myHorizon[c]) * toGround;
    }
    const float towardSun = std::max(0.0f, aDirection[0] * sun[0] + aDirection[1] * sun[1] + aDirection[2] * sun[2]);
    const float flat = std::sqrt(aDirection[0] * aDirection[0] + aDirection[2] * aDirection[2]);
    const float sunFlat = std::sqrt(sun[0] * sun[0] + sun[2] * sun[2]);
    const float azimuth = flat > 1e-4f && sunFlat > 1e-4f
                              ? std::max(0.0f, (aDirection[0] * sun[0] + aDirection[2] * sun[2]) / (flat * sunFlat))
                              : 0.0f;
    const float band = 0.5f * (0.35f + 0.65f * azimuth * azimuth) * std::exp(-std::abs(up - 0.05f) * 7.0f);
    const float glow = 0.5f * std::pow(towardSun, 8.0f) + 3.0f * std::pow(towardSun, 400.0f);
    for (int c = 0; c < 3; ++c)
        colour[c] += aSky.mySun[c] * (band + glow);
    return colour;
}

// Six faces, +X -X +Y -Y +Z -Z, each with its box-filtered mips, so the smallest level is the
// face's average light for the lighting's diffuse part.
bool WriteCube(const Content::ContentContext& aContext, const std::string& aName, const Sky& aSky)
{
    constexpr std::uint32_t size = 64;
    DDS::WriteDesc desc;
    desc.myWidth = desc.myHeight = size;
    desc.myArraySize = 6;
    desc.myIsCube = true;
    desc.myFormat = 28;
    desc.myClassic = true;
    std::vector<std::byte> pixels;
    for (int face = 0; face < 6; ++face)
    {
        Image image = Filled(size, size, {0, 0, 0, 255});
        for (std::uint32_t y = 0; y < size; ++y)
        {
            for (std::uint32_t x = 0; x < size; ++x)
            {
                // The cube's texel directions, rows top first: s across, t down each face.
                const float s = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
                const float t = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
                const std::array<std::array<float, 3>, 6> directions = {{
                    {1.0f, -t, -s},
                    {-1.0f, -t, s},
                    {s, 1.0f, t},
                    {s, -1.0f, -t},
                    {s, -t, 1.0f},
                    {-s, -t, -1.0f},
                }};
                std::array<float, 3> direction = directions[static_cast<std::size_t>(face)];
                const float length =
                    std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
                for (float& component : direction)
                    component /= length;
                const std::array<float, 3> colour = SkyColour(aSky, direction);
                for (int c = 0; c < 3; ++c)
                    image.At(x, y)[c] = static_cast<std::uint8_t>(std::clamp(colour[c], 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        }
        const std::vector<Image> levels = MipChain(image);
        desc.myMipCount = static_cast<std::uint32_t>(levels.size());
        for (const Image& level : levels)
            AppendRgba8(level, pixels);
    }
    return WriteDDS(aContext, aName, desc, pixels);
}

// The sample scene's sky (render tests, the render probe, benchmarks): 8 texels a face, a faint
// gradient tinted per face, kept as it is so those pictures do not follow the game's skies.
bool WriteSampleCube(const Content::ContentContext& aContext, const std::string& aName, Rgba aSky)
{
    constexpr std::uint32_t size = 8;
    const Rgba tints[6] = {{255, 220, 220, 255}, {220, 255, 220, 255}, {255, 255, 255, 255},
                           {120, 110, 100, 255}, {220, 220, 255, 255}, {255, 255, 200, 255}};
    DDS::WriteDesc desc;
    desc.myWidth = desc.myHeight = size;
    desc.myArraySize = 6;
    desc.myIsCube = true;
    desc.myFormat = 28;
    desc.myClassic = true;
    std::vector<std::byte> pixels;
    for (const Rgba& tint : tints)
    {
        Image face = Filled(size, size, aSky);
        for (std::uint32_t y = 0; y < size; ++y)
            for (std::uint32_t x = 0; x < size; ++x)
                for (int c = 0; c < 3; ++c)
                    face.At(x, y)[c] =
                        static_cast<std::uint8_t>(aSky[c] * tint[c] / 255 * (size + y) / (2 * size) + 64);
        AppendRgba8(face, pixels);
    }
    return WriteDDS(aContext, aName, desc, pixels);
}

float Fade(float t)
{
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// Gradient noise on a wrapping lattice, so the texture tiles.
float GradientNoise(float x, float y, int aPeriod)
{
    const auto gradient = [aPeriod](int ix, int iy, float dx, float dy) {
        // Unsigned, so the hash wraps instead of overflowing a signed int.
        std::uint32_t h =
            static_cast<std::uint32_t>(ix % aPeriod) * 73856093u ^ static_cast<std::uint32_t>(iy % aPeriod) * 19349663u;
        h = (h ^ (h >> 13)) * 0x5bd1e995u;
        const float angle = static_cast<float>(h % 1024) * (6.2831853f / 1024.0f);
        return std::cos(angle) * dx + std::sin(angle) * dy;
    };
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const float a = gradient(x0, y0, fx, fy);
    const float b = gradient(x0 + 1, y0, fx - 1, fy);
    const float c = gradient(x0, y0 + 1, fx, fy - 1);
    const float d = gradient(x0 + 1, y0 + 1, fx - 1, fy - 1);
    const float u = Fade(fx);
    const float v = Fade(fy);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

Image PerlinNoise(std::uint32_t aSize)
{
    Image image = Filled(aSize, aSize, {0, 0, 0, 255});
    for (std::uint32_t y = 0; y < aSize; ++y)
    {
        for (std::uint32_t x = 0; x < aSize; ++x)
        {
            float value = 0.0f;
            float amplitude = 0.5f;
            for (int octave = 0; octave < 4; ++octave)
            {
                const int period = 8 << octave;
                const float scale = static_cast<float>(period) / static_cast<float>(aSize);
                value +=
                    amplitude * GradientNoise(static_cast<float>(x) * scale, static_cast<float>(y) * scale, period);
                amplitude *= 0.5f;
            }
            const auto grey = static_cast<std::uint8_t>(std::clamp(value * 0.9f + 0.5f, 0.0f, 1.0f) * 255.0f);
            image.At(x, y) = {grey, grey, grey, 255};
        }
    }
    return image;
}

// Interleaved gradient noise, ranked: every grey level equally often, neighbours far apart in value.
Image BlueNoise(std::uint32_t aSize)
{
    std::vector<std::pair<float, std::uint32_t>> ranks;
    for (std::uint32_t i = 0; i < aSize * aSize; ++i)
    {
        const float x = static_cast<float>(i % aSize);
        const float y = static_cast<float>(i / aSize);
        const float value = std::fmod(52.9829189f * std::fmod(0.06711056f * x + 0.00583715f * y, 1.0f), 1.0f);
        ranks.emplace_back(value, i);
    }
    std::sort(ranks.begin(), ranks.end());
    Image image = Filled(aSize, aSize, {0, 0, 0, 255});
    for (std::size_t rank = 0; rank < ranks.size(); ++rank)
    {
        const auto grey = static_cast<std::uint8_t>(rank * 256 / ranks.size());
        image.myPixels[ranks[rank].second] = {grey, grey, grey, 255};
    }
    return image;
}

Image Checkerboard(std::uint32_t aSize, std::uint32_t aCell, Rgba anA, Rgba aB)
{
    Image image = Filled(aSize, aSize, anA);
    for (std::uint32_t y = 0; y < aSize; ++y)
        for (std::uint32_t x = 0; x < aSize; ++x)
            if (((x / aCell) + (y / aCell)) % 2 == 1)
                image.At(x, y) = aB;
    return image;
}

// Bytes 0, 1, 2, ... for a fixture of any layout.
std::vector<std::byte> Counting(const DDS::WriteDesc& aDesc)
{
    std::uint64_t total = 0;
    for (std::uint32_t slice = 0; slice < aDesc.myArraySize; ++slice)
    {
        for (std::uint32_t level = 0; level < aDesc.myMipCount; ++level)
        {
            std::uint64_t bytes = 0, rowBytes = 0, rows = 0;
            DDS::ComputeSurfaceSize(std::max(1u, aDesc.myWidth >> level), std::max(1u, aDesc.myHeight >> level),
                                    aDesc.myFormat, bytes, rowBytes, rows);
            total += bytes * std::max(1u, aDesc.myDepth >> level);
        }
    }
    std::vector<std::byte> pixels(total);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::byte>(i * 37 + 11);
    return pixels;
}

bool WriteFixtures(const Content::ContentContext& aContext)
{
    struct Fixture
    {
        const char* myName;
        std::uint32_t myFormat;
        bool myClassic;
    };
    // One per format family, classic and DX10.
    const Fixture families[] = {
        {"Fixture_RGBA8", 28, true},        {"Fixture_BGRA8", 87, true},
        {"Fixture_BGRX8", 88, true},        {"Fixture_RGB10A2", 24, true},
        {"Fixture_R16G16", 35, true},       {"Fixture_B5G6R5", 85, true},
        {"Fixture_B5G5R5A1", 86, true},     {"Fixture_B4G4R4A4", 115, true},
        {"Fixture_R8G8", 49, true},         {"Fixture_R16", 56, true},
        {"Fixture_R8", 61, true},           {"Fixture_A8", 65, true},
        {"Fixture_R8G8_SNORM", 51, true},   {"Fixture_RGBA8_SNORM", 31, true},
        {"Fixture_BC1", 71, true},          {"Fixture_BC2", 74, true},
        {"Fixture_BC3", 77, true},          {"Fixture_BC4", 80, true},
        {"Fixture_BC5", 83, true},          {"Fixture_RGBA16F", 10, true},
        {"Fixture_R32F", 41, true},         {"Fixture_DX10_RGBA8_SRGB", 29, false},
        {"Fixture_DX10_BC6H", 95, false},   {"Fixture_DX10_BC7", 98, false},
        {"Fixture_DX10_RGBA32F", 2, false}, {"Fixture_DX10_R11G11B10", 26, false},
    };
    bool ok = true;
    for (const Fixture& fixture : families)
    {
        DDS::WriteDesc desc;
        desc.myWidth = desc.myHeight = 4;
        desc.myFormat = fixture.myFormat;
        desc.myClassic = fixture.myClassic;
        ok = WriteDDS(aContext, std::string("Fixtures/") + fixture.myName, desc, Counting(desc)) && ok;
    }
    DDS::WriteDesc cube;
    cube.myWidth = cube.myHeight = 4;
    cube.myArraySize = 6;
    cube.myIsCube = true;
    cube.myFormat = 28;
    cube.myClassic = true;
    ok = WriteDDS(aContext, "Fixtures/Fixture_Cube", cube, Counting(cube)) && ok;
    DDS::WriteDesc array;
    array.myWidth = array.myHeight = 4;
    array.myMipCount = 3;
    array.myArraySize = 3;
    array.myFormat = 28;
    ok = WriteDDS(aContext, "Fixtures/Fixture_Array", array, Counting(array)) && ok;
    DDS::WriteDesc volume;
    volume.myDimension = DDS::Dimension::Texture3D;
    volume.myWidth = volume.myHeight = volume.myDepth = 4;
    volume.myMipCount = 3;
    volume.myFormat = 28;
    volume.myClassic = true;
    ok = WriteDDS(aContext, "Fixtures/Fixture_Volume", volume, Counting(volume)) && ok;
    // BC1 with every level down to 1x1.
    ok = WriteBC1(aContext, "Fixtures/Fixture_BC1_Mips", Checkerboard(64, 8, {200, 40, 40, 255}, {40, 40, 200, 255})) &&
         ok;
    return ok;
}
} // namespace

// Two octaves of tiling gradient noise at a pixel, about -1..1.
float Grain(std::uint32_t x, std::uint32_t y, std::uint32_t aSize, int aPeriod)
{
    const float scale = static_cast<float>(aPeriod) / static_cast<float>(aSize);
    return GradientNoise(static_cast<float>(x) * scale, static_cast<float>(y) * scale, aPeriod) +
           0.5f *
               GradientNoise(static_cast<float>(x) * scale * 2.0f, static_cast<float>(y) * scale * 2.0f, aPeriod * 2);
}

constexpr float Tau()
{
    return 6.2831853f;
}

std::uint8_t Shade(float aValue)
{
    return static_cast<std::uint8_t>(std::clamp(aValue, 0.0f, 255.0f));
}

// The levels' walkable tops: 4 x 4 square tiles a map with grout, each tile a shade of its own; the
// normal map dips at the grout; the material map rough, the grout rougher and occluded.
bool WriteLevelTile(const Content::ContentContext& aContext)
{
    constexpr std::uint32_t size = 256;
    constexpr std::uint32_t tile = 64;
    Image colour = Filled(size, size, {0, 0, 0, 255});
    Image normal = Filled(size, size, {128, 128, 255, 255});
    Image material = Filled(size, size, {0, 170, 255, 0});
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x)
        {
            const std::uint32_t tx = x % tile;
            const std::uint32_t ty = y % tile;
            const bool grout = tx < 3 || ty < 3;
            const float shade = 185.0f + 18.0f * static_cast<float>((x / tile * 7 + y / tile * 3) % 5) / 4.0f - 9.0f;
            const float grain = 10.0f * Grain(x, y, size, 16);
            colour.At(x, y) =
                grout ? Rgba{90, 86, 80, 255}
                      : Rgba{Shade(shade + grain), Shade(shade * 0.95f + grain), Shade(shade * 0.88f + grain), 255};
            if (tx < 3)
                normal.At(x, y) = {tx == 0 ? std::uint8_t{80} : std::uint8_t{176}, 128, 230, 255};
            else if (ty < 3)
                normal.At(x, y) = {128, ty == 0 ? std::uint8_t{80} : std::uint8_t{176}, 230, 255};
            if (grout)
                material.At(x, y) = {0, 230, 180, 0};
        }
    return WriteBC1(aContext, "T_LvlTile_C", colour) && WriteRgba8(aContext, "T_LvlTile_N", normal, true) &&
           WriteRgba8(aContext, "T_LvlTile_M", material, true);
}

// The blocks' sides: layered rock, gradient noise stretched along x; normals from the noise's slope.
bool WriteLevelRock(const Content::ContentContext& aContext)
{
    constexpr std::uint32_t size = 256;
    std::vector<float> height(static_cast<std::size_t>(size) * size);
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x)
            height[y * size + x] = 0.6f * Grain(x / 4, y, size, 8) + 0.4f * Grain(x, y, size, 32);
    Image colour = Filled(size, size, {0, 0, 0, 255});
    Image normal = Filled(size, size, {128, 128, 255, 255});
    Image material = Filled(size, size, {0, 220, 230, 0});
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x)
        {
            const float h = height[y * size + x];
            const float band = 0.5f + 0.5f * std::sin(static_cast<float>(y) * 0.1f + 2.0f * h);
            const float value = 95.0f + 40.0f * band + 30.0f * h;
            colour.At(x, y) = {Shade(value * 1.05f), Shade(value * 0.95f), Shade(value * 0.85f), 255};
            const float dx = height[y * size + (x + 1) % size] - height[y * size + (x + size - 1) % size];
            const float dy = height[((y + 1) % size) * size + x] - height[((y + size - 1) % size) * size + x];
            normal.At(x, y) = {Shade(128.0f - 200.0f * dx), Shade(128.0f - 200.0f * dy), 240, 255};
        }
    return WriteBC1(aContext, "T_LvlRock_C", colour) && WriteRgba8(aContext, "T_LvlRock_N", normal, true) &&
           WriteRgba8(aContext, "T_LvlRock_M", material, true);
}

// The clock tower's face: an ivory disc in a dark rim, twelve hour marks and two hands at ten past
// ten; outside the disc the brass of the case.
bool WriteClockFace(const Content::ContentContext& aContext)
{
    constexpr std::uint32_t size = 256;
    constexpr float centre = 127.5f;
    Image face = Filled(size, size, {150, 115, 60, 255});
    const auto hand = [&](float anAngle, float aLength, float aWidth, float px, float py) {
        // Distance from the segment centre → the angle's direction (clockwise from 12, y down).
        const float dx = std::sin(anAngle);
        const float dy = -std::cos(anAngle);
        const float along = px * dx + py * dy;
        const float across = std::abs(px * dy - py * dx);
        return along > -8.0f && along < aLength && across < aWidth;
    };
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x)
        {
            const float px = static_cast<float>(x) - centre;
            const float py = static_cast<float>(y) - centre;
            const float radius = std::hypot(px, py);
            if (radius > 127.0f)
                continue;
            Rgba pixel = radius > 118.0f ? Rgba{50, 40, 30, 255} : Rgba{235, 225, 200, 255};
            const float angle = std::atan2(px, -py);
            const float hour = angle / (Tau() / 12.0f);
            const bool onMark = std::abs(hour - std::round(hour)) < 0.06f && radius > 96.0f && radius < 112.0f;
            if (onMark || hand(Tau() * 10.2f / 12.0f, 60.0f, 4.0f, px, py) ||
                hand(Tau() * 2.0f / 12.0f, 95.0f, 2.5f, px, py) || radius < 6.0f)
                pixel = {40, 32, 24, 255};
            face.At(x, y) = pixel;
        }
    return WriteBC1(aContext, "T_ClockFace_C", face);
}

VIMO_CONTENT_STEP(Textures, 25)
{
    bool ok = true;
    ok = WriteRgba8(aContext, "T_DefaultTexture_C", Filled(4, 4, {255, 255, 255, 255}), true) && ok;
    ok = WriteRgba8(aContext, "T_DefaultTexture_N", Filled(4, 4, {128, 128, 255, 255}), true) && ok;
    // The GBuffer material channel's defaults: no metalness, rough, no occlusion, no emission.
    ok = WriteRgba8(aContext, "T_DefaultTexture_M", Filled(4, 4, {0, 204, 255, 0}), true) && ok;
    ok = WriteRgba8(aContext, "T_NoMaterial_C", Checkerboard(64, 8, {255, 0, 255, 255}, {24, 0, 24, 255}), true) && ok;
    ok = WriteRgba8(aContext, "T_BlueNoise128", BlueNoise(128), false) && ok;
    ok = WriteRgba8(aContext, "T_PerlinNoise256", PerlinNoise(256), true) && ok;
    // Each level's sky under its sun (the levels' "Sun" rotations) and in its fog's hue: a green
    // spring day, a blue dusk, an amber evening; the gyms a neutral day.
    ok = WriteCube(aContext, "T_Cubemap_lvl01_C",
                   {{0.42f, 0.55f, 0.42f},
                    {0.10f, 0.24f, 0.55f},
                    {0.10f, 0.14f, 0.08f},
                    {0.55f, 0.50f, 0.36f},
                    55.0f,
                    30.0f}) &&
         ok;
    ok = WriteCube(aContext, "T_Cubemap_lvl02_C",
                   {{0.16f, 0.20f, 0.42f},
                    {0.02f, 0.03f, 0.14f},
                    {0.03f, 0.03f, 0.06f},
                    {0.50f, 0.38f, 0.40f},
                    50.0f,
                    -30.0f}) &&
         ok;
    ok = WriteCube(aContext, "T_Cubemap_lvl03_C",
                   {{0.62f, 0.30f, 0.10f},
                    {0.16f, 0.08f, 0.22f},
                    {0.12f, 0.06f, 0.03f},
                    {0.70f, 0.45f, 0.18f},
                    40.0f,
                    150.0f}) &&
         ok;
    ok = WriteCube(aContext, "T_CubemapGym_C",
                   {{0.52f, 0.56f, 0.62f},
                    {0.14f, 0.28f, 0.62f},
                    {0.18f, 0.17f, 0.16f},
                    {0.45f, 0.42f, 0.34f},
                    55.0f,
                    30.0f}) &&
         ok;
    // The menus' sky: a violet dusk over the main menu's diorama, under its sun, its change shown
    // to the menu's level camera.
    ok = WriteCube(aContext, "T_CubemapMainMenu_C",
                   {{0.58f, 0.44f, 0.52f},
                    {0.02f, 0.03f, 0.16f},
                    {0.12f, 0.11f, 0.14f},
                    {0.60f, 0.45f, 0.35f},
                    40.0f,
                    20.0f,
                    0.3f}) &&
         ok;
    ok = WriteSampleCube(aContext, "T_CubemapSample_C", {180, 180, 180, 255}) && ok;
    ok = WriteCube(aContext, "T_CubemapLightLevel_C",
                   {{0.70f, 0.66f, 0.58f},
                    {0.40f, 0.45f, 0.55f},
                    {0.22f, 0.20f, 0.17f},
                    {0.50f, 0.45f, 0.35f},
                    50.0f,
                    35.0f}) &&
         ok;
    // The floor: stone tiles with grout.
    Image floor = Checkerboard(128, 32, {150, 140, 128, 255}, {120, 112, 104, 255});
    for (std::uint32_t y = 0; y < 128; ++y)
        for (std::uint32_t x = 0; x < 128; ++x)
            if (x % 32 == 0 || y % 32 == 0)
                floor.At(x, y) = {70, 66, 60, 255};
    ok = WriteBC1(aContext, "T_Floor_C", floor) && ok;
    Image floorNormal = Filled(128, 128, {128, 128, 255, 255});
    for (std::uint32_t y = 0; y < 128; ++y)
        for (std::uint32_t x = 0; x < 128; ++x)
        {
            if (x % 32 == 0)
                floorNormal.At(x, y) = {90, 128, 240, 255};
            if (y % 32 == 0)
                floorNormal.At(x, y) = {128, 90, 240, 255};
        }
    ok = WriteRgba8(aContext, "T_Floor_N", floorNormal, true) && ok;
    ok = WriteRgba8(aContext, "T_Floor_M", Filled(128, 128, {0, 180, 230, 0}), true) && ok;
    ok = WriteRgba8(aContext, "T_Floor_FX", Filled(128, 128, {0, 0, 0, 0}), true) && ok;
    // The lighting gym's swatches: flat material maps, roughness 0..1 in five steps by metalness 0 and 1
    // (T_Swatch_<roughness %>_<metal>_M), full occlusion.
    for (const int metal : {0, 1})
        for (const int roughness : {0, 25, 50, 75, 100})
        {
            const auto green = static_cast<std::uint8_t>(roughness * 255 / 100);
            const std::string name = "T_Swatch_" + std::to_string(roughness) + "_" + std::to_string(metal) + "_M";
            ok = WriteRgba8(aContext, name, Filled(4, 4, {static_cast<std::uint8_t>(metal * 255), green, 255, 0}),
                            true) &&
                 ok;
        }
    // Particle textures, named in the particle materials' "Textures".
    ok = WriteRgba8(aContext, "T_VFX_SoftDot", SoftDot(64), true) && ok;
    ok = WriteRgba8(aContext, "T_VFX_Spark", Spark(64), true) && ok;
    ok = WriteLevelTile(aContext) && ok;
    ok = WriteLevelRock(aContext) && ok;
    ok = WriteClockFace(aContext) && ok;
    ok = WriteFixtures(aContext) && ok;
    return ok;
}
