// The shipped emitters load cleanly, carry the names gameplay looks them up by, and draw with a
// particle material of the tree.

#include "graphics/assets/ParticleEmitterAsset.h"

#include "assets/DDSFile.h"
#include "assets/JsonReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Root of the asset tree, fixed at compile time by a macro. Every emitter, material and texture
// path in these tests is built under it.
const std::filesystem::path AssetsDir = VIMO_ASSETS_DIR;

// What one shipped emitter must report after loading: the settings name, compared with the asset's
// Name, and the emitter type, compared with its Type.
struct Expected
{
    const char* mySettingsName;
    std::uint8_t myType;
};

// Every emitter asset the game names, with the settings name its emitter is found by.
const std::map<std::string, Expected> ShippedEmitters = {
    {"PES_FootStepDust", {"FootStepDust", ParticleEmitterSettings::Burst}},
    {"PES_LandPuff", {"LandPuff", ParticleEmitterSettings::Burst}},
    {"PES_PlungeHit", {"PlungeHit", ParticleEmitterSettings::Burst}},
    {"PES_KickImpact", {"KickImpact", ParticleEmitterSettings::Burst}},
    {"PES_Death", {"Death", ParticleEmitterSettings::Burst}},
    {"PES_revive", {"revive", ParticleEmitterSettings::Burst}},
    {"PES_BubblePopps", {"BubblePopps", ParticleEmitterSettings::Burst}},
    {"PES_LightningImpact", {"LightningImpact", ParticleEmitterSettings::Burst}},
    {"PES_GlitterTrail", {"GlitterTrail", ParticleEmitterSettings::Continuous}},
    {"PES_RobotFootstepDustLeft", {"RobotFootstepDustLeft", ParticleEmitterSettings::Continuous}},
    {"PES_RobotFootstepDustRight", {"RobotFootstepDustRight", ParticleEmitterSettings::Continuous}},
};

// Walks the whole asset tree and maps each regular file whose stem starts with "PES_" to its path.
// If two such files in different folders share a stem, emplace keeps whichever the iterator
// reaches first and drops the other without any report.
std::map<std::string, std::filesystem::path> FindEmitterFiles()
{
    std::map<std::string, std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(AssetsDir))
    {
        // stem() drops only the last extension, so "Particles/PES_Dust.json" is keyed as
        // "PES_Dust".
        const std::string stem = entry.path().stem().string();
        // The prefix test is case-sensitive, so a file named "pes_Dust.json" is not collected.
        if (entry.is_regular_file() && stem.starts_with("PES_"))
            found.emplace(stem, entry.path());
    }
    return found;
}
} // namespace

// A two-way check. Erasing each expected name must remove exactly one entry (erase returns 1 when
// the key was present and 0 when it was not), and anything left afterwards is an emitter file the
// list does not name.
TEST(ParticleContent, TheTreeHoldsExactlyTheEmittersTheGameNames)
{
    std::map<std::string, std::filesystem::path> found = FindEmitterFiles();
    for (const auto& [name, expected] : ShippedEmitters)
        EXPECT_EQ(found.erase(name), 1u) << name << " is missing";
    for (const auto& [name, path] : found)
        ADD_FAILURE() << "unexpected emitter " << path;
}

