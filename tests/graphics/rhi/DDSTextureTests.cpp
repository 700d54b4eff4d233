/*
 * Checks that the RHI's DDS loading turns hand-built DDS byte streams into GL textures with the
 * right texels, layout, debug names and alpha mode, and that it refuses malformed ones with logged
 * reasons. Each test builds a file in memory with MakeFile, Dx10File, ClassicRgba8 or Bc1File,
 * passes it to CreateTextureFromDDS or LoadDDSFromMemory, and then checks the result. Texels are
 * checked either by drawing through a shader into the back buffer and reading it back
 * (SampleCorners), or by reading them straight from GL (Texels). Refusals are checked through
 * LogCapture, which must exist before the call whose log lines it should see. The last test covers
 * MakeTexture's check that each uploaded level holds exactly the bytes GL will read.
 */
#include "RhiTestSupport.h"

#include "assets/DDSFile.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace RhiTest;

namespace
{
// Texel (x, y) of a 2x2 texture fills the quarter (x, y) of the target.
const char* const QuartersPixelShader = R"(#version 450
layout(binding = 0) uniform sampler2D Texture0;
layout(location = 0) out vec4 outColor;
void main() { outColor = texelFetch(Texture0, ivec2(gl_FragCoord.xy) * 2 / ivec2(64, 48), 0); }
)";

// Fixture that adds helpers to build DDS files and read texture contents back; it keeps no state
// of its own beyond what RhiSuite provides.
class DDSTextureTest : public RhiSuite
{
protected:
    // What a shader reads from texels (0, 0) and (1, 1) of a 2x2 texture, as RGBA8.
    std::array<std::uint32_t, 2> SampleCorners(const Texture& aTexture)
    {
        // The pixel shader is replaced by the quarters shader, so each texel of the 2x2 texture
        // fills one quarter of the back buffer.
        PipelineStateObject pso = MakeRectPSO("QuartersPSO");
        pso.myPixelShader =
            MakeShader("QuartersPS", RhiShaderStage::Pixel, QuartersPixelShader, {}, {{"Texture0", 0, 0}});
        // The four floats -1, -1, 1, 1 go to the vertex stage at slot 0 so that the four-vertex
        // draw spans the whole target.
        const GPUBuffer full = MakeConstantBuffer("Full", {-1.0f, -1.0f, 1.0f, 1.0f});
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Main Command List", &list);
        list.SetRenderTarget(&BackBuffer(), nullptr);
        list.SetPSO(pso);
        list.SetConstantBuffer(full, 0, ShaderStageFlags::Vertex);
        list.SetTexture(&aTexture, 0, ShaderStageFlags::Pixel);
        list.Draw(4);
        list.Finish();
        Rhi().ExecuteCommandList(&list);
        // Reading back runs after ExecuteCommandList, so the image holds this draw's output.
        const PixelImage image = ReadBackBuffer();
        // With the shader's 64x48 divisor, fragment (1, 1) fetches texel (0*2/64, 0) = (0, 0) and
        // fragment (63, 47) fetches (126/64, 94/48) = (1, 1), so the two pixels are the texture's
        // opposite corners.
        return {image.GetPixel(1, 1), image.GetPixel(Width - 1, Height - 1)};
    }

    // A classic or DX10 file with the given pixel bytes.
    static std::vector<std::byte> MakeFile(const DDS::Header& aHeader, const DDS::HeaderDX10* anExtension,
                                           const std::vector<std::uint8_t>& somePixels)
    {
        // The buffer starts with the magic word, the header and, for DX10 files, the extension;
        // pixel bytes are appended after these by push_back.
        std::vector<std::byte> bytes(4 + sizeof(DDS::Header) + (anExtension ? sizeof(DDS::HeaderDX10) : 0));
        const std::uint32_t magic = DDS::Magic;
        std::memcpy(bytes.data(), &magic, 4);
        std::memcpy(bytes.data() + 4, &aHeader, sizeof(DDS::Header));
        if (anExtension)
            std::memcpy(bytes.data() + 128, anExtension, sizeof(DDS::HeaderDX10));
        for (std::uint8_t value : somePixels)
            bytes.push_back(static_cast<std::byte>(value));
        return bytes;
    }

    // Builds a non-DX10 header from a bit count and four channel masks; aFlags chooses the
    // pixel-format family and defaults to RGB. Depth and mip count are left as the Header type
    // initializes them.
    static DDS::Header Classic(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aBits, std::uint32_t r,
                               std::uint32_t g, std::uint32_t b, std::uint32_t a, std::uint32_t aFlags = DDS::RgbFlag)
    {
        DDS::Header header;
        header.myFlags = DDS::HeightFlag;
        header.myWidth = aWidth;
        header.myHeight = aHeight;
        header.myPixelFormat.myFlags = aFlags;
        header.myPixelFormat.myRGBBitCount = aBits;
        header.myPixelFormat.myRBitMask = r;
        header.myPixelFormat.myGBitMask = g;
        header.myPixelFormat.myBBitMask = b;
        header.myPixelFormat.myABitMask = a;
        return header;
    }

