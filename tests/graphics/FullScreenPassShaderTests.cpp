// The remaining full-screen passes: distance fog, the bloom composite, the GBuffer's emission and
// ambient light, the debug views, and the player see-through drawn over a depth copy.

#include "MeshShaderSupport.h"

#include <cmath>

using namespace ShaderPixels;

namespace
{
constexpr std::uint32_t Size = 32;

// Indexes a Size × Size read-back row by row.
std::size_t At(std::uint32_t anX, std::uint32_t aY)
{
    return static_cast<std::size_t>(aY) * Size + anX;
}

// Fills the whole target with one value, for inputs that don't vary across the screen.
std::vector<Float4> Uniform(const Float4& aValue)
{
    return std::vector<Float4>(Size * Size, aValue);
}

class FullScreenPassShaderTest : public MeshShaderTest
{
protected:
    // Draws one full-screen strip of four vertices with FullTexture_VS and the named pixel shader,
    // binding the textures to pixel slots 0, 1, … in list order, then the optional buffer at aSlot
    // and the optional frame constants at slot 0. The frame buffer is bound last, so a buffer
    // passed for slot 0 together with it is replaced. The target is not cleared, so an additive
    // blend adds onto whatever it already holds.
    std::vector<Float4> Draw(const char* aShader, Texture& aTarget, std::initializer_list<const Texture*> someTextures,
                             BlendMode aBlend = BlendMode::Opaque, const GPUBuffer* aBuffer = nullptr,
                             unsigned aSlot = 0, const GPUBuffer* aFrame = nullptr)
    {
        GraphicsCommandList list;
        BeginList(list);
        list.SetRenderTarget(&aTarget, nullptr);
        list.SetPSO(MakePSO(aShader, "FullTexture_VS", aShader, "", PrimitiveTopology::TriangleStrip, aBlend));
        unsigned slot = 0;
        for (const Texture* texture : someTextures)
            list.SetTexture(texture, slot++, ShaderStageFlags::Pixel);
        if (aBuffer)
            list.SetConstantBuffer(*aBuffer, aSlot, ShaderStageFlags::Pixel);
        if (aFrame)
            list.SetConstantBuffer(*aFrame, 0, ShaderStageFlags::Pixel);
        list.Draw(4);
        Execute(list);
        return ReadFloats(aTarget);
    }

    // The default material's GBuffer of a square filling the target: albedo (0.8, 0.6, 0.4),
    // metalness 0.2, roughness 0.4, occlusion 0.8, emission (0, 2, 1).
    void FillGBuffer(GBuffer& aGBuffer)
    {
        // The solids hold 8-bit values, such as 204/255 = 0.8, 153/255 = 0.6 and 51/255 = 0.2, and
        // the tolerances below allow for that rounding.
        ASSERT_TRUE(Rhi().CreateGBuffer("GBuffer", Size, Size, &aGBuffer));
        auto albedo = Solid("Albedo", {204, 153, 102, 255});
        auto normal = Solid("Normal", {128, 128, 255, 255});
        auto material = Solid("Material", {51, 102, 204, 0});
        const float constants[8] = {1, 1, 1, 1, 0, 1, 0.5f, 2};
        const GPUBuffer materialBuffer = Constants("Material Buffer", constants, sizeof(constants));
        GraphicsCommandList list;
        BeginList(list);
        list.ClearGBuffer(aGBuffer);
        list.SetGBufferRenderTargets(&aGBuffer, nullptr);
        list.SetPSO(MakePSO("Deferred_DefaultMaterial", "Default_VS", "Deferred_Default_PS", "",
                            PrimitiveTopology::TriangleList, BlendMode::Opaque, MeshLayout()));
        list.SetConstantBuffer(materialBuffer, 3, ShaderStageFlags::Pixel);
        const Texture* textures[] = {albedo.get(), normal.get(), material.get()};
        list.SetTextures(textures, 3, 0, ShaderStageFlags::Pixel);
        // The left half only: the right half stays empty (cleared).
        std::vector<MeshVertex> half = Square(50.0f);
        // Shifting every x by −50 and doubling y is what puts the square over the left half only,
        // at full height.
        for (MeshVertex& vertex : half)
        {
            vertex.myPosition.x = vertex.myPosition.x * 1.0f - 50.0f;
            vertex.myPosition.y *= 2.0f;
        }
        RecordMesh(list, MakeMesh(half, SquareIndices), {Translation(0, 0, 500)}, OrthographicCamera());
        Execute(list);
    }

