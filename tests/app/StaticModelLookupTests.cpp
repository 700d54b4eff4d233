// Static models and textures found by name through the registry under the start-up registrations.

#include "assets/AssetTestSupport.h"

#include "app/AssetTypeRegistration.h"
#include "assets/MeshFile.h"
#include "graphics/Model.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"

namespace
{
// Builds mesh contents holding one triangle: three default vertices, indices 0, 1 and 2, and one
// submesh named "All". The name given here is the name the loaded resource reports.
BinaryMeshFileContents OneTriangle(const char* aName)
{
    BinaryMeshFileContents contents;
    contents.Name = aName;
    contents.Submeshes = {{"All", {0, 0, 3, 3, 0}}};
    contents.Vertices.resize(3);
    contents.Indices = {0, 1, 2};
    return contents;
}

class StaticModelLookup : public AssetTests::RegistryFixture
{
};
} // namespace

TEST_F(StaticModelLookup, StaticModelsAreFoundByNameAndOnlyUnderTheirPrefix)
{
    // The same one-triangle mesh is written under an "SM_" and an "SK_" name. The lookups below
    // show that only the "SM_" file resolves as a static model.
    myTree.WriteAsset("Props/SM_Crate.bm", MeshFile::Write(OneTriangle("SM_Crate")));
    myTree.WriteAsset("Characters/SK_Crate.bm", MeshFile::Write(OneTriangle("SK_Crate")));
    // The start-up registrations are added before the folder is scanned, and that is the order
    // this test keeps.
    AssetTypeRegistration::RegisterAssetTypes(*myRegistry);
    EXPECT_EQ(myRegistry->GetDefaultExtension(typeid(StaticModelAsset)), ".bm");
    EXPECT_EQ(myRegistry->GetDefaultExtension(typeid(TextureAsset)), ".dds");
    myRegistry->ScanAssetFolder();

    // The lookup is in lower case yet still finds the asset. Both the resource and the asset
    // report the name as the file spells it, "SM_Crate".
    const auto crate = myRegistry->GetAsset<StaticModelAsset>("sm_crate");
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->myResource, nullptr);
    EXPECT_EQ(crate->myResource->GetName(), "SM_Crate");
    EXPECT_EQ(crate->GetName(), "SM_Crate");
    EXPECT_EQ(myRegistry->GetAsset<StaticModelAsset>("SK_Crate"), nullptr) << "a skinned name is no static model";
    EXPECT_EQ(myRegistry->GetAsset<AnimatedModelAsset>("SM_Crate"), nullptr) << "a static name is no skinned model";
}
