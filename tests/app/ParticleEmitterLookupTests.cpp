// Particle emitters found by name through the registry with the start-up registrations: an
// emitter holds the settings through a reference that keeps the asset alive.

#include "assets/AssetTestSupport.h"

#include "app/AssetTypeRegistration.h"
#include "graphics/assets/ParticleEmitterAsset.h"

#include <fstream>
#include <sstream>

using namespace AssetTests;

namespace
{
// Copies the repository's shipped emitter byte for byte, so the test tree holds the same JSON that
// the game loads.
std::string ShippedEmitter(const char* aFileName)
{
    std::ifstream in(std::filesystem::path(VIMO_ASSETS_DIR) / "Particles" / aFileName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ParticleEmitterLookupTest : public RegistryFixture
{
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        AssetTypeRegistration::AddIgnoredExtensions(*myRegistry);
        AssetTypeRegistration::RegisterAssetTypes(*myRegistry);
        myTree.WriteAsset("Particles/PES_KickImpact.json", ShippedEmitter("PES_KickImpact.json"));
        // Version 1 is refused on load, and the log names the expected '2'.
        myTree.WriteAsset("Particles/PES_Broken.json", R"({"Name": "Broken", "Version": 1})");
        // This holds the same valid content as PES_KickImpact but has no PES_ prefix. Only the
        // naming rule can turn it away.
        myTree.WriteAsset("Particles/Sparks.json", ShippedEmitter("PES_KickImpact.json"));
        myRegistry->ScanAssetFolder();
    }
};
} // namespace

TEST_F(ParticleEmitterLookupTest, ANameWithoutExtensionFindsTheEmitterAndItsSettingsOutliveTheLookup)
{
    // The result is kept as a pointer to the settings, not to the asset. The settings must stay
    // usable through that pointer alone.
    std::shared_ptr<ParticleEmitterSettings> settings = myRegistry->GetAsset<ParticleEmitterAsset>("PES_KickImpact");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Name, "KickImpact");
    EXPECT_EQ(settings->Type, ParticleEmitterSettings::Burst);

    // Every emitter of the asset shares the one settings object.
    const auto again = myRegistry->GetAsset<ParticleEmitterAsset>("pes_kickimpact");
    // Both pointers are compared as settings addresses. A second lookup in lower case yields the
    // very object the first one gave.
    EXPECT_EQ(static_cast<ParticleEmitterSettings*>(again.get()), settings.get());
}

TEST_F(ParticleEmitterLookupTest, AFailedLoadOrAWrongNameGivesNothing)
{
    EXPECT_EQ(myRegistry->GetAsset<ParticleEmitterAsset>("PES_Broken"), nullptr);
    EXPECT_TRUE(myLog.Contains("Version number was not '2'")) << myLog.Text();
    EXPECT_EQ(myRegistry->GetAsset<ParticleEmitterAsset>("Sparks"), nullptr);
    EXPECT_TRUE(myLog.Contains("failed validation")) << myLog.Text();
}
