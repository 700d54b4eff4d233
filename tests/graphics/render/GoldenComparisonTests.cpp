// The golden comparison itself: what a mismatch leaves behind to be looked at.

#include "RenderTestSupport.h"

#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace
{
using namespace RenderTest;

// Compares pictures only: no engine is started.
class GoldenComparison : public RenderSuite
{
protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override {}

    static PixelImage ourChanged;
};
PixelImage GoldenComparison::ourChanged;
} // namespace

TEST_F(GoldenComparison, AMismatchWritesThePictureAndItsAmplifiedDifferenceAndNamesBoth)
{
    // Under VIMO_UPDATE_GOLDENS the comparison writes the changed picture as the golden.
    if (const char* update = std::getenv("VIMO_UPDATE_GOLDENS"); update && std::string_view(update) == "1")
        GTEST_SKIP() << "not while goldens are being written";
    PixelImage golden;
    ASSERT_TRUE(golden.ReadPng(std::filesystem::path(VIMO_TEST_DATA_DIR) / "goldens" / "gbuffer_albedo.png"));
    ASSERT_GE(golden.GetWidth(), 64u);
    ASSERT_GE(golden.GetHeight(), 64u);
    // A 32 × 32 block 20 steps off in red: far more than the default tolerance allows.
    ourChanged = golden;
    for (std::uint32_t y = 0; y < 32; ++y)
    {
        for (std::uint32_t x = 0; x < 32; ++x)
        {
            std::uint8_t& red = ourChanged.GetPixels()[(static_cast<std::size_t>(y) * golden.GetWidth() + x) * 4];
            red = static_cast<std::uint8_t>(red < 128 ? red + 20 : red - 20);
        }
    }
    const auto temp = std::filesystem::temp_directory_path();
    std::filesystem::remove(temp / "gbuffer_albedo_actual.png");
    std::filesystem::remove(temp / "gbuffer_albedo_diff.png");

    EXPECT_NONFATAL_FAILURE(ExpectMatchesGolden(ourChanged, "gbuffer_albedo", Tolerance{}), "gbuffer_albedo_diff.png");

    PixelImage actual;
    ASSERT_TRUE(actual.ReadPng(temp / "gbuffer_albedo_actual.png"));
    EXPECT_EQ(actual.GetPixels(), ourChanged.GetPixels());
    PixelImage difference;
    ASSERT_TRUE(difference.ReadPng(temp / "gbuffer_albedo_diff.png"));
    ASSERT_EQ(difference.GetWidth(), golden.GetWidth());
    // Inside the block: 20 × 8 in red, nothing in green and blue, opaque; outside: black.
    EXPECT_EQ(difference.GetPixels()[0], 160);
    EXPECT_EQ(difference.GetPixels()[1], 0);
    EXPECT_EQ(difference.GetPixels()[2], 0);
    EXPECT_EQ(difference.GetPixels()[3], 255);
    const std::size_t outside = (static_cast<std::size_t>(40) * golden.GetWidth() + 40) * 4;
    EXPECT_EQ(difference.GetPixels()[outside], 0);
    EXPECT_EQ(difference.GetPixels()[outside + 3], 255);

    // The same picture matches and writes nothing.
    std::filesystem::remove(temp / "gbuffer_albedo_diff.png");
    ExpectMatchesGolden(golden, "gbuffer_albedo", Tolerance{});
    EXPECT_FALSE(std::filesystem::exists(temp / "gbuffer_albedo_diff.png"));
}
