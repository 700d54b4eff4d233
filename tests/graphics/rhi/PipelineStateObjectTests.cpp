/*
 * Tests pipeline-state creation and what the created states do to pixels. PsoCreationTest compiles
 * the HLSL fixtures once into statics shared by all its tests, and Desc turns a name plus vertex
 * and pixel shaders into a PipelineStateObjectDesc that each test adjusts before calling
 * CreatePipelineStateObject; the first tests check the resulting states, debug names and logs.
 * PsoPixelTest and PsoStatePixelTest add Make, DrawTriangle and DrawFullScreen, which record one
 * list per draw against the back buffer, so each pixel check is a full record, execute and
 * readback cycle. Constants uploads values through its own list, executed before the caller's.
 */
#include "RhiTestSupport.h"
#include "ShaderTestSupport.h"

#include "foundation/Matrix4x4.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/Sampler.h"

#include <cmath>
#include <thread>
#include <vector>

using namespace RhiTest;
using ShaderTests::CompileFixture;

namespace
{
class PsoCreationTest : public RhiSuite
{
protected:
    void SetUp() override
    {
        RhiSuite::SetUp();
        // The fixtures are compiled only on the first SetUp; the flag and the Shader statics
        // persist for the whole process, so later tests reuse the same bytecode.
        if (!ourShadersReady)
        {
            ourTriangleVS = CompileFixture("Triangle_VS.hlsl", ShaderType::Vertex);
            ourColorPS = CompileFixture("Color_PS.hlsl", ShaderType::Pixel);
            ourStageVS = CompileFixture("Stage_VS.hlsl", ShaderType::Vertex);
            ourStagePS = CompileFixture("Stage_PS.hlsl", ShaderType::Pixel);
            ourProjectedVS = CompileFixture("Projected_VS.hlsl", ShaderType::Vertex);
            ourFullScreenVS = CompileFixture("FullScreen_VS.hlsl", ShaderType::Vertex);
            ourPixelPositionPS = CompileFixture("PixelPosition_PS.hlsl", ShaderType::Pixel);
            ourRegistersPS = CompileFixture("Registers_PS.hlsl", ShaderType::Pixel);
            ourTextureArrayPS = CompileFixture("TextureArray_PS.hlsl", ShaderType::Pixel);
            ourShadersReady = true;
        }
    }

    // Points the desc at the shader's bytecode without copying it, so the Shader must outlive
    // every desc that uses it; the statics do.
    static void SetStage(const Shader& aShader, const void*& aBytes, std::size_t& aSize)
    {
        aBytes = aShader.GetBytecode();
        aSize = aShader.GetBytecodeSize();
    }

    // Either shader may be null to leave that stage out; TriangleList is only a default, which
    // tests replace with strips or points.
    static PipelineStateObjectDesc Desc(const char* aName, const Shader* aVertex, const Shader* aPixel)
    {
        PipelineStateObjectDesc desc;
        desc.myName = aName;
        if (aVertex)
            SetStage(*aVertex, desc.myVertexShader, desc.myVertexShaderSize);
        if (aPixel)
            SetStage(*aPixel, desc.myPixelShader, desc.myPixelShaderSize);
        desc.myPrimitiveTopology = PrimitiveTopology::TriangleList;
        return desc;
    }

    // Sizes the buffer to the values in bytes, so four floats give 16, and fills it through a
    // separate list executed at once, so the data is in place before any later draw reads it.
    GPUBuffer Constants(const char* aName, const std::vector<float>& someValues)
    {
        GPUBuffer buffer;
        EXPECT_TRUE(Rhi().CreateConstantBuffer(aName, someValues.size() * sizeof(float), buffer));
        GraphicsCommandList init;
        Rhi().CreateGraphicsCommandList("InitCommandList", &init);
        init.UpdateBuffer(buffer, someValues.data(), someValues.size() * sizeof(float));
        init.Finish();
        Rhi().ExecuteCommandList(&init);
        return buffer;
    }

