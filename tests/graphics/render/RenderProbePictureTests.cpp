// The render probe shows the picture the lit-scene test checks: the probe, run as the program it
// is over the game's run folder, writes a back buffer that matches that test's golden.

#include "graphics/render/RenderTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#ifdef VIMO_RENDER_PROBE
namespace
{
class RenderProbePicture : public RenderTest::RenderSuite
{
};

TEST_F(RenderProbePicture, TheProbesBackBufferIsTheLitSceneGolden)
{
    const char* update = std::getenv("VIMO_UPDATE_GOLDENS");
    if (update && std::string_view(update) == "1")
        GTEST_SKIP() << "the lit-scene test writes main_lit_scene; this one only compares with it";
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / ("vimo_render_probe_picture_" + std::to_string(::getpid()));
    const std::string command = std::string("\"") + VIMO_RENDER_PROBE + "\" test \"" + output.string() + "\" > \"" +
                                output.string() + ".log\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "; its output is in " << output.string() << ".log";
    std::error_code error;
    std::filesystem::remove(output.string() + ".log", error);
    PixelImage picture;
    ASSERT_TRUE(picture.ReadPng(output / "back_buffer.png")) << output;
    std::filesystem::remove_all(output, error);
    ExpectMatchesGolden(picture, "main_lit_scene", RenderTest::Unorm8Tolerance);
}
} // namespace
#endif
