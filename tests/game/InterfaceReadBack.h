#pragma once
// The frame's interface drawn alone on a black back buffer and read back as the window shows it,
// with the measures the menu and loading-screen tests take of it. Rectangles are back-buffer
// pixels as UI_Object2D::GetScreenRect gives them: (left, bottom, right, top), y from the bottom.

#include "graphics/GraphicsEngine.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PixelImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace InterfaceReadBack
{
inline PixelImage Draw(RenderData& someRenderData)
{
    FrameRenderLists lists = someRenderData.MakeFrameView();
    GraphicsEngine& graphics = *GraphicsEngine::Get();
    GraphicsCommandList list;
    EXPECT_TRUE(graphics.CreateGraphicsCommandList("Main Command List", list));
    graphics.PrepareCommandList(list);
    list.ClearRenderTarget(*graphics.GetBackBuffer());
    graphics.RenderUI(list, lists);
    list.Finish();
    graphics.ExecuteCommandList(list);
    PixelImage image;
    EXPECT_TRUE(image.ReadBackAsShown(*graphics.GetRHI(), *graphics.GetBackBuffer()));
    // VIMO_MENU_PICTURES=<folder> keeps each picture for a look.
    if (const char* folder = std::getenv("VIMO_MENU_PICTURES"))
    {
        static int ourCount = 0;
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        image.WritePng(std::filesystem::path(folder) /
                       (std::string(test ? test->name() : "picture") + "_" + std::to_string(ourCount++) + ".png"));
    }
    return image;
}

struct Colour
{
    int myR = 0;
    int myG = 0;
    int myB = 0;
};

// GetPixel packs red in the top byte; aY counts from the bottom here.
inline Colour At(const PixelImage& anImage, int anX, int aY)
{
    const std::uint32_t pixel =
        anImage.GetPixel(static_cast<std::uint32_t>(anX), anImage.GetHeight() - 1u - static_cast<std::uint32_t>(aY));
    return {static_cast<int>(pixel >> 24), static_cast<int>((pixel >> 16) & 0xffu),
            static_cast<int>((pixel >> 8) & 0xffu)};
}

inline bool IsBright(const Colour& aColour)
{
    return aColour.myR + aColour.myG + aColour.myB > 3 * 128;
}

// The pixels of the rectangle's inner part (each side moved in by the fraction) that are bright.
inline int BrightPixels(const PixelImage& anImage, const CommonUtilities::Vector4<float>& aRect, float anInset)
{
    const float insetX = (aRect.z - aRect.x) * anInset;
    const float insetY = (aRect.w - aRect.y) * anInset;
    int count = 0;
    for (int y = static_cast<int>(std::ceil(aRect.y + insetY)); y < static_cast<int>(aRect.w - insetY); ++y)
    {
        for (int x = static_cast<int>(std::ceil(aRect.x + insetX)); x < static_cast<int>(aRect.z - insetX); ++x)
            count += IsBright(At(anImage, x, y)) ? 1 : 0;
    }
    return count;
}

// The pixels of the rectangle whose colours differ between two pictures by more than aTolerance
// in some channel.
inline int DifferingPixels(const PixelImage& aLeft, const PixelImage& aRight,
                           const CommonUtilities::Vector4<float>& aRect, int aTolerance)
{
    int count = 0;
    for (int y = static_cast<int>(aRect.y); y < static_cast<int>(aRect.w); ++y)
    {
        for (int x = static_cast<int>(aRect.x); x < static_cast<int>(aRect.z); ++x)
        {
            const Colour a = At(aLeft, x, y);
            const Colour b = At(aRight, x, y);
            const int most = std::max({std::abs(a.myR - b.myR), std::abs(a.myG - b.myG), std::abs(a.myB - b.myB)});
            count += most > aTolerance ? 1 : 0;
        }
    }
    return count;
}
} // namespace InterfaceReadBack