    static inline bool ourShadersReady = false;
    static inline Shader ourTriangleVS, ourColorPS, ourStageVS, ourStagePS, ourProjectedVS, ourFullScreenVS,
        ourPixelPositionPS, ourRegistersPS, ourTextureArrayPS;
};

TEST_F(PsoCreationTest, APixelShaderAloneMakesOnlyThePixelStage)
{
    PipelineStateObject pso;
    // With no vertex shader there is no input layout, and the default Opaque blending leaves
    // myBlendState null, yet the rasterizer and depth-stencil states are still made.
    EXPECT_TRUE(Rhi().CreatePipelineStateObject(Desc("PixelOnly", nullptr, &ourColorPS), &pso));
    EXPECT_EQ(pso.myName, "PixelOnly");
    EXPECT_EQ(pso.myVertexShader, nullptr);
    EXPECT_EQ(pso.myGeometryShader, nullptr);
    EXPECT_EQ(pso.myInputLayout, nullptr);
    ASSERT_NE(pso.myPixelShader, nullptr);
    // Each part gets the PSO name plus a suffix: _PS here, _IL, _RS and _DSS below.
    EXPECT_EQ(pso.myPixelShader->GetDebugName(), "PixelOnly_PS");
    EXPECT_NE(pso.myRasterizerState, nullptr);
    EXPECT_NE(pso.myDepthStencilState, nullptr);
    EXPECT_EQ(pso.myBlendState, nullptr);
    // TriangleList from Desc is stored as 4; the bad-vertex test expects the same value even after
    // a failure.
    EXPECT_EQ(pso.myTopology, 4);
}

TEST_F(PsoCreationTest, AnInputLayoutMustFeedEveryVertexInputWhileUnreadElementsAreAllowed)
{
    // Stage_VS reads POSITION, TEXCOORD1, JOINTIDS and INSTANCEXF0.
    const InputElementDesc position{"POSITION", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, 0};
    // Lower-case texcoord with index 1 still matches the shader's TEXCOORD1, as semantics are
    // upper-cased when split.
    const InputElementDesc uv{"texcoord", 1, DxgiFormat::R32G32_Float, 0, 0, 0};
    const InputElementDesc joints{"JOINTIDS", 0, DxgiFormat::R32G32B32A32_Uint, 0, 0, 0};
    const InputElementDesc unread{"NORMAL", 0, DxgiFormat::R32G32B32_Float, 0, 0, 0};
    const InputElementDesc instance{"INSTANCEXF", 0, DxgiFormat::R32G32B32A32_Float, 1, 1, 1};

    PipelineStateObjectDesc desc = Desc("Layout", &ourStageVS, &ourStagePS);
    // NORMAL is not read by the shader; an extra element is accepted, a missing one is not.
    desc.myInputElements = {position, uv, joints, unread, instance};
    PipelineStateObject pso;
    ASSERT_TRUE(Rhi().CreatePipelineStateObject(desc, &pso));
    ASSERT_NE(pso.myInputLayout, nullptr);
    EXPECT_EQ(pso.myInputLayout->GetDebugName(), "Layout_IL");
    const auto& elements = pso.myInputLayout->GetElements();
    ASSERT_EQ(elements.size(), 5u);
    // Offsets are packed in order: POSITION's 16 bytes put TEXCOORD at 16, its 8 put JOINTIDS at
    // 24, and JOINTIDS' 16 put NORMAL at 40; INSTANCEXF, with its last three fields set to 1,
    // starts again at 0.
    EXPECT_EQ(elements[1].myOffset, 16u);
    EXPECT_EQ(elements[2].myOffset, 24u);
    EXPECT_EQ(elements[3].myOffset, 40u);
    EXPECT_EQ(elements[4].myOffset, 0u);

    desc.myName = "Mismatched";
    // Leaving out JOINTIDS, which the shader reads, must fail, and the log names it by semantic
    // and index as JOINTIDS0.
    desc.myInputElements = {position, uv, instance};
    PipelineStateObject mismatched;
    LogCapture log;
    EXPECT_FALSE(Rhi().CreatePipelineStateObject(desc, &mismatched));
    EXPECT_TRUE(log.Contains("Failed to create Input Layout 'Mismatched_IL'!")) << log.Text();
    EXPECT_TRUE(log.Contains("JOINTIDS0")) << log.Text();
    EXPECT_EQ(mismatched.myInputLayout, nullptr);
    // Both shaders are still created although the layout failed.
    EXPECT_NE(mismatched.myVertexShader, nullptr);
    EXPECT_NE(mismatched.myPixelShader, nullptr);
}

TEST_F(PsoCreationTest, OnlyCullBackCarriesTheDepthBiasAndAnInvalidValueFails)
{
    const struct
    {
        RasterizerState myState;
        std::uint8_t myCull;
        std::uint8_t myFill;
        bool myHasBias;
    } cases[] = {{RasterizerState::FillSolidCullBack, 3, 3, true},
                 {RasterizerState::FillSolidCullFront, 2, 3, false},
                 {RasterizerState::FillSolidCullNone, 1, 3, false},
                 {RasterizerState::FillWireCullNone, 1, 2, false}};
    // Each row gives the stored cull and fill values for one state and whether it carries the bias
    // of 500, clamp 0.004 and slope 0.65; only FillSolidCullBack does.
    for (const auto& c : cases)
    {
        PipelineStateObjectDesc desc = Desc("Raster", nullptr, &ourColorPS);
        desc.myRasterizerState = c.myState;
        PipelineStateObject pso;
        ASSERT_TRUE(Rhi().CreatePipelineStateObject(desc, &pso));
        ASSERT_NE(pso.myRasterizerState, nullptr);
        const RasterizerStateDesc& state = pso.myRasterizerState->GetDesc();
        SCOPED_TRACE(static_cast<int>(c.myState));
        EXPECT_EQ(state.myCullMode, c.myCull);
        EXPECT_EQ(state.myFillMode, c.myFill);
        // Front faces are clockwise in every state, which the culling test below relies on.
        EXPECT_FALSE(state.myFrontCounterClockwise);
        EXPECT_EQ(state.myDepthBias, c.myHasBias ? 500 : 0);
        EXPECT_FLOAT_EQ(state.myDepthBiasClamp, c.myHasBias ? 0.004f : 0.0f);
        EXPECT_FLOAT_EQ(state.mySlopeScaledDepthBias, c.myHasBias ? 0.65f : 0.0f);
        EXPECT_EQ(pso.myRasterizerState->GetDebugName(), "Raster_RS");
    }

    PipelineStateObjectDesc desc = Desc("BadRaster", nullptr, &ourColorPS);
    // 9 is no RasterizerState, so creation logs and fails.
    desc.myRasterizerState = static_cast<RasterizerState>(9);
    PipelineStateObject pso;
    LogCapture log;
    EXPECT_FALSE(Rhi().CreatePipelineStateObject(desc, &pso));
    EXPECT_TRUE(log.Contains("Failed to create RasterizerState for PipelineStateObject 'BadRaster' since the "
                             "RasterizerState description was invalid!"))
        << log.Text();
    // A rasterizer state is still made, without bias, but creation stops before the depth-stencil
    // state and the PSO's name is never set.
    ASSERT_NE(pso.myRasterizerState, nullptr);
    EXPECT_EQ(pso.myRasterizerState->GetDesc().myDepthBias, 0);
    EXPECT_EQ(pso.myDepthStencilState, nullptr);
    EXPECT_TRUE(pso.myName.empty());
}

TEST_F(PsoCreationTest, DepthAndStencilStatesFollowTheirTables)
{
    const struct
    {
        DepthStencilState myDepth;
        StencilState myStencil;
        bool myDepthEnable;
        bool myDepthWrite;
        std::uint8_t myFunc;
        bool myStencilEnable;
        std::uint8_t myWriteMask;
        std::uint8_t myPassOp;
        std::uint8_t myStencilFunc;
    } cases[] = {
        {DepthStencilState::ReadWrite, StencilState::Disabled, true, true, 2, false, 0xFF, 1, 8},
        {DepthStencilState::ReadOnly, StencilState::TestEqual, true, false, 4, true, 0x00, 1, 3},
        {DepthStencilState::ReadOnlyGreater, StencilState::WriteAlways, true, false, 5, true, 0xFF, 3, 8},
        {DepthStencilState::Disabled, StencilState::Disabled, false, false, 8, false, 0xFF, 1, 8},
    };
    // Each row pairs a depth state with a stencil state; the stencil ref of 7 reaches the PSO
    // unchanged, the read mask is 0xFF in every row and the back face keeps the same func
    // throughout.
    for (const auto& c : cases)
    {
        PipelineStateObjectDesc desc = Desc("Depth", nullptr, &ourColorPS);
        desc.myDepthStencilState = c.myDepth;
        desc.myStencilState = c.myStencil;
        desc.myStencilRef = 7;
        PipelineStateObject pso;
        ASSERT_TRUE(Rhi().CreatePipelineStateObject(desc, &pso));
        ASSERT_NE(pso.myDepthStencilState, nullptr);
        SCOPED_TRACE(static_cast<int>(c.myDepth));
        const DepthStencilStateDesc& state = pso.myDepthStencilState->GetDesc();
        EXPECT_EQ(state.myDepthEnable, c.myDepthEnable);
        EXPECT_EQ(state.myDepthWrite, c.myDepthWrite);
        EXPECT_EQ(state.myDepthFunc, c.myFunc);
        EXPECT_EQ(state.myStencilEnable, c.myStencilEnable);
        EXPECT_EQ(state.myStencilReadMask, 0xFF);
        EXPECT_EQ(state.myStencilWriteMask, c.myWriteMask);
        EXPECT_EQ(state.myFrontFace.myPassOp, c.myPassOp);
        EXPECT_EQ(state.myFrontFace.myFunc, c.myStencilFunc);
        EXPECT_EQ(state.myBackFace.myFunc, 8);
        EXPECT_EQ(pso.myStencilRef, 7u);
        EXPECT_EQ(pso.myDepthStencilState->GetDebugName(), "Depth_DSS");
    }
}

TEST_F(PsoCreationTest, BlendModesMakeTheirStatesAndAnUnknownModeWarnsAndStaysOpaque)
{
    PipelineStateObject pso;
    PipelineStateObjectDesc desc = Desc("Blend", nullptr, &ourColorPS);
    desc.myBlendMode = BlendMode::Alpha;
    ASSERT_TRUE(Rhi().CreatePipelineStateObject(desc, &pso));
    ASSERT_NE(pso.myBlendState, nullptr);
    // Alpha blending sets colour and alpha factors separately, on render target 0 only, since
    // independent blending stays off.
    const RenderTargetBlendDesc& alpha = pso.myBlendState->GetDesc().myRenderTargets[0];
    EXPECT_TRUE(alpha.myBlendEnable);
    EXPECT_EQ(alpha.mySrcBlend, 5);
    EXPECT_EQ(alpha.myDestBlend, 6);
    EXPECT_EQ(alpha.mySrcBlendAlpha, 2);
    EXPECT_EQ(alpha.myDestBlendAlpha, 1);
    EXPECT_FALSE(pso.myBlendState->GetDesc().myIndependentBlend);

    desc.myBlendMode = BlendMode::Additive;
    // Creating into the same pso again replaces its previous blend state.
    ASSERT_TRUE(Rhi().CreatePipelineStateObject(desc, &pso));
    const RenderTargetBlendDesc& additive = pso.myBlendState->GetDesc().myRenderTargets[0];
    EXPECT_EQ(additive.mySrcBlend, 2);
    EXPECT_EQ(additive.myDestBlend, 2);
    EXPECT_EQ(additive.myDestBlendAlpha, 2);

    // Re-created as Opaque into the same record: the additive state must not linger.
    desc.myBlendMode = BlendMode::Opaque;
    ASSERT_TRUE(Rhi().CreatePipelineStateObject(desc, &pso));
    EXPECT_EQ(pso.myBlendState, nullptr);

    // 3 is no BlendMode, yet creation succeeds: it warns and falls back to Opaque, so no blend
    // state is made.
    desc.myBlendMode = static_cast<BlendMode>(3);
    // The RHI category writes errors only unless raised.
    ScopedVerbosity warnings(LogRhi, 3);
    LogCapture log;
    PipelineStateObject unknown;
    EXPECT_TRUE(Rhi().CreatePipelineStateObject(desc, &unknown));
    EXPECT_TRUE(log.Contains(
        "[ WARNING ] [RHI] Unsupported blend state '3' for PipelineStateObject 'Blend'. Defaulting to Opaque."))
        << log.Text();
    EXPECT_EQ(unknown.myBlendState, nullptr);
}

TEST_F(PsoCreationTest, ABadVertexShaderStillMakesThePixelShaderKeepsTheNameAndFails)
{
    PipelineStateObject pso;
    pso.myName = "Before";
    // Pixel-shader bytes where the vertex shader belongs: Direct3D refuses them too.
    PipelineStateObjectDesc desc = Desc("BadVertex", &ourColorPS, &ourColorPS);
    LogCapture log;
    // The pixel shader is created before the vertex shader's failure stops creation, which leaves
    // the rasterizer and depth-stencil states unset.
    EXPECT_FALSE(Rhi().CreatePipelineStateObject(desc, &pso));
    EXPECT_TRUE(log.Contains("Failed to create Vertex Shader for PipelineStateObject 'BadVertex'!")) << log.Text();
    EXPECT_TRUE(log.Contains("Vertex Shader of PipelineStateObject 'BadVertex': the bytecode is a pixel shader."))
        << log.Text();
    EXPECT_FALSE(log.Contains("Failed to create Pixel Shader")) << log.Text();
    EXPECT_EQ(pso.myVertexShader, nullptr);
    EXPECT_NE(pso.myPixelShader, nullptr);
    EXPECT_EQ(pso.myRasterizerState, nullptr);
    EXPECT_EQ(pso.myDepthStencilState, nullptr);
    // myName keeps 'Before', so a failed creation does not rename the record.
    EXPECT_EQ(pso.myName, "Before");
    EXPECT_EQ(pso.myTopology, 4);

    // 64 bytes of one repeated value are no bytecode at all and must fail too.
    const std::vector<std::uint8_t> garbage(64, 0x11);
    desc.myVertexShader = garbage.data();
    desc.myVertexShaderSize = garbage.size();
    EXPECT_FALSE(Rhi().CreatePipelineStateObject(desc, &pso));
}

// Pixels.
class PsoPixelTest : public PsoCreationTest
{
protected:
    // Returns the PSO even when creation failed, with the failure reported under the desc's name.
    PipelineStateObject Make(PipelineStateObjectDesc aDesc)
    {
        PipelineStateObject pso;
        EXPECT_TRUE(Rhi().CreatePipelineStateObject(aDesc, &pso)) << aDesc.myName;
        return pso;
    }

