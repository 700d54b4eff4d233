// A dash bubble of the player gym, as its factory makes it, drawn by the whole engine frame and read
// back: at rest, hidden (the scene behind it), while it pops, while it respawns and at rest again.

#include "GameTestSupport.h"

#include "engine/Engine.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/PixelImage.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace AppTest;
using Vector3f = CommonUtilities::Vector3<float>;

namespace
{
constexpr float BubbleRadius = 100.0f; // cm, the model's

// The bubble's disc on the screen, in pixels (rows from the top).
struct BubbleDisc
{
    double myX = 0.0;
    double myRow = 0.0;
    double myRadius = 0.0;
};

int BubbleChannel(std::uint32_t aRgba, int aShift)
{
    return static_cast<int>((aRgba >> aShift) & 0xFF);
}

// The sum over the three colour channels of the difference between two pixels.
int BubblePixelDifference(std::uint32_t aLeft, std::uint32_t aRight)
{
    int sum = 0;
    for (int shift = 8; shift < 32; shift += 8)
        sum += std::abs(BubbleChannel(aLeft, shift) - BubbleChannel(aRight, shift));
    return sum;
}

// The disc of a sphere of aRadius (cm) at aCentre as the frame's camera shows it in a picture of
// aWidth x aHeight pixels: its centre projected, and the projected offset of a point beside it
// across the view.
BubbleDisc ProjectBubbleDisc(const Camera& aCamera, const Vector3f& aCentre, float aRadius, std::uint32_t aWidth,
                             std::uint32_t aHeight)
{
    const CommonUtilities::Matrix4x4<float> viewProjection =
        aCamera.GetTransform().GetInverse() * aCamera.GetProjection();
    const auto toPixels = [&](const Vector3f& aPoint) {
        const CommonUtilities::Vector4<float> clip =
            CommonUtilities::Vector4<float>(aPoint.x, aPoint.y, aPoint.z, 1.0f) * viewProjection;
        return std::pair<double, double>{(clip.x / clip.w + 1.0) * 0.5 * aWidth,
                                         (1.0 - clip.y / clip.w) * 0.5 * aHeight};
    };
    const auto [x, row] = toPixels(aCentre);
    const auto [sideX, sideRow] = toPixels(aCentre + aCamera.GetTransform().GetRight() * aRadius);
    return {x, row, std::hypot(sideX - x, sideRow - row)};
}

// The mean difference between two pictures over the part of the disc between two fractions of
// its radius.
double MeanDifferenceInRing(const PixelImage& aLeft, const PixelImage& aRight, const BubbleDisc& aDisc, double anInner,
                            double anOuter)
{
    double sum = 0.0;
    int count = 0;
    for (std::uint32_t y = 0; y < aLeft.GetHeight(); ++y)
    {
        for (std::uint32_t x = 0; x < aLeft.GetWidth(); ++x)
        {
            const double distance = std::hypot(x - aDisc.myX, y - aDisc.myRow) / aDisc.myRadius;
            if (distance < anInner || distance > anOuter)
                continue;
            sum += BubblePixelDifference(aLeft.GetPixel(x, y), aRight.GetPixel(x, y));
            ++count;
        }
    }
    return count == 0 ? 0.0 : sum / count;
}

// How much bluer than grey a pixel is: blue less the mean of red and green.
int BubbleBlueness(std::uint32_t aRgba)
{
    return BubbleChannel(aRgba, 8) - (BubbleChannel(aRgba, 24) + BubbleChannel(aRgba, 16)) / 2;
}

// The share of the disc's pixels bluer by more than 25 levels than both the bubble at rest and the
// scene behind it: the glow's colour (the bubble's glow is blue, its rest and the gym are pale).
double GlowingShare(const PixelImage& aPicture, const PixelImage& aRest, const PixelImage& aHidden,
                    const BubbleDisc& aDisc)
{
    int glowing = 0, count = 0;
    for (std::uint32_t y = 0; y < aPicture.GetHeight(); ++y)
    {
        for (std::uint32_t x = 0; x < aPicture.GetWidth(); ++x)
        {
            if (std::hypot(x - aDisc.myX, y - aDisc.myRow) > aDisc.myRadius * 0.95)
                continue;
            ++count;
            const int blueness = BubbleBlueness(aPicture.GetPixel(x, y));
            glowing += blueness > BubbleBlueness(aRest.GetPixel(x, y)) + 25 &&
                               blueness > BubbleBlueness(aHidden.GetPixel(x, y)) + 25
                           ? 1
                           : 0;
        }
    }
    return count == 0 ? 0.0 : static_cast<double>(glowing) / count;
}
} // namespace

