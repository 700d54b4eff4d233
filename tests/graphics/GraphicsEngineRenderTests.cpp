// The graphics engine's per-frame services on a GL context: constant buffers by slot reaching the
// stages their bits name, samplers, shadow maps and the window's size.

#include "GraphicsEngineTestSupport.h"

#include "graphics/LightInstance.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Shader.h"

#include <string>
#include <vector>

namespace
{
using GraphicsTest::EngineSuite;
using TestSupport::LogCapture;

// Packed colours compared whole against each read-back pixel: the pixel shader gives Red when it
// reads Value.z = 1 and Black when it reads 0, and Blue is the back buffer's clear colour that
// uncovered pixels keep.
constexpr std::uint32_t Red = 0xff0000ff;
constexpr std::uint32_t Black = 0x000000ff;
constexpr std::uint32_t Blue = 0x0000ffff;

// Each stage reads b0: the vertex stage sizes the quad by x, the geometry stage by y, the pixel
// stage colours it by z. A stage that does not see the buffer reads zeros.
const char* const StageVertexShader = R"(
cbuffer StageBuffer : register(b0) { float4 Value; };
struct VertexOutput { float4 myPosition : SV_POSITION; };
VertexOutput main(uint anId : SV_VertexID)
{
    VertexOutput output;
    float2 corner = float2((anId & 1) ? 1.0 : -1.0, (anId & 2) ? 1.0 : -1.0);
    output.myPosition = float4(corner * Value.x, 0.5, 1.0);
    return output;
}
)";
// Scales the vertex stage's corners again by Value.y, so a geometry stage reading zeros collapses
// every triangle to the centre just as a vertex stage reading zeros does.
const char* const StageGeometryShader = R"(
cbuffer StageBuffer : register(b0) { float4 Value; };
struct VertexOutput { float4 myPosition : SV_POSITION; };
[maxvertexcount(3)]
void main(triangle VertexOutput someInputs[3], inout TriangleStream<VertexOutput> aStream)
{
    for (int i = 0; i < 3; ++i)
    {
        VertexOutput vertex = someInputs[i];
        vertex.myPosition.xy *= Value.y;
        aStream.Append(vertex);
    }
}
)";
// The red channel is the only one taken from the buffer, so seeing the buffer gives Red and
// reading zeros gives Black.
const char* const StagePixelShader = R"(
cbuffer StageBuffer : register(b0) { float4 Value; };
float4 main(float4 aPosition : SV_POSITION) : SV_TARGET { return float4(Value.z, 0.0, 0.0, 1.0); }
)";

// Compiles one stage from source under aName with the file name aName + ".hlsl"; a failed compile
// is reported with aName, and the shader is still returned so the caller goes on.
Shader Compile(const char* aName, ShaderType aType, const char* aSource)
{
    Shader shader;
    EXPECT_TRUE(RHI::CompileShader(aName, aType, aSource, std::string(aName) + ".hlsl", shader)) << aName;
    return shader;
}

class GraphicsEngineServices : public EngineSuite
{
protected:
    // The vertex stage turns four SV_VertexID values into a full-screen strip: ids 0, 1, 2, 3 give
    // corners (-1,-1), (1,-1), (-1,1), (1,1), each times Value.x and then times Value.y in the
    // geometry stage. Culling is off so the strip's winding cannot hide the quad, and depth is off
    // because the draw binds no depth buffer.
    PipelineStateObject MakeStagePSO()
    {
        const Shader vertex = Compile("Stage_VS", ShaderType::Vertex, StageVertexShader);
        const Shader geometry = Compile("Stage_GS", ShaderType::Geometry, StageGeometryShader);
        const Shader pixel = Compile("Stage_PS", ShaderType::Pixel, StagePixelShader);
        PipelineStateObjectDesc desc;
        desc.myName = "StagePSO";
        desc.myVertexShader = vertex.GetBytecode();
        desc.myVertexShaderSize = vertex.GetBytecodeSize();
        desc.myGeometryShader = geometry.GetBytecode();
        desc.myGeometryShaderSize = geometry.GetBytecodeSize();
        desc.myPixelShader = pixel.GetBytecode();
        desc.myPixelShaderSize = pixel.GetBytecodeSize();
        desc.myPrimitiveTopology = PrimitiveTopology::TriangleStrip;
        desc.myRasterizerState = RasterizerState::FillSolidCullNone;
        desc.myDepthStencilState = DepthStencilState::Disabled;
        PipelineStateObject pso;
        EXPECT_TRUE(Rhi().CreatePipelineStateObject(desc, &pso));
        return pso;
    }