    // someCorners holds three x, y, z, w corners for vertex b0; each call makes fresh Corners and
    // Color buffers and one list, and always draws green.
    void DrawTriangle(const PipelineStateObject& aPSO, const std::vector<float>& someCorners)
    {
        const GPUBuffer corners = Constants("Corners", someCorners);
        const GPUBuffer color = Constants("Color", {0.0f, 1.0f, 0.0f, 1.0f});
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Main Command List", &list);
        list.SetRenderTarget(&BackBuffer(), nullptr);
        list.SetPSO(aPSO);
        list.SetConstantBuffer(corners, 0, ShaderStageFlags::Vertex);
        list.SetConstantBuffer(color, 1, ShaderStageFlags::Pixel);
        list.Draw(3);
        list.Finish();
        Rhi().ExecuteCommandList(&list);
    }
};

TEST_F(PsoPixelTest, AClockwiseTriangleSurvivesCullBackAndItsMirrorIsCulled)
{
    const PipelineStateObject pso = Make(Desc("Culled", &ourTriangleVS, &ourColorPS));
    // Bottom-left, top, bottom-right: clockwise as seen on screen.
    const std::vector<float> clockwise = {-0.5f, -0.5f, 0.5f, 1.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.5f, -0.5f, 0.5f, 1.0f};
    // The same corners with the last two swapped, which reverses the winding.
    const std::vector<float> mirrored = {-0.5f, -0.5f, 0.5f, 1.0f, 0.5f, -0.5f, 0.5f, 1.0f, 0.0f, 0.5f, 0.5f, 1.0f};

    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    DrawTriangle(pso, clockwise);
    // The centre lies inside the triangle, so it is green only if the triangle was drawn.
    EXPECT_EQ(ReadBackBuffer().GetPixel(Width / 2, Height / 2), Green);

    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    DrawTriangle(pso, mirrored);
    EXPECT_EQ(CountPixels(ReadBackBuffer(), Green), 0);

    PipelineStateObjectDesc front = Desc("CullFront", &ourTriangleVS, &ourColorPS);
    front.myRasterizerState = RasterizerState::FillSolidCullFront;
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    // Cull-front keeps the mirrored triangle that cull-back dropped.
    DrawTriangle(Make(front), mirrored);
    EXPECT_EQ(ReadBackBuffer().GetPixel(Width / 2, Height / 2), Green);
}

TEST_F(PsoPixelTest, WireframeDrawsTheEdgesOnly)
{
    PipelineStateObjectDesc desc = Desc("Wire", &ourTriangleVS, &ourColorPS);
    desc.myRasterizerState = RasterizerState::FillWireCullNone;
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    DrawTriangle(Make(desc), {-0.8f, -0.8f, 0.5f, 1.0f, 0.0f, 0.8f, 0.5f, 1.0f, 0.8f, -0.8f, 0.5f, 1.0f});
    const PixelImage image = ReadBackBuffer();
    // The centre is inside the outline but on no edge, so it must not be green.
    EXPECT_NE(image.GetPixel(Width / 2, Height / 2), Green);
    // The bottom edge, and nothing like a filled triangle.
    EXPECT_GT(CountPixels(image, Green), Width / 2);
    // The bottom edge alone spans 1.6 of clip space's width of 2, about 80% of Width, while a
    // filled triangle would cover 0.5 × 1.6 × 1.6 = 1.28 of 4 square units, 32% of the pixels; the
    // bounds sit between the two.
    EXPECT_LT(CountPixels(image, Green), Width * Height / 4);
}

TEST_F(PsoPixelTest, APipelineStateMadeOnAWorkerDrawsOnceTheMainThreadHasMadeItsPrograms)
{
    // Bytes never seen before in this process, so the worker translates them itself.
    const Shader pixel =
        ShaderTests::CompileText("float4 main() : SV_Target { return float4(0.0, 1.0, 0.0, 1.0); }", ShaderType::Pixel);
    PipelineStateObject pso;
    bool created = false;
    // Creation runs entirely on the worker, which is joined before anything is drawn; the draw
    // itself happens on the main thread.
    std::thread worker(
        [&] { created = Rhi().CreatePipelineStateObject(Desc("Worker", &ourTriangleVS, &pixel), &pso); });
    worker.join();
    ASSERT_TRUE(created);
    ASSERT_NE(pso.myPixelShader, nullptr);

    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    DrawTriangle(pso, {-0.5f, -0.5f, 0.5f, 1.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.5f, -0.5f, 0.5f, 1.0f});
    EXPECT_EQ(ReadBackBuffer().GetPixel(Width / 2, Height / 2), Green);
}

TEST_F(PsoPixelTest, APointThroughTheCpuViewProjectionLandsOnThePredictedPixel)
{
    using CommonUtilities::Matrix4x4;
    using CommonUtilities::Vector3;
    using CommonUtilities::Vector4;
    // A camera at (100, 50, -400) cm looking down +z, rotated 10° about y; a left-handed
    // perspective with depth 0..1, as the engine's cameras make.
    const Matrix4x4<float> camera = Matrix4x4<float>::CreateRotationAroundY(0.1745f) *
                                    Matrix4x4<float>::CreateTranslation(Vector3<float>(100, 50, -400));
    const Matrix4x4<float> view = camera.GetInverse();
    const float nearPlane = 10.0f, farPlane = 10000.0f, fov = 1.2f;
    const float yScale = 1.0f / std::tan(fov / 2.0f);
    // x is scaled by Height/Width so a square in view space stays square on a back buffer that is
    // not square.
    const float xScale = yScale * Height / Width;
    Matrix4x4<float> projection;
    projection(0, 0) = xScale;
    projection(1, 1) = yScale;
    // With row vectors, clip z = z·f/(f−n) − n·f/(f−n) and clip w = z, so after the divide depth
    // is 0 at the near plane and 1 at the far plane.
    projection(2, 2) = farPlane / (farPlane - nearPlane);
    projection(2, 3) = 1.0f;
    projection(3, 2) = -nearPlane * farPlane / (farPlane - nearPlane);
    projection(3, 3) = 0.0f;
    const Matrix4x4<float> viewProjection = view * projection;

    const Vector4<float> point(170.0f, 20.0f, 300.0f, 1.0f);
    // Row vector times matrix, the same order the view-times-projection product assumes.
    const Vector4<float> clip = point * viewProjection;
    const float ndcX = clip.x / clip.w;
    const float ndcY = clip.y / clip.w;
    // NDC x from −1 to 1 maps to columns 0 to Width, so ndcX = 0 gives Width/2; y is flipped so
    // ndcY = 1 is row 0, the top.
    const auto column = static_cast<std::uint32_t>((ndcX + 1.0f) * 0.5f * Width);
    const auto row = static_cast<std::uint32_t>((1.0f - ndcY) * 0.5f * Height);
    // The point must land on screen for the pixel check to mean anything.
    ASSERT_LT(column, static_cast<std::uint32_t>(Width));
    ASSERT_LT(row, static_cast<std::uint32_t>(Height));

    PipelineStateObjectDesc desc = Desc("Point", &ourProjectedVS, &ourColorPS);
    desc.myPrimitiveTopology = PrimitiveTopology::PointList;
    desc.myRasterizerState = RasterizerState::FillSolidCullNone;
    desc.myInputElements = {{"POSITION", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, 0}};
    const PipelineStateObject pso = Make(desc);

    std::vector<float> matrix(16);
    // Copied row by row, so element (r, c) sits at index r·4 + c.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            matrix[r * 4 + c] = viewProjection(r, c);
    const GPUBuffer frame = Constants("Frame", matrix);
    const GPUBuffer color = Constants("Color", {0.0f, 1.0f, 0.0f, 1.0f});
    GPUBuffer vertices;
    // A 16-byte stride and one vertex: the single float4 position uploaded below, matching the one
    // POSITION element of the layout.
    ASSERT_TRUE(Rhi().CreateDynamicVertexBuffer("Point_VX", 16, 1, vertices));

    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    const float position[4] = {point.x, point.y, point.z, 1.0f};
    // Uploaded in the same list ahead of the draw, so the buffer holds the point when it is drawn.
    list.UpdateBuffer(vertices, position, sizeof(position));
    list.SetRenderTarget(&BackBuffer(), nullptr);
    list.SetPSO(pso);
    list.SetConstantBuffer(frame, 0, ShaderStageFlags::Vertex);
    list.SetConstantBuffer(color, 1, ShaderStageFlags::Pixel);
    list.SetVertexBuffer(vertices);
    list.Draw(1);
    list.Finish();
    Rhi().ExecuteCommandList(&list);

    const PixelImage image = ReadBackBuffer();
    EXPECT_EQ(image.GetPixel(column, row), Green) << "predicted " << column << ", " << row;
    // Exactly one green pixel: the point at the predicted place and nothing else.
    EXPECT_EQ(CountPixels(image, Green), 1);
}

TEST_F(PsoPixelTest, SvPositionIsThePixelCentreCountedFromTheTopLeft)
{
    PipelineStateObjectDesc desc = Desc("Position", &ourFullScreenVS, &ourPixelPositionPS);
    // FullScreen_VS's four-vertex strip covers the whole back buffer; with culling off its winding
    // does not matter.
    desc.myPrimitiveTopology = PrimitiveTopology::TriangleStrip;
    desc.myRasterizerState = RasterizerState::FillSolidCullNone;
    const PipelineStateObject pso = Make(desc);
    const GPUBuffer depth = Constants("Depth", {0.5f, 0.0f, 0.0f, 0.0f});

    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    list.SetRenderTarget(&BackBuffer(), nullptr);
    list.SetPSO(pso);
    list.SetConstantBuffer(depth, 0, ShaderStageFlags::Vertex);
    list.Draw(4);
    list.Finish();
    Rhi().ExecuteCommandList(&list);

    const PixelImage image = ReadBackBuffer();
    for (std::uint32_t y : {0u, 1u, 17u, static_cast<std::uint32_t>(Height - 1)})
    {
        for (std::uint32_t x : {0u, 5u, static_cast<std::uint32_t>(Width - 1)})
            EXPECT_EQ(image.GetPixel(x, y), (y << 24) | 0x00FF0000u | (x << 8) | 0xFFu) << x << ", " << y;
    }
}

TEST_F(PsoPixelTest, ReadOnlyGreaterPassesOnlyBehindTheStoredDepthAndNeverWritesIt)
{
    // Each call builds a fresh PSO and buffers and records one list; only the first clears colour
    // and depth, so later calls test against what earlier ones stored.
    auto draw = [&](DepthStencilState aState, float aDepth, std::array<float, 4> aColor, bool aClear) {
        PipelineStateObjectDesc desc = Desc("Depth", &ourFullScreenVS, &ourColorPS);
        desc.myPrimitiveTopology = PrimitiveTopology::TriangleStrip;
        desc.myRasterizerState = RasterizerState::FillSolidCullNone;
        desc.myDepthStencilState = aState;
        const PipelineStateObject pso = Make(desc);
        const GPUBuffer depth = Constants("Depth", {aDepth, 0.0f, 0.0f, 0.0f});
        const GPUBuffer color = Constants("Color", {aColor[0], aColor[1], aColor[2], aColor[3]});
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Main Command List", &list);
        if (aClear)
        {
            BackBuffer().myClearColor = {0.0f, 0.0f, 0.0f, 0.0f};
            list.ClearRenderTarget(BackBuffer());
            list.ClearDepthStencil(DepthBuffer());
        }
        list.SetRenderTarget(&BackBuffer(), &DepthBuffer());
        list.SetPSO(pso);
        list.SetConstantBuffer(depth, 0, ShaderStageFlags::Vertex);
        list.SetConstantBuffer(color, 1, ShaderStageFlags::Pixel);
        list.Draw(4);
        list.Finish();
        Rhi().ExecuteCommandList(&list);
        return ReadBackBuffer().GetPixel(Width / 2, Height / 2);
    };
    // The stored depth becomes 0.5.
    EXPECT_EQ(draw(DepthStencilState::ReadWrite, 0.5f, {1, 0, 0, 1}, true), Red);
    // In front: refused.
    EXPECT_EQ(draw(DepthStencilState::ReadOnlyGreater, 0.25f, {0, 0, 1, 1}, false), Red);
    // Behind: drawn, and 0.75 is not stored ...
    EXPECT_EQ(draw(DepthStencilState::ReadOnlyGreater, 0.75f, {0, 1, 0, 1}, false), Green);
    // ... so 0.6, in front of 0.75 but behind 0.5, still passes.
    EXPECT_EQ(draw(DepthStencilState::ReadOnlyGreater, 0.6f, {0, 0, 1, 1}, false), Blue);
}

TEST_F(PsoPixelTest, ClearsBetweenDrawsWriteWhateverTheLastPipelineStateMasked)
{
    auto make = [&](DepthStencilState aState) {
        PipelineStateObjectDesc desc = Desc("Depth", &ourFullScreenVS, &ourColorPS);
        desc.myPrimitiveTopology = PrimitiveTopology::TriangleStrip;
        desc.myRasterizerState = RasterizerState::FillSolidCullNone;
        desc.myDepthStencilState = aState;
        return Make(desc);
    };
    const PipelineStateObject readWrite = make(DepthStencilState::ReadWrite);
    const PipelineStateObject readOnly = make(DepthStencilState::ReadOnlyGreater);
    const GPUBuffer half = Constants("Depth", {0.5f, 0.0f, 0.0f, 0.0f});
    const GPUBuffer behind = Constants("Depth", {0.75f, 0.0f, 0.0f, 0.0f});
    const GPUBuffer red = Constants("Color", {1.0f, 0.0f, 0.0f, 1.0f});
    const GPUBuffer green = Constants("Color", {0.0f, 1.0f, 0.0f, 1.0f});

    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    BackBuffer().myClearColor = {0.0f, 0.0f, 0.0f, 0.0f};
    list.ClearRenderTarget(BackBuffer());
    list.ClearDepthStencil(DepthBuffer());
    list.SetRenderTarget(&BackBuffer(), &DepthBuffer());
    // Red at 0.5 with depth writes: the stored depth becomes 0.5.
    list.SetPSO(readWrite);
    list.SetConstantBuffer(half, 0, ShaderStageFlags::Vertex);
    list.SetConstantBuffer(red, 1, ShaderStageFlags::Pixel);
    list.Draw(4);
    // A draw that leaves depth writes off, then clears of both targets.
    list.SetPSO(readOnly);
    list.SetConstantBuffer(behind, 0, ShaderStageFlags::Vertex);
    // 0.75 is behind 0.5, so this draw passes and draws red again, without storing 0.75.
    list.Draw(4);
    list.ClearDepthStencil(DepthBuffer());
    BackBuffer().myClearColor = {0.0f, 0.0f, 1.0f, 1.0f};
    list.ClearRenderTarget(BackBuffer());
    // Behind the stored 0.5 but not behind a cleared 1.0: refused only if the clear wrote.
    list.SetRenderTarget(&BackBuffer(), &DepthBuffer());
    list.SetConstantBuffer(green, 1, ShaderStageFlags::Pixel);
    list.Draw(4);
    list.Finish();
    Rhi().ExecuteCommandList(&list);
    // Had the depth clear obeyed the read-only state's mask, depth would stay 0.5 and green at
    // 0.75 would pass; blue shows the clear wrote 1.0 and the green draw was refused.
    EXPECT_EQ(ReadBackBuffer().GetPixel(Width / 2, Height / 2), Blue);
}

// Clearing other targets between binding the back buffer and drawing leaves the back buffer and
// its depth bound: the draw lands there, tested against that depth, and each cleared target
// holds its own clear value.
TEST_F(PsoPixelTest, ClearsOfOtherTargetsInsideAPassLeaveThePassTargetsBound)
{
    PipelineStateObjectDesc desc = Desc("Depth", &ourFullScreenVS, &ourColorPS);
    desc.myPrimitiveTopology = PrimitiveTopology::TriangleStrip;
    desc.myRasterizerState = RasterizerState::FillSolidCullNone;
    desc.myDepthStencilState = DepthStencilState::ReadOnlyGreater;
    // Greater-only and read-only, so this draw shows which depth buffer is bound by whether 0.75
    // passes.
    const PipelineStateObject behindOnly = Make(desc);
    const GPUBuffer behind = Constants("Depth", {0.75f, 0.0f, 0.0f, 0.0f});
    const GPUBuffer green = Constants("Color", {0.0f, 1.0f, 0.0f, 1.0f});
    // A second colour target and its own depth map, both cleared inside the pass without ever
    // being bound.
    const auto other = MakeTexture("Other", Width, Height);
    other->myClearColor = {1.0f, 0.0f, 0.0f, 1.0f};
    Texture otherDepth;
    ASSERT_TRUE(Rhi().CreateShadowMap("OtherDepth", 64.0f, &otherDepth, false));
    const GPUBuffer nearer = Constants("Depth", {0.5f, 0.0f, 0.0f, 0.0f});
    // The same desc with depth writes on, used to lay down the pass depth.
    PipelineStateObjectDesc writeDesc = desc;
    writeDesc.myDepthStencilState = DepthStencilState::ReadWrite;
    const PipelineStateObject writeDepth = Make(writeDesc);

    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    BackBuffer().myClearColor = {0.0f, 0.0f, 1.0f, 1.0f};
    list.ClearRenderTarget(BackBuffer());
    list.ClearDepthStencil(DepthBuffer());
    // The pass's depth: 0.5 everywhere.
    list.SetRenderTarget(&BackBuffer(), &DepthBuffer());
    list.SetPSO(writeDepth);
    list.SetConstantBuffer(nearer, 0, ShaderStageFlags::Vertex);
    list.SetConstantBuffer(green, 1, ShaderStageFlags::Pixel);
    list.Draw(4);
    // The back buffer is cleared blue again after the depth write, so any green at the end can
    // only come from the last draw.
    list.ClearRenderTarget(BackBuffer());
    list.ClearRenderTarget(*other);
    list.ClearDepthStencil(otherDepth);
    // Behind the pass's 0.5, so it passes only against that depth, not the other's cleared 1.0.
    list.SetPSO(behindOnly);
    list.SetConstantBuffer(behind, 0, ShaderStageFlags::Vertex);
    list.Draw(4);
    list.Finish();
    Rhi().ExecuteCommandList(&list);

    // Green everywhere: the last draw passed against the pass depth of 0.5; against otherDepth's
    // 1.0 it would have been refused.
    EXPECT_EQ(CountPixels(ReadBackBuffer(), Green), Width * Height);
    PixelImage cleared;
    ASSERT_TRUE(cleared.ReadBack(Rhi(), *other));
    // The other target holds its own red clear, untouched by the draw.
    EXPECT_EQ(CountPixels(cleared, Red), Width * Height);
}

// Full-screen draws of one colour with the given states; the back buffer's centre afterwards.
class PsoStatePixelTest : public PsoPixelTest
{
protected:
    // Forces the full-screen strip, no culling and the FullScreen_VS/Color_PS pair onto aDesc, so
    // callers choose only depth, stencil and blend; it draws at depth 0.5, aDepth may be null to
    // draw without depth, and aClear off lets draws stack on what earlier calls left.
    std::uint32_t DrawFullScreen(PipelineStateObjectDesc aDesc, std::array<float, 4> aColor, const Texture* aDepth,
                                 bool aClear)
    {
        aDesc.myPrimitiveTopology = PrimitiveTopology::TriangleStrip;
        aDesc.myRasterizerState = RasterizerState::FillSolidCullNone;
        SetStage(ourFullScreenVS, aDesc.myVertexShader, aDesc.myVertexShaderSize);
        SetStage(ourColorPS, aDesc.myPixelShader, aDesc.myPixelShaderSize);
        const PipelineStateObject pso = Make(aDesc);
        const GPUBuffer depth = Constants("Depth", {0.5f, 0.0f, 0.0f, 0.0f});
        const GPUBuffer color = Constants("Color", {aColor[0], aColor[1], aColor[2], aColor[3]});
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Main Command List", &list);
        if (aClear)
        {
            BackBuffer().myClearColor = {0.0f, 0.0f, 0.0f, 0.0f};
            list.ClearRenderTarget(BackBuffer());
            if (aDepth)
                list.ClearDepthStencil(*aDepth);
        }
        list.SetRenderTarget(&BackBuffer(), aDepth);
        list.SetPSO(pso);
        list.SetConstantBuffer(depth, 0, ShaderStageFlags::Vertex);
        list.SetConstantBuffer(color, 1, ShaderStageFlags::Pixel);
        list.Draw(4);
        list.Finish();
        Rhi().ExecuteCommandList(&list);
        return ReadBackBuffer().GetPixel(Width / 2, Height / 2);
    }
};

TEST_F(PsoStatePixelTest, WriteAlwaysStoresTheReferenceAndTestEqualPassesOnlyOnIt)
{
    // A depth format with an 8-bit stencil, so the stencil states have somewhere to write and
    // test.
    const auto depthStencil =
        MakeTexture("DepthStencil", Width, Height, DxgiFormat::D24_Unorm_S8_Uint, RhiBind::DepthStencil);
    PipelineStateObjectDesc write;
    write.myName = "StencilWrite";
    write.myDepthStencilState = DepthStencilState::Disabled;
    write.myStencilState = StencilState::WriteAlways;
    write.myStencilRef = 7;
    // WriteAlways with reference 7 stores 7 in every stencil texel while drawing red.
    EXPECT_EQ(DrawFullScreen(write, {1, 0, 0, 1}, depthStencil.get(), true), Red);

    PipelineStateObjectDesc test = write;
    test.myName = "StencilTest";
    test.myStencilState = StencilState::TestEqual;
    test.myStencilRef = 3;
    // TestEqual against 3 fails everywhere, as the stencil holds 7, so red stays.
    EXPECT_EQ(DrawFullScreen(test, {0, 0, 1, 1}, depthStencil.get(), false), Red);
    test.myStencilRef = 7;
    // With reference 7 the test passes and green is drawn.
    EXPECT_EQ(DrawFullScreen(test, {0, 1, 0, 1}, depthStencil.get(), false), Green);
}

TEST_F(PsoStatePixelTest, AdditiveAndAlphaBlendingMixWithWhatIsThere)
{
    PipelineStateObjectDesc desc;
    desc.myName = "Blend";
    desc.myDepthStencilState = DepthStencilState::Disabled;
    EXPECT_EQ(DrawFullScreen(desc, {1, 0, 0, 1}, nullptr, true), Red);
    desc.myBlendMode = BlendMode::Additive;
    // Additive adds green to the red already there: 0xFF0000FF plus 0x00FF00FF gives 0xFFFF00FF,
    // alpha staying at its full 255.
    EXPECT_EQ(DrawFullScreen(desc, {0, 1, 0, 1}, nullptr, false), 0xFFFF00FFu);
    // Half of blue over yellow; alpha is the source's (one, zero).
    desc.myBlendMode = BlendMode::Alpha;
    const std::uint32_t mixed = DrawFullScreen(desc, {0, 0, 1, 0.5f}, nullptr, false);
    // Each channel comes to about 0.5: red and green 1 × 0.5, blue 1 × 0.5, alpha 0.5 × one + 1 ×
    // zero; 0.5 × 255 = 127.5, hence 128 within one.
    EXPECT_NEAR(static_cast<int>(mixed >> 24), 128, 1);
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 128, 1);
}

