// Shaders of the frame passes that draw meshes or lines: the skybox's environment lookup, the
// point light's six-face shadow geometry shader and the debug lines' screen-wide quads.

#include "MeshShaderSupport.h"

#include <cmath>

using namespace ShaderPixels;

namespace
{
constexpr std::uint32_t Size = 32;

// Every target is Size × Size, and At indexes its read-back pixels row by row, as y · 32 + x.
std::size_t At(std::uint32_t anX, std::uint32_t aY)
{
    return static_cast<std::size_t>(aY) * Size + anX;
}

class FramePassShaderTest : public MeshShaderTest
{
};

// Each cube face is 4 × 4 RGBA8, 16 texels × 4 bytes = 64 bytes of one colour, and the centre
// pixel must show the face that the view ray points at.
TEST_F(FramePassShaderTest, TheSkyboxShowsEachCubeFacesColourAlongItsAxis)
{
    // Faces +X, −X, +Y, −Y, +Z, −Z in the cube's slice order, one colour each.
    const std::array<std::array<std::uint8_t, 4>, 6> colors = {{{255, 0, 0, 255},
                                                                {0, 255, 0, 255},
                                                                {0, 0, 255, 255},
                                                                {255, 255, 0, 255},
                                                                {0, 255, 255, 255},
                                                                {255, 0, 255, 255}}};
    RhiTextureDesc desc;
    desc.myWidth = desc.myHeight = 4;
    desc.myArraySize = 6;
    desc.myIsCube = true;
    desc.myFormat = DxgiFormat::R8G8B8A8_Unorm;
    desc.myBindFlags = RhiBind::ShaderResource;
    std::vector<RhiSubresourceData> faces(6);
    for (std::size_t face = 0; face < 6; ++face)
        for (int texel = 0; texel < 16; ++texel)
            for (std::uint8_t channel : colors[face])
                faces[face].myBytes.push_back(std::byte{channel});
    auto resource = Rhi().GetResourceQueue().Make<RhiTexture>("Environment", desc, std::move(faces));
    Rhi().GetResourceQueue().Submit(resource);
    Texture cube;
    cube.myResource = cube.myShaderResourceView = resource;

    auto target = FloatTexture("HDRBuffer", Size, Size);
    const PipelineStateObject pso =
        MakePSO("SkyBox", "Default_VS", "Environment_PS", "", PrimitiveTopology::TriangleList, BlendMode::Opaque,
                MeshLayout(), RasterizerState::FillSolidCullFront, DepthStencilState::Disabled);
    const Mesh mesh = MakeMesh(Square(100.0f), {0, 2, 1, 1, 2, 3});
    const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (std::size_t face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(testing::Message() << "face " << face);
        // The pixel shader looks from the camera position to the surface: put the camera one
        // metre against the axis from the square's centre.
        FrameConstants frame = OrthographicCamera();
        // For face +X the camera sits at (−100, 0, 500), so the ray to the square's centre at (0,
        // 0, 500) runs along +X; for face +Z it sits at (0, 0, 400).
        for (int i = 0; i < 3; ++i)
            frame.myCameraPosition[i] = (i == 2 ? 500.0f : 0.0f) - axes[face][i] * 100.0f;
        GraphicsCommandList list;
        BeginList(list);
        list.SetRenderTarget(target.get(), nullptr);
        list.SetPSO(pso);
        // Slot 61 holds the environment cube for the pixel shader, the same slot the forward
        // material test binds it to.
        list.SetTexture(&cube, 61, ShaderStageFlags::Pixel);
        RecordMesh(list, mesh, {Translation(0, 0, 500)}, frame);
        Execute(list);
        const Float4 centre = ReadFloats(*target)[At(Size / 2, Size / 2)];
        EXPECT_NEAR(centre.x, colors[face][0] / 255.0f, 1e-3f);
        EXPECT_NEAR(centre.y, colors[face][1] / 255.0f, 1e-3f);
        EXPECT_NEAR(centre.z, colors[face][2] / 255.0f, 1e-3f);
    }
}

// Twenty-four vertices form six squares, each 200 × 200 and 100 out from the light, so every cube
// face looks at a wall perpendicular to its own axis.
TEST_F(FramePassShaderTest, ThePointShadowGeometryShaderWritesAllSixCubeFaces)
{
    constexpr float Range = 1000.0f; // centimetres
    constexpr std::uint32_t Edge = 16;
    Texture shadowMap;
    ASSERT_TRUE(Rhi().CreateShadowMap("PointLight ShadowMap", static_cast<float>(Edge), &shadowMap, true));

    // Six squares around the light at (0, 0, 0), one metre out along each axis, facing it.
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& axis : axes)
    {
        const std::uint32_t first = static_cast<std::uint32_t>(vertices.size());
        for (const auto& [u, v] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}})
        {
            // Two coordinates span the face, the third is the axis.
            float position[3];
            // Picks the one non-zero axis component; the other two positions follow it cyclically,
            // so +X spans (y, z), +Y spans (z, x) and +Z spans (x, y).
            int along = axis[0] != 0 ? 0 : (axis[1] != 0 ? 1 : 2);
            position[along] = axis[along] * 100.0f;
            position[(along + 1) % 3] = u * 100.0f;
            position[(along + 2) % 3] = v * 100.0f;
            vertices.push_back(Vertex(position[0], position[1], position[2], 0, 0));
        }
        // Offsets both triangles' indices by the square's first vertex; culling is off in the PSO,
        // so the winding need not face the light.
        for (std::uint32_t index : {0u, 1u, 2u, 2u, 1u, 3u})
            indices.push_back(first + index);
    }

    FrameConstants light;
    light.myView = Translation(0, 0, 0);
    // The point light's 90° projection, near 1, far at the range.
    light.myProjection = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, Range / (Range - 1), 1, 0, 0, -Range / (Range - 1), 0};
    const PipelineStateObject pso = MakePSO("ShadowPSO", "Default_VS", "", "Shadow_GS", PrimitiveTopology::TriangleList,
                                            BlendMode::Opaque, MeshLayout(), RasterizerState::FillSolidCullNone);
    GraphicsCommandList list;
    BeginList(list);
    list.ClearDepthStencil(shadowMap);
    list.SetRenderTarget(nullptr, &shadowMap);
    list.SetPSO(pso);
    RecordMesh(list, MakeMesh(vertices, indices), {Identity}, light);
    Execute(list);

    // Runs the resource queue before the texture is read straight through OpenGL, outside the
    // command list.
    Rhi().ProcessResourceQueue();
    // Filled with −1 so a face the shader never writes fails the check instead of passing on
    // leftover data; 6 faces × 16 × 16 gives 1536 depths.
    std::vector<float> depth(6 * Edge * Edge, -1.0f);
    // Pack alignment 1 keeps the read rows tightly packed.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(shadowMap.myResource->GetGLName(), 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                      static_cast<GLsizei>(depth.size() * sizeof(float)), depth.data());
    // A plane one metre out along the face's axis has view depth 100 at every texel.
    const float expected = (Range / (Range - 1)) * (1.0f - 1.0f / 100.0f);
    for (std::uint32_t face = 0; face < 6; ++face)
    {
        // ASSERT rather than EXPECT stops at the first wrong texel instead of reporting up to 1536
        // failures.
        for (std::uint32_t texel = 0; texel < Edge * Edge; ++texel)
            ASSERT_NEAR(depth[face * Edge * Edge + texel], expected, 1e-4f) << "face " << face << ", texel " << texel;
    }
}

