// Registering asset types and ignored extensions.

#include "AssetTestSupport.h"

#include "assets/AssetTypeRegistration.h"
#include "assets/TextAsset.h"

using namespace AssetTests;

namespace
{
class AssetTypeRegistrationTest : public RegistryFixture
{
};
} // namespace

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

TEST_F(AssetTypeRegistrationTest, StartUpListsRegisterTheirTypesAndIgnoredExtensions)
{
    AssetTypeRegistration::AddIgnoredExtensions(*myRegistry);
    AssetTypeRegistration::RegisterAssetTypes(*myRegistry);

    EXPECT_EQ(myRegistry->GetIgnoredExtensions(),
              (std::set<std::string>{".bank", ".bat", ".fbx", ".filters", ".hlsli", ".py", ".user", ".vcxproj"}));
    EXPECT_EQ(myRegistry->GetDefaultExtension(typeid(TextAsset)), ".txt");
    const std::set<std::string> allowed = myRegistry->GetAllowedExtensions();
    EXPECT_TRUE(allowed.contains(".txt"));
    // Every registered extension is lower case with its dot, or the scan could never match it.
    for (const std::string& extension : allowed)
    {
        SCOPED_TRACE(extension);
        ASSERT_GE(extension.size(), 2u);
        EXPECT_EQ(extension.front(), '.');
        EXPECT_EQ(extension, AssetRegistry::ToLower(extension));
    }

    myTree.WriteAsset("gamecontrollerdb.txt", "db");
    myRegistry->ScanAssetFolder();
    const auto db = myRegistry->GetAsset<TextAsset>("gamecontrollerdb");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetText(), "db");
}