    void ExpectNear(const Float4& aTexel, const Float4& anExpected, float aTolerance, const std::string& aWhat)
    {
        EXPECT_NEAR(aTexel.x, anExpected.x, aTolerance) << aWhat;
        EXPECT_NEAR(aTexel.y, anExpected.y, aTolerance) << aWhat;
        EXPECT_NEAR(aTexel.z, anExpected.z, aTolerance) << aWhat;
        EXPECT_NEAR(aTexel.w, anExpected.w, aTolerance) << aWhat;
    }
};

// Depth is stored the way a projection with near 10 and far 1000 writes it, so the shader must
// turn it back into distance: column 0 is 10 at depth 0 and column 31 is 1000 at depth 1.
TEST_F(FullScreenPassShaderTest, DistanceFogGrowsWithDistanceFromItsStartAtItsFalloff)
{
    constexpr float Near = 10.0f;
    constexpr float Far = 1000.0f;
    // Along x, view distances from 10 cm to the far plane, stored as projected depth.
    std::vector<Float4> depths(Size * Size);
    std::vector<float> distances(Size);
    for (std::uint32_t x = 0; x < Size; ++x)
    {
        distances[x] = Near + (Far - Near) * x / (Size - 1);
        // For column 15 the distance is 10 + 990 · 15/31 ≈ 489, and the depth is 1000/990 · (1 −
        // 10/489) ≈ 0.989.
        const float depth = (Far / (Far - Near)) * (1.0f - Near / distances[x]);
        for (std::uint32_t y = 0; y < Size; ++y)
            depths[At(x, y)] = {depth, 0, 0, 1};
    }
    auto depth = FloatTexture("DepthBuffer", Size, Size, depths);
    auto scene = FloatTexture("FullScreenBuffer", Size, Size, Uniform({1, 0, 0, 1}));
    auto hdr = FloatTexture("HDRBuffer", Size, Size);
    FrameConstants frame = OrthographicCamera();
    frame.myNear = Near;
    frame.myFar = Far;
    const GPUBuffer frameBuffer = Constants("Frame Buffer", &frame, sizeof(frame));

    const struct
    {
        float myValues[3];
    } cases[] = {{{1.0f, 0.0f, 1.0f}}, {{0.5f, 0.5f, 2.0f}}};
    for (const auto& values : cases)
    {
        // The expected mix is toward (0, 0, 1), the first three floats; the next three are the
        // values each case varies, and the buffer goes to slot 9 beside the frame constants at 0.
        const float fog[8] = {0.0f, 0.0f, 1.0f, values.myValues[0], values.myValues[1], values.myValues[2], 0, 0};
        const GPUBuffer fogBuffer = Constants("Distance Fog Buffer", fog, sizeof(fog));
        const std::vector<Float4> fogged =
            Draw("DistanceFog_PS", *hdr, {scene.get(), depth.get()}, BlendMode::Opaque, &fogBuffer, 9, &frameBuffer);
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            // The amount is the first value times max(0, (d/far − start) / (1 − start)) raised to
            // the exponent: in the second case column 31 has d/far = 1 and gets 0.5 · 1² = 0.5,
            // while below half the far distance it gets nothing.
            const float along = std::max(0.0f, (distances[x] / Far - values.myValues[1]) / (1.0f - values.myValues[1]));
            const float amount = values.myValues[0] * std::pow(along, values.myValues[2]);
            ExpectNear(fogged[At(x, 5)], {1.0f - amount, 0.0f, amount, 1.0f}, 1e-3f,
                       "x " + std::to_string(x) + ", values " + std::to_string(values.myValues[1]));
        }
    }
}

// Additive onto a target already holding (2, 0, 0, 0.5): 0.75 · (1, 2, 0) + 0.25 · (3, 2, 4) =
// (1.5, 2, 1), halved to (0.75, 1, 0.5), plus the 2 in red gives 2.75.
TEST_F(FullScreenPassShaderTest, TheBloomCompositeAddsHalfOfThisFramesBloomMixedWithAQuarterOfLastFrames)
{
    auto current = FloatTexture("FullScreenBuffer", Size, Size, Uniform({1, 2, 0, 1}));
    auto last = FloatTexture("LastFrameBloomBuffer", Size, Size, Uniform({3, 2, 4, 1}));
    auto hdr = FloatTexture("HDRBuffer", Size, Size, Uniform({2, 0, 0, 0.5f}));
    const std::vector<Float4> result = Draw("Bloom_PS", *hdr, {current.get(), last.get()}, BlendMode::Additive);
    // 2 + 0.5 · (0.75 · this + 0.25 · last); alpha untouched.
    ExpectNear(result[At(7, 9)], {2.0f + 0.5f * 1.5f, 0.5f * 2.0f, 0.5f * 1.0f, 0.5f}, 1e-5f, "composite");
}

