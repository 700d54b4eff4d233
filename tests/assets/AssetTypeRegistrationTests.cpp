// Registering asset types and ignored extensions.

#include "AssetTestSupport.h"

using namespace AssetTests;

namespace
{
// Both files in the tree are named "CT_", so only which extensions match decides whether
// CountedAsset picks them up.
class AssetTypeRegistrationTest : public RegistryFixture
{
};
} // namespace

// Each pair of spellings collapses to one entry with a single leading dot. The empty extension is
// kept as "." and becomes UnregisteredAsset's default extension.
TEST_F(AssetTypeRegistrationTest, ExtensionsGetALeadingDotOnce)
{
    myRegistry->RegisterAssetType<CountedAsset>("json");
    myRegistry->RegisterAssetType<OtherAsset>(".json");
    myRegistry->RegisterAssetType<UnregisteredAsset>("");
    myRegistry->AddIgnoredExtension("fbx");
    myRegistry->AddIgnoredExtension(".fbx");

    EXPECT_EQ(myRegistry->GetAllowedExtensions(), (std::set<std::string>{".", ".json"}));
    EXPECT_EQ(myRegistry->GetIgnoredExtensions(), (std::set<std::string>{".fbx"}));
    EXPECT_EQ(myRegistry->GetDefaultExtension(typeid(CountedAsset)), ".json");
    EXPECT_EQ(myRegistry->GetDefaultExtension(typeid(OtherAsset)), ".json");
    EXPECT_EQ(myRegistry->GetDefaultExtension(typeid(UnregisteredAsset)), ".");
}

// The registered ".JSON" is kept as written, yet no file is counted. The expected log names
// ".json" as the unregistered extension, so CT_Lower.json is refused and CT_Upper.JSON never
// matches the upper-case entry.
TEST_F(AssetTypeRegistrationTest, UpperCaseRegistrationIsKeptAndNeverMatchesAFile)
{
    myRegistry->RegisterAssetType<CountedAsset>(".JSON");
    myTree.WriteAsset("CT_Upper.JSON");
    myTree.WriteAsset("CT_Lower.json");
    myRegistry->ScanAssetFolder();

    EXPECT_EQ(myRegistry->GetAllowedExtensions(), (std::set<std::string>{".JSON"}));
    EXPECT_EQ(myRegistry->GetAssetCount(), 0u);
    EXPECT_TRUE(myLog.Contains("due to unregistered file extension: .json."));
}
