// Render records: frustum planes, the two distance orders, animated mesh instances and the
// skeleton-less initialiser of an animated model.

#include "foundation/GraphicsLogCategories.h"
#include "graphics/AnimatedMeshInstance.h"
#include "graphics/AnimatedModel.h"
#include "graphics/DistanceOrder.h"
#include "graphics/FrustumPlanes.h"
#include "graphics/Material.h"
#include "graphics/MeshInstance.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/records/AnimationBuffer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using TestSupport::LogCapture;

TEST(FrustumPlanes, TheIdentitysPlanesAreTheClipBox)
{
    const FrustumPlanes planes = GetFrustumPlanes(Matrix4x4<float>());
    // x ≥ −1, x ≤ 1, y ≥ −1, y ≤ 1, z ≥ 0, z ≤ 1 as (a, b, c, d) with inside a·p − d ≥ 0.
    const FrustumPlanes expected = {Vector4<float>(1, 0, 0, -1), Vector4<float>(-1, 0, 0, -1),
                                    Vector4<float>(0, 1, 0, -1), Vector4<float>(0, -1, 0, -1),
                                    Vector4<float>(0, 0, 1, 0),  Vector4<float>(0, 0, -1, -1)};
    // Each component is compared exactly, and the plane index is streamed so a failure names the
    // plane.
    for (std::size_t i = 0; i < planes.size(); ++i)
    {
        EXPECT_FLOAT_EQ(planes[i].x, expected[i].x) << "plane " << i;
        EXPECT_FLOAT_EQ(planes[i].y, expected[i].y) << "plane " << i;
        EXPECT_FLOAT_EQ(planes[i].z, expected[i].z) << "plane " << i;
        EXPECT_FLOAT_EQ(planes[i].w, expected[i].w) << "plane " << i;
    }
}

TEST(FrustumPlanes, PlanesAreUnitLengthAndSortPointsOfAScaledMatrix)
{
    // Clip space scaled by 2 in x: the box is half as wide in world units.
    const Matrix4x4<float> scaled = Matrix4x4<float>::CreateScale({2.0f, 1.0f, 1.0f});
    const FrustumPlanes planes = GetFrustumPlanes(scaled);
    for (const Vector4<float>& plane : planes)
        EXPECT_NEAR(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z, 1.0f, 1e-6f);
    // With x scaled by 2, clip x is twice world x, so the box spans world x from −0.5 to 0.5: 0.4
    // maps to 0.8 and is inside, while 0.6 maps to 1.2 and is outside.
    EXPECT_TRUE(IsInsideFrustum(planes, {0.4f, 0.9f, 0.5f}));
    EXPECT_FALSE(IsInsideFrustum(planes, {0.6f, 0.0f, 0.5f}));
    // z below 0 and z above 1 fall outside the near and far planes, just as in the unscaled box.
    EXPECT_FALSE(IsInsideFrustum(planes, {0.0f, 0.0f, -0.1f}));
    EXPECT_FALSE(IsInsideFrustum(planes, {0.0f, 0.0f, 1.1f}));
}

// The least a type needs here to be sorted by the distance orders: a GetTransform that returns a
// matrix whose translation is read.
struct Placed
{
    Matrix4x4<float> myTransform;
    const Matrix4x4<float>& GetTransform() const { return myTransform; }
};

