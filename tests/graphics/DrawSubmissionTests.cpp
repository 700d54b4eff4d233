// Draw submission rules: the "Object Buffer" fills, the split of mesh instances by material
// domain, the sprite order, and bounding-sphere culling.

#include "graphics/FrustumPlanes.h"
#include "graphics/MaterialDomainSplit.h"
#include "graphics/Model.h"
#include "graphics/SphereCulling.h"
#include "graphics/Sprite2D.h"
#include "graphics/SpriteOrder.h"
#include "graphics/records/ObjectBufferData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

// Compares all sixteen entries within 1e-5 rather than exactly, since products and inverses pick
// up rounding; a failure names the row and column that differ.
void ExpectMatrixNear(const Matrix4x4<float>& anActual, const Matrix4x4<float>& anExpected)
{
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(anActual(r, c), anExpected(r, c), 1e-5f) << "row " << r << " column " << c;
}

// Six distinct values that the byte checks below read as the minimum (−1, −2, −3) followed by the
// maximum (4, 5, 6), so a swapped or shifted copy into the record shows as a wrong number.
ModelBounds MakeBounds()
{
    ModelBounds bounds;
    bounds.myValues = {-1.0f, -2.0f, -3.0f, 4.0f, 5.0f, 6.0f};
    return bounds;
}

// The scale (2, 1, 4) is not uniform, so only a true inverse-transpose passes the identity check;
// an inverse that only transposes the rotation block would leave the scale in the product.
TEST(ObjectBufferData, StaticMeshesUseTheGeneralInverseAndCarryTheBounds)
{
    const Matrix4x4<float> world =
        Matrix4x4<float>::CreateScale({2.0f, 1.0f, 4.0f}) * Matrix4x4<float>::CreateTranslation({10.0f, 0.0f, -5.0f});
    const ObjectBufferData data = ObjectBufferData::ForStaticMesh(world, MakeBounds());
    ExpectMatrixNear(data.myWorld, world);
    // The general inverse undoes the scale: normal × world-transposed is the identity.
    ExpectMatrixNear(data.myNormal.GetTransposed() * world, Matrix4x4<float>());
    EXPECT_EQ(data.myIsAnimated, 0);

    // Reads the record as raw bytes, so the checks hold field offsets rather than member names:
    // minimum at byte 132, maximum at 144, and four bytes at 156 that must read 0.0f, so the
    // factory has to write that slot too.
    unsigned char bytes[sizeof(ObjectBufferData)];
    std::memcpy(bytes, &data, sizeof(bytes));
    float minimum[3];
    float maximum[3];
    float padding;
    std::memcpy(minimum, bytes + 132, sizeof(minimum));
    std::memcpy(maximum, bytes + 144, sizeof(maximum));
    std::memcpy(&padding, bytes + 156, sizeof(padding));
    EXPECT_EQ(minimum[0], -1.0f);
    EXPECT_EQ(minimum[2], -3.0f);
    EXPECT_EQ(maximum[0], 4.0f);
    EXPECT_EQ(maximum[2], 6.0f);
    EXPECT_EQ(padding, 0.0f);
}

// A rotation plus a translation has orthonormal rows in its 3×3 block, so the rigid inverse is
// exact here and normal-transposed times world still gives the identity; the animated factory also
// keeps the bounds and sets the flag to 1.
TEST(ObjectBufferData, AnimatedMeshesAndParticlesUseTheRigidInverse)
{
    const Matrix4x4<float> rigid =
        Matrix4x4<float>::CreateRotationAroundY(0.7f) * Matrix4x4<float>::CreateTranslation({3.0f, -2.0f, 8.0f});
    const ObjectBufferData animated = ObjectBufferData::ForAnimatedMesh(rigid, MakeBounds());
    ExpectMatrixNear(animated.myNormal.GetTransposed() * rigid, Matrix4x4<float>());
    EXPECT_EQ(animated.myIsAnimated, 1);
    EXPECT_EQ(animated.myBoundsMax[1], 5.0f);

    // With a scale the rigid inverse leaves the scale in place, unlike the general one.
    const Matrix4x4<float> scaled = Matrix4x4<float>::CreateScale({2.0f, 2.0f, 2.0f}) * rigid;
    // Particle systems are given no bounds: the test expects zero in both corners and the flag at
    // 0.
    const ObjectBufferData particles = ObjectBufferData::ForParticleSystem(scaled);
    EXPECT_EQ(particles.myIsAnimated, 0);
    EXPECT_EQ(particles.myBoundsMin[0], 0.0f);
    EXPECT_EQ(particles.myBoundsMax[2], 0.0f);
    // The expected 16 is (2 · 2)²: the scale 2 stays in the rigid inverse and meets the scale 2 of
    // the world matrix, so row 0 of the product has length 4 instead of 1.
    const Matrix4x4<float> product = particles.myNormal.GetTransposed() * scaled;
    EXPECT_NEAR(product(0, 0) * product(0, 0) + product(0, 1) * product(0, 1) + product(0, 2) * product(0, 2), 16.0f,
                1e-3f);
    // Pins the particle normal to exactly the fast inverse transposed, so moving this factory to
    // the general inverse fails here.
    ExpectMatrixNear(particles.myNormal, scaled.GetFastInverse().GetTransposed());
}