    // Texels of one level and layer as RGBA8.
    static std::vector<std::uint8_t> Texels(const RhiTexture& aTexture, int aLevel, int aLayer)
    {
        const RhiTextureDesc& desc = aTexture.GetDesc();
        // Each level halves the size but never goes below 1, so a width of 4 at level 2 gives 1,
        // and a width of 2 at level 3 gives 0, which is raised to 1.
        const int width = std::max(1, static_cast<int>(desc.myWidth) >> aLevel);
        const int height = std::max(1, static_cast<int>(desc.myHeight) >> aLevel);
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
        // Pack alignment 1 stops GL from padding rows, so the byte count computed above is exactly
        // what GL writes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The layer is passed as the z offset with a depth of 1; for arrays this selects the
        // slice, and for cube maps it selects the face.
        glGetTextureSubImage(aTexture.GetGLName(), aLevel, 0, 0, aLayer, width, height, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                             static_cast<GLsizei>(texels.size()), texels.data());
        return texels;
    }
};
} // namespace

TEST_F(DDSTextureTest, EachPixelFamilyReadsBackWithItsChannelsWhereTheMasksSay)
{
    // One DDS pixel family: its header, four texels of file bytes, and the RGBA8 values expected
    // at the two sampled corners.
    struct Case
    {
        const char* myName;
        DDS::Header myHeader;
        std::vector<std::uint8_t> myPixels; // 2x2, rows top first
        std::array<std::uint8_t, 4> myTopLeft;
        std::array<std::uint8_t, 4> myBottomRight;
    };
    // For 16-bit entries the bytes are little-endian words. For example, in B5G5R5A1 the bytes
    // 0x00, 0xFC form 0xFC00, which sets the red mask 0x7C00 and the alpha bit 0x8000, giving
    // (255, 0, 0, 255); 0xE0, 0x03 form 0x03E0, which is green with no alpha. Formats with no
    // alpha mask read back with alpha 255.
    const Case cases[] = {
        {"RGBA8",
         Classic(2, 2, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000),
         {10, 20, 30, 40, 0, 0, 0, 0, 0, 0, 0, 0, 50, 60, 70, 80},
         {10, 20, 30, 40},
         {50, 60, 70, 80}},
        {"BGRA8",
         Classic(2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
         {30, 20, 10, 40, 0, 0, 0, 0, 0, 0, 0, 0, 70, 60, 50, 80},
         {10, 20, 30, 40},
         {50, 60, 70, 80}},
        {"BGRX8",
         Classic(2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0),
         {30, 20, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 70, 60, 50, 9},
         {10, 20, 30, 255},
         {50, 60, 70, 255}},
        // 565: red 0xF800 in the high bits (little-endian bytes: low, high).
        {"B5G6R5",
         Classic(2, 2, 16, 0xF800, 0x7E0, 0x1F, 0),
         {0x00, 0xF8, 0, 0, 0, 0, 0x1F, 0x00},
         {255, 0, 0, 255},
         {0, 0, 255, 255}},
        {"B5G5R5A1",
         Classic(2, 2, 16, 0x7C00, 0x3E0, 0x1F, 0x8000),
         {0x00, 0xFC, 0, 0, 0, 0, 0xE0, 0x03},
         {255, 0, 0, 255},
         {0, 255, 0, 0}},
        {"B4G4R4A4",
         Classic(2, 2, 16, 0xF00, 0xF0, 0xF, 0xF000),
         {0x0F, 0xF0, 0, 0, 0, 0, 0xF0, 0x00},
         {0, 0, 255, 255},
         {0, 255, 0, 0}},
        {"A8", Classic(2, 2, 8, 0, 0, 0, 0xFF, DDS::AlphaFlag), {200, 0, 0, 100}, {0, 0, 0, 200}, {0, 0, 0, 100}},
        {"R8G8 luminance-alpha",
         Classic(2, 2, 16, 0xFF, 0, 0, 0xFF00, DDS::RgbFlag),
         {7, 9, 0, 0, 0, 0, 11, 13},
         {7, 9, 0, 255},
         {11, 13, 0, 255}},
        // DXGI's R10G10B10A2 keeps red in the low bits (the classic masks read the other way).
        {"RGB10A2",
         Classic(2, 2, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000),
         {0xFF, 0x03, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xFC, 0x0F, 0x00},
         {255, 0, 0, 255},
         {0, 255, 0, 0}},
        {"R16G16",
         Classic(2, 2, 32, 0xFFFF, 0xFFFF0000, 0, 0),
         {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
         {255, 0, 0, 255},
         {0, 255, 0, 255}},
        // Signed: 127 is 1.0, -128 and -127 are -1.0, which the 8-bit target clamps to 0.
        {"R8G8 SNORM",
         Classic(2, 2, 16, 0xFF, 0xFF00, 0, 0, DDS::BumpFlag),
         {127, 0x81, 0, 0, 0, 0, 0x80, 127},
         {255, 0, 0, 255},
         {0, 255, 0, 255}},
    };
    for (const Case& testCase : cases)
    {
        const auto file = MakeFile(testCase.myHeader, nullptr, testCase.myPixels);
        Texture texture;
        // ASSERT_TRUE inside the loop stops the whole test at the first case that fails to load,
        // and the name is streamed so that the failure says which case it was.
        ASSERT_TRUE(Rhi().CreateTextureFromDDS(testCase.myName, file.data(), file.size(), &texture)) << testCase.myName;
        const std::array<std::uint32_t, 2> corners = SampleCorners(texture);
        for (int c = 0; c < 4; ++c)
        {
            // GetPixel packs red in the top byte, so channel 0 shifts by 24 and alpha (channel 3)
            // shifts by 0.
            const int shift = 24 - 8 * c;
            // A tolerance of 1 absorbs rounding when 4-, 5-, 6-, 10- or 16-bit channels are
            // widened or narrowed to 8 bits.
            EXPECT_NEAR(int((corners[0] >> shift) & 0xff), testCase.myTopLeft[c], 1)
                << testCase.myName << " channel " << c;
            EXPECT_NEAR(int((corners[1] >> shift) & 0xff), testCase.myBottomRight[c], 1)
                << testCase.myName << " channel " << c;
        }
        // A 2D texture gets a viewport as wide as the texture, which is 2 here.
        EXPECT_EQ(texture.myViewport.myWidth, 2.0f);
        // The shader resource view's debug name is the texture's name with _SRV appended.
        EXPECT_EQ(RHI::GetDebugName(texture.myShaderResourceView.get()), std::string(testCase.myName) + "_SRV");
    }
}

TEST_F(DDSTextureTest, ABc1BlockMipsArraysAndCubeFacesLandWhereTheFileHasThem)
{
    // DX10 BC1 array of two 4x4 slices with three levels; every block one solid 565 colour:
    // slice s, level l is red when (s + l) is even, else blue.
    DDS::Header header;
    // Only the DX10 extension gives the format (71) and the array size of 2; the classic header
    // supplies the 4x4 size and three levels.
    header.myFlags = DDS::HeightFlag;
    header.myWidth = header.myHeight = 4;
    header.myMipMapCount = 3;
    header.myPixelFormat.myFlags = DDS::FourCCFlag;
    header.myPixelFormat.myFourCC = DDS::FourCC('D', 'X', '1', '0');
    DDS::HeaderDX10 extension;
    extension.myDxgiFormat = 71;
    extension.myArraySize = 2;
    std::vector<std::uint8_t> pixels;
    // Data is stored slice by slice, with each slice's levels in order. A 4x4, 2x2 or 1x1 level
    // each needs exactly one 8-byte block, so the file holds 2 * 3 * 8 = 48 pixel bytes.
    for (int slice = 0; slice < 2; ++slice)
    {
        for (int level = 0; level < 3; ++level)
        {
            const std::uint16_t color = (slice + level) % 2 == 0 ? 0xF800 : 0x001F;
            // Both endpoint colours are the same and all index bits are 0, so every texel of the
            // block decodes to that colour.
            pixels.insert(pixels.end(), {std::uint8_t(color), std::uint8_t(color >> 8), std::uint8_t(color),
                                         std::uint8_t(color >> 8), 0, 0, 0, 0});
        }
    }
    const auto array = MakeFile(header, &extension, pixels);
    Texture texture;
    ASSERT_TRUE(Rhi().CreateTextureFromDDS("T_Array", array.data(), array.size(), &texture));
    EXPECT_EQ(texture.myResource->GetDesc().myMipLevels, 3u);
    // An array size above 1 makes the texture a 2D array rather than a plain 2D texture.
    EXPECT_EQ(texture.myResource->GetGLTarget(), static_cast<std::uint32_t>(GL_TEXTURE_2D_ARRAY));
    for (int slice = 0; slice < 2; ++slice)
    {
        for (int level = 0; level < 3; ++level)
        {
            const std::vector<std::uint8_t> texels = Texels(*texture.myResource, level, slice);
            const bool red = (slice + level) % 2 == 0;
            // Byte 0 of the first RGBA8 texel is red and byte 2 is blue. For slice 1, level 0, (1
            // + 0) is odd, so the texel is blue: 0 then 255.
            EXPECT_EQ(texels[0], red ? 255 : 0) << slice << "/" << level;
            EXPECT_EQ(texels[2], red ? 0 : 255) << slice << "/" << level;
        }
    }

    // A classic cube of 1x1 RGBA8 faces: face i holds grey 10 * (i + 1); GL's layer i is the
    // same face (+X, -X, +Y, -Y, +Z, -Z).
    DDS::Header cubeHeader = Classic(1, 1, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    // Both caps bits are set, so the file is read as a cube with all six faces present, in order.
    cubeHeader.myCaps2 = DDS::CubemapCaps | DDS::AllFacesCaps;
    std::vector<std::uint8_t> faces;
    for (int face = 0; face < 6; ++face)
        faces.insert(faces.end(), {std::uint8_t(10 * (face + 1)), 0, 0, 255});
    const auto cube = MakeFile(cubeHeader, nullptr, faces);
    Texture sky;
    ASSERT_TRUE(Rhi().CreateTextureFromDDS("T_Sky", cube.data(), cube.size(), &sky));
    EXPECT_EQ(sky.myResource->GetGLTarget(), static_cast<std::uint32_t>(GL_TEXTURE_CUBE_MAP));
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(Texels(*sky.myResource, 0, face)[0], 10 * (face + 1)) << "face " << face;
}

TEST_F(DDSTextureTest, AVolumeGivesOnlyAViewAndARefusedFileLogsItsName)
{
    DDS::Header header = Classic(2, 2, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    // The volume flag together with a depth of 2 makes a 2x2x2 texture; the file holds 2 * 2 * 2 *
    // 4 = 32 bytes, all of value 128.
    header.myFlags |= DDS::VolumeFlag;
    header.myDepth = 2;
    const auto volume = MakeFile(header, nullptr, std::vector<std::uint8_t>(2 * 2 * 2 * 4, 128));
    Texture texture;
    // A value the loader would not produce, so the later check shows the viewport was left
    // untouched.
    texture.myViewport.myWidth = 7.0f;
    // Sets LogRhi's verbosity to 3 for this scope so the viewport warning is logged and can be
    // counted.
    ScopedVerbosity warnings(LogRhi, 3);
    LogCapture log;
    ASSERT_TRUE(Rhi().CreateTextureFromDDS("T_Volume", volume.data(), volume.size(), &texture));
    // A volume fills only the shader resource view; myResource stays null.
    EXPECT_EQ(texture.myResource, nullptr);
    ASSERT_NE(texture.myShaderResourceView, nullptr);
    EXPECT_EQ(texture.myShaderResourceView->GetGLTarget(), static_cast<std::uint32_t>(GL_TEXTURE_3D));
    EXPECT_EQ(texture.myViewport.myWidth, 7.0f);
    // Count must be exactly 1, so the warning is logged once per load.
    EXPECT_EQ(log.Count("When creating Texture 'T_Volume' viewport was not set as Texture is not 2D."), 1u);

    // Header only, and a format with no GL form.
    LogCapture refusals;
    // The file has no pixel bytes at all, so even a 1x1 texture's data is missing and loading
    // fails.
    const auto headerOnly = MakeFile(Classic(1, 1, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), nullptr, {});
    Texture refused;
    EXPECT_FALSE(Rhi().CreateTextureFromDDS("T_Empty", headerOnly.data(), headerOnly.size(), &refused));
    // The FourCC flag is set with bit count and masks at 0, so only the FourCC code decides the
    // format.
    DDS::Header yuy2 = Classic(2, 2, 0, 0, 0, 0, 0, DDS::FourCCFlag);
    yuy2.myPixelFormat.myFourCC = DDS::FourCC('Y', 'U', 'Y', '2');
    const auto video = MakeFile(yuy2, nullptr, std::vector<std::uint8_t>(8, 0));
    EXPECT_FALSE(Rhi().CreateTextureFromDDS("T_Video", video.data(), video.size(), &refused));
    // A refused load leaves myResource null.
    EXPECT_EQ(refused.myResource, nullptr);
    EXPECT_TRUE(refusals.Contains("Failed to create Texture 'T_Empty'!"));
    // Each refusal logs its own HRESULT, and the two refusals log different codes.
    EXPECT_TRUE(refusals.Contains("HRESULT: 0x80070026"));
    EXPECT_TRUE(refusals.Contains("Failed to create Texture 'T_Video'!"));
    EXPECT_TRUE(refusals.Contains("HRESULT: 0x80070032"));
}

TEST_F(DDSTextureTest, ASampleAlongPlusXReadsThePlusXFace)
{
    // Six 1x1 faces, grey 10, 20, ... 60 in the file's order +X, -X, +Y, -Y, +Z, -Z.
    DDS::Header header = Classic(1, 1, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    header.myCaps2 = DDS::CubemapCaps | DDS::AllFacesCaps;
    std::vector<std::uint8_t> faces;
    for (int face = 0; face < 6; ++face)
        faces.insert(faces.end(), {std::uint8_t(10 * (face + 1)), 0, 0, 255});
    const auto file = MakeFile(header, nullptr, faces);
    Texture sky;
    ASSERT_TRUE(Rhi().CreateTextureFromDDS("T_Sky", file.data(), file.size(), &sky));

    // b1.xyz is the direction sampled.
    const char* const directionShader = R"(#version 450
layout(binding = 1, std140) uniform DirectionBuffer { vec4 myDirection; };
layout(binding = 0) uniform samplerCube Sky;
layout(location = 0) out vec4 outColor;
void main() { outColor = textureLod(Sky, myDirection.xyz, 0.0); }
)";
    PipelineStateObject pso = MakeRectPSO("SkyPSO");
    // The texture binding is declared as a cube kind, matching the shader's samplerCube.
    RhiShaderTexture cube{"Sky", 0, 0, RhiTextureKind::TextureCube};
    pso.myPixelShader = MakeShader("SkyPS", RhiShaderStage::Pixel, directionShader, {}, {cube});
    const GPUBuffer full = MakeConstantBuffer("Full", {-1.0f, -1.0f, 1.0f, 1.0f});
    // The w component is 0 and is not used; the shader samples along xyz only.
    const std::array<float, 4> directions[6] = {{1, 0, 0, 0},  {-1, 0, 0, 0}, {0, 1, 0, 0},
                                                {0, -1, 0, 0}, {0, 0, 1, 0},  {0, 0, -1, 0}};
    for (int face = 0; face < 6; ++face)
    {
        // A new constant buffer and command list are made for each face, so each readback sees
        // only that face's draw.
        const GPUBuffer direction = MakeConstantBuffer("Direction", directions[face]);
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Main Command List", &list);
        list.SetRenderTarget(&BackBuffer(), nullptr);
        list.SetPSO(pso);
        list.SetConstantBuffer(full, 0, ShaderStageFlags::Vertex);
        list.SetConstantBuffer(direction, 1, ShaderStageFlags::Pixel);
        list.SetTexture(&sky, 0, ShaderStageFlags::Pixel);
        list.Draw(4);
        list.Finish();
        Rhi().ExecuteCommandList(&list);
        // The top byte of the centre pixel is red, which holds the face's grey value 10 * (face +
        // 1).
        EXPECT_EQ(ReadBackBuffer().GetPixel(Width / 2, Height / 2) >> 24, 10u * (face + 1)) << "face " << face;
    }
}

TEST_F(DDSTextureTest, TheLoaderNeedsAnOutputAndReportsTheAlphaMode)
{
    // A 4x4 file under this FourCC holds one 16-byte block, and it reads back as BC2_Unorm.
    DDS::Header header = Classic(4, 4, 0, 0, 0, 0, 0, DDS::FourCCFlag);
    header.myPixelFormat.myFourCC = DDS::FourCC('D', 'X', 'T', '2');
    const auto file = MakeFile(header, nullptr, std::vector<std::uint8_t>(16, 0));
    std::shared_ptr<RhiTexture> resource;
    std::shared_ptr<RhiTexture> view;
    // Starts at 9 so the checks below can show that the loader writes the alpha mode, even when it
    // fails.
    std::uint32_t alphaMode = 9;
    // With both the resource and view outputs null, the call fails with E_InvalidArg, yet the
    // alpha mode is still set to 0.
    EXPECT_EQ(Rhi().LoadDDSFromMemory("T_Premultiplied", file.data(), file.size(), nullptr, nullptr, 0, &alphaMode),
              HResult::E_InvalidArg);
    EXPECT_EQ(alphaMode, 0u);
    // Asking for just the view is enough to load the file.
    ASSERT_EQ(Rhi().LoadDDSFromMemory("T_Premultiplied", file.data(), file.size(), nullptr, &view, 0, &alphaMode),
              HResult::S_Ok);
    // This file reports alpha mode 2, where the failed call above reported 0.
    EXPECT_EQ(alphaMode, 2u);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(RHI::GetDebugName(view.get()), "T_Premultiplied_SRV");
    // The view refers to its underlying texture, which takes the plain name while the view's name
    // has _SRV appended.
    EXPECT_EQ(RHI::GetDebugName(view->GetViewed().get()), "T_Premultiplied");
    EXPECT_EQ(view->GetDesc().myFormat, DxgiFormat::BC2_Unorm);
    // One byte short of a full block is refused, and the requested resource stays null.
    EXPECT_EQ(Rhi().LoadDDSFromMemory("T_Short", file.data(), file.size() - 1, &resource, nullptr, 0, nullptr),
              static_cast<HRESULT>(0x80070026u));
    EXPECT_EQ(resource, nullptr);
}

namespace
{
// A DX10 file of aFormat: header, extension and aPixelBytes bytes of pixels.
std::vector<std::byte> Dx10File(std::uint32_t aFormat, std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aMips,
                                std::size_t aPixelBytes, std::uint32_t aDimension = 3, std::uint32_t anArraySize = 1,
                                bool aCube = false, std::uint32_t aDepth = 1)
{
    DDS::Header header;
    // A dimension of 4 marks a volume and sets the volume flag. In this file 3 loads as 2D and 2
    // as 1D.
    header.myFlags = DDS::HeightFlag | (aDimension == 4 ? DDS::VolumeFlag : 0);
    header.myWidth = aWidth;
    header.myHeight = aHeight;
    // Depth is written only for volumes; for other dimensions it is 0.
    header.myDepth = aDimension == 4 ? aDepth : 0;
    header.myMipMapCount = aMips;
    header.myPixelFormat.myFlags = DDS::FourCCFlag;
    header.myPixelFormat.myFourCC = DDS::FourCC('D', 'X', '1', '0');
    DDS::HeaderDX10 extension;
    extension.myDxgiFormat = aFormat;
    extension.myResourceDimension = aDimension;
    extension.myArraySize = anArraySize;
    // A cube sets the cube misc flag; the array size then counts cubes, not faces.
    extension.myMiscFlag = aCube ? DDS::CubeMiscFlag : 0;
    // Pixel bytes are all 0x5A, since these tests care only about their count.
    std::vector<std::byte> bytes(4 + sizeof(header) + sizeof(extension) + aPixelBytes, std::byte{0x5A});
    const std::uint32_t magic = DDS::Magic;
    std::memcpy(bytes.data(), &magic, 4);
    std::memcpy(bytes.data() + 4, &header, sizeof(header));
    std::memcpy(bytes.data() + 4 + sizeof(header), &extension, sizeof(extension));
    return bytes;
}

// A classic RGBA8 file.
std::vector<std::byte> ClassicRgba8(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aMips,
                                    std::size_t aPixelBytes)
{
    DDS::Header header;
    header.myFlags = DDS::HeightFlag;
    header.myWidth = aWidth;
    header.myHeight = aHeight;
    header.myMipMapCount = aMips;
    header.myPixelFormat.myFlags = DDS::RgbFlag;
    header.myPixelFormat.myRGBBitCount = 32;
    header.myPixelFormat.myRBitMask = 0xFF;
    header.myPixelFormat.myGBitMask = 0xFF00;
    header.myPixelFormat.myBBitMask = 0xFF0000;
    header.myPixelFormat.myABitMask = 0xFF000000;
    // Every pixel byte is 0x33, so each channel of each texel reads back as 0x33.
    std::vector<std::byte> bytes(4 + sizeof(header) + aPixelBytes, std::byte{0x33});
    const std::uint32_t magic = DDS::Magic;
    std::memcpy(bytes.data(), &magic, 4);
    std::memcpy(bytes.data() + 4, &header, sizeof(header));
    return bytes;
}

std::vector<std::byte> Bc1File(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aMips,
                               std::size_t aPixelBytes)
{
    auto bytes = ClassicRgba8(aWidth, aHeight, aMips, aPixelBytes);
    DDS::PixelFormat format;
    format.myFlags = DDS::FourCCFlag;
    format.myFourCC = DDS::FourCC('D', 'X', 'T', '1');
    // Overwrites only the pixel format part of the RGBA8 header, turning it into a
    // block-compressed file; size, mip count and pixel bytes are kept.
    std::memcpy(bytes.data() + 4 + offsetof(DDS::Header, myPixelFormat), &format, sizeof(format));
    return bytes;
}

// One crafted file along with either the log lines its refusal must show or the layout its load
// must have.
struct CraftedCase
{
    const char* myName;
    std::vector<std::byte> myFile;
    // Refused: every line the refusal logs must contain these.
    std::vector<std::string> myRefusal;
    // Loaded: width, height, depth, array size (six per cube), mip levels, cube, GL target.
    std::array<std::uint32_t, 5> mySize{};
    // Must match the view's myIsCube flag; used only for loaded cases.
    bool myIsCube = false;
    // GL target expected for a loaded case; 0 for refused ones.
    std::uint32_t myTarget = 0;
};

std::vector<CraftedCase> CraftedCases()
{
    std::vector<CraftedCase> cases;
    // A case counts as refused only when someLines is non-empty, so every refused entry must pass
    // at least one line.
    const auto refused = [&cases](const char* aName, std::vector<std::byte> aFile, std::vector<std::string> someLines) {
        cases.push_back({aName, std::move(aFile), std::move(someLines), {}, false, 0});
    };
    const auto loaded = [&cases](const char* aName, std::vector<std::byte> aFile, std::array<std::uint32_t, 5> aSize,
                                 bool aCube, std::uint32_t aTarget) {
        cases.push_back({aName, std::move(aFile), {}, aSize, aCube, aTarget});
    };
    // Depth and depth-stencil formats, 16x16: the file holds what the DXGI format's texels take.
    refused("T_R32G8X24", Dx10File(19, 16, 16, 1, 16 * 16 * 8), {"DXGI format 19 is a depth-stencil format"});
    refused("T_D32S8", Dx10File(20, 16, 16, 1, 16 * 16 * 8), {"DXGI format 20 is a depth-stencil format"});
    refused("T_R32Typeless", Dx10File(39, 16, 16, 1, 16 * 16 * 4), {"DXGI format 39 is a depth format"});
    refused("T_D32", Dx10File(40, 16, 16, 1, 16 * 16 * 4), {"DXGI format 40 is a depth format"});
    refused("T_R24G8", Dx10File(44, 16, 16, 1, 16 * 16 * 4), {"DXGI format 44 is a depth-stencil format"});
    refused("T_D24S8", Dx10File(45, 16, 16, 1, 16 * 16 * 4), {"DXGI format 45 is a depth-stencil format"});
    refused("T_D16", Dx10File(55, 16, 16, 1, 16 * 16 * 2), {"DXGI format 55 has no GL form"});
    // 0x2AAAAAAB cubes are 0x100000002 faces.
    refused("T_CubeOverflow", Dx10File(28, 4, 4, 1, 2 * 64, 3, 0x2AAAAAABu, true), {"HRESULT: 0x80070216"});
    // A zero width is refused even though mip count and bytes are present.
    refused("T_NoWidth", ClassicRgba8(0, 4, 2, 64), {"HRESULT: 0x8007000D"});
    refused("T_NoHeight", ClassicRgba8(4, 0, 1, 64), {"HRESULT: 0x8007000D"});
    // A volume with depth 0 is refused in the same way as zero width or zero height.
    refused("T_NoDepth", Dx10File(28, 4, 4, 2, 64, 4, 1, false, 0), {"HRESULT: 0x8007000D"});
    // 4x4 gives levels 4, 2 and 1, so three at most; the file also carries bytes for a fourth 1x1
    // level.
    refused("T_MipsPastOne", ClassicRgba8(4, 4, 4, 64 + 16 + 4 + 4), {"4 mip levels for 4x4x1, which has at most 3"});
    // Cube faces must be square, so 4x2 is refused even though six faces of 32 bytes are present.
    refused("T_FlatCube", Dx10File(28, 4, 2, 1, 6 * 32, 3, 1, true), {"a cube of 6 faces of 4x2"});
    // One of each family, whole mip chains where they have them.
    loaded("T_Rgba8", ClassicRgba8(2, 2, 1, 16), {2, 2, 1, 1, 1}, false, GL_TEXTURE_2D);
    // 8x8 is four 8-byte blocks (32 bytes); levels 4x4, 2x2 and 1x1 each take one block, adding 8
    // + 8 + 8 bytes.
    loaded("T_Bc1", Bc1File(8, 8, 4, 32 + 8 + 8 + 8), {8, 8, 1, 1, 4}, false, GL_TEXTURE_2D);
    loaded("T_Bc7", Dx10File(98, 4, 4, 1, 16), {4, 4, 1, 1, 1}, false, GL_TEXTURE_2D);
    // Per face: 64 bytes at 4x4, 16 at 2x2 and 4 at 1x1, at 4 bytes per texel; six faces in total.
    // The descriptor reports an array size of 6.
    loaded("T_Cube", Dx10File(28, 4, 4, 3, 6 * (64 + 16 + 4), 3, 1, true), {4, 4, 1, 6, 3}, true, GL_TEXTURE_CUBE_MAP);
    // Three 4x2 slices at 8 bytes per texel: 64 bytes at level 0 and 16 at 2x1.
    loaded("T_HalfArray", Dx10File(10, 4, 2, 2, 3 * (64 + 16), 3, 3), {4, 2, 1, 3, 2}, false, GL_TEXTURE_2D_ARRAY);
    // Level sizes 4x4x4, 2x2x2 and 1x1x1 at 4 bytes per texel give 256, 32 and 4 bytes.
    loaded("T_Volume", Dx10File(28, 4, 4, 3, 256 + 32 + 4, 4, 1, false, 4), {4, 4, 4, 1, 3}, false, GL_TEXTURE_3D);
    // 8 texels wide at 1 byte each, halving down to 1: 8 + 4 + 2 + 1 bytes over four levels.
    loaded("T_Line", Dx10File(61, 8, 1, 4, 8 + 4 + 2 + 1, 2), {8, 1, 1, 1, 4}, false, GL_TEXTURE_1D);
    return cases;
}
} // namespace

TEST_F(DDSTextureTest, CraftedHeadersAreRefusedWithTheirReasonOrLoadWithTheirLayout)
{
    for (const CraftedCase& crafted : CraftedCases())
    {
        // Each expectation failure names the crafted case.
        SCOPED_TRACE(crafted.myName);
        Texture texture;
        // A new capture per case, so one case's log lines cannot satisfy another's checks.
        LogCapture log;
        const bool made =
            Rhi().CreateTextureFromDDS(crafted.myName, crafted.myFile.data(), crafted.myFile.size(), &texture);
        if (!crafted.myRefusal.empty())
        {
            EXPECT_FALSE(made);
            EXPECT_EQ(texture.myShaderResourceView, nullptr);
            // Every refusal logs the generic failure line in addition to its specific reason.
            EXPECT_TRUE(log.Contains(fmt::format("Failed to create Texture '{}'!", crafted.myName)));
            for (const std::string& line : crafted.myRefusal)
                EXPECT_TRUE(log.Contains(line)) << "missing: " << line;
            continue;
        }
        ASSERT_TRUE(made);
        // A successful load logs no error lines.
        EXPECT_FALSE(log.Contains("[  ERROR  ]"));
        ASSERT_NE(texture.myShaderResourceView, nullptr);
        const RhiTexture& view = *texture.myShaderResourceView;
        const RhiTextureDesc& desc = view.GetDesc();
        EXPECT_EQ((std::array<std::uint32_t, 5>{desc.myWidth, desc.myHeight, desc.myDepth, desc.myArraySize,
                                                desc.myMipLevels}),
                  crafted.mySize);
        EXPECT_EQ(desc.myIsCube, crafted.myIsCube);
        EXPECT_EQ(view.GetGLTarget(), crafted.myTarget);
        ASSERT_NE(view.GetGLName(), 0u);
        // GL holds every level the file gives.
        GLint levels = 0;
        // Immutable storage means GL holds a fixed count of levels, which must equal the file's
        // mip count.
        glGetTextureParameteriv(view.GetGLName(), GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
        EXPECT_EQ(static_cast<std::uint32_t>(levels), crafted.mySize[4]);
    }
}

TEST_F(DDSTextureTest, AWorkerIsToldOfABadMipCountAtOnce)
{
    const auto tooManyMips = ClassicRgba8(4, 4, 4, 64 + 16 + 4 + 4);
    const auto good = ClassicRgba8(4, 4, 3, 64 + 16 + 4);
    // Both results start as the opposite of the expected value, so each expectation shows that the
    // call actually wrote it.
    bool badMade = true;
    bool goodMade = false;
    Texture bad;
    Texture fine;
    LogCapture log;
    // The loads run off the GL thread; a bad mip count is still reported by the return value and
    // the log, not deferred.
    std::thread worker([&] {
        badMade = Rhi().CreateTextureFromDDS("T_WorkerMips", tooManyMips.data(), tooManyMips.size(), &bad);
        goodMade = Rhi().CreateTextureFromDDS("T_WorkerFine", good.data(), good.size(), &fine);
    });
    worker.join();
    EXPECT_FALSE(badMade);
    EXPECT_EQ(bad.myShaderResourceView, nullptr);
    EXPECT_TRUE(log.Contains("4 mip levels for 4x4x1, which has at most 3"));
    // The good one is made on the GL thread when the queue is next flushed.
    ASSERT_TRUE(goodMade);
    ASSERT_NE(fine.myShaderResourceView, nullptr);
    EXPECT_EQ(fine.myShaderResourceView->GetDesc().myMipLevels, 3u);
    // Sampling flushes the queue, and every RGBA8 byte of the file is 0x33.
    EXPECT_EQ(SampleCorners(fine)[0], 0x33333333u);
}

TEST_F(DDSTextureTest, AnUploadWhoseBytesDifferFromWhatGLReadsIsRefused)
{
    // 2x2 RGBA8 reads 16 bytes; a depth-stencil texel is read as 8 bytes.
    LogCapture log;
    std::vector<RhiSubresourceData> shortData(1);
    shortData[0].myBytes.assign(15, std::byte{1});
    const auto shortTexture =
        MakeTexture("T_ShortUpload", 2, 2, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource, std::move(shortData));
    // A level holding 15 bytes where 16 are needed leaves the texture with GL name 0 and a logged
    // message.
    EXPECT_EQ(shortTexture->myResource->GetGLName(), 0u);
    EXPECT_TRUE(log.Contains(
        "Failed to make the GL texture of 'T_ShortUpload'! Level 0 of slice 0 holds 15 bytes where GL reads 16."));
    std::vector<RhiSubresourceData> depthData(1);
    // 16 * 16 * 4 = 1024 bytes, while GL reads 8 bytes per depth-stencil texel, 16 * 16 * 8 =
    // 2048, so this upload is refused as well.
    depthData[0].myBytes.assign(16 * 16 * 4, std::byte{1});
    const auto depth = MakeTexture("T_DepthUpload", 16, 16, DxgiFormat::D24_Unorm_S8_Uint, RhiBind::ShaderResource,
                                   std::move(depthData));
    EXPECT_EQ(depth->myResource->GetGLName(), 0u);
    EXPECT_TRUE(log.Contains("Level 0 of slice 0 holds 1024 bytes where GL reads 2048."));
    // The exact size still uploads.
    std::vector<RhiSubresourceData> exact(1);
    exact[0].myBytes.assign(16, std::byte{7});
    const auto fine =
        MakeTexture("T_ExactUpload", 2, 2, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource, std::move(exact));
    // Exactly 2 * 2 * 4 = 16 bytes passes the check and gets a real GL name.
    EXPECT_NE(fine->myResource->GetGLName(), 0u);
}
