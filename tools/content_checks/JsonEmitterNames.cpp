// A particle emitter's material and its counts, rates and life times.

#include "JsonAssetNames.h"

#include "StderrCapture.h"

#include "graphics/MaterialDomainSplit.h"
#include "graphics/assets/MaterialAsset.h"

#include <cstdint>

namespace JsonAssetCheck::NameCheck
{
using JsonWrapper::FindMember;
using JsonWrapper::FindString;

namespace
{
// The domain a material's loader gives it: "PSO"/"Domain", deferred when it gives none.
std::uint8_t MaterialDomainOf(const std::filesystem::path& aFile)
{
    JsonWrapper::Reader reader;
    StderrCapture quiet("vimo_material_domain"); // the material's own faults are its file's reports
    const rapidjson::Value* domain = nullptr;
    const bool given =
        reader.OpenFile(aFile) && reader.FindValue("PSO/Domain", domain) && (domain->IsUint() || domain->IsUint64());
    quiet.Finish();
    return given ? static_cast<std::uint8_t>(domain->GetUint64() & 0xFF) : DeferredMaterialDomain;
}
} // namespace

void CheckEmitter(const rapidjson::Value& aRoot, const std::string& aName, const AssetNames& someAssets,
                  Reports& aReports)
{
    NameChecks names(someAssets, aReports);
    const std::string emitter = "emitter " + Quoted(aName) + ": ";
    const rapidjson::Value* material = FindString(aRoot, "MaterialName");
    if (names.Named<MaterialAsset>(material, ".json", emitter + "\"MaterialName\"", "material"))
    {
        // The particle system draws with it whatever its domain: another draws a stray triangle.
        const std::uint8_t domain = MaterialDomainOf(*someAssets.Find(StringOf(*material), ".json"));
        if (domain != ParticleMaterialDomain)
            aReports.Add(material, emitter + "\"MaterialName\" " + Quoted(StringOf(*material)) +
                                       " is no particle material: its \"Domain\" is " + std::to_string(domain) +
                                       ", a particle material's " + std::to_string(ParticleMaterialDomain));
    }
    NotNegative(aRoot, "SpawnRate", emitter, aReports);
    NotNegative(aRoot, "SpawnAmount", emitter, aReports);
    // A life time is a number or a random range of two.
    if (const rapidjson::Value* life = FindMember(aRoot, "LifeTime"))
    {
        if (life->IsNumber())
            NotNegative(aRoot, "LifeTime", emitter, aReports);
        for (const char* bound : {"RandomFloatMin", "RandomFloatMax", "RandomIntMin", "RandomIntMax"})
            NotNegative(*life, bound, emitter + "LifeTime: ", aReports);
    }
    if (const rapidjson::Value* sphere = FindMember(aRoot, "BoundingSphere"))
        NotNegative(*sphere, "Radius", emitter + "BoundingSphere: ", aReports);
}
} // namespace JsonAssetCheck::NameCheck