TEST(ObjectBufferData, TextWidgetsMapPixelsToDeviceCoordinates)
{
    // An identity widget matrix on a 200 × 100 buffer maps x as x / 200 · 2 − 1 and flips y as 1 −
    // y / 100 · 2; pixel (100, 25) gives (0, 0.5).
    const ObjectBufferData data = ObjectBufferData::ForTextWidget(Matrix4x4<float>(), 200, 100);
    const struct
    {
        Vector4<float> pixel;
        float x, y;
    } cases[] = {{{0, 0, 0, 1}, -1.0f, 1.0f}, {{200, 100, 0, 1}, 1.0f, -1.0f}, {{100, 25, 0, 1}, 0.0f, 0.5f}};
    for (const auto& c : cases)
    {
        const Vector4<float> device = c.pixel * data.myWorld;
        EXPECT_NEAR(device.x, c.x, 1e-6f) << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(device.y, c.y, 1e-6f) << c.pixel.x << "," << c.pixel.y;
    }
    ExpectMatrixNear(data.myNormal, Matrix4x4<float>());

    // The widget's own matrix applies first, in pixels.
    const ObjectBufferData moved =
        ObjectBufferData::ForTextWidget(Matrix4x4<float>::CreateTranslation({100.0f, 50.0f, 0.0f}), 200, 100);
    // The translation (100, 50) puts the widget's origin on the middle pixel of the 200 × 100
    // buffer, which is device (0, 0); with the pixel mapping first, the origin would land far
    // outside the −1 to 1 range.
    const Vector4<float> origin = Vector4<float>(0, 0, 0, 1) * moved.myWorld;
    EXPECT_NEAR(origin.x, 0.0f, 1e-6f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-6f);

    // A zero-sized back buffer gives finite numbers, not a division by zero.
    const ObjectBufferData empty = ObjectBufferData::ForTextWidget(Matrix4x4<float>(), 0, 0);
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_TRUE(std::isfinite(empty.myWorld(r, c)));
}

// A minimal material: the split reads a material's domain only through GetDesc.
struct FakeMaterial
{
    MaterialDesc myDesc;
    const MaterialDesc& GetDesc() const { return myDesc; }
};

// Materials are held as shared pointers, so an entry can be null and one material can fill several
// entries.
struct FakeInstance
{
    std::vector<std::shared_ptr<FakeMaterial>> myMaterials;
    const std::vector<std::shared_ptr<FakeMaterial>>& GetMaterialList() const { return myMaterials; }
};

std::shared_ptr<FakeMaterial> MakeMaterial(std::uint8_t aDomain)
{
    auto material = std::make_shared<FakeMaterial>();
    material->myDesc.myDomain = aDomain;
    return material;
}

// Domain 1 entries go to the deferred list and domain 0 entries to the forward list, one push per
// entry in instance order, so instance 0 appears twice; a null entry counts as deferred, and
// domains 2 and 3 add nothing.
TEST(MaterialDomainSplit, EachQualifyingEntryListsTheInstanceOnce)
{
    const auto forward = MakeMaterial(0);
    const auto deferred = MakeMaterial(1);
    const auto particle = MakeMaterial(2);
    const auto sprite = MakeMaterial(3);
    const std::vector<FakeInstance> instances = {
        {{deferred, deferred}},        // 0: drawn twice by the deferred passes
        {{forward, deferred}},         // 1: in both lists
        {{}},                          // 2: no materials: nowhere
        {{nullptr}},                   // 3: an empty entry is deferred
        {{particle, sprite, forward}}, // 4: other domains list nothing
    };
    std::vector<const FakeInstance*> deferredList;
    std::vector<const FakeInstance*> forwardList;
    SplitByMaterialDomain(instances, deferredList, forwardList);
    EXPECT_EQ(deferredList,
              (std::vector<const FakeInstance*>{&instances[0], &instances[0], &instances[1], &instances[3]}));
    EXPECT_EQ(forwardList, (std::vector<const FakeInstance*>{&instances[1], &instances[4]}));

    // Cleared here so the empty-input check holds whether the split appends to the lists or
    // replaces them.
    deferredList.clear();
    forwardList.clear();
    SplitByMaterialDomain(std::vector<FakeInstance>{}, deferredList, forwardList);
    EXPECT_TRUE(deferredList.empty());
    EXPECT_TRUE(forwardList.empty());
}