// Each run of the helper first clears the target to (0.25, 0.5, 0.75, 1), so every shader is
// judged against the same background; the GBuffer textures start at pixel slot 0, and the extra
// textures go to the slots given.
TEST_F(FullScreenPassShaderTest, EmissionAmbientLightAndTheDebugViewsReadTheirGBufferChannels)
{
    GBuffer gbuffer;
    FillGBuffer(gbuffer);
    auto target = FloatTexture("HDRBuffer", Size, Size);
    const auto drawWithGBuffer = [&](const char* aShader, BlendMode aBlend,
                                     std::vector<std::pair<unsigned, const Texture*>> someExtra) {
        target->myClearColor = {0.25f, 0.5f, 0.75f, 1.0f};
        GraphicsCommandList list;
        BeginList(list);
        list.ClearRenderTarget(*target);
        list.SetRenderTarget(target.get(), nullptr);
        list.SetPSO(MakePSO(aShader, "FullTexture_VS", aShader, "", PrimitiveTopology::TriangleStrip, aBlend));
        list.SetGBufferShaderResources(gbuffer, 0, ShaderStageFlags::Pixel);
        for (const auto& [slot, texture] : someExtra)
            list.SetTexture(texture, slot, ShaderStageFlags::Pixel);
        list.Draw(4);
        Execute(list);
        return ReadFloats(*target);
    };
    const Float4 clear{0.25f, 0.5f, 0.75f, 1.0f};
    const std::uint32_t drawn = 8;  // a column of the drawn left half
    const std::uint32_t empty = 24; // a column of the empty right half

    std::vector<Float4> result = drawWithGBuffer("Effects_PS", BlendMode::Additive, {});
    // Emission (0, 2, 1) added to the clear colour gives (0.25, 2.5, 1.75); the right half has no
    // emission, so it must keep the clear colour exactly.
    ExpectNear(result[At(drawn, 3)], {0.25f, 2.5f, 1.75f, 1.0f}, 1e-3f, "emission added");
    ExpectNear(result[At(empty, 3)], clear, 1e-6f, "nothing where nothing was drawn");

    // A white environment: the ambient light scales with the material's and the screen's
    // occlusion; empty pixels keep what the skybox drew.
    std::vector<RhiSubresourceData> faces(6);
    for (auto& face : faces)
        face.myBytes.assign(16 * 4, std::byte{255});
    RhiTextureDesc desc;
    desc.myWidth = desc.myHeight = 4;
    desc.myArraySize = 6;
    desc.myIsCube = true;
    desc.myFormat = DxgiFormat::R8G8B8A8_Unorm;
    desc.myBindFlags = RhiBind::ShaderResource;
    auto resource = Rhi().GetResourceQueue().Make<RhiTexture>("Environment", desc, std::move(faces));
    Rhi().GetResourceQueue().Submit(resource);
    Texture cube;
    cube.myResource = cube.myShaderResourceView = resource;
    auto lut = FloatTexture("LUT", Size, Size, Uniform({0.9f, 0.05f, 0, 1}));
    auto open = FloatTexture("SSAOBuffer", Size, Size, Uniform({1, 1, 1, 1}));
    auto halfOpen = FloatTexture("SSAOBuffer", Size, Size, Uniform({0.5f, 0.5f, 0.5f, 1}));
    // Slot 6 takes the screen-space occlusion, 61 the environment and 62 the lookup table; halving
    // the occlusion must halve red to within 1e-4, so the occlusion scales the ambient result
    // linearly.
    const std::vector<Float4> ambient =
        drawWithGBuffer("Deferred_AmbientLight_PS", BlendMode::Opaque, {{6, open.get()}, {61, &cube}, {62, lut.get()}});
    const std::vector<Float4> occluded = drawWithGBuffer("Deferred_AmbientLight_PS", BlendMode::Opaque,
                                                         {{6, halfOpen.get()}, {61, &cube}, {62, lut.get()}});
    EXPECT_GT(ambient[At(drawn, 3)].x, 0.3f);
    EXPECT_GT(ambient[At(drawn, 3)].x, ambient[At(drawn, 3)].z) << "a warm albedo stays warm";
    EXPECT_NEAR(occluded[At(drawn, 3)].x, 0.5f * ambient[At(drawn, 3)].x, 1e-4f);
    // The right half was never drawn into the GBuffer, and even with an opaque blend the ambient
    // pass must leave its pixels as cleared.
    ExpectNear(ambient[At(empty, 3)], clear, 1e-6f, "the sky is kept");

    // Screen occlusion of 0.3 at slot 16 differs from every GBuffer value, so the screen-space
    // view can't pass by reading the material's 0.8.
    auto ssao = FloatTexture("SSAOBuffer", Size, Size, Uniform({0.3f, 0.3f, 0.3f, 1}));
    const struct
    {
        const char* myShader;
        Float4 myExpected;
    } views[] = {
        {"RenderPass_Albedo_PS", {0.8f, 0.6f, 0.4f, 1}},
        {"RenderPass_Rougness_PS", {0.4f, 0.4f, 0.4f, 1}},
        {"RenderPass_Metalness_PS", {0.2f, 0.2f, 0.2f, 1}},
        {"RenderPass_AmbientOcclusionTextures_PS", {0.8f, 0.8f, 0.8f, 1}},
        {"RenderPass_AmbientOcclusionScreenSpace_PS", {0.3f, 0.3f, 0.3f, 1}},
        {"RenderPass_TangentNormals_PS", {0.5f, 0.5f, 0.0f, 1}},
        {"RenderPass_WorldNormals_PS", {0.5f, 0.5f, 0.0f, 1}},
        // Facing the camera, not the sky: no overhead light reaches it.
        {"RenderPass_DirectionalShadows_PS", {0.0f, 0.0f, 0.0f, 1}},
    };
    for (const auto& view : views)
    {
        // The 5e-3 tolerance covers the 8-bit storage of the GBuffer inputs.
        result = drawWithGBuffer(view.myShader, BlendMode::Opaque, {{16, ssao.get()}});
        ExpectNear(result[At(drawn, 3)], view.myExpected, 5e-3f, view.myShader);
    }
}