TEST(ParticleContent, EveryEmitterLoadsCleanlyAndDrawsWithAParticleMaterial)
{
    // Loops over the files actually found, so an expected emitter missing from the tree is
    // reported only by the test above.
    for (const auto& [name, path] : FindEmitterFiles())
    {
        SCOPED_TRACE(path.string());
        ParticleEmitterAsset emitter;
        // The capture is created before ValidatePath and Load run, so any warning or error line
        // from either of them fails the check below, even when Load returns true.
        TestSupport::LogCapture log;
        // ASSERT returns from the whole test function, so one unloadable emitter also skips every
        // file after it.
        ASSERT_TRUE(emitter.ValidatePath(path));
        ASSERT_TRUE(emitter.Load(path));
        EXPECT_EQ(log.Count("[ WARNING ]") + log.Count("[  ERROR  ]"), 0u) << log.Text();

        const auto expected = ShippedEmitters.find(name);
        ASSERT_NE(expected, ShippedEmitters.end());
        EXPECT_EQ(emitter.Name, expected->second.mySettingsName);
        EXPECT_EQ(emitter.Type, expected->second.myType);
        if (emitter.Type == ParticleEmitterSettings::Burst)
            EXPECT_GT(emitter.SpawnAmount, 0);
        else
            EXPECT_GT(emitter.SpawnRate, 0.0f);
        EXPECT_GT(emitter.LifeTime.GetMax(), 0.0f);
        EXPECT_GT(emitter.BoundingSphere.Radius, 0.0f);

        // Visible at some age: a colour that is not transparent throughout, a size above zero.
        float alpha = 0.0f;
        float size = 0.0f;
        for (float t = 0.0f; t <= 1.0f; t += 0.125f)
        {
            CommonUtilities::Vector4<float> color;
            CommonUtilities::Vector2<float> extent;
            emitter.EvaluateColor(t, color, true);
            emitter.EvaluateSize(t, extent, true);
            alpha = std::max(alpha, color.w);
            // Keeps the largest value of the smaller extent, so a particle that is zero-sized
            // along one axis at every age still fails.
            size = std::max(size, std::min(extent.x, extent.y));
        }
        EXPECT_GT(alpha, 0.0f);
        EXPECT_GT(size, 0.0f);

        // The material: a point-list particle material of the tree, blended so that the effect
        // shows through and is never culled away.
        const std::filesystem::path material = AssetsDir / "Materials" / (emitter.MaterialName + ".json");
        JsonWrapper::Reader reader;
        ASSERT_TRUE(reader.OpenFile(material)) << emitter.MaterialName;
        std::string text;
        int domain = -1;
        EXPECT_TRUE(reader.TryGetValue("Name", text) && text == emitter.MaterialName);
        // The material's PSO must name domain 2, a point-list topology, no culling and a read-only
        // depth state.
        EXPECT_TRUE(reader.TryGetValue("PSO/Domain", domain) && domain == 2);
        EXPECT_TRUE(reader.TryGetValue("PSO/PrimitiveTopology", text) && text == "PointList");
        EXPECT_TRUE(reader.TryGetValue("PSO/RasterizerState", text) && text == "FillSolidCullNone");
        EXPECT_TRUE(reader.TryGetValue("PSO/DepthStencilState", text) && text == "ReadOnly");
        // The expected shader name is "Particle_" plus the stage's first letter plus "S":
        // VertexShader gives Particle_VS, GeometryShader gives Particle_GS and PixelShader gives
        // Particle_PS.
        for (const char* stage : {"VertexShader", "GeometryShader", "PixelShader"})
        {
            EXPECT_TRUE(reader.TryGetValue(std::string("PSO/Shaders/") + stage, text) &&
                        text == std::string("Particle_") + stage[0] + "S")
                << stage;
        }
        EXPECT_TRUE(reader.TryGetValue("PSO/BlendMode", text) && (text == "Alpha" || text == "Additive"));
        // Its albedo is one of the particle textures the content tool writes.
        ASSERT_TRUE(reader.TryGetValue("Textures/AlbedoTexture", text)) << emitter.MaterialName;
        EXPECT_TRUE(text == "T_VFX_SoftDot" || text == "T_VFX_Spark") << text;
        // The named texture must also exist on disk as a .dds file under Generated/Textures, where
        // ReadTexture below looks for it.
        EXPECT_TRUE(std::filesystem::is_regular_file(AssetsDir / "Generated" / "Textures" / (text + ".dds"))) << text;
    }
}

namespace
{
// Alpha of the top level at (x, y), row 0 the top.
struct TopLevel
{
    std::vector<std::byte> myFile;
    DDS::TextureData myData;

