/*
 * Checks how MeshInstance derives its material slots from a static model asset. SetModel stores
 * the asset and transform, and sizes the slot list from the submeshes' distinct material indices,
 * keeping leading slots when the count changes. SetMaterial fills one slot, or logs an error for
 * an index past the list and leaves the list unchanged. The helper builds in-memory assets with
 * one three-index submesh per requested material index.
 */
#include "foundation/GraphicsLogCategories.h"
#include "graphics/Material.h"
#include "graphics/MeshInstance.h"
#include "graphics/Model.h"
#include "graphics/assets/StaticModelAsset.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A model asset whose submeshes use these material indices.
std::shared_ptr<StaticModelAsset> ModelWithMaterialIndices(std::initializer_list<std::uint32_t> someIndices)
{
    std::vector<Submesh> submeshes;
    for (std::uint32_t index : someIndices)
        submeshes.push_back({0, static_cast<std::uint32_t>(submeshes.size() * 3), 0, 3, index});
    MeshData mesh;
    mesh.SetGeometry(std::move(submeshes), std::vector<MeshVertex>(3),
                     std::vector<std::uint32_t>(3 * someIndices.size()));
    auto asset = std::make_shared<StaticModelAsset>();
    asset->myName = "SM_Test";
    // The path appears in SetMaterial's out-of-range error text.
    asset->myPath = "Assets/Props/SM_Test.bm";
    asset->myResource = std::make_unique<Model>();
    asset->myResource->Init("SM_Test", mesh, {}, {});
    return asset;
}

CommonUtilities::Matrix4x4<float> Translation(float aX, float aY, float aZ)
{
    CommonUtilities::Matrix4x4<float> matrix;
    matrix.SetTranslation({aX, aY, aZ});
    return matrix;
}
} // namespace

TEST(MeshInstance, StartsWithoutModelOrMaterialsAndNotStatic)
{
    const MeshInstance instance;
    EXPECT_EQ(instance.GetModelAsset(), nullptr);
    EXPECT_TRUE(instance.GetMaterialList().empty());
    EXPECT_FALSE(instance.IsStatic());
    EXPECT_EQ(instance.GetTransform(), CommonUtilities::Matrix4x4<float>());
}

TEST(MeshInstance, DistinctMaterialIndicesGiveTheSlotsAndAnIndexPastThemFindsNone)
{
    MeshInstance instance;
    // Indices 0 and 2 are distinct, so two slots result.
    const auto model = ModelWithMaterialIndices({0, 2, 2});
    instance.SetModel(model, Translation(1, 2, 3));
    EXPECT_EQ(instance.GetModelAsset(), model);
    EXPECT_EQ(instance.GetTransform(), Translation(1, 2, 3));
    // Two slots: the submeshes with index 2 find no slot and draw with the default material.
    ASSERT_EQ(instance.GetMaterialList().size(), 2u);
    EXPECT_EQ(instance.GetMaterialList()[0], nullptr);
    EXPECT_EQ(instance.GetMaterialList()[1], nullptr);
}

TEST(MeshInstance, ASecondModelResizesTheSlotsFromTheEnd)
{
    MeshInstance instance;
    instance.SetModel(ModelWithMaterialIndices({0, 1, 2}), {});
    const auto first = std::make_shared<Material>();
    const auto second = std::make_shared<Material>();
    const auto third = std::make_shared<Material>();
    instance.SetMaterial(0, first);
    instance.SetMaterial(1, second);
    instance.SetMaterial(2, third);

    // {4, 4, 7} has two distinct indices, so the list shrinks to two. Slots 0 and 1 stay, and slot
    // 2 is dropped.
    instance.SetModel(ModelWithMaterialIndices({4, 4, 7}), {});
    ASSERT_EQ(instance.GetMaterialList().size(), 2u);
    EXPECT_EQ(instance.GetMaterialList()[0], first);
    EXPECT_EQ(instance.GetMaterialList()[1], second);
    // A count of 1 means only the local `third` still holds it.
    EXPECT_EQ(third.use_count(), 1) << "the dropped slot releases its material";

    // Growing to four keeps the existing slots and adds empty ones at the end.
    instance.SetModel(ModelWithMaterialIndices({0, 1, 2, 3}), {});
    ASSERT_EQ(instance.GetMaterialList().size(), 4u);
    EXPECT_EQ(instance.GetMaterialList()[1], second);
    EXPECT_EQ(instance.GetMaterialList()[3], nullptr);
}

TEST(MeshInstance, AMaterialIndexPastTheListLogsAndChangesNothing)
{
    MeshInstance instance;
    instance.SetModel(ModelWithMaterialIndices({0, 1, 2}), {});
    const auto kept = std::make_shared<Material>();
    // Index 2 is the last valid slot in a list of size 3.
    instance.SetMaterial(2, kept);

    TestSupport::LogCapture log;
    // Index 3 equals the list size, so the call is out of range.
    instance.SetMaterial(3, std::make_shared<Material>());
    EXPECT_TRUE(
        log.Contains("[  ERROR  ] [GraphicsEngine] Setting  Material for Assets/Props/SM_Test.bm : Index 3 out of "
                     "range (size 3)"))
        << log.Text();
    ASSERT_EQ(instance.GetMaterialList().size(), 3u);
    EXPECT_EQ(instance.GetMaterialList()[2], kept);
}

TEST(MeshInstance, AnEmptyAssetLeavesNoModelAndNoSlots)
{
    MeshInstance instance;
    instance.SetModel(ModelWithMaterialIndices({0, 1}), {});
    instance.SetMaterial(0, std::make_shared<Material>());

    // A null asset clears both the model and the slots, whatever transform is passed.
    instance.SetModel(nullptr, Translation(5, 0, 0));
    EXPECT_EQ(instance.GetModelAsset(), nullptr);
    EXPECT_TRUE(instance.GetMaterialList().empty());

    // An asset whose load never made a model counts as empty too.
    instance.SetModel(std::make_shared<StaticModelAsset>(), {});
    EXPECT_EQ(instance.GetModelAsset(), nullptr);
    EXPECT_TRUE(instance.GetMaterialList().empty());
}