// Each line vertex carries a width in pixels, and the drawn band must be that many pixels across
// on the 32 × 32 target.
TEST_F(FramePassShaderTest, ADebugLineIsAsManyPixelsWideAsItsWidth)
{
    struct LineVertex
    {
        float myPosition[4];
        float myColor[4];
        float myWidth;
    };
    // Holds the vertex stride at 36 bytes, nine packed floats, which is also the element size
    // given to the vertex buffer.
    static_assert(sizeof(LineVertex) == 36);
    const std::vector<InputElementDesc> layout = {{"POSITION", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, 0},
                                                  {"COLOR", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, 0},
                                                  {"WIDTH", 0, DxgiFormat::R32_Float, 0, 0, 0}};
    const PipelineStateObject pso = MakePSO("Debug_Lines_PSO", "Debug_Lines_VS", "Debug_Lines_PS", "Debug_Lines_GS",
                                            PrimitiveTopology::LineList, BlendMode::Opaque, layout);
    // A horizontal line 4 pixels wide along y = 0, then a vertical one 6 wide along x = 0, drawn
    // in both directions.
    const std::vector<LineVertex> lines = {{{-200, 0, 500, 1}, {1, 0, 0, 1}, 4},
                                           {{200, 0, 500, 1}, {1, 0, 0, 1}, 4},
                                           {{0, 200, 500, 1}, {0, 1, 0, 1}, 6},
                                           {{0, -200, 500, 1}, {0, 1, 0, 1}, 6}};
    GPUBuffer buffer;
    ASSERT_TRUE(Rhi().CreateDynamicVertexBuffer("Lines_VX", sizeof(LineVertex), 4, buffer));
    FrameConstants frame = OrthographicCamera();
    // The frame constants carry the 32 × 32 target size, against which a width in pixels is
    // measured.
    frame.myBackBufferSize[0] = frame.myBackBufferSize[1] = static_cast<std::int32_t>(Size);
    const GPUBuffer frameBuffer = Constants("Frame Buffer", &frame, sizeof(frame));
    auto target = FloatTexture("BackBuffer", Size, Size);

    GraphicsCommandList list;
    BeginList(list);
    list.ClearRenderTarget(*target);
    list.SetRenderTarget(target.get(), nullptr);
    list.SetPSO(pso);
    list.SetConstantBuffer(frameBuffer, 0, ShaderStageFlags::Vertex | ShaderStageFlags::Geometry);
    list.UpdateBuffer(buffer, lines.data(), lines.size() * sizeof(LineVertex));
    list.SetVertexBuffer(buffer);
    // Four vertices in a line list make two lines.
    list.Draw(4);
    Execute(list);
    const std::vector<Float4> pixels = ReadFloats(*target);

    // Column 3 and row 3 lie away from the crossing at the centre, so each count sees a single
    // line; red rows must be pure red, and the counts 4 and 6 are the widths.
    int redRows = 0;
    for (std::uint32_t y = 0; y < Size; ++y)
        redRows += pixels[At(3, y)].x == 1.0f && pixels[At(3, y)].y == 0.0f ? 1 : 0;
    int greenColumns = 0;
    for (std::uint32_t x = 0; x < Size; ++x)
        greenColumns += pixels[At(x, 3)].y == 1.0f ? 1 : 0;
    EXPECT_EQ(redRows, 4);
    EXPECT_EQ(greenColumns, 6);
    // With the counts, these ends pin the red band to rows 14 to 17 and the green band to columns
    // 13 to 18, both centred on pixel 16.
    EXPECT_EQ(pixels[At(3, 14)].x, 1.0f);
    EXPECT_EQ(pixels[At(3, 17)].x, 1.0f);
    EXPECT_EQ(pixels[At(13, 3)].y, 1.0f);
    EXPECT_EQ(pixels[At(18, 3)].y, 1.0f);
}
TEST_F(FramePassShaderTest, TheForwardDefaultMaterialBlendsImageLightPlusEmissionByItsAlpha)
{
    // A white environment and a flat BRDF table of (0.9, 0.05).
    RhiTextureDesc desc;
    desc.myWidth = desc.myHeight = 4;
    desc.myArraySize = 6;
    desc.myIsCube = true;
    desc.myFormat = DxgiFormat::R8G8B8A8_Unorm;
    desc.myBindFlags = RhiBind::ShaderResource;
    std::vector<RhiSubresourceData> faces(6);
    // 64 bytes of 255 make each 4 × 4 face plain white.
    for (auto& face : faces)
        face.myBytes.assign(16 * 4, std::byte{255});
    auto resource = Rhi().GetResourceQueue().Make<RhiTexture>("Environment", desc, std::move(faces));
    Rhi().GetResourceQueue().Submit(resource);
    Texture cube;
    cube.myResource = cube.myShaderResourceView = resource;
    // Every table texel is (0.9, 0.05), so the lookup returns the same pair at any angle and
    // roughness.
    auto lut = FloatTexture("LUT", Size, Size, std::vector<Float4>(Size * Size, Float4{0.9f, 0.05f, 0.0f, 1.0f}));
    // Half-transparent white albedo, the default material texture (rough dielectric), blue emission.
    auto albedo = Solid("Albedo", {255, 255, 255, 128});
    auto normal = Solid("Normal", {128, 128, 255, 255});
    auto material = Solid("Material", {0, 204, 255, 0});
    const float constants[8] = {1, 1, 1, 1, 0, 0, 1, 0.5f};
    const GPUBuffer materialBuffer = Constants("Material Buffer", constants, sizeof(constants));
    auto target = FloatTexture("HDRBuffer", Size, Size);

    GraphicsCommandList list;
    BeginList(list);
    list.ClearRenderTarget(*target);
    list.SetRenderTarget(target.get(), nullptr);
    list.SetPSO(MakePSO("Forward_DefaultMaterial", "Default_VS", "Forward_Default_Lit_PS", "",
                        PrimitiveTopology::TriangleList, BlendMode::Alpha, MeshLayout()));
    list.SetConstantBuffer(materialBuffer, 3, ShaderStageFlags::Pixel);
    const Texture* textures[] = {albedo.get(), normal.get(), material.get()};
    list.SetTextures(textures, 3, 0, ShaderStageFlags::Pixel);
    list.SetTexture(&cube, 61, ShaderStageFlags::Pixel);
    list.SetTexture(lut.get(), 62, ShaderStageFlags::Pixel);
    RecordMesh(list, MakeMesh(Square(50.0f), SquareIndices), {Translation(0, 0, 500)}, OrthographicCamera());
    Execute(list);
    const Float4 centre = ReadFloats(*target)[At(Size / 2, Size / 2)];

    // Seen head-on: diffuse (1 − F0) · white plus specular white · (F0 · 0.9 + 0.05), F0 = 0.04;
    // blended over black by the albedo's alpha, which the alpha blend also writes.
    const float alpha = 128.0f / 255.0f;
    // Worked through: light = 0.96 + (0.036 + 0.05) = 1.046, so red is 1.046 · 128/255 ≈ 0.525 and
    // blue, with the 0.5 emission, is 1.546 · 0.502 ≈ 0.776.
    const float light = (1.0f - 0.04f) + (0.04f * 0.9f + 0.05f);
    EXPECT_NEAR(centre.x, light * alpha, 3e-3f);
    EXPECT_NEAR(centre.z, (light + 0.5f) * alpha, 3e-3f) << "plus the emission";
    EXPECT_NEAR(centre.w, alpha, 1e-3f);
    // Pixel (1, 1) lies outside the square, so its alpha must read 0.
    EXPECT_EQ(ReadFloats(*target)[At(1, 1)].w, 0.0f) << "outside the square nothing is drawn";
}
} // namespace
