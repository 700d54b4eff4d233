// The air kick's blades by the player gym's pictures, at three fixed steps.

#include "GymTestSupport.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "assets/AssetRegistry.h"
#include "foundation/EntityStateType.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "graphics/particles/ParticleValue.h"

#include <gtest/gtest.h>

#include <map>

using namespace AppTest;
using namespace GymTesting;

namespace
{
// The air kick's blades by pixels: the player gym through a jump and an air kick, every frame drawn,
// and the same run with the kick mesh's file left out, at a fixed step of 1/30, 1/60 and 1/144 s.
// How plainly the blades show (the tenth strongest of the pixels' channel differences between the
// runs) falls with the kick's clip: at half its length under 65 % of what it was at the kick's
// first drawn frame, at three quarters under 40 %, and nothing once the clip has ended and the
// player has left the kick, nor before the jump. The blades once took the fall's clip's length
// (1 s against the kick's 0.33 s) and glowed so far above white that no alpha above nearly 0
// showed.
class AirKickPictures : public GymPictureTest, public ::testing::WithParamInterface<int>
{
protected:
    struct Run
    {
        std::uint64_t myJump = 0;
        std::uint64_t myKick = 0;                       // the first frame updated in the kick
        std::uint64_t myKickEnd = 0;                    // the first frame updated out of it
        double myKickClip = 0.0;                        // s, the length of the kick's clip
        std::map<std::uint64_t, PixelImage> myPictures; // from the jump to its end
    };

    std::uint64_t Frames(double aSeconds) const
    {
        return static_cast<std::uint64_t>(std::lround(aSeconds / static_cast<double>(myStep)));
    }

    Run Kick(bool aWithMesh)
    {
        Run run;
        myLeftOut = {"VID_SplashScreen.mp4"};
        if (!aWithMesh)
            myLeftOut.insert("SM_KickMesh.bm");
        const std::uint64_t last = Frames(7.0);
        for (std::uint64_t frame = Frames(1.0); frame <= last; ++frame)
            myAlsoDrawn.insert(frame);
        std::uint64_t standing = 0;
        const auto controller = [&]() -> PlayerControllerComponent* {
            GameObject* player = Top() ? Named(*Top(), "Player") : nullptr;
            return player ? player->GetComponent<PlayerControllerComponent>() : nullptr;
        };
        // Space held 0.55 s jumps high; pressed again 0.1 s after, in the air, it kicks.
        const auto press = [&](std::uint64_t aFrame) {
            PlayerControllerComponent* player = controller();
            if (run.myJump == 0)
            {
                standing = player && player->GetCurrentState() == EntityStateType::Idle ? standing + 1 : 0;
                if (standing >= Frames(0.33))
                {
                    run.myJump = aFrame;
                    PushKey("Space", true);
                }
                return;
            }
            if (aFrame == run.myJump + Frames(0.55) || aFrame == run.myJump + Frames(0.68))
                PushKey("Space", false);
            if (aFrame == run.myJump + Frames(0.65))
                PushKey("Space", true);
        };
        const auto look = [&](std::uint64_t aFrame) {
            PlayerControllerComponent* player = controller();
            const bool kicking = player && player->GetCurrentState() == EntityStateType::AirKick;
            if (kicking && run.myKick == 0)
            {
                run.myKick = aFrame;
                const std::shared_ptr<AnimationAsset> clip =
                    AssetRegistry::Get()->GetAsset<AnimationAsset>("A_Player_AirKick");
                run.myKickClip = clip && clip->myResource ? clip->myResource->myDuration : 0.0;
            }
            if (!kicking && run.myKick != 0 && run.myKickEnd == 0)
                run.myKickEnd = aFrame;
            if (run.myJump == 0 && aFrame + 1 < Frames(1.0))
                return;
            if (run.myJump != 0 && aFrame > run.myJump + Frames(1.2))
                return;
            EXPECT_TRUE(run.myPictures[aFrame].ReadBackAsShown(*GraphicsEngine::Get()->GetRHI(),
                                                               *GraphicsEngine::Get()->GetBackBuffer()));
        };
        // The landing's dust draws the same particles in both runs.
        ParticleValue::SeedThisThread(1);
        Shoot("PlayerGym", last, press, look);
        Game::Shutdown();
        return run;
    }