// A negative layer is included so the order must hold across zero; the reflexive call must be
// false because std::sort needs a strict weak ordering, so a ≤ comparison would fail.
TEST(SpriteOrder, LowerLayersComeFirstAndEqualLayersAreNotOrdered)
{
    std::vector<Sprite2D> sprites(4);
    const std::int32_t layers[] = {3, -2, 7, 0};
    for (std::size_t i = 0; i < sprites.size(); ++i)
        sprites[i].SetLayer(layers[i]);
    std::sort(sprites.begin(), sprites.end(), LowerLayerFirst{});
    std::vector<std::int32_t> sorted;
    for (const Sprite2D& sprite : sprites)
        sorted.push_back(sprite.GetLayer());
    EXPECT_EQ(sorted, (std::vector<std::int32_t>{-2, 0, 3, 7}));
    EXPECT_FALSE(LowerLayerFirst{}(sprites[1], sprites[1]));
}

// The centre moves as a point through the world matrix and the radius is multiplied by the longest
// row of its 3×3 block: scale (1, 3, 1) gives 2 · 3 = 6 with the centre (1, 0, 0) unmoved, and
// scale (3, 1, 1) then translation (0, 5, 0) gives centre (3, 5, 0) and radius 6.
TEST(SphereCulling, TheRadiusGrowsByTheLargestRowLength)
{
    const BoundingSphere model{{1.0f, 0.0f, 0.0f}, 2.0f};
    const struct
    {
        Matrix4x4<float> world;
        Vector3<float> center;
        float radius;
    } cases[] = {
        {Matrix4x4<float>(), {1, 0, 0}, 2.0f},
        {Matrix4x4<float>::CreateScale({1.0f, 3.0f, 1.0f}), {1, 0, 0}, 6.0f},
        {Matrix4x4<float>::CreateScale({3.0f, 1.0f, 1.0f}) * Matrix4x4<float>::CreateTranslation({0.0f, 5.0f, 0.0f}),
         {3, 5, 0},
         6.0f},
        {Matrix4x4<float>::CreateRotationAroundZ(1.5707964f), {0, 1, 0}, 2.0f},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        // A quarter turn about z keeps every row at length 1, so in that case only the centre
        // moves, to (0, 1, 0).
        const BoundingSphere sphere = GetWorldBoundingSphere(model, cases[i].world);
        EXPECT_NEAR(sphere.myCenter.x, cases[i].center.x, 1e-5f) << "case " << i;
        EXPECT_NEAR(sphere.myCenter.y, cases[i].center.y, 1e-5f) << "case " << i;
        EXPECT_NEAR(sphere.myCenter.z, cases[i].center.z, 1e-5f) << "case " << i;
        EXPECT_NEAR(sphere.myRadius, cases[i].radius, 1e-5f) << "case " << i;
    }
}

// A sphere is culled only when its centre lies more than its radius outside some plane; at exactly
// the radius it is kept, so (1.5, 0, 0.5) with radius 0.5 is visible while 0.49 is culled, and the
// far case reaches only z = 1.5, past the far plane at 1.
TEST(SphereCulling, ASphereIsOutsideOnlyWhenWhollyBeyondAPlane)
{
    // The identity's frustum is the box −1 ≤ x, y ≤ 1, 0 ≤ z ≤ 1.
    const FrustumPlanes planes = GetFrustumPlanes(Matrix4x4<float>());
    const struct
    {
        Vector3<float> center;
        float radius;
        bool visible;
    } cases[] = {
        {{0.0f, 0.0f, 0.5f}, 0.1f, true},    {{1.5f, 0.0f, 0.5f}, 0.5f, true},  // touches x = 1 from outside
        {{1.5f, 0.0f, 0.5f}, 0.49f, false},  {{0.0f, -3.0f, 0.5f}, 2.5f, true}, // overlaps the bottom plane
        {{0.0f, 0.0f, -0.25f}, 0.25f, true},                                    // touches the near plane
        {{0.0f, 0.0f, 2.0f}, 0.5f, false},                                      // beyond the far plane
        {{0.0f, 0.0f, 0.5f}, 0.0f, true},                                       // a point inside
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSphereInFrustum(planes, c.center, c.radius), c.visible)
            << c.center.x << "," << c.center.y << "," << c.center.z << " r " << c.radius;
}
} // namespace
