// The deferred light passes on a GBuffer drawn by the default material: the GGX value of a light
// straight on, a directional light's 2-D shadow with its map drawn by "Default_VS", a point
// light's inverse-square falloff and range, and records of type 0 lighting nothing.

#include "MeshShaderSupport.h"

#include <cmath>

using namespace ShaderPixels;

namespace
{
constexpr std::uint32_t Size = 32;

std::size_t At(std::uint32_t anX, std::uint32_t aY)
{
    return static_cast<std::size_t>(aY) * Size + anX;
}

// One 256-byte record of the "Light Buffer", as LightInstance lays it out.
struct LightRecord
{
    float myColor[3] = {1, 1, 1};
    float myIntensity = 0;
    float myPosition[3] = {0, 0, 0};
    std::int32_t myType = 0;
    float myDirection[3] = {0, 0, 0};
    float mySpotAngle = 0;
    float myConeAngle = 0;
    float myRange = 0;
    std::int32_t myCastsShadows = 0;
    float myUnused = 0;
    Matrix myProjection = Identity;
    Matrix myView = Identity;
    Matrix myShadowMatrix = Identity;
};
static_assert(sizeof(LightRecord) == 256);

// White albedo, the default material (roughness 0.8, no metal), lit straight on and seen
// straight on: Lambert (1 − F0) / π plus GGX D(1) · F0 / 4 with α = 0.64.
const float StraightOn = (1.0f - 0.04f) / 3.14159265f + (1.0f / (3.14159265f * 0.4096f)) * 0.04f / 4.0f;

class DeferredLightShaderTest : public MeshShaderTest
{
protected:
    void SetUp() override
    {
        MeshShaderTest::SetUp();
        ASSERT_TRUE(Rhi().CreateGBuffer("GBuffer", Size, Size, &myGBuffer));
        myHDR = FloatTexture("HDRBuffer", Size, Size);
        // A white square facing the camera at z = 500, filling the target.
        auto white = Solid("White", {255, 255, 255, 255});
        auto normal = Solid("Normal", {128, 128, 255, 255});
        auto material = Solid("Material", {0, 204, 255, 0});
        const float constants[8] = {1, 1, 1, 1, 0, 0, 0, 0};
        const GPUBuffer materialBuffer = Constants("Material Buffer", constants, sizeof(constants));
        const PipelineStateObject pso = MakePSO("Deferred_DefaultMaterial", "Default_VS", "Deferred_Default_PS", "",
                                                PrimitiveTopology::TriangleList, BlendMode::Opaque, MeshLayout());
        GraphicsCommandList list;
        BeginList(list);
        list.ClearGBuffer(myGBuffer);
        list.SetGBufferRenderTargets(&myGBuffer, nullptr);
        list.SetPSO(pso);
        list.SetConstantBuffer(materialBuffer, 3, ShaderStageFlags::Pixel);
        const Texture* textures[] = {white.get(), normal.get(), material.get()};
        list.SetTextures(textures, 3, 0, ShaderStageFlags::Pixel);
        RecordMesh(list, MakeMesh(Square(100.0f), SquareIndices), {Translation(0, 0, 500)}, OrthographicCamera());
        Execute(list);
    }

    // Clears the HDR target and draws one light pass with eight records.
    std::vector<Float4> Light(const char* aShader, const std::vector<LightRecord>& someLights,
                              const Texture* aShadowMap = nullptr)
    {
        std::vector<LightRecord> records(8);
        std::copy(someLights.begin(), someLights.end(), records.begin());
        const GPUBuffer lights = Constants("Light Buffer", records.data(), records.size() * sizeof(LightRecord));
        const FrameConstants frame = OrthographicCamera();
        const GPUBuffer frameBuffer = Constants("Frame Buffer", &frame, sizeof(frame));
        const PipelineStateObject pso =
            MakePSO(aShader, "FullTexture_VS", aShader, "", PrimitiveTopology::TriangleStrip, BlendMode::Additive);
        GraphicsCommandList list;
        BeginList(list);
        list.ClearRenderTarget(*myHDR);
        list.SetRenderTarget(myHDR.get(), nullptr);
        list.SetPSO(pso);
        list.SetGBufferShaderResources(myGBuffer, 0, ShaderStageFlags::Pixel);
        list.SetConstantBuffer(frameBuffer, 0, ShaderStageFlags::Pixel);
        list.SetConstantBuffer(lights, 4, ShaderStageFlags::Pixel);
        list.SetTexture(aShadowMap, 63, ShaderStageFlags::Pixel);
        list.Draw(4);
        Execute(list);
        return ReadFloats(*myHDR);
    }