    // Clears the back buffer blue, uploads (1, 1, 1, 1) to slot 0 with the stage bits and draws
    // the quad; returns what the update returned and the picture.
    std::pair<bool, PixelImage> DrawWithStages(std::uint8_t aSlot, std::uint32_t someStages)
    {
        // The suite's engine lives across its tests, so slot 0 is created only by the first
        // caller; a second create on the same slot would fail.
        if (!Engine().GetConstantBuffer(0))
        {
            EXPECT_TRUE(Engine().CreateConstantBuffer(0, "Frame Buffer", 176));
        }
        const PipelineStateObject pso = MakeStagePSO();
        Texture& backBuffer = *Engine().GetBackBuffer();
        // Any pixel the quad does not cover keeps this clear colour, which is how a collapsed quad
        // shows up.
        backBuffer.myClearColor = {0.0f, 0.0f, 1.0f, 1.0f};
        const std::array<float, 4> value{1.0f, 1.0f, 1.0f, 1.0f};
        bool updated = false;
        Run([&](GraphicsCommandList& aList) {
            aList.ClearRenderTarget(backBuffer);
            aList.SetRenderTarget(&backBuffer, nullptr);
            aList.SetPSO(pso);
            // Recorded after the PSO and before the draw, so the draw reads what this update
            // bound. If the update fails, the draw still runs with nothing at b0: every stage
            // reads zeros, the quad collapses and the picture stays Blue.
            updated = Engine().UpdateConstantBuffer(aList, aSlot, value.data(), sizeof(value), 0, someStages);
            aList.Draw(4);
        });
        return {updated, Read(backBuffer)};
    }
};

// With all three stage bits, Value = (1, 1, 1, 1) reaches every stage: the quad covers all 32 × 32
// pixels and each one is Red.
TEST_F(GraphicsEngineServices, StageBits0x26BindOneSlotToTheVertexGeometryAndPixelStagesAtOneRegister)
{
    const auto [updated, image] = DrawWithStages(0, 0x26);
    EXPECT_TRUE(updated);
    EXPECT_EQ(CountPixels(image, Red), static_cast<int>(Width * Height));
}

// Each case leaves one bit out of 0x26. Dropping 0x02 or 0x04 zeroes a scale factor, so nothing is
// drawn and every pixel is Blue. Dropping 0x20 leaves the quad whole but reading z = 0, so every
// pixel is Black.
TEST_F(GraphicsEngineServices, AStageWhoseBitIsMissingReadsNothing)
{
    struct Case
    {
        std::uint32_t myStages;
        std::uint32_t myExpected; // every pixel
    };
    // Without the vertex or geometry stage the quad collapses; without the pixel stage it is black.
    for (const Case& c : {Case{0x24, Blue}, Case{0x22, Blue}, Case{0x06, Black}})
    {
        const auto [updated, image] = DrawWithStages(0, c.myStages);
        EXPECT_TRUE(updated) << std::hex << c.myStages;
        EXPECT_EQ(CountPixels(image, c.myExpected), static_cast<int>(Width * Height)) << std::hex << c.myStages;
    }
}

// Slot 10 is never created here. The update returns false and logs the slot by number, and the
// draw that follows sees zeros, so nothing covers the blue clear.
TEST_F(GraphicsEngineServices, AnUpdateOfASlotWithoutABufferBindsNothing)
{
    LogCapture log;
    const auto [updated, image] = DrawWithStages(10, 0x26);
    EXPECT_FALSE(updated);
    EXPECT_TRUE(log.Contains("Constant Buffer '10'"));
    EXPECT_EQ(CountPixels(image, Blue), static_cast<int>(Width * Height));
}