TEST_F(PsoPixelTest, TexturesAndSamplersReachTheirRegistersIncludingAComparisonSampler)
{
    // t5: a 1×1 texture of one colour; t63: a depth texture cleared to 1.0.
    std::vector<RhiSubresourceData> texel(1);
    texel[0].myBytes = {std::byte{0x20}, std::byte{0x80}, std::byte{0xC0}, std::byte{0xFF}};
    const auto albedo = MakeTexture("Albedo", 1, 1, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource, texel);
    const auto shadow =
        MakeTexture("Shadow", 4, 4, DxgiFormat::R32_Typeless, RhiBind::ShaderResource | RhiBind::DepthStencil);

    Sampler point;
    SamplerDesc pointDesc;
    pointDesc.myName = "PointClamp";
    pointDesc.myFilter = 0x00;
    pointDesc.myAddressMode = 3;
    // A plain point sampler, bound at s2 below.
    ASSERT_TRUE(Rhi().CreateSamplerState(pointDesc, point));
    Sampler compare;
    SamplerDesc compareDesc;
    compareDesc.myName = "ShadowCompare";
    compareDesc.myFilter = 0x80; // comparison, point
    compareDesc.myAddressMode = 3;
    compareDesc.myComparisonFunc = 4; // less or equal: lit while the reference is not behind the map
    ASSERT_TRUE(Rhi().CreateSamplerState(compareDesc, compare));

    PipelineStateObjectDesc desc = Desc("Registers", &ourFullScreenVS, &ourRegistersPS);
    desc.myPrimitiveTopology = PrimitiveTopology::TriangleStrip;
    desc.myRasterizerState = RasterizerState::FillSolidCullNone;
    const PipelineStateObject pso = Make(desc);
    const GPUBuffer depth = Constants("Depth", {0.5f, 0.0f, 0.0f, 0.0f});

    // Clears the shadow map to 1.0 each time and binds albedo at t5, the map at t63, the point
    // sampler at s2 and the comparison sampler at s6; aReference goes to pixel b1 as the depth
    // compared against the map.
    auto draw = [&](float aReference) {
        const GPUBuffer reference = Constants("Reference", {aReference, 0.0f, 0.0f, 0.0f});
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Main Command List", &list);
        list.ClearDepthStencil(*shadow);
        BackBuffer().myClearColor = {0.0f, 0.0f, 0.0f, 0.0f};
        list.ClearRenderTarget(BackBuffer());
        list.SetRenderTarget(&BackBuffer(), nullptr);
        list.SetPSO(pso);
        list.SetConstantBuffer(depth, 0, ShaderStageFlags::Vertex);
        list.SetConstantBuffer(reference, 1, ShaderStageFlags::Pixel);
        list.SetTexture(albedo.get(), 5, ShaderStageFlags::Pixel);
        list.SetTexture(shadow.get(), 63, ShaderStageFlags::Pixel);
        // One array reused: its single entry is swapped between the two SetSamplers calls, which
        // start at register 2 and then at 6.
        const Sampler* samplers[1] = {&point};
        list.SetSamplers(samplers, 1, 2, ShaderStageFlags::Pixel);
        samplers[0] = &compare;
        list.SetSamplers(samplers, 1, 6, ShaderStageFlags::Pixel);
        list.Draw(4);
        list.Finish();
        Rhi().ExecuteCommandList(&list);
        return ReadBackBuffer().GetPixel(Width / 2, Height / 2);
    };
    // 0.5 ≤ 1.0 passes the comparison, giving the albedo's 0x20, 0x80, 0xC0 with alpha 0xFF; 1.5
    // fails it, and only the alpha byte drops to 0.
    EXPECT_EQ(draw(0.5f), 0x2080C0FFu);
    EXPECT_EQ(draw(1.5f), 0x2080C000u);
}