    // Reads the alpha byte of the top mip level, which has four bytes per texel with alpha at
    // offset 3. For example, (31, 31) in a 64-wide image is byte (31*64 + 31)*4 + 3 = 7935. There
    // is no bounds check, so callers keep x and y below 64, which ReadTexture has asserted.
    int Alpha(std::uint32_t x, std::uint32_t y) const
    {
        return std::to_integer<int>(myData.mySubresources[0].myData[(y * myData.myWidth + x) * 4 + 3]);
    }
    // Same indexing as Alpha, with aChannel choosing the byte within the texel; 3 is the one Alpha
    // reads.
    int Color(std::uint32_t x, std::uint32_t y, int aChannel) const
    {
        return std::to_integer<int>(myData.mySubresources[0].myData[(y * myData.myWidth + x) * 4 + aChannel]);
    }
};

// Loads a generated texture and requires format 28, 64×64 texels and more than one mip level. Its
// ASSERTs only return from this helper, which is why the callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
void ReadTexture(const char* aName, TopLevel& anOut)
{
    const std::filesystem::path path = AssetsDir / "Generated" / "Textures" / (std::string(aName) + ".dds");
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    // Reads the whole stream through istreambuf_iterator; the extra parentheses keep the
    // declaration from being parsed as a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    anOut.myFile.resize(bytes.size());
    std::memcpy(anOut.myFile.data(), bytes.data(), bytes.size());
    ASSERT_EQ(DDS::Read(anOut.myFile.data(), anOut.myFile.size(), 0, anOut.myData), DDS::Ok) << path;
    ASSERT_EQ(anOut.myData.myFormat, 28u) << "RGBA8";
    ASSERT_EQ(anOut.myData.myWidth, 64u);
    ASSERT_EQ(anOut.myData.myHeight, 64u);
    ASSERT_GT(anOut.myData.myMipCount, 1u);
}
} // namespace

TEST(ParticleContent, TheSoftDotIsAWhiteDiscFadingToItsRim)
{
    TopLevel dot;
    ASSERT_NO_FATAL_FAILURE(ReadTexture("T_VFX_SoftDot", dot));
    // The centre texel is near opaque, while the corner and the middle of the left edge are fully
    // clear.
    EXPECT_GE(dot.Alpha(31, 31), 250);
    EXPECT_EQ(dot.Alpha(0, 0), 0);
    EXPECT_EQ(dot.Alpha(0, 31), 0);
    // Falls steadily along a radius, the same in every direction.
    for (std::uint32_t x = 32; x < 63; ++x)
        EXPECT_LE(dot.Alpha(x + 1, 32), dot.Alpha(x, 32)) << x;
    // Two points 16 texels from (32, 32), one along x and one along y, must match, and alpha must
    // be lower at 16 texels out than at 8.
    EXPECT_EQ(dot.Alpha(48, 32), dot.Alpha(32, 48));
    EXPECT_GT(dot.Alpha(48, 32), 0);
    EXPECT_LT(dot.Alpha(48, 32), dot.Alpha(40, 32));
    // Red, green and blue stay at 255 even where alpha is partial.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(dot.Color(20, 40, c), 255);
}

TEST(ParticleContent, TheSparkIsAFourPointedStar)
{
    TopLevel spark;
    ASSERT_NO_FATAL_FAILURE(ReadTexture("T_VFX_Spark", spark));
    // The arm samples lie about 20 texels from the centre along each axis. The diagonal samples,
    // such as (46, 46), are 14 texels along each axis, which puts them about 19.8 texels from the
    // centre, so they are about as far out.
    EXPECT_GE(spark.Alpha(31, 31), 250);
    // Out along each arm it still shows; as far out along a diagonal it is clear.
    for (const auto& [x, y] : {std::pair{52u, 32u}, std::pair{11u, 32u}, std::pair{32u, 52u}, std::pair{32u, 11u}})
        EXPECT_GT(spark.Alpha(x, y), 40) << x << "," << y;
    for (const auto& [x, y] : {std::pair{46u, 46u}, std::pair{17u, 17u}, std::pair{46u, 17u}, std::pair{17u, 46u}})
        EXPECT_EQ(spark.Alpha(x, y), 0) << x << "," << y;
    // (63, 32) is the right edge on the horizontal arm, so the arm must fade out before the image
    // border.
    EXPECT_EQ(spark.Alpha(63, 32), 0) << "the tips close";
}