TEST_F(GraphicsEngineServices, AnUpdateLargerThanTheBufferFailsAndBindsNothing)
{
    // A 16-byte buffer, so the 32-byte array of eight floats below is twice its size.
    ASSERT_TRUE(Engine().CreateConstantBuffer(7, "Video Player Buffer", 16));
    const std::array<float, 8> tooMuch{};
    LogCapture log;
    bool updated = true;
    Run([&](GraphicsCommandList& aList) {
        // Only the update is recorded, with no draw. The result comes from the size check alone.
        updated = Engine().UpdateConstantBuffer(aList, 7, tooMuch.data(), sizeof(tooMuch), 7, ShaderStageFlags::Pixel);
    });
    EXPECT_FALSE(updated);
    EXPECT_TRUE(log.Contains("Failed to update Constant Buffer '7'!"));
}

// The first buffer in a slot wins: the second create returns false and leaves the name and byte
// size of the first, and the count grows by one for the slot.
TEST_F(GraphicsEngineServices, ASlotKeepsItsFirstBufferAndTheTableCountsSlots)
{
    // The suite's engine lives across its tests: count from what is there.
    const std::size_t count = Engine().GetConstantBufferCount();
    ASSERT_TRUE(Engine().CreateConstantBuffer(3, "Material Buffer", 128));
    EXPECT_FALSE(Engine().CreateConstantBuffer(3, "Another Buffer", 16));
    ASSERT_NE(Engine().GetConstantBuffer(3), nullptr);
    EXPECT_EQ(Engine().GetConstantBuffer(3)->myName, "Material Buffer");
    EXPECT_EQ(Engine().GetConstantBuffer(3)->myByteSize, 128u);
    EXPECT_EQ(Engine().GetConstantBufferCount(), count + 1);
}

// New samplers go after whatever earlier tests made, so indices start at the size read first. The
// failed "Broken" description is not appended, which is why the size grows by exactly two.
TEST_F(GraphicsEngineServices, SamplersAreAppendedInRegisterOrder)
{
    const std::size_t first = Engine().GetSamplers().size();
    ASSERT_TRUE(Engine().CreateSampler(SamplerDesc{"TrilinearWrap", 0x15, 1, 1, {1.0f, 1.0f, 1.0f, 1.0f}}));
    ASSERT_TRUE(Engine().CreateSampler(SamplerDesc{"ShadowSampler", 0x94, 4, 4, {1.0f, 1.0f, 1.0f, 1.0f}}));
    LogCapture log;
    // Differs from TrilinearWrap only in its third field (9 instead of 1). That makes creation
    // fail and log the sampler's name in quotes.
    EXPECT_FALSE(Engine().CreateSampler(SamplerDesc{"Broken", 0x15, 9, 1, {1.0f, 1.0f, 1.0f, 1.0f}}));
    ASSERT_EQ(Engine().GetSamplers().size(), first + 2);
    EXPECT_EQ(Engine().GetSamplers()[first].myName, "TrilinearWrap");
    EXPECT_EQ(Engine().GetSamplers()[first + 1].myName, "ShadowSampler");
    EXPECT_EQ(Engine().GetSamplers()[first + 1].myComparisonFunc, 4);
    EXPECT_TRUE(log.Contains("'Broken'"));
}

// Both sizes are the suite window's 32 × 32 pixels, read from the back buffer the RHI was given.
TEST_F(GraphicsEngineServices, ResolutionAndClientSizeAreTheWindowsPixels)
{
    EXPECT_EQ(Engine().GetResolution(), (CommonUtilities::Vector2<unsigned>{Width, Height}));
    EXPECT_EQ(Engine().GetClientSize(), (CommonUtilities::Vector2<unsigned>{Width, Height}));
}