TEST(DistanceOrder, BothOrdersSortByTheSquaredDistanceToTheTranslation)
{
    const Placed far{Matrix4x4<float>::CreateTranslation({0.0f, 0.0f, 300.0f})};
    const Placed near{Matrix4x4<float>::CreateTranslation({10.0f, 0.0f, 0.0f})};
    const Placed middle{Matrix4x4<float>::CreateTranslation({0.0f, -100.0f, 0.0f})};
    const Vector3<float> camera{0.0f, 0.0f, 0.0f};

    std::vector<const Placed*> list{&middle, &far, &near};
    // Squared distances from the origin are 100 for near, 10000 for middle and 90000 for far, so
    // the nearer-first sort gives near, middle, far.
    std::sort(list.begin(), list.end(), NearerFirst<Placed>{camera});
    EXPECT_EQ(list, (std::vector<const Placed*>{&near, &middle, &far}));
    std::sort(list.begin(), list.end(), FartherFirst<Placed>{camera});
    EXPECT_EQ(list, (std::vector<const Placed*>{&far, &middle, &near}));

    // From another camera position the order changes with it.
    std::sort(list.begin(), list.end(), NearerFirst<Placed>{{0.0f, 0.0f, 290.0f}});
    // From (0, 0, 290) far is at squared distance 100, near at 84200 and middle at 94100, so far
    // now comes first.
    EXPECT_EQ(list.front(), &far);
    // An element never orders before itself in either direction, the strict weak ordering
    // std::sort relies on.
    EXPECT_FALSE(NearerFirst<Placed>{camera}(&near, &near));
    EXPECT_FALSE(FartherFirst<Placed>{camera}(&near, &near));
}

// Builds an asset with one three-index submesh per entry of someMaterialIndices, all over the same
// three vertices, and a one-joint skeleton given through InitWithSkeleton; repeated indices are
// allowed.
std::shared_ptr<AnimatedModelAsset> MakeAnimatedAsset(const std::vector<std::uint32_t>& someMaterialIndices)
{
    MeshData mesh;
    std::vector<Submesh> submeshes;
    for (std::uint32_t index : someMaterialIndices)
    {
        Submesh submesh;
        submesh.myIndexCount = 3;
        submesh.myMaterialIndex = index;
        submeshes.push_back(submesh);
    }
    mesh.SetGeometry(std::move(submeshes), std::vector<MeshVertex>(3), {0, 1, 2});
    auto asset = std::make_shared<AnimatedModelAsset>();
    asset->myResource = std::make_unique<AnimatedModel>();
    Skeleton skeleton;
    skeleton.myJoints.resize(1);
    asset->myResource->InitWithSkeleton("SK_Test", mesh, {}, {}, std::move(skeleton));
    return asset;
}

TEST(AnimatedMeshInstance, OneMaterialEntryPerDistinctMaterialIndex)
{
    auto buffer = std::make_shared<AnimationBuffer>();
    const Matrix4x4<float> world = Matrix4x4<float>::CreateTranslation({1.0f, 2.0f, 3.0f});
    AnimatedMeshInstance instance;
    instance.SetModel(MakeAnimatedAsset({0, 2, 0}), buffer, world);
    // The indices {0, 2, 0} hold two distinct values, 0 and 2, which gives two entries, not one
    // per submesh and not max index plus one.
    EXPECT_EQ(instance.GetMaterialList().size(), 2u);
    // No material has been set, so each slot reads as nullptr.
    EXPECT_EQ(instance.GetMaterials(), (std::vector<Material*>{nullptr, nullptr}));
    EXPECT_EQ(instance.GetAnimationBuffer(), buffer);
    EXPECT_EQ(instance.GetTransform().myData, world.myData);
    ASSERT_NE(instance.GetModel(), nullptr);
    EXPECT_EQ(instance.GetModel()->GetName(), "SK_Test");

    // A model with fewer indices shrinks the list; one with none empties it.
    instance.SetModel(MakeAnimatedAsset({4, 4}), buffer, world);
    // {4, 4} has one distinct value, so the list drops from two entries to one.
    EXPECT_EQ(instance.GetMaterialList().size(), 1u);
    instance.SetModel(nullptr, nullptr, world);
    EXPECT_EQ(instance.GetModel(), nullptr);
    // A null model leaves nothing to draw, so the material list empties along with it.
    EXPECT_TRUE(instance.GetMaterialList().empty());
    // Outside the list: ignored.
    instance.SetMaterial(0, nullptr);
    // Index 0 does not exist in an empty list, so SetMaterial changes nothing.
    EXPECT_TRUE(instance.GetMaterialList().empty());
}

