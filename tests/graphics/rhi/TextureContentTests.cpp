/*
 * Loads the engine's generated textures through Rhi().CreateTextureFromDDS. Every .dds under the
 * generated folder must give a texture with a shader resource view. The floor is then checked in
 * detail: format, mip count, size and texels read back through OpenGL. The gym cubemap must load
 * as a cube on the GL cube-map target.
 */
#include "RhiTestSupport.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace RhiTest;

namespace
{
class TextureContentTest : public RhiSuite
{
protected:
    static std::vector<char> ReadFile(const std::filesystem::path& aPath)
    {
        std::ifstream file(aPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    static std::filesystem::path TextureFolder()
    {
        return std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Textures";
    }
};
} // namespace

TEST_F(TextureContentTest, EveryGeneratedTextureAndFixtureBecomesATexture)
{
    const std::filesystem::path folder = TextureFolder();
    // Without the default texture the folder counts as never generated, and the test stops with
    // that one message.
    ASSERT_TRUE(std::filesystem::exists(folder / "T_DefaultTexture_C.dds")) << "the content tool has not run";
    int count = 0;
    // The walk is recursive, so files in subfolders are included; anything not ending in .dds is
    // skipped.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (entry.path().extension() != ".dds")
            continue;
        const std::vector<char> bytes = ReadFile(entry.path());
        Texture texture;
        EXPECT_TRUE(Rhi().CreateTextureFromDDS(entry.path().stem().string(), bytes.data(), bytes.size(), &texture))
            << entry.path();
        EXPECT_NE(texture.myShaderResourceView, nullptr) << entry.path();
        ++count;
    }
    // At least 40 .dds files must have been found and loaded.
    EXPECT_GE(count, 40);
}

TEST_F(TextureContentTest, TheFloorIsABc1MipChainThatDecodesCloseToItsTiles)
{
    const std::vector<char> bytes = ReadFile(TextureFolder() / "T_Floor_C.dds");
    Texture floor;
    ASSERT_TRUE(Rhi().CreateTextureFromDDS("T_Floor_C", bytes.data(), bytes.size(), &floor));
    const RhiTextureDesc& desc = floor.myResource->GetDesc();
    EXPECT_EQ(desc.myFormat, DxgiFormat::BC1_Unorm);
    // A 128-wide chain halves down to 1 over eight levels: 128, 64, 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(desc.myMipLevels, 8u);
    EXPECT_EQ(floor.myViewport.myWidth, 128.0f);
    std::vector<std::uint8_t> texels(128 * 128 * 4);
    // Pack alignment 1 makes GL write rows without padding, matching the (y * 128 + x) * 4
    // indexing below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The driver decodes level 0 into 8-bit RGBA, so the compared values run from 0 to 255.
    glGetTextureImage(floor.myResource->GetGLName(), 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(texels.size()),
                      texels.data());
    // Inside the first tile and its neighbour: the two stone colours; on the grout line: dark.
    const auto texel = [&texels](int x, int y, int c) { return int(texels[(y * 128 + x) * 4 + c]); };
    // Only red is checked, and the 12-step margin covers BC1 quantisation of the stone colours.
    EXPECT_NEAR(texel(10, 10, 0), 150, 12);
    EXPECT_NEAR(texel(42, 10, 0), 120, 12);
    // Column 0 lies on the grout line, so red there must be under 100.
    EXPECT_LT(texel(0, 10, 0), 100);

    const std::vector<char> cubeBytes = ReadFile(TextureFolder() / "T_CubemapGym_C.dds");
    Texture cube;
    ASSERT_TRUE(Rhi().CreateTextureFromDDS("T_CubemapGym_C", cubeBytes.data(), cubeBytes.size(), &cube));
    // The cube file must load as a cube resource on the GL cube-map target.
    EXPECT_TRUE(cube.myResource->GetDesc().myIsCube);
    EXPECT_EQ(cube.myResource->GetGLTarget(), static_cast<std::uint32_t>(GL_TEXTURE_CUBE_MAP));
}