class BubbleReadBack : public GameTest
{
protected:
    static GameObject* FindBubble()
    {
        SceneManager& scenes = *Engine::Get()->GetSceneManager();
        if (scenes.GetStackSize() == 0)
            return nullptr;
        for (GameObject* object : scenes.GetScene(scenes.GetStackSize() - 1)->GetGameObjectManager()->GetGameObjects())
        {
            if (object->GetComponent<DashBubbleComponent>() != nullptr)
                return object;
        }
        return nullptr;
    }
    static PixelImage ReadBackShown()
    {
        PixelImage image;
        EXPECT_TRUE(image.ReadBackAsShown(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
        return image;
    }
    std::string Keep(const PixelImage& anImage, const std::string& aName)
    {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / ("bubble_" + aName + ".png");
        anImage.WritePng(path);
        return path.string();
    }
};

// At the game's own 60 frames a second and at 30 and 144.
class BubbleReadBackAtRate : public BubbleReadBack, public testing::WithParamInterface<int>
{
};

TEST_P(BubbleReadBackAtRate, ABubbleIsAShadedSeeThroughSphereThatGlowsAsItPopsAndRespawnsAndLooksTheSameAfter)
{
    const int rate = GetParam(); // frames a second
    const auto frames = [rate](double aSeconds) { return static_cast<std::uint64_t>(std::lround(aSeconds * rate)); };
    WriteSettings(R"({ "DefaultSize": [640, 360] })", MirrorAssetsWithout({"VID_SplashScreen.mp4"}));
    ASSERT_TRUE(Game::Initialize(nullptr, 0));
    Engine::SetFixedTimeStep(1.0f / static_cast<float>(rate));

    // The gym is pushed after the first frame; the first bubble is set 8 m ahead of the camera, to
    // the right of the player, once the player has landed. It is hidden for one frame by a zero
    // scale; it pops before PopFrame; the glow of the pop is read near the middle of its quarter
    // second, that of the respawn half way through.
    const std::uint64_t PlaceFrame = frames(0.85), RestFrame = frames(1.0), HiddenFrame = RestFrame + 1,
                        PopFrame = HiddenFrame + frames(0.15);
    PixelImage rest, hidden, midPop, midRespawn, restAgain;
    BubbleDisc disc;
    Vector3f scale(1.0f, 1.0f, 1.0f);
    std::uint64_t againFrame = 0;
    FrameScript script;
    script.myLastFrame = PopFrame + frames(5.0);
    script.myRender = [&](std::uint64_t aFrame) {
        // The middles of the pop and the respawn are found as they pass: their frames are drawn.
        // The frames read at rest follow two drawn alike, as the bloom kept from the frame drawn
        // before carries into them.
        return (aFrame + 2 >= RestFrame && aFrame <= HiddenFrame) || (aFrame >= PopFrame && midPop.GetWidth() == 0) ||
               (aFrame >= PopFrame + frames(2.0) && midRespawn.GetWidth() == 0) ||
               (againFrame != 0 && aFrame + 2 >= againFrame && aFrame <= againFrame);
    };
    script.myBefore = [&](std::uint64_t aFrame) {
        if (aFrame == 2)
            EXPECT_NE(Engine::Get()->GetSceneManager()->Push("PlayerGym"), nullptr);
        if (aFrame < PlaceFrame)
            return;
        GameObject* bubble = FindBubble();
        ASSERT_NE(bubble, nullptr) << "the player gym's dash bubbles";
        if (aFrame == PlaceFrame)
        {
            const Camera* camera = Engine::Get()->GetRenderData()->GetCamera();
            ASSERT_NE(camera, nullptr);
            const CommonUtilities::Matrix4x4<float>& view = camera->GetTransform();
            bubble->GetTransform().SetPosition(view.GetTranslation() + view.GetForward() * 800.0f +
                                               view.GetRight() * 300.0f + view.GetUp() * 80.0f);
        }
        if (aFrame == HiddenFrame)
        {
            scale = bubble->GetTransform().GetLocalScale();
            bubble->GetTransform().SetScale(Vector3f(0.0f, 0.0f, 0.0f));
        }
        if (aFrame == HiddenFrame + 1)
            bubble->GetTransform().SetScale(scale);
        if (aFrame == PopFrame)
            bubble->GetComponent<DashBubbleComponent>()->Pop();
    };
    script.myAfter = [&](std::uint64_t aFrame) {
        GameObject* bubble = aFrame < RestFrame ? nullptr : FindBubble();
        const DashBubbleComponent* life = bubble ? bubble->GetComponent<DashBubbleComponent>() : nullptr;
        if (life == nullptr)
            return;
        if (aFrame == RestFrame)
        {
            rest = ReadBackShown();
            disc = ProjectBubbleDisc(*Engine::Get()->GetRenderData()->GetCamera(), bubble->GetTransform().GetPosition(),
                                     BubbleRadius, rest.GetWidth(), rest.GetHeight());
        }
        else if (aFrame == HiddenFrame)
            hidden = ReadBackShown();
        else if (midPop.GetWidth() == 0 && life->GetStage() == DashBubbleComponent::Popping &&
                 life->GetStageTimer() >= 0.11f)
            midPop = ReadBackShown();
        else if (midRespawn.GetWidth() == 0 && life->GetStage() == DashBubbleComponent::Respawning &&
                 life->GetStageTimer() <= 0.75f)
            midRespawn = ReadBackShown();
        else if (aFrame == againFrame)
        {
            restAgain = ReadBackShown();
            script.myLastFrame = aFrame + 1;
        }
        if (againFrame == 0 && midRespawn.GetWidth() != 0 && life->GetStage() == DashBubbleComponent::Ready)
            againFrame = aFrame + frames(1.0 / 6.0);
    };
    RunFrames(script);
    ASSERT_GT(restAgain.GetWidth(), 0u) << "the bubble never came back to rest";
    ASSERT_GT(midPop.GetWidth(), 0u);
    ASSERT_GT(midRespawn.GetWidth(), 0u);
    const std::string at = "_" + std::to_string(rate);
    const std::string written = Keep(rest, "rest" + at) + ", " + Keep(hidden, "hidden" + at) + ", " +
                                Keep(midPop, "mid_pop" + at) + ", " + Keep(midRespawn, "mid_respawn" + at) + ", " +
                                Keep(restAgain, "rest_again" + at);

    ASSERT_GE(disc.myRadius, 10.0) << "the bubble is not in view: " << written;
    // Shaded, not one flat colour: face-on the shell lets the scene through, nearly clear, while
    // towards its rim it stands out far more.
    const double middle = MeanDifferenceInRing(rest, hidden, disc, 0.0, 0.35);
    const double rim = MeanDifferenceInRing(rest, hidden, disc, 0.75, 0.92);
    EXPECT_GT(middle, 2.0) << "the middle of the bubble is not drawn: " << written;
    EXPECT_LT(middle, 60.0) << "the scene does not show through the middle: " << written;
    EXPECT_GT(rim, 2.0 * middle) << "middle " << middle << ", rim " << rim << ": " << written;

    // The pop's and the respawn's glow show on the disc.
    for (const auto& [name, picture] : {std::pair<const char*, const PixelImage*>{"pop", &midPop},
                                        std::pair<const char*, const PixelImage*>{"respawn", &midRespawn}})
    {
        SCOPED_TRACE(name);
        EXPECT_GT(MeanDifferenceInRing(*picture, rest, disc, 0.0, 0.95), 10.0) << written;
        EXPECT_GT(GlowingShare(*picture, rest, hidden, disc), 0.015) << written;
    }
    // At rest again it looks as before the pop.
    EXPECT_LT(MeanDifferenceInRing(restAgain, rest, disc, 0.0, 1.0), 2.0) << written;
}

INSTANTIATE_TEST_SUITE_P(Rates, BubbleReadBackAtRate, testing::Values(60, 30, 144),
                         [](const testing::TestParamInfo<int>& anInfo) {
                             return std::to_string(anInfo.param) + "fps";
                         });
