#pragma once
// The gyms and the main menu's backdrop as the game runs them: the game started headless from a
// run folder over the repository's assets, the scene pushed by its registered name after the first
// frame, every frame 1/60 s, keys pressed through SDL; pictures read back as a window shows them
// and the checks the gyms' pictures share.

#include "app/GameTestSupport.h"
#include "engine/Engine.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/PixelImage.h"
#include "scene/Component.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "support/PictureFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace GymTesting
{
inline constexpr float GymStep = 1.0f / 60.0f; // s, the game's fixed step in these runs

inline std::string ReadText(const std::filesystem::path& aPath)
{
    std::ifstream file(aPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class GymTest : public AppTest::GameTest
{
protected:
    // Starts the game and runs frames 1 … aLastFrame; the scene is pushed by name before frame 2,
    // and aScript runs before (aBefore) or after (aAfter) every frame after that.
    void Play(const char* aScene, std::uint64_t aLastFrame, const std::function<void(std::uint64_t)>& aBefore,
              const std::function<void(std::uint64_t)>& anAfter)
    {
        ASSERT_TRUE(StartGame());
        Engine::SetFixedTimeStep(GymStep);
        AppTest::FrameScript script;
        script.myLastFrame = aLastFrame;
        script.myRender = [](std::uint64_t aFrame) { return aFrame % 30 == 0; };
        script.myBefore = [&](std::uint64_t aFrame) {
            if (aFrame == 2)
            {
                EXPECT_TRUE(Scenes().Push(aScene)) << aScene;
            }
            if (aFrame > 2 && aBefore)
                aBefore(aFrame);
        };
        script.myAfter = [&](std::uint64_t aFrame) {
            if (aFrame > 2 && anAfter)
                anAfter(aFrame);
        };
        RunFrames(script);
    }

    static SceneManager& Scenes() { return *Engine::Get()->GetSceneManager(); }
    static Scene* Top()
    {
        SceneManager& scenes = Scenes();
        return scenes.GetStackSize() == 0 ? nullptr : scenes.GetScene(scenes.GetStackSize() - 1);
    }
    static GameObject* Named(Scene& aScene, const std::string& aName)
    {
        for (GameObject* object : aScene.GetGameObjectManager()->GetGameObjects())
        {
            if (object->GetName() == aName)
                return object;
        }
        return nullptr;
    }
    static std::vector<GameObject*> NamedFrom(Scene& aScene, const std::string& aPrefix)
    {
        std::vector<GameObject*> objects;
        for (GameObject* object : aScene.GetGameObjectManager()->GetGameObjects())
        {
            if (object->GetName().rfind(aPrefix, 0) == 0)
                objects.push_back(object);
        }
        return objects;
    }
    template <typename T>
    static std::vector<T*> All(Scene& aScene)
    {
        std::vector<T*> found;
        for (GameObject* object : aScene.GetGameObjectManager()->GetGameObjects())
        {
            for (Component* component : object->GetComponents())
            {
                if (auto* typed = dynamic_cast<T*>(component))
                    found.push_back(typed);
            }
        }
        return found;
    }
    // Key down before frame aFrame, up before the next.
    static void Tap(const char* aKey, std::uint64_t aFrame, std::uint64_t aNow)
    {
        if (aNow == aFrame)
            AppTest::PushKey(aKey, true);
        else if (aNow == aFrame + 1)
            AppTest::PushKey(aKey, false);
    }
};

// The mean colour of a block of the picture (rows from the top), as 0..255 channels.
struct Colour
{
    double myR = 0.0;
    double myG = 0.0;
    double myB = 0.0;
};
inline Colour MeanOver(const PixelImage& anImage, std::uint32_t aLeft, std::uint32_t aTop, std::uint32_t aWidth,
                       std::uint32_t aHeight)
{
    Colour sum;
    for (std::uint32_t y = aTop; y < aTop + aHeight; ++y)
    {
        for (std::uint32_t x = aLeft; x < aLeft + aWidth; ++x)
        {
            const std::uint32_t rgba = anImage.GetPixel(x, y);
            sum.myR += rgba >> 24;
            sum.myG += (rgba >> 16) & 0xFF;
            sum.myB += (rgba >> 8) & 0xFF;
        }
    }
    const double count = static_cast<double>(aWidth) * aHeight;
    return {sum.myR / count, sum.myG / count, sum.myB / count};
}
inline double Distance(const Colour& aLeft, const Colour& aRight)
{
    return std::abs(aLeft.myR - aRight.myR) + std::abs(aLeft.myG - aRight.myG) + std::abs(aLeft.myB - aRight.myB);
}
// Pictures of the faults the gym checks look for: the content of the time drawn by today's
// renderer at 320 × 180 (tests/content/pictures).
inline PixelImage OldPicture(const char* aName)
{
    PixelImage picture;
    EXPECT_TRUE(picture.ReadPng(std::filesystem::path(VIMO_TESTS_DIR) / "content" / "pictures" / aName)) << aName;
    return picture;
}

// The gyms' shared checks of one picture, each a sentence naming what is wrong, or empty.
inline std::string Washed(const PixelImage& aPicture)
{
    const double white = PictureFigures::NearWhiteShare(aPicture);
    return white < 0.10 ? std::string() : "washed out: " + std::to_string(100.0 * white) + " % near-white";
}
inline std::string NoFigure(const PixelImage& aPicture)
{
    const PictureFigures::Box figure = PictureFigures::FindFigure(aPicture);
    const double all = static_cast<double>(aPicture.GetWidth()) * aPicture.GetHeight();
    return static_cast<double>(figure.myPixels) >= all / 500.0
               ? std::string()
               : "no player figure (" + std::to_string(figure.myPixels) + " pixels of its blue in an upright shape)";
}
inline std::string GlowAtTheFeet(const PixelImage& aPicture)
{
    const PictureFigures::Box figure = PictureFigures::FindFigure(aPicture);
    const double glow =
        figure.myPixels == 0 ? 0.0 : PictureFigures::NearWhiteShare(aPicture, PictureFigures::FeetBox(figure));
    return glow <= 0.02 ? std::string()
                        : "a glow at the feet: " + std::to_string(100.0 * glow) + " % near-white round them";
}
inline std::string FlatSky(const PixelImage& aPicture)
{
    const PictureFigures::SkyChange sky = PictureFigures::MeasureSkyChange(aPicture);
    return sky.myColumnShare >= 0.05 && sky.myMark >= 25
               ? std::string()
               : "a sky of one colour: it changes by " + std::to_string(sky.myMark) + " levels from the top down";
}
// The watchers' cones are a veil the scene shows through: hiding them changes at most a tenth of
// the picture by more than 20 levels.
inline std::string VeilHides(const PixelImage& aWithCones, const PixelImage& aWithout)
{
    const double changed = PictureFigures::ChangedShare(aWithCones, aWithout);
    return changed < 0.10
               ? std::string()
               : "the cones change " + std::to_string(100.0 * changed) + " % of the picture by over 20 levels";
}

// The mean per-pixel difference of two pictures over a block, 0..765.
inline double MeanDifference(const PixelImage& aFirst, const PixelImage& aSecond, std::uint32_t aLeft,
                             std::uint32_t aTop, std::uint32_t aWidth, std::uint32_t aHeight)
{
    double sum = 0.0;
    for (std::uint32_t y = aTop; y < aTop + aHeight; ++y)
    {
        for (std::uint32_t x = aLeft; x < aLeft + aWidth; ++x)
            sum += Distance(MeanOver(aFirst, x, y, 1, 1), MeanOver(aSecond, x, y, 1, 1));
    }
    return sum / (static_cast<double>(aWidth) * aHeight);
}

// Frames 1 … aShot of the game started without the splash (its video covers the first frames),
// aScene pushed before frame 2 and aScript run before every frame after that; the last four
// frames drawn (the bloom reads the frame before) and the last read back as a window shows it.
class GymPictureTest : public GymTest
{
protected:
    PixelImage Shoot(const char* aScene, std::uint64_t aShot, const std::function<void(std::uint64_t)>& aScript = {},
                     const std::function<void(std::uint64_t)>& anAfter = {})
    {
        PixelImage picture;
        std::filesystem::remove_all(myFolder.Path() / "Assets"); // the links of an earlier start
        WriteSettings(myWindow, MirrorAssetsWithout(myLeftOut));
        if (!Game::Initialize(nullptr, 0))
        {
            ADD_FAILURE() << "the game did not start";
            return picture;
        }
        Engine::SetFixedTimeStep(myStep);
        AppTest::FrameScript script;
        script.myLastFrame = aShot;
        script.myRender = [this, aShot](std::uint64_t aFrame) {
            bool drawn = aFrame + 3 >= aShot;
            for (const std::uint64_t also : myAlsoDrawn)
                drawn = drawn || (aFrame <= also && aFrame + 3 >= also);
            return drawn;
        };
        script.myBefore = [&](std::uint64_t aFrame) {
            if (aFrame == 2 && aScene != nullptr)
            {
                EXPECT_TRUE(Scenes().Push(aScene)) << aScene;
            }
            if (aFrame > 2 && aScript)
                aScript(aFrame);
        };
        script.myAfter = [&](std::uint64_t aFrame) {
            if (anAfter)
                anAfter(aFrame);
            if (aFrame == aShot)
            {
                EXPECT_TRUE(
                    picture.ReadBackAsShown(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
            }
        };
        RunFrames(script);
        return picture;
    }
    // Frames drawn besides the last ones, each with the three before it (a picture read back after
    // one of them in the script).
    std::set<std::uint64_t> myAlsoDrawn;
    // Files of the asset tree the game starts without.
    std::set<std::string> myLeftOut{"VID_SplashScreen.mp4"};
    std::string myWindow = AppTest::SmallWindow();
    float myStep = GymStep; // s

    static std::filesystem::path Keep(const PixelImage& aPicture, const std::string& aName)
    {
        const std::filesystem::path written = std::filesystem::temp_directory_path() / (aName + ".png");
        aPicture.WritePng(written);
        return written;
    }
};
} // namespace GymTesting
