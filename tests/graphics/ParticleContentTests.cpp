// The shipped emitters load cleanly, carry the names gameplay looks them up by, and draw with a
// particle material of the tree.

#include "graphics/ParticleEmitterAsset.h"

#include "assets/JsonReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace
{
const std::filesystem::path AssetsDir = VIMO_ASSETS_DIR;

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

std::map<std::string, std::filesystem::path> FindEmitterFiles()
{
    std::map<std::string, std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(AssetsDir))
    {
        const std::string stem = entry.path().stem().string();
        if (entry.is_regular_file() && stem.starts_with("PES_"))
            found.emplace(stem, entry.path());
    }
    return found;
}
} // namespace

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
    for (const auto& [name, path] : FindEmitterFiles())
    {
        SCOPED_TRACE(path.string());
        ParticleEmitterAsset emitter;
        TestSupport::LogCapture log;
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
        EXPECT_TRUE(reader.TryGetValue("PSO/Domain", domain) && domain == 2);
        EXPECT_TRUE(reader.TryGetValue("PSO/PrimitiveTopology", text) && text == "PointList");
        EXPECT_TRUE(reader.TryGetValue("PSO/RasterizerState", text) && text == "FillSolidCullNone");
        EXPECT_TRUE(reader.TryGetValue("PSO/DepthStencilState", text) && text == "ReadOnly");
        for (const char* stage : {"VertexShader", "GeometryShader", "PixelShader"})
        {
            EXPECT_TRUE(reader.TryGetValue(std::string("PSO/Shaders/") + stage, text) &&
                        text == std::string("Particle_") + stage[0] + "S")
                << stage;
        }
        EXPECT_TRUE(reader.TryGetValue("PSO/BlendMode", text) && (text == "Alpha" || text == "Additive"));
    }
}
