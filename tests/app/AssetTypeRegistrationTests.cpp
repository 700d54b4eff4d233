// The start-up list: every asset type with its extension, and the ignored extensions.

#include "assets/AssetTestSupport.h"

#include "app/AssetTypeRegistration.h"
#include "assets/CameraSequenceAsset.h"
#include "assets/CursorAsset.h"
#include "assets/HealthBarSettingsAsset.h"
#include "assets/InputMapAsset.h"
#include "assets/LevelAsset.h"
#include "assets/TextAsset.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/rhi/Shader.h"
#include "scene/NavMeshAsset.h"
#include "video/VideoAsset.h"

using namespace AssetTests;

namespace
{
// The fixture supplies the registry under test and the asset tree it scans.
class AssetTypeRegistrationTest : public RegistryFixture
{
};
} // namespace

TEST_F(AssetTypeRegistrationTest, StartUpListsRegisterTheirTypesAndIgnoredExtensions)
{
    // The ignored extensions go in before the types, as they do at start-up.
    AssetTypeRegistration::AddIgnoredExtensions(*myRegistry);
    AssetTypeRegistration::RegisterAssetTypes(*myRegistry);

    // A set comparison, so the order of registration does not matter, but an extra or missing
    // ignored extension fails.
    EXPECT_EQ(myRegistry->GetIgnoredExtensions(), (std::set<std::string>{".bank", ".bat", ".fbx", ".filters", ".hlsli",
                                                                         ".ogg", ".py", ".user", ".vcxproj", ".wav"}));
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

    // A controller database written as a plain text asset must load by its name without the
    // extension and keep its exact contents.
    myTree.WriteAsset("gamecontrollerdb.txt", "db");
    myRegistry->ScanAssetFolder();
    const auto db = myRegistry->GetAsset<TextAsset>("gamecontrollerdb");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetText(), "db");
}

TEST_F(AssetTypeRegistrationTest, StartUpDefaultsFollowTheLastRegistrationOfEachType)
{
    // Only the types are registered; the default extensions do not depend on the ignored list.
    AssetTypeRegistration::RegisterAssetTypes(*myRegistry);
    const struct
    {
        std::type_index type;
        const char* extension;
    } cases[] = {
        {typeid(InputMapAsset), ".jsonc"}, // ".json" first, then ".jsonc"
        {typeid(CameraSequenceAsset), ".json"}, {typeid(LevelAsset), ".bl"},
        {typeid(CursorAsset), ".bmp"},          {typeid(HealthBarSettingsAsset), ".json"},
        {typeid(NavMeshAsset), ".bnm"},         {typeid(ShaderAsset), ".hlsl"},
        {typeid(VideoAsset), ".mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(myRegistry->GetDefaultExtension(c.type), c.extension) << c.type.name();
    // One entry per extension however many types share it.
    const std::set<std::string> allowed = myRegistry->GetAllowedExtensions();
    // Extensions such as .ba, .bm and .graph have to appear even though none of them is a default
    // in the cases above.
    for (const char* extension :
         {".ba", ".bl", ".bm", ".bmp", ".bnm", ".graph", ".hlsl", ".json", ".jsonc", ".mp4", ".txt"})
        EXPECT_TRUE(allowed.contains(extension)) << extension;
}

TEST_F(AssetTypeRegistrationTest, ShadersAreFoundByNameWhileTheirIncludesStayIgnored)
{
    AssetTypeRegistration::AddIgnoredExtensions(*myRegistry);
    AssetTypeRegistration::RegisterAssetTypes(*myRegistry);
    // The pixel shader pulls in the include through a relative path, so compiling it needs the
    // include file on disk even though the registry does not list it.
    myTree.WriteAsset("Shaders/Shaders/Bloom_PS.hlsl",
                      "#include \"../HLSLI/Common.hlsli\"\nfloat4 main() : SV_Target { return COLOR; }\n");
    myTree.WriteAsset("Shaders/HLSLI/Common.hlsli", "#define COLOR float4(1, 1, 1, 1)\n");
    myRegistry->ScanAssetFolder();
    // Because .hlsli is ignored, the include can be found neither by its file name nor by its
    // stem.
    EXPECT_TRUE(myRegistry->FindAssetPath("Common.hlsli").empty());
    EXPECT_TRUE(myRegistry->FindAssetPath("Common").empty());

    // The cache folder is pointed into the temporary tree before the graphics engine exists, so
    // the compile writes there.
    ShaderAsset::SetCacheFolder(myTree.Dir() / "run" / "ShaderCache_Retail");
    GraphicsEngine::Create();
    const std::shared_ptr<ShaderAsset> shader = myRegistry->GetAsset<ShaderAsset>("Bloom_PS");
    GraphicsEngine::Destroy();
    // The cache folder is cleared so the setting does not carry into later tests.
    ShaderAsset::SetCacheFolder({});
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetShader()->myType, ShaderType::Pixel);
    // Loading a shader by name compiles it and writes its .cso into the cache folder under the
    // shader's name.
    EXPECT_TRUE(std::filesystem::exists(myTree.Dir() / "run" / "ShaderCache_Retail" / "Bloom_PS.cso"));
}