// Only the left half has scene depth 0.3, nearer than the player's 0.5, so only there may the
// player show, blended over the green clear colour: green between 0 and 1, blue above 0.1.
TEST_F(FullScreenPassShaderTest, ThePlayerShowsAsATranslucentSilhouetteOnlyWhereTheSceneHidesIt)
{
    // The depth before the player: a wall at depth 0.3 on the left half, open (0.9) on the right.
    std::vector<Float4> depths(Size * Size);
    for (std::uint32_t y = 0; y < Size; ++y)
        for (std::uint32_t x = 0; x < Size; ++x)
            depths[At(x, y)] = {x < Size / 2 ? 0.3f : 0.9f, 0, 0, 1};
    // Bound at slot 17 below; no depth target is set, so the comparison runs in the shader against
    // this copy.
    auto beforePlayer = FloatTexture("Z9DepthBufferBeforePlayer", Size, Size, depths);
    auto backBuffer = FloatTexture("BackBuffer", Size, Size);
    backBuffer->myClearColor = {0.0f, 1.0f, 0.0f, 1.0f};
    const PipelineStateObject pso =
        MakePSO("PlayerSeeThroughPSO", "Default_VS", "PlayerSeeThrough_PS", "", PrimitiveTopology::TriangleList,
                BlendMode::Alpha, MeshLayout(), RasterizerState::FillSolidCullBack, DepthStencilState::ReadOnly);
    GraphicsCommandList list;
    BeginList(list);
    list.ClearRenderTarget(*backBuffer);
    list.SetRenderTarget(backBuffer.get(), nullptr);
    list.SetPSO(pso);
    list.SetTexture(beforePlayer.get(), 17, ShaderStageFlags::Pixel);
    // The player at depth 0.5, across the middle.
    RecordMesh(list, MakeMesh(Square(60.0f), SquareIndices), {Translation(0, 0, 500)}, OrthographicCamera());
    Execute(list);
    const std::vector<Float4> pixels = ReadFloats(*backBuffer);

    const Float4 hidden = pixels[At(10, 16)];
    EXPECT_GT(hidden.z, 0.1f) << "tinted where the wall hides the player";
    EXPECT_LT(hidden.y, 1.0f);
    EXPECT_GT(hidden.y, 0.0f) << "translucent: the picture shows through";
    // In plain view the colour is untouched; the alpha blend writes the shader's alpha 0 into the
    // back buffer's alpha, which nothing shows.
    ExpectNear(pixels[At(22, 16)], {0, 1, 0, 0}, 1e-6f, "in plain view the picture is untouched");
    // Pixel (10, 1) is above the square, so the draw never reaches it and the clear alpha of 1
    // remains.
    ExpectNear(pixels[At(10, 1)], {0, 1, 0, 1}, 1e-6f, "outside the player");
}
// The horizontal blur weighs neighbours by depth: with both halves at 0.9 the step from 0 to 1
// softens on both sides of column 16, but with the right half at 0.9999 it must stay sharp.
TEST_F(FullScreenPassShaderTest, TheOcclusionBlurStopsAtDepthEdgesAndFXAASoftensOnlyEdges)
{
    // Occlusion 0 on the left half, 1 on the right.
    std::vector<Float4> occlusion(Size * Size);
    for (std::uint32_t y = 0; y < Size; ++y)
        for (std::uint32_t x = 0; x < Size; ++x)
            occlusion[At(x, y)] = x < Size / 2 ? Float4{0, 0, 0, 1} : Float4{1, 1, 1, 1};
    auto source = FloatTexture("HalfScreenBuffer", Size, Size, occlusion);
    auto target = FloatTexture("HalfScreenBuffer2", Size, Size);
    FrameConstants frame = OrthographicCamera();
    frame.myNear = 10.0f;
    frame.myFar = 5000.0f;
    const GPUBuffer frameBuffer = Constants("Frame Buffer", &frame, sizeof(frame));
    // Rebuilds the depth texture on each call, 0.9 on the left and aRightDepth on the right, then
    // blurs source into target, with the source at slot 0, the depth at 7 and the frame constants
    // at 0.
    const auto blur = [&](float aRightDepth) {
        std::vector<Float4> depths(Size * Size);
        for (std::uint32_t y = 0; y < Size; ++y)
            for (std::uint32_t x = 0; x < Size; ++x)
                depths[At(x, y)] = {x < Size / 2 ? 0.9f : aRightDepth, 0, 0, 1};
        auto depth = FloatTexture("DepthBuffer", Size, Size, depths);
        GraphicsCommandList list;
        BeginList(list);
        list.SetRenderTarget(target.get(), nullptr);
        list.SetPSO(MakePSO("SSAOBlurHorizontalPSO", "FullTexture_VS", "SSAOBlur_Horizontal_PS"));
        list.SetTexture(source.get(), 0, ShaderStageFlags::Pixel);
        list.SetTexture(depth.get(), 7, ShaderStageFlags::Pixel);
        list.SetConstantBuffer(frameBuffer, 0, ShaderStageFlags::Pixel);
        list.Draw(4);
        Execute(list);
        return ReadFloats(*target);
    };
    // One surface: the edge in occlusion is blurred across.
    std::vector<Float4> blurred = blur(0.9f);
    EXPECT_GT(blurred[At(Size / 2 - 1, 8)].x, 0.1f);
    EXPECT_LT(blurred[At(Size / 2, 8)].x, 0.9f);
    // A far background on the right: nothing bleeds over the silhouette.
    blurred = blur(0.9999f);
    EXPECT_LT(blurred[At(Size / 2 - 1, 8)].x, 0.01f);
    EXPECT_GT(blurred[At(Size / 2, 8)].x, 0.99f);
    // Column 3, far from the edge, must stay exactly 0.
    EXPECT_NEAR(blurred[At(3, 8)].x, 0.0f, 1e-6f);

    // FXAA on a hard diagonal edge: pixels on the edge become mixtures, flat areas stay.
    std::vector<Float4> picture(Size * Size);
    // White strictly above and to the right of the diagonal x = y, black on and below it.
    for (std::uint32_t y = 0; y < Size; ++y)
        for (std::uint32_t x = 0; x < Size; ++x)
            picture[At(x, y)] = x > y ? Float4{1, 1, 1, 1} : Float4{0, 0, 0, 1};
    auto scene = FloatTexture("FullScreenBuffer", Size, Size, picture);
    auto hdr = FloatTexture("HDRBuffer", Size, Size);
    const std::vector<Float4> smoothed = Draw("FXAA_PS", *hdr, {scene.get()});
    int mixed = 0;
    // Pixel (i + 1, i) is the white one just beside the diagonal; of the 28 checked, i = 2 to 29,
    // more than 16 must come out as a mix.
    for (std::uint32_t i = 2; i + 2 < Size; ++i)
    {
        const float onEdge = smoothed[At(i + 1, i)].x;
        mixed += onEdge > 0.02f && onEdge < 0.98f ? 1 : 0;
    }
    EXPECT_GT(mixed, static_cast<int>(Size) / 2) << "most edge pixels are blended";
    // Pixels away from the edge must be untouched: (28, 2) stays white and (2, 28) stays black.
    EXPECT_EQ(smoothed[At(28, 2)].x, 1.0f);
    EXPECT_EQ(smoothed[At(2, 28)].x, 0.0f);
}
} // namespace