    // How plainly the blades show: the tenth strongest of the pixels' channel differences from
    // the run without them, over the pixels they change by more than 2 levels a channel; 0 when
    // none.
    static double Strength(const PixelImage& aWith, const PixelImage& aWithout)
    {
        std::vector<int> differences;
        for (int y = 0; y < PictureFigures::Height(aWith); ++y)
        {
            for (int x = 0; x < PictureFigures::Width(aWith); ++x)
            {
                const PictureFigures::Rgb a = PictureFigures::At(aWith, x, y), b = PictureFigures::At(aWithout, x, y);
                const int difference = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
                if (difference > 6)
                    differences.push_back(difference);
            }
        }
        if (differences.empty())
            return 0.0;
        std::sort(differences.begin(), differences.end());
        return differences[differences.size() * 9 / 10];
    }
};

TEST_P(AirKickPictures, TheBladesFadeOverTheKicksClipAndAreGoneWhenItEnds)
{
    myStep = 1.0f / static_cast<float>(GetParam());
    const Run with = Kick(true);
    const Run without = Kick(false);
    ASSERT_NE(with.myJump, 0u) << "the player never stood still to jump";
    ASSERT_NE(with.myKick, 0u) << "the player never kicked";
    ASSERT_NE(with.myKickEnd, 0u) << "the kick never ended";
    ASSERT_EQ(with.myJump, without.myJump);
    ASSERT_EQ(with.myKick, without.myKick);
    ASSERT_GT(with.myKickClip, 0.2) << "the kick's clip";
    const double KickClip = with.myKickClip;
    const auto strengthAt = [&](std::uint64_t aFrame, const std::string& aName) {
        const auto picture = with.myPictures.find(aFrame);
        const auto plain = without.myPictures.find(aFrame);
        EXPECT_TRUE(picture != with.myPictures.end() && plain != without.myPictures.end()) << aName;
        if (picture == with.myPictures.end() || plain == without.myPictures.end())
            return 0.0;
        const double strength = Strength(picture->second, plain->second);
        Keep(picture->second, "kick_" + std::to_string(GetParam()) + "fps_" + aName);
        std::printf("%d fps, %s of the kick (frame %llu): %.0f\n", GetParam(), aName.c_str(),
                    static_cast<unsigned long long>(aFrame), strength);
        return strength;
    };
    const double atStart = strengthAt(with.myKick, "start");
    const double atHalf = strengthAt(with.myKick + Frames(KickClip / 2.0), "half");
    const double atThreeQuarters = strengthAt(with.myKick + Frames(KickClip * 3.0 / 4.0), "three_quarters");
    const double atEnd = strengthAt(with.myKickEnd, "end");
    const double atRest = strengthAt(with.myJump - 1, "rest");
    EXPECT_GT(atStart, 0.0) << "no blades as the kick starts";
    EXPECT_LT(atHalf, 0.65 * atStart) << "the blades are not plainly fainter halfway through the kick";
    EXPECT_LT(atThreeQuarters, 0.4 * atStart) << "the blades are still plain three quarters through the kick";
    EXPECT_EQ(atEnd, 0.0) << "blades after the kick's clip ended";
    EXPECT_EQ(atRest, 0.0) << "blades at rest";
    EXPECT_LE((with.myKickEnd - with.myKick) * static_cast<double>(myStep), KickClip + 2.5 * myStep)
        << "the kick outlasted its clip";
}

INSTANTIATE_TEST_SUITE_P(Steps, AirKickPictures, ::testing::Values(30, 60, 144),
                         [](const ::testing::TestParamInfo<int>& anInfo) {
                             return std::to_string(anInfo.param) + "fps";
                         });
} // namespace