    GBuffer myGBuffer;
    std::shared_ptr<Texture> myHDR;
};

TEST_F(DeferredLightShaderTest, ADirectionalLightStraightOnGivesTheGGXValueAndItsMapShadowsWhatItHides)
{
    LightRecord sun;
    sun.myType = 1;
    sun.myIntensity = 2.0f;
    sun.myColor[1] = 0.5f;
    sun.myDirection[2] = 1.0f; // travelling away from the camera, onto the square
    std::vector<Float4> lit = Light("Deferred_DirectionalLight_PS", {sun});
    EXPECT_NEAR(lit[At(16, 16)].x, 2.0f * StraightOn, 2e-3f);
    EXPECT_NEAR(lit[At(16, 16)].y, 1.0f * StraightOn, 2e-3f);
    EXPECT_NEAR(lit[At(3, 28)].x, 2.0f * StraightOn, 2e-3f) << "a directional light is the same everywhere";

    // Its shadow map, drawn from the camera's own projection: an occluder over the left half.
    Texture shadowMap;
    ASSERT_TRUE(Rhi().CreateShadowMap("DirectionalLight ShadowMap", static_cast<float>(Size), &shadowMap, false));
    std::vector<MeshVertex> occluder = Square(50.0f);
    for (MeshVertex& vertex : occluder)
        vertex.myPosition.x -= 50.0f;
    const PipelineStateObject depthOnly = MakePSO("ShadowPSO", "Default_VS", "", "", PrimitiveTopology::TriangleList,
                                                  BlendMode::Opaque, MeshLayout(), RasterizerState::FillSolidCullNone);
    {
        GraphicsCommandList list;
        BeginList(list);
        list.ClearDepthStencil(shadowMap);
        list.SetRenderTarget(nullptr, &shadowMap);
        list.SetPSO(depthOnly);
        RecordMesh(list, MakeMesh(occluder, SquareIndices), {Translation(0, 50, 100)}, OrthographicCamera());
        Execute(list);
    }
    sun.myCastsShadows = 1;
    sun.myShadowMatrix =
        Multiply(OrthographicCamera().myProjection, {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1});
    lit = Light("Deferred_DirectionalLight_PS", {sun}, &shadowMap);
    // The occluder covers x −100..0, y 0..100: the top-left quarter is in shadow.
    EXPECT_NEAR(lit[At(4, 4)].x, 0.0f, 1e-4f) << "hidden from the light";
    EXPECT_NEAR(lit[At(27, 4)].x, 2.0f * StraightOn, 2e-3f) << "beside the occluder";
    EXPECT_NEAR(lit[At(4, 27)].x, 2.0f * StraightOn, 2e-3f) << "below the occluder";
    // Along the shadow's edge the 3 × 3 filter gives a partial value.
    EXPECT_GT(lit[At(16, 4)].x + lit[At(15, 4)].x, 0.1f * StraightOn);
    EXPECT_LT(lit[At(15, 4)].x, 2.0f * StraightOn - 0.1f * StraightOn);
}

TEST_F(DeferredLightShaderTest, APointLightFallsOffWithTheSquareOfDistanceAndEndsAtItsRange)
{
    LightRecord bulb;
    bulb.myType = 2;
    bulb.myIntensity = 10000.0f; // 1 × 10000, as LightInstance stores it
    bulb.myPosition[2] = 400.0f; // one metre in front of the square's centre
    bulb.myRange = 1000.0f;
    // Pixel (16, 16) lies 4.4 cm from the centre: distance and angle change it by under 0.2 %.
    const float window = std::pow(1.0f - std::pow(0.1f, 4.0f), 2.0f);
    std::vector<Float4> lit = Light("Deferred_PointLight_PS", {bulb});
    EXPECT_NEAR(lit[At(16, 16)].x, StraightOn * window, 3e-3f);
    // Twice as far (a light 2 m away) gives a quarter.
    bulb.myPosition[2] = 300.0f;
    lit = Light("Deferred_PointLight_PS", {bulb});
    EXPECT_NEAR(lit[At(16, 16)].x, StraightOn * 0.25f, 2e-3f);
    // Out of range: nothing; and the directional pass ignores a point light's record.
    bulb.myRange = 150.0f;
    lit = Light("Deferred_PointLight_PS", {bulb});
    EXPECT_EQ(lit[At(16, 16)].x, 0.0f);
    bulb.myRange = 1000.0f;
    lit = Light("Deferred_DirectionalLight_PS", {bulb});
    EXPECT_EQ(lit[At(16, 16)].x, 0.0f);
    // Eight records of type 0 light nothing.
    lit = Light("Deferred_SpotLight_PS", {});
    EXPECT_EQ(lit[At(16, 16)].x, 0.0f);
}
TEST_F(DeferredLightShaderTest, ASpotLightIsFullInsideItsSpotAngleAndFadesToNothingAtItsCone)
{
    LightRecord spot;
    spot.myType = 3;
    spot.myIntensity = 10000.0f;
    spot.myPosition[2] = 400.0f; // one metre in front of the square, pointing at it
    spot.myDirection[2] = 1.0f;
    spot.myRange = 1000.0f;
    spot.mySpotAngle = 0.2617994f; // 15°
    spot.myConeAngle = 0.7853982f; // 45°
    std::vector<Float4> lit = Light("Deferred_SpotLight_PS", {spot});
    const float window = std::pow(1.0f - std::pow(0.1f, 4.0f), 2.0f);
    EXPECT_NEAR(lit[At(16, 16)].x, StraightOn * window, 3e-3f);
    // Along the row from the centre outwards the light only weakens, to almost nothing at the
    // last pixel (44° off).
    for (std::uint32_t x = 17; x < Size; ++x)
        EXPECT_LE(lit[At(x, 16)].x, lit[At(x - 1, 16)].x) << x;
    EXPECT_GT(lit[At(25, 16)].x, 0.0f) << "31° off: inside the cone";
    EXPECT_LT(lit[At(31, 16)].x, 0.01f * lit[At(16, 16)].x) << "at the cone's rim";

    // A 20° cone: the 31° pixel is outside it.
    spot.myConeAngle = 0.3490659f;
    lit = Light("Deferred_SpotLight_PS", {spot});
    EXPECT_EQ(lit[At(25, 16)].x, 0.0f);
    EXPECT_NEAR(lit[At(16, 16)].x, StraightOn * window, 3e-3f);
}
} // namespace