TEST(AnimatedMeshInstance, CopiesShareTheModelAndTheAnimationBuffer)
{
    auto buffer = std::make_shared<AnimationBuffer>();
    AnimatedMeshInstance instance;
    instance.SetModel(MakeAnimatedAsset({0}), buffer, Matrix4x4<float>());
    const AnimatedMeshInstance copy = instance;
    // Joint 5 is written through the original's buffer pointer, and the copy reads the same value
    // because both hold the same buffer.
    buffer->myJointTransforms[5] = Matrix4x4<float>::CreateTranslation({7.0f, 0.0f, 0.0f});
    EXPECT_EQ(copy.GetAnimationBuffer()->myJointTransforms[5].GetTranslation().x, 7.0f);
    EXPECT_EQ(copy.GetModel(), instance.GetModel());
    instance.SetTransform(Matrix4x4<float>::CreateTranslation({0.0f, 5.0f, 0.0f}));
    // The transform is held per instance, so moving the original leaves the copy at the origin.
    EXPECT_EQ(copy.GetTransform().GetTranslation().y, 0.0f);
}

TEST(MeshInstance, TransformModelAndMaterialsAsTheDrawReadsThem)
{
    MeshData mesh;
    Submesh first;
    first.myIndexCount = 3;
    Submesh second = first;
    second.myMaterialIndex = 1;
    // Two submeshes, the second at material index 1, give the instance two material slots.
    mesh.SetGeometry({first, second}, std::vector<MeshVertex>(3), {0, 1, 2});
    auto asset = std::make_shared<StaticModelAsset>();
    asset->myResource = std::make_unique<Model>();
    asset->myResource->Init("SM_Two", mesh, {}, {});

    MeshInstance instance;
    EXPECT_EQ(instance.GetModel(), nullptr);
    EXPECT_TRUE(instance.GetMaterials().empty());
    instance.SetModel(asset, Matrix4x4<float>());
    // GetModel hands back the raw resource owned by the asset, not a pointer of its own.
    EXPECT_EQ(instance.GetModel(), asset->myResource.get());

    auto material = std::make_shared<Material>();
    instance.SetMaterial(1, material);
    // Only slot 1 was set, so slot 0 stays nullptr and slot 1 holds the shared material's raw
    // pointer.
    EXPECT_EQ(instance.GetMaterials(), (std::vector<Material*>{nullptr, material.get()}));

    const Matrix4x4<float> moved = Matrix4x4<float>::CreateTranslation({0.0f, 0.0f, -50.0f});
    instance.SetTransform(moved);
    EXPECT_EQ(instance.GetTransform().myData, moved.myData);
    // Copies share the materials but not the matrix.
    MeshInstance copy = instance;
    // Resetting the copy's matrix leaves the original at its moved position, while both still see
    // the same material.
    copy.SetTransform(Matrix4x4<float>());
    EXPECT_EQ(instance.GetTransform().myData, moved.myData);
    EXPECT_EQ(copy.GetMaterials()[1], material.get());
}

TEST(AnimatedModel, TheSkeletonlessInitialiserWarnsButKeepsTheGeometry)
{
    MeshData mesh;
    mesh.SetGeometry(std::vector<Submesh>(1), std::vector<MeshVertex>(4), {0, 1, 2});
    AnimatedModel model;
    Model& asModel = model;
    LogCapture log;
    // Calling Init through the Model base reference is the path without a skeleton.
    asModel.Init("SK_NoSkeleton", mesh, {}, {});
    // The warning is logged exactly once, and the geometry is still taken in full: four vertices
    // and an empty skeleton.
    EXPECT_EQ(log.Count("Used the wrong initializer for AnimatedModel 'SK_NoSkeleton'! The model will work but not "
                        "animations."),
              1u);
    EXPECT_EQ(model.GetMeshData().GetVertices().size(), 4u);
    EXPECT_TRUE(model.GetSkeleton().IsEmpty());

    // The skeleton initialiser is quiet.
    LogCapture quiet;
    Skeleton skeleton;
    skeleton.myJoints.resize(2);
    // Initialising the same model again with a skeleton logs nothing and replaces the empty
    // skeleton with two joints.
    model.InitWithSkeleton("SK_WithSkeleton", mesh, {}, {}, std::move(skeleton));
    EXPECT_FALSE(quiet.Contains("wrong initializer"));
    EXPECT_EQ(model.GetSkeleton().myJoints.size(), 2u);
}
} // namespace