TEST_F(PsoPixelTest, AnArrayOfTexturesReadsElementKFromRegisterTPlusKByAnIndexTheShaderIsGiven)
{
    // t20-t22 hold one colour each; t23 is left empty and reads as the RHI's zero texture.
    const std::uint32_t colors[3] = {0x102030FFu, 0x405060FFu, 0x708090FFu};
    std::vector<std::shared_ptr<Texture>> textures;
    for (const std::uint32_t color : colors)
    {
        std::vector<RhiSubresourceData> texel(1);
        // Bytes in R, G, B, A order from each 0xRRGGBBAA constant, so the pixel read back compares
        // equal to the constant.
        texel[0].myBytes = {std::byte(color >> 24), std::byte((color >> 16) & 0xFF), std::byte((color >> 8) & 0xFF),
                            std::byte(color & 0xFF)};
        textures.push_back(MakeTexture("Color", 1, 1, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource, texel));
    }

    PipelineStateObjectDesc desc = Desc("TextureArray", &ourFullScreenVS, &ourTextureArrayPS);
    desc.myPrimitiveTopology = PrimitiveTopology::TriangleStrip;
    desc.myRasterizerState = RasterizerState::FillSolidCullNone;
    const PipelineStateObject pso = Make(desc);
    const GPUBuffer depth = Constants("Depth", {0.5f, 0.0f, 0.0f, 0.0f});

    const struct
    {
        std::uint32_t myIndex;
        std::uint32_t myExpected;
    } cases[] = {{0, colors[0]}, {1, colors[1]}, {2, colors[2]}, {3, 0x00000000u}, {1, colors[1]}};
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.myIndex);
        // Padded to four uints, the size the constant buffer is created with.
        std::uint32_t index[4] = {testCase.myIndex, 0, 0, 0};
        GPUBuffer indexBuffer;
        ASSERT_TRUE(Rhi().CreateConstantBuffer("Index", sizeof(index), indexBuffer));
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Main Command List", &list);
        list.UpdateBuffer(indexBuffer, index, sizeof(index));
        // Cleared to white so a zero texel is told apart from a pixel the draw left untouched.
        BackBuffer().myClearColor = {1.0f, 1.0f, 1.0f, 1.0f};
        list.ClearRenderTarget(BackBuffer());
        list.SetRenderTarget(&BackBuffer(), nullptr);
        list.SetPSO(pso);
        list.SetConstantBuffer(depth, 0, ShaderStageFlags::Vertex);
        list.SetConstantBuffer(indexBuffer, 1, ShaderStageFlags::Pixel);
        const Texture* bound[4] = {textures[0].get(), textures[1].get(), textures[2].get(), nullptr};
        // Binds a run of four from t20, matching the shader's array of four; the null entry leaves
        // t23 empty.
        list.SetTextures(bound, 4, 20, ShaderStageFlags::Pixel);
        list.Draw(4);
        list.Finish();
        Rhi().ExecuteCommandList(&list);
        EXPECT_EQ(ReadBackBuffer().GetPixel(Width / 2, Height / 2), testCase.myExpected);
    }
}
} // namespace