TEST_F(GraphicsEngineServices, EachLightTypeMakesTheTwoShadowMapsOfItsTable)
{
    struct Case
    {
        const char* myType;
        LightInstance myLight;
        std::string myDynamicName;
        std::string myStaticName;
        float mySize;
        bool myIsCube;
    };
    // Default-built first, because each light needs its own Init call after its row is filled in.
    std::vector<Case> cases(3);
    cases[0] = {"directional", {}, "DirectionalLight ShadowMap", "DirectionalLight Static ShadowMap", 2048.0f, false};
    cases[0].myLight.InitDirectional({0, 0, 1}, {}, {}, {1, 1, 1}, 10.0f, 1.0f, 30000.0f, 4096, 4096);
    cases[1] = {"point", {}, "PointLight ShadowMap", "PointLight Static ShadowMap", 256.0f, true};
    cases[1].myLight.InitPoint({}, {1, 1, 1}, 1.0f, 500.0f);
    cases[2] = {"spot", {}, "SpotLight ShadowMap", "SpotLight Static ShadowMap", 256.0f, false};
    cases[2].myLight.InitSpot({0, 0, 1}, {}, {}, {1, 1, 1}, 1.0f, 0.2617994f, 0.7853982f, 1000.0f, 1.0f);

    for (Case& c : cases)
    {
        ASSERT_TRUE(c.myLight.SetCastShadows(true)) << c.myType;
        EXPECT_TRUE(c.myLight.GetCastShadows());
        // Pointers to the light's two maps and their expected names, so both are checked by the
        // same loop without copying the shared pointers.
        const std::pair<const std::shared_ptr<Texture>*, const std::string*> maps[] = {
            {&c.myLight.GetDynamicShadowMap(), &c.myDynamicName}, {&c.myLight.GetStaticShadowMap(), &c.myStaticName}};
        for (const auto& [map, name] : maps)
        {
            ASSERT_TRUE(*map) << c.myType;
            const Texture& texture = **map;
            ASSERT_TRUE(texture.myResource) << *name;
            // Each map's resource carries its table name with "_SM" appended, e.g. "PointLight
            // ShadowMap_SM".
            EXPECT_EQ(RHI::GetDebugName(texture.myResource.get()), *name + "_SM");
            EXPECT_EQ(texture.GetSize(), (CommonUtilities::Vector2<float>{c.mySize, c.mySize})) << *name;
            EXPECT_EQ(texture.myResource->GetDesc().myIsCube, c.myIsCube) << *name;
            // A point light's map is a cube with 6 slices; the directional and spot maps have 1.
            EXPECT_EQ(texture.myResource->GetDesc().myArraySize, c.myIsCube ? 6u : 1u) << *name;
            EXPECT_TRUE(texture.myDepthStencilView && texture.myShaderResourceView) << *name;
        }
    }
}

TEST_F(GraphicsEngineServices, ReinitialisingAShadowCastingLightKeepsItsMapsButReadsNotCasting)
{
    LightInstance light;
    light.InitPoint({0, 100, 0}, {1, 1, 1}, 1.0f, 500.0f);
    ASSERT_TRUE(light.SetCastShadows(true));
    const std::shared_ptr<Texture> dynamicMap = light.GetDynamicShadowMap();
    const std::shared_ptr<Texture> staticMap = light.GetStaticShadowMap();
    light.SetStaticShadowMapValid(true);

    // Re-initialising sets the light data's cast flag to 0, but the maps and the static-valid flag
    // from before are kept untouched.
    light.InitPoint({0, 200, 0}, {1, 0, 0}, 2.0f, 800.0f);
    EXPECT_EQ(light.GetData().myCastShadows, 0);
    EXPECT_EQ(light.GetDynamicShadowMap(), dynamicMap);
    EXPECT_EQ(light.GetStaticShadowMap(), staticMap);
    EXPECT_TRUE(light.GetStaticShadowMapValid());

    // Turning shadows off drops both maps and asks for the static map again.
    EXPECT_TRUE(light.SetCastShadows(false));
    EXPECT_EQ(light.GetDynamicShadowMap(), nullptr);
    EXPECT_EQ(light.GetStaticShadowMap(), nullptr);
    EXPECT_FALSE(light.GetStaticShadowMapValid());
}
} // namespace
