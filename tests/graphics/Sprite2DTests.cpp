// Sprites: pixels to the back buffer's fractions, the clamped normalised size, and the material
// instance that the sprite and its copies share and free together.

#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/UILayoutDesc.h"
#include "graphics/rhi/Texture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
using CommonUtilities::Vector2;
using CommonUtilities::Vector4;
using TestSupport::LogCapture;

// A back buffer of 1280 × 720 without a GPU: only its size is read.
class Sprite2DTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Made afresh for each test and destroyed in TearDown, so a test that changes the viewport
        // (as the refusal test sets the width to 0) still leaves the next test 1280 × 720.
        GraphicsEngine* engine = GraphicsEngine::Create();
        engine->GetBackBuffer()->myViewport.myWidth = 1280.0f;
        engine->GetBackBuffer()->myViewport.myHeight = 720.0f;
    }
    void TearDown() override { GraphicsEngine::Destroy(); }
};

TEST_F(Sprite2DTest, ANewSpriteCoversTheScreenFromItsCentrePivot)
{
    const Sprite2D sprite;
    const SpriteVertex& vertex = sprite.GetVertex();
    EXPECT_EQ(vertex.myPosition, (Vector2<float>{0.0f, 0.0f}));
    EXPECT_EQ(vertex.mySize, (Vector2<float>{1.0f, 1.0f}));
    EXPECT_EQ(vertex.myPivot, (Vector2<float>{0.5f, 0.5f}));
    EXPECT_EQ(vertex.myTextureRectMax, (Vector2<float>{1.0f, 1.0f}));
    EXPECT_EQ(vertex.myTint, (Vector4<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(sprite.GetLayer(), 0);
    EXPECT_TRUE(sprite.IsVisible());
    EXPECT_EQ(sprite.GetMaterialInstance(), nullptr);
    // A new sprite has made no vertex buffer yet; there is only the vertex data read above.
    EXPECT_FALSE(sprite.GetVertexBuffer().IsValid());
}

TEST_F(Sprite2DTest, PixelsBecomeDeviceCoordinatesAndFractionsOfTheBackBuffer)
{
    Sprite2D sprite;
    // Position maps as x / 1280 × 2 − 1 and y / 720 × 2 − 1: 640, 360 gives 0, 0, pixel 0, 0 gives
    // −1, −1 and 1280, 720 gives 1, 1.
    sprite.SetPosition({640.0f, 360.0f});
    EXPECT_EQ(sprite.GetVertex().myPosition, (Vector2<float>{0.0f, 0.0f}));
    sprite.SetPosition({0.0f, 0.0f});
    EXPECT_EQ(sprite.GetVertex().myPosition, (Vector2<float>{-1.0f, -1.0f}));
    sprite.SetPosition({1280.0f, 720.0f});
    EXPECT_EQ(sprite.GetVertex().myPosition, (Vector2<float>{1.0f, 1.0f}));
    // Size is a plain fraction of the back buffer, not doubled into device units: 640 / 1280 = 0.5
    // and 720 / 720 = 1.
    sprite.SetSize({640.0f, 720.0f});
    EXPECT_EQ(sprite.GetVertex().mySize, (Vector2<float>{0.5f, 1.0f}));
}

TEST_F(Sprite2DTest, InitConvertsAndResetsTheTint)
{
    Sprite2D sprite;
    sprite.SetTint({1.0f, 0.0f, 0.0f, 0.5f});
    // Traced: 320 / 1280 × 2 − 1 = −0.5 and 180 / 720 × 2 − 1 = −0.5; 128 / 1280 = 0.1 and 72 /
    // 720 = 0.1; rotation 0.5 is taken as radians unchanged; layer 3; the last argument false
    // hides the sprite.
    sprite.Init({320.0f, 180.0f}, {128.0f, 72.0f}, {0.0f, 1.0f}, 0.5f, {0.25f, 0.0f}, {0.5f, 1.0f}, 3, false);
    const SpriteVertex& vertex = sprite.GetVertex();
    EXPECT_EQ(vertex.myPosition, (Vector2<float>{-0.5f, -0.5f}));
    EXPECT_EQ(vertex.mySize, (Vector2<float>{0.1f, 0.1f}));
    EXPECT_EQ(vertex.myPivot, (Vector2<float>{0.0f, 1.0f}));
    EXPECT_EQ(vertex.myRotation, 0.5f);
    EXPECT_EQ(vertex.myTextureRectMin, (Vector2<float>{0.25f, 0.0f}));
    // The red, half-transparent tint set before Init is reset to opaque white.
    EXPECT_EQ(vertex.myTint, (Vector4<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(sprite.GetLayer(), 3);
    EXPECT_FALSE(sprite.IsVisible());
}

TEST_F(Sprite2DTest, ALayoutObjectGivesPixelsRectangleLayerAndItsDegreesAsRadians)
{
    UILayoutObjectDesc desc;
    desc.myPosition = {1280.0f, 0.0f};
    desc.mySize = {320.0f, 360.0f};
    desc.myPivot = {1.0f, 0.0f};
    desc.myRotation = 90.0f;
    desc.myTextureRectMin = {0.5f, 0.5f};
    desc.myDepthLayer = 7;
    desc.myIsVisible = true;
    Sprite2D sprite;
    sprite.SetTint({0.0f, 0.0f, 0.0f, 1.0f});
    // The false argument keeps the sprite hidden although the layout's myIsVisible is true, as the
    // last check shows.
    sprite.InitFromDesc(desc, false);
    const SpriteVertex& vertex = sprite.GetVertex();
    // 1280, 0 gives 1, −1; the size 320 / 1280 = 0.25 and 360 / 720 = 0.5.
    EXPECT_EQ(vertex.myPosition, (Vector2<float>{1.0f, -1.0f}));
    EXPECT_EQ(vertex.mySize, (Vector2<float>{0.25f, 0.5f}));
    EXPECT_EQ(vertex.myPivot, (Vector2<float>{1.0f, 0.0f}));
    // 90 × π / 180 = π / 2; compared within 1e-6 for float rounding.
    EXPECT_NEAR(vertex.myRotation, 1.5707963f, 1e-6f);
    EXPECT_EQ(vertex.myTextureRectMin, (Vector2<float>{0.5f, 0.5f}));
    EXPECT_EQ(vertex.myTint, (Vector4<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(sprite.GetLayer(), 7);
    // Visibility is the caller's, not the layout's.
    EXPECT_FALSE(sprite.IsVisible());
}

TEST_F(Sprite2DTest, TheNormalisedSizeIsClampedAndNotANumberIsZero)
{
    struct Case
    {
        float myWidth;
        float myHeight;
        Vector2<float> myExpected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 1.5 clamps to 1 and −0.2 to 0; in-range values pass unchanged; a NaN zeroes only its own
    // axis, the other keeping its clamped value.
    for (const Case& c : {Case{1.5f, -0.2f, {1.0f, 0.0f}}, Case{0.25f, 1.0f, {0.25f, 1.0f}},
                          Case{nan, 0.0f, {0.0f, 0.0f}}, Case{0.5f, nan, {0.5f, 0.0f}}})
    {
        Sprite2D sprite;
        sprite.SetNormalizedSize(c.myWidth, c.myHeight);
        EXPECT_EQ(sprite.GetVertex().mySize, c.myExpected) << c.myWidth << ", " << c.myHeight;
    }
}

TEST_F(Sprite2DTest, WithoutABackBufferSizePixelsAreRefusedWithALine)
{
    // Only the width is zeroed, the height stays 720, yet both SetPosition and SetSize are refused
    // and keep the defaults checked below.
    GraphicsEngine::Get()->GetBackBuffer()->myViewport.myWidth = 0.0f;
    Sprite2D sprite;
    LogCapture log;
    sprite.SetPosition({10.0f, 10.0f});
    sprite.SetSize({10.0f, 10.0f});
    EXPECT_EQ(sprite.GetVertex().myPosition, (Vector2<float>{0.0f, 0.0f}));
    EXPECT_EQ(sprite.GetVertex().mySize, (Vector2<float>{1.0f, 1.0f}));
    EXPECT_TRUE(log.Contains("back buffer has no size"));
}

TEST_F(Sprite2DTest, TheMaterialInstanceIsSharedByCopiesAndFreedWithTheLastOne)
{
    const Material master;
    // The weak_ptr watches without owning, so use_count counts only the sprites, and expired shows
    // when the last of them is gone.
    std::weak_ptr<Material> instance;
    {
        // Held on the heap so the original can be reset while its copies still live.
        auto sprite = std::make_unique<Sprite2D>();
        sprite->SetMaterialInstance(master, "MI_Sprite");
        ASSERT_NE(sprite->GetMaterialInstance(), nullptr);
        instance = sprite->GetMaterialInstance();
        Material* first = sprite->GetMaterialInstance().get();

        Sprite2D copy = *sprite;
        Sprite2D assigned;
        assigned = copy;
        EXPECT_EQ(copy.GetMaterialInstance().get(), first);
        EXPECT_EQ(assigned.GetMaterialInstance().get(), first);
        // Three owners: the original, the copy and the assigned sprite.
        EXPECT_EQ(instance.use_count(), 3);

        // A second call refills the same instance, which every copy sees.
        sprite->SetMaterialInstance(master, "MI_Sprite_Again");
        // The instance object is kept and refilled, not replaced, so the copies' pointers stay
        // equal to it.
        EXPECT_EQ(sprite->GetMaterialInstance().get(), first);

        sprite.reset();
        // The copy and the assigned sprite still own it.
        EXPECT_FALSE(instance.expired());
    }
    // The closing brace destroyed the last two owners, which frees the instance.
    EXPECT_TRUE(instance.expired());
}
} // namespace
