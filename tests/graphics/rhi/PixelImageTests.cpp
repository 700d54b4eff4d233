/*
 * Checks PixelImage's PNG writing and reading against a back buffer read back after a draw. It
 * also checks that missing, non-PNG, truncated and unwritable files fail, log a message ending
 * with the file name, and leave a loaded image untouched. Both tests share the suite's window and
 * RHI, and their files go to a temporary folder.
 */
#include "RhiTestSupport.h"

#include <fstream>

using namespace RhiTest;

namespace
{
class PixelImageTest : public RhiSuite
{
};
} // namespace

TEST_F(PixelImageTest, ABackBufferReadBackSurvivesAPngRoundTripRowForRow)
{
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 1.0f});
    const PipelineStateObject pso = MakeRectPSO();
    // x from −1 to 0 and y from 0 to 1 in NDC: the top-left quarter turns red, and the rest stays
    // opaque black from the clear.
    const GPUBuffer top = MakeConstantBuffer("TopLeft", {-1.0f, 0.0f, 0.0f, 1.0f});
    const GPUBuffer red = MakeConstantBuffer("Red", {1.0f, 0.0f, 0.0f, 1.0f});
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    list.SetRenderTarget(&BackBuffer(), nullptr);
    list.SetPSO(pso);
    list.SetConstantBuffer(top, 0, ShaderStageFlags::Vertex);
    list.SetConstantBuffer(red, 1, ShaderStageFlags::Pixel);
    list.Draw(4);
    list.Finish();
    Rhi().ExecuteCommandList(&list);
    const PixelImage frame = ReadBackBuffer();

    TestSupport::TempFolder folder;
    const auto path = folder.Path() / "frame.png";
    ASSERT_TRUE(frame.WritePng(path));
    PixelImage loaded;
    ASSERT_TRUE(loaded.ReadPng(path));
    ASSERT_EQ(loaded.GetWidth(), frame.GetWidth());
    ASSERT_EQ(loaded.GetHeight(), frame.GetHeight());
    // Comparing the whole pixel vectors catches any change in byte order or row order.
    EXPECT_EQ(loaded.GetPixels(), frame.GetPixels());
    // Row 0 is the top in memory and in the file alike.
    EXPECT_EQ(loaded.GetPixel(0, 0), Red);
    // Top-right and bottom-left must be opaque black, 0x000000ff; a row flip between memory and
    // file would put red in the bottom-left instead.
    EXPECT_EQ(loaded.GetPixel(Width - 1, 0), 0x000000ffu);
    EXPECT_EQ(loaded.GetPixel(0, Height - 1), 0x000000ffu);
}

TEST_F(PixelImageTest, MissingDamagedAndUnwritableFilesAreErrorsThatNameTheFile)
{
    TestSupport::TempFolder folder;
    PixelImage image(2, 2);
    image.SetPixel(1, 1, 0x11223344);
    ASSERT_TRUE(image.WritePng(folder.Path() / "good.png"));

    // The first half of a good file.
    std::ifstream good(folder.Path() / "good.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
    // Half the bytes of a valid file. The expected message is the damaged-or-truncated one, not
    // the not-a-PNG one.
    folder.Write("truncated.png", bytes.substr(0, bytes.size() / 2));
    folder.Write("text.png", "not a picture");

    LogCapture log;
    PixelImage loaded(1, 1);
    // A known pixel lets the test see that failed reads leave the image alone.
    loaded.SetPixel(0, 0, 0xabcdef01);
    EXPECT_FALSE(loaded.ReadPng(folder.Path() / "missing.png"));
    EXPECT_FALSE(loaded.ReadPng(folder.Path() / "text.png"));
    EXPECT_FALSE(loaded.ReadPng(folder.Path() / "truncated.png"));
    // Writing into a folder that does not exist must fail and name out.png.
    EXPECT_FALSE(image.WritePng(folder.Path() / "no-such-folder" / "out.png"));
    // A failed read leaves the picture as it was.
    EXPECT_EQ(loaded.GetWidth(), 1u);
    EXPECT_EQ(loaded.GetPixel(0, 0), 0xabcdef01u);
    const std::string& text = log.Text();
    EXPECT_NE(text.find("missing.png'! The file cannot be opened."), std::string::npos) << text;
    EXPECT_NE(text.find("text.png'! It is not a PNG file."), std::string::npos) << text;
    EXPECT_NE(text.find("truncated.png'! The file is damaged or truncated."), std::string::npos) << text;
    EXPECT_NE(text.find("out.png'! The file cannot be opened for writing."), std::string::npos) << text;

    // A good read still works after the failures, and it replaces the 1 by 1 image.
    ASSERT_TRUE(loaded.ReadPng(folder.Path() / "good.png"));
    EXPECT_EQ(loaded.GetPixel(1, 1), 0x11223344u);
}
