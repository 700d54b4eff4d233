// The gyms and the main menu's backdrop as the game runs them: the game started headless from a
// run folder over the repository's assets, the scene pushed by its registered name after the first
// frame, every frame 1/60 s, keys pressed through SDL.

#include "app/GameTestSupport.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "assets/AssetRegistry.h"
#include "assets/LevelAsset.h"
#include "assets/LevelData.h"
#include "engine/Engine.h"
#include "engine/VimoWindow.h"
#include "foundation/EntityStateType.h"
#include "game/CheckpointManager.h"
#include "game/LevelScene.h"
#include "gameplay/interactables/MovingPlatformComponent.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/props/AirKickVisualComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/Model.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/DirectionalLightComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/components/PointLightComponent.h"
#include "graphics/components/SpotLightComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "graphics/particles/BurstParticleEmitter.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/particles/ParticleValue.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/Texture.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scripting/nodes/ScriptNodePrint.h"
#include "support/PictureFigures.h"
#include "ui/UIManager.h"
#include "ui/UI_Object2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

using namespace AppTest;
using Vector3f = CommonUtilities::Vector3f;

namespace
{
constexpr float GymStep = 1.0f / 60.0f; // s, the game's fixed step in these runs

std::string ReadText(const std::filesystem::path& aPath)
{
    std::ifstream file(aPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class GymTest : public GameTest
{
protected:
    // Starts the game and runs frames 1 … aLastFrame; the scene is pushed by name before frame 2,
    // and aScript runs before (aBefore) or after (aAfter) every frame after that.
    void Play(const char* aScene, std::uint64_t aLastFrame, const std::function<void(std::uint64_t)>& aBefore,
              const std::function<void(std::uint64_t)>& anAfter)
    {
        ASSERT_TRUE(StartGame());
        Engine::SetFixedTimeStep(GymStep);
        FrameScript script;
        script.myLastFrame = aLastFrame;
        script.myRender = [](std::uint64_t aFrame) { return aFrame % 30 == 0; };
        script.myBefore = [&](std::uint64_t aFrame) {
            if (aFrame == 2)
                EXPECT_TRUE(Scenes().Push(aScene)) << aScene;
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
            PushKey(aKey, true);
        else if (aNow == aFrame + 1)
            PushKey(aKey, false);
    }
};

TEST_F(GymTest, LightGymShowsItsSwatchesAndLightsAddsAShadowedSpotAtTheCameraAndLeavesOnEscape)
{
    Scene* gym = nullptr;
    std::size_t spotsBefore = 0;
    Vector3f cameraAtPress;
    Play(
        "LightGym", 90,
        [&](std::uint64_t aFrame) {
            Tap("F", 60, aFrame);
            Tap("Escape", 80, aFrame);
        },
        [&](std::uint64_t aFrame) {
            if (aFrame == 5)
            {
                gym = Top();
                ASSERT_NE(gym, nullptr);
                EXPECT_EQ(gym->GetName(), "UE_LightingGym_Level");
                ASSERT_NE(GraphicsEngine::Get()->GetEnvironmentCubemap(), nullptr);
                EXPECT_EQ(GraphicsEngine::Get()->GetEnvironmentCubemap()->GetName(), "T_CubemapLightLevel_C");
                // Five roughness steps by two metalness values, as cubes and as spheres, and three emissive.
                std::map<std::string, std::set<std::string>> materialsByModel;
                for (GameObject* object : NamedFrom(*gym, "Cube_"))
                    materialsByModel["SM_Cube"].insert(object->GetName().substr(5));
                for (GameObject* object : NamedFrom(*gym, "Sphere_"))
                    materialsByModel["SM_Sphere"].insert(object->GetName().substr(7));
                for (const char* model : {"SM_Cube", "SM_Sphere"})
                {
                    EXPECT_EQ(materialsByModel[model], (std::set<std::string>{"0_0", "25_0", "50_0", "75_0", "100_0",
                                                                              "0_1", "25_1", "50_1", "75_1", "100_1"}))
                        << model;
                }
                for (GameObject* object : NamedFrom(*gym, "Sphere_"))
                {
                    auto* mesh = object->GetComponent<StaticMeshComponent>();
                    ASSERT_NE(mesh, nullptr) << object->GetName();
                    ASSERT_NE(mesh->GetModel().GetModel(), nullptr) << object->GetName();
                    EXPECT_EQ(mesh->GetModel().GetModel()->GetName(), "SM_Sphere");
                    EXPECT_NEAR(object->GetTransform().GetLocalScale().x, 100.0f, 1e-3f) << "a metre across";
                }
                EXPECT_EQ(NamedFrom(*gym, "Emissive_").size(), 3u);
                const auto shadowed = [](const auto& someLights) {
                    std::size_t count = 0;
                    for (const auto* light : someLights)
                        count += light->GetLightInstance().GetData().myCastShadows != 0 ? 1u : 0u;
                    return count;
                };
                const auto points = All<PointLightComponent>(*gym);
                const auto spots = All<SpotLightComponent>(*gym);
                const auto suns = All<DirectionalLightComponent>(*gym);
                EXPECT_EQ(points.size(), 3u);
                EXPECT_EQ(shadowed(points), 1u);
                EXPECT_EQ(spots.size(), 2u);
                EXPECT_EQ(shadowed(spots), 1u);
                ASSERT_EQ(suns.size(), 1u);
                EXPECT_EQ(shadowed(suns), 1u);
                spotsBefore = spots.size();
            }
            if (aFrame == 60) // the gym reads the key after the frame's components moved the camera
            {
                const std::vector<GameObject*> cameras = gym->GetGameObjectManager()->FindGameObjectsWithTag("Camera");
                ASSERT_EQ(cameras.size(), 1u);
                cameraAtPress = cameras[0]->GetTransform().GetGlobalMatrix().GetTranslation();
            }
            if (aFrame == 62)
            {
                ASSERT_EQ(Top(), gym);
                GameObject* spawned = Named(*gym, "Spawned SpotLight");
                ASSERT_NE(spawned, nullptr);
                auto* spot = spawned->GetComponent<SpotLightComponent>();
                ASSERT_NE(spot, nullptr);
                EXPECT_EQ(spot->GetLightInstance().GetData().myCastShadows, 1);
                EXPECT_FLOAT_EQ(spot->GetLightInstance().GetData().myRange, 2000.0f);
                EXPECT_EQ(All<SpotLightComponent>(*gym).size(), spotsBefore + 1);
                // Where the camera stood in the frame of the press.
                EXPECT_LT((spawned->GetTransform().GetPosition() - cameraAtPress).Length(), 1.0f);
            }
            if (aFrame == 83)
                EXPECT_NE(Top(), gym) << "Escape leaves the gym";
        });
    ASSERT_NE(gym, nullptr);
}

// The emitters of every particle system the gym's factory built, by object; the showcase graph's
// own bursts (objects it spawns) are left out.
std::map<std::string, std::vector<const ParticleEmitter*>> FactoryEmitters(Scene& aScene)
{
    std::map<std::string, std::vector<const ParticleEmitter*>> emitters;
    for (GameObject* object : aScene.GetGameObjectManager()->FindGameObjectsWithTag("FactoryParticleSystem"))
    {
        auto* particles = object->GetComponent<ParticleSystemComponent>();
        if (particles == nullptr || particles->GetParticleSystem() == nullptr)
            continue;
        for (const std::unique_ptr<ParticleEmitter>& emitter : particles->GetParticleSystem()->GetEmitters())
            emitters[object->GetName()].push_back(emitter.get());
    }
    return emitters;
}

std::string EmitterName(const ParticleEmitter& anEmitter)
{
    const auto asset = std::dynamic_pointer_cast<ParticleEmitterAsset>(anEmitter.GetSettings());
    return asset ? asset->GetName() : std::string();
}

bool HasLiveOrWaitingParticle(const ParticleEmitter& anEmitter)
{
    for (const Particle& particle : anEmitter.GetParticles())
    {
        if (particle.myAge < particle.myLifeTime)
            return true;
    }
    return false;
}

// The mean colour of a block of the picture (rows from the top), as 0..255 channels.
struct Colour
{
    double myR = 0.0;
    double myG = 0.0;
    double myB = 0.0;
};
Colour MeanOver(const PixelImage& anImage, std::uint32_t aLeft, std::uint32_t aTop, std::uint32_t aWidth,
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
double Distance(const Colour& aLeft, const Colour& aRight)
{
    return std::abs(aLeft.myR - aRight.myR) + std::abs(aLeft.myG - aRight.myG) + std::abs(aLeft.myB - aRight.myB);
}
// Pictures of the faults the gym checks look for: the content of the time drawn by today's
// renderer at 320 × 180 (tests/content/pictures).
PixelImage OldPicture(const char* aName)
{
    PixelImage picture;
    EXPECT_TRUE(picture.ReadPng(std::filesystem::path(VIMO_TESTS_DIR) / "content" / "pictures" / aName)) << aName;
    return picture;
}

// The gyms' shared checks of one picture, each a sentence naming what is wrong, or empty.
std::string Washed(const PixelImage& aPicture)
{
    const double white = PictureFigures::NearWhiteShare(aPicture);
    return white < 0.10 ? std::string() : "washed out: " + std::to_string(100.0 * white) + " % near-white";
}
std::string NoFigure(const PixelImage& aPicture)
{
    const PictureFigures::Box figure = PictureFigures::FindFigure(aPicture);
    const double all = static_cast<double>(aPicture.GetWidth()) * aPicture.GetHeight();
    return static_cast<double>(figure.myPixels) >= all / 500.0
               ? std::string()
               : "no player figure (" + std::to_string(figure.myPixels) + " pixels of its blue in an upright shape)";
}
std::string GlowAtTheFeet(const PixelImage& aPicture)
{
    const PictureFigures::Box figure = PictureFigures::FindFigure(aPicture);
    const double glow =
        figure.myPixels == 0 ? 0.0 : PictureFigures::NearWhiteShare(aPicture, PictureFigures::FeetBox(figure));
    return glow <= 0.02 ? std::string()
                        : "a glow at the feet: " + std::to_string(100.0 * glow) + " % near-white round them";
}
std::string FlatSky(const PixelImage& aPicture)
{
    const PictureFigures::SkyChange sky = PictureFigures::MeasureSkyChange(aPicture);
    return sky.myColumnShare >= 0.05 && sky.myMark >= 25
               ? std::string()
               : "a sky of one colour: it changes by " + std::to_string(sky.myMark) + " levels from the top down";
}
// The watchers' cones are a veil the scene shows through: hiding them changes at most a tenth of
// the picture by more than 20 levels.
std::string VeilHides(const PixelImage& aWithCones, const PixelImage& aWithout)
{
    const double changed = PictureFigures::ChangedShare(aWithCones, aWithout);
    return changed < 0.10
               ? std::string()
               : "the cones change " + std::to_string(100.0 * changed) + " % of the picture by over 20 levels";
}

// Each check fails on the picture of the fault it looks for (and the play-through's check, which
// shares the figures, on its own in tests/content/CMakeLists.txt).
TEST(GymPictureChecks, FailOnThePicturesOfTheFaults)
{
    EXPECT_NE(Washed(OldPicture("PlayerGym_walk_washed.png")), "") << "the walk to the player gym's 1500 lamp";
    EXPECT_NE(GlowAtTheFeet(OldPicture("Level1_glowing_feet.png")), "") << "the air kick's blades at the feet";
    EXPECT_EQ(NoFigure(OldPicture("Level1_glowing_feet.png")), "") << "the glow is measured round a figure found";
    EXPECT_NE(FlatSky(OldPicture("MainMenu_flat_sky.png")), "") << "the main menu without a sky";
    EXPECT_NE(FlatSky(OldPicture("Level3_flat_sky.png")), "") << "the fog over the old sky cubes";
    EXPECT_NE(VeilHides(OldPicture("AIGym_glaring_cones.png"), OldPicture("AIGym_glaring_cones_hidden.png")), "")
        << "the glaring cones";
    // The effects gym with a player that is not blue: its blue floor is no figure.
    const PixelImage noBluePlayer = OldPicture("VFXGym_no_blue_player.png");
    EXPECT_NE(NoFigure(noBluePlayer), "");
    std::size_t floorBlue = 0;
    for (std::uint32_t y = 0; y < noBluePlayer.GetHeight(); ++y)
    {
        for (std::uint32_t x = 0; x < noBluePlayer.GetWidth(); ++x)
        {
            const std::uint32_t rgba = noBluePlayer.GetPixel(x, y);
            const std::uint32_t r = rgba >> 24, g = (rgba >> 16) & 0xFF, b = (rgba >> 8) & 0xFF;
            floorBlue += b >= 150 && b >= r + 40 && g >= r + 10 ? 1 : 0;
        }
    }
    EXPECT_GT(floorBlue, noBluePlayer.GetWidth() * noBluePlayer.GetHeight() / 250u)
        << "the old count of the player's blue, which took the floor for the player";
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
        FrameScript script;
        script.myLastFrame = aShot;
        script.myRender = [this, aShot](std::uint64_t aFrame) {
            bool drawn = aFrame + 3 >= aShot;
            for (const std::uint64_t also : myAlsoDrawn)
                drawn = drawn || (aFrame <= also && aFrame + 3 >= also);
            return drawn;
        };
        script.myBefore = [&](std::uint64_t aFrame) {
            if (aFrame == 2 && aScene != nullptr)
                EXPECT_TRUE(Scenes().Push(aScene)) << aScene;
            if (aFrame > 2 && aScript)
                aScript(aFrame);
        };
        script.myAfter = [&](std::uint64_t aFrame) {
            if (anAfter)
                anAfter(aFrame);
            if (aFrame == aShot)
                EXPECT_TRUE(
                    picture.ReadBackAsShown(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
        };
        RunFrames(script);
        return picture;
    }
    // Frames drawn besides the last ones, each with the three before it (a picture read back after
    // one of them in the script).
    std::set<std::uint64_t> myAlsoDrawn;
    // Files of the asset tree the game starts without.
    std::set<std::string> myLeftOut{"VID_SplashScreen.mp4"};
    std::string myWindow = SmallWindow();
    float myStep = GymStep; // s

    static std::filesystem::path Keep(const PixelImage& aPicture, const std::string& aName)
    {
        const std::filesystem::path written = std::filesystem::temp_directory_path() / (aName + ".png");
        aPicture.WritePng(written);
        return written;
    }
};

// Each gym as its first second shows it from the start (written to the temporary folder as
// gym_<name>.png): not mostly one colour (a sky, a lit floor) nor washed out to white, enough in
// view (its landmark) that four or more colours each fill a hundredth of the picture, and the
// player's figure, found by its blue and its upright shape, with no glow at its feet.
class GymPicture : public GymPictureTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(GymPicture, ShowsWhatItHoldsUnwashedAndThePlayerWithoutAGlowAtItsFeet)
{
    const PixelImage picture = Shoot(GetParam(), 60);
    const std::uint32_t width = picture.GetWidth(), height = picture.GetHeight();
    ASSERT_GT(width * height, 0u);
    const std::filesystem::path written = Keep(picture, std::string("gym_") + GetParam());
    // Colours in 16 steps a channel.
    std::map<std::uint32_t, std::size_t> buckets;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const std::uint32_t rgba = picture.GetPixel(x, y);
            const std::uint32_t r = rgba >> 24, g = (rgba >> 16) & 0xFF, b = (rgba >> 8) & 0xFF;
            ++buckets[(r >> 4) << 8 | (g >> 4) << 4 | (b >> 4)];
        }
    }
    const double all = static_cast<double>(width) * height;
    std::size_t largest = 0, filling = 0;
    for (const auto& [bucket, count] : buckets)
    {
        largest = std::max(largest, count);
        filling += count >= all / 100.0 ? 1 : 0;
    }
    EXPECT_LT(largest, all * 0.5) << GetParam() << " is mostly one colour: " << written;
    EXPECT_GE(filling, 4u) << GetParam() << ": too little in view: " << written;
    EXPECT_EQ(Washed(picture), "") << GetParam() << ": " << written;
    EXPECT_EQ(NoFigure(picture), "") << GetParam() << ": " << written;
    EXPECT_EQ(GlowAtTheFeet(picture), "") << GetParam() << ": " << written;
}

INSTANTIATE_TEST_SUITE_P(Gyms, GymPicture,
                         ::testing::Values("LightGym", "PlayerGym", "ScriptGym", "AIGym", "AnimationGym", "AssetGym",
                                           "VFXGym", "MovingPlatformTest"),
                         [](const ::testing::TestParamInfo<const char*>& anInfo) { return std::string(anInfo.param); });

// Two fixed-step runs of a gym draw the same frame bit for bit: the effects' random draws come from
// the run's seed and the scripts' timers count game time (the effects gym's timer fires a burst
// every 2 s, at frames 120 and 240), whatever the machine's speed and load. scripts/repeat_check.sh
// compares every gym and level so.
class GymRepeat : public GymPictureTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(GymRepeat, TwoFixedStepRunsDrawTheSameFrameBitForBit)
{
    constexpr std::uint64_t shot = 250;
    const PixelImage first = Shoot(GetParam(), shot);
    Game::Shutdown();
    const PixelImage second = Shoot(GetParam(), shot);
    ASSERT_GT(first.GetWidth() * first.GetHeight(), 0u);
    ASSERT_EQ(first.GetWidth(), second.GetWidth());
    ASSERT_EQ(first.GetHeight(), second.GetHeight());
    std::size_t differing = 0;
    for (std::uint32_t y = 0; y < first.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < first.GetWidth(); ++x)
            differing += first.GetPixel(x, y) != second.GetPixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0u) << GetParam() << ": " << Keep(first, std::string("repeat_") + GetParam() + "_first")
                             << " and " << Keep(second, std::string("repeat_") + GetParam() + "_second");
}

INSTANTIATE_TEST_SUITE_P(Gyms, GymRepeat, ::testing::Values("VFXGym", "AIGym"),
                         [](const ::testing::TestParamInfo<const char*>& anInfo) { return std::string(anInfo.param); });

// The watchers' cones over the AI gym: the frame drawn with them and the next one with both cone
// materials made clear differ in under a tenth of the picture (the old glaring cones, 26-33 %),
// and in some of it (the cones are in view).
TEST_F(GymPictureTest, AIGymsConesAreAVeilTheSceneShowsThrough)
{
    constexpr std::uint64_t shot = 60;
    PixelImage withCones;
    const PixelImage without = Shoot("AIGym", shot + 1, {}, [&](std::uint64_t aFrame) {
        if (aFrame != shot)
            return;
        EXPECT_TRUE(
            withCones.ReadBackAsShown(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
        for (const char* name : {"M_GreenLightCone", "M_RedLightCone"})
        {
            const std::shared_ptr<MaterialAsset> cone = AssetRegistry::Get()->GetAsset<MaterialAsset>(name);
            ASSERT_NE(cone, nullptr) << name;
            EXPECT_TRUE(cone->SetParameter("Tint", CommonUtilities::Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f)));
            EXPECT_TRUE(cone->SetParameter("EmissionStrength", 0.0f));
        }
    });
    const std::filesystem::path written = Keep(withCones, "gym_AIGym_cones");
    Keep(without, "gym_AIGym_cones_hidden");
    EXPECT_EQ(VeilHides(withCones, without), "") << written;
    EXPECT_GT(PictureFigures::ChangedShare(withCones, without, 3), 0.005) << "no cone in view: " << written;
}

// Walking 30 m into the player gym toward its lamp (W held 5.5 s from a second after the push;
// the picture 2 s after the walk): the lit walls and floor keep their colours, and the player
// stands in the picture without a glow at its feet.
TEST_F(GymPictureTest, PlayerGymAfterAWalkTowardItsLampIsNotWashedOut)
{
    constexpr std::uint64_t walkFrom = 62, walkFrames = 330, shot = walkFrom + walkFrames + 130;
    Vector3f start, end;
    const PixelImage picture = Shoot(
        "PlayerGym", shot,
        [&](std::uint64_t aFrame) {
            if (aFrame == walkFrom)
                PushKey("W", true);
            if (aFrame == walkFrom + walkFrames)
                PushKey("W", false);
        },
        [&](std::uint64_t aFrame) {
            GameObject* player = Top() ? Named(*Top(), "Player") : nullptr;
            if (player && aFrame == walkFrom - 1)
                start = player->GetTransform().GetPosition();
            if (player && aFrame == shot)
                end = player->GetTransform().GetPosition();
        });
    const std::filesystem::path written = Keep(picture, "gym_PlayerGym_walked");
    EXPECT_GT(end.z - start.z, 2500.0f) << "the walk did not take the player toward the lamp";
    EXPECT_EQ(Washed(picture), "") << written;
    EXPECT_EQ(NoFigure(picture), "") << written;
    EXPECT_EQ(GlowAtTheFeet(picture), "") << written;
}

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

// The props' opaque materials by pixels where they stand: each place run twice, bit for bit the
// same but for one material's tint made white in the second run, so the pixels that differ are
// that material's. A material whose albedo slot is empty draws black whatever its tint: no pixel
// differs. Where it draws it is not near black (its brightest channel's mean 50 or more), and
// its tint's colour shows: the shipped pixels over the white-tinted ones, channel by channel in
// linear light, keep the order of the tint's channels wherever two differ by 0.1 or more.
class PropMaterialPictures : public GymPictureTest
{
protected:
    struct Place
    {
        const char* myScene; // null: the main menu
        std::uint64_t myShot;
        std::vector<const char*> myMaterials;
    };

    PixelImage ShootWithWhite(const Place& aPlace, const char* aWhiteMaterial,
                              CommonUtilities::Vector4<float>* aShippedTint = nullptr)
    {
        const auto tint = [&](std::uint64_t) {
            for (const char* name : aPlace.myMaterials)
            {
                const std::shared_ptr<MaterialAsset> material = AssetRegistry::Get()->GetAsset<MaterialAsset>(name);
                ASSERT_NE(material, nullptr) << name;
                if (aWhiteMaterial == nullptr || std::string_view(name) != aWhiteMaterial)
                    continue;
                if (aShippedTint && aShippedTint->w < 0.0f)
                    material->GetParameter("Tint", *aShippedTint);
                material->SetParameter("Tint", CommonUtilities::Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
            }
        };
        const PixelImage picture = Shoot(aPlace.myScene, aPlace.myShot, {}, tint);
        Game::Shutdown();
        return picture;
    }

    static double Linear(int aLevel)
    {
        const double value = aLevel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    }
};

TEST_F(PropMaterialPictures, EachPropMaterialDrawsInItsTintWhereItStands)
{
    myWindow = R"({ "StartInFullscreen": false, "Title": "Drennick_Tolvane", "DefaultSize": [1280, 720] })";
    const Place places[] = {
        {nullptr, 100, {"M_SwingingAxe", "M_MovingPlatform"}}, // the menu's centrepiece and platform
        {"AssetGym", 190, {"M_Prop_Brass", "M_Prop_Neon"}},    // the cogwheel, the clock case, a swatch
        {"Level1", 300, {"M_Prop_Speaker"}},                   // the start's speakers in the opening flight
        {"Level1", 890, {"M_Prop_Brass", "M_Prop_Neon"}},      // the first lamp post
    };
    for (const Place& place : places)
    {
        const std::string at =
            (place.myScene ? place.myScene : "MainMenu") + std::string(" frame ") + std::to_string(place.myShot);
        const PixelImage shipped = ShootWithWhite(place, nullptr);
        const std::filesystem::path written =
            Keep(shipped, "props_" + std::string(place.myScene ? place.myScene : "MainMenu") + "_" +
                              std::to_string(place.myShot));
        for (const char* name : place.myMaterials)
        {
            SCOPED_TRACE(at + ": " + name + " (" + written.string() + ")");
            CommonUtilities::Vector4<float> tint(0.0f, 0.0f, 0.0f, -1.0f);
            const PixelImage white = ShootWithWhite(place, name, &tint);
            ASSERT_EQ(white.GetWidth(), shipped.GetWidth());
            std::size_t count = 0;
            double shippedSum[3] = {0.0, 0.0, 0.0}, shippedLinear[3] = {0.0, 0.0, 0.0},
                   whiteLinear[3] = {0.0, 0.0, 0.0};
            for (int y = 0; y < PictureFigures::Height(shipped); ++y)
            {
                for (int x = 0; x < PictureFigures::Width(shipped); ++x)
                {
                    const PictureFigures::Rgb a = PictureFigures::At(shipped, x, y),
                                              b = PictureFigures::At(white, x, y);
                    if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 6)
                        continue;
                    ++count;
                    const int shippedLevels[3] = {a.r, a.g, a.b}, whiteLevels[3] = {b.r, b.g, b.b};
                    for (int c = 0; c < 3; ++c)
                    {
                        shippedSum[c] += shippedLevels[c];
                        shippedLinear[c] += Linear(shippedLevels[c]);
                        whiteLinear[c] += Linear(whiteLevels[c]);
                    }
                }
            }
            if (count < 100u)
            {
                ADD_FAILURE() << "the material's pixels do not change with its tint: "
                              << Keep(white, "props_white_" + std::string(name));
                continue;
            }
            const double mean[3] = {shippedSum[0] / count, shippedSum[1] / count, shippedSum[2] / count};
            EXPECT_GE(std::max({mean[0], mean[1], mean[2]}), 50.0)
                << "near black: mean " << mean[0] << ", " << mean[1] << ", " << mean[2];
            const float tints[3] = {tint.x, tint.y, tint.z};
            const double shown[3] = {shippedLinear[0] / whiteLinear[0], shippedLinear[1] / whiteLinear[1],
                                     shippedLinear[2] / whiteLinear[2]};
            for (int c = 0; c < 3; ++c)
            {
                for (int d = 0; d < 3; ++d)
                {
                    if (tints[c] >= tints[d] + 0.1f)
                        EXPECT_GT(shown[c], shown[d])
                            << "the tint's channel " << c << " over " << d << " does not show: " << shown[0] << ", "
                            << shown[1] << ", " << shown[2];
                }
            }
        }
    }
}

// The credits over a level (as after the outro) stand on the menus' sky, as they do over the main
// menu, not on the level's: the top of the picture matches the credits over the main menu and
// differs from the level's own sky.
TEST_F(GymPictureTest, TheCreditsOverALevelShowTheMenusSkyNotTheLevels)
{
    PixelImage level;
    myAlsoDrawn = {59};
    const PixelImage overLevel = Shoot(
        "PlayerGym", 90,
        [](std::uint64_t aFrame) {
            if (aFrame == 60)
                EXPECT_TRUE(Scenes().Push("CreditsMenu"));
        },
        [&](std::uint64_t aFrame) {
            if (aFrame == 59)
                EXPECT_TRUE(
                    level.ReadBackAsShown(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
        });
    Game::Shutdown();
    myAlsoDrawn.clear();
    const PixelImage overMenu = Shoot("CreditsMenu", 30);
    ASSERT_EQ(overLevel.GetWidth(), overMenu.GetWidth());
    const std::filesystem::path written = Keep(overLevel, "credits_over_PlayerGym");
    Keep(overMenu, "credits_over_MainMenu");
    // The sky's corners above the credits' text.
    const std::uint32_t width = overMenu.GetWidth(), height = overMenu.GetHeight();
    for (const std::uint32_t left : {0u, width * 4 / 5})
    {
        SCOPED_TRACE(left);
        const Colour menuSky = MeanOver(overMenu, left, 0, width / 5, height / 10);
        EXPECT_LT(Distance(MeanOver(overLevel, left, 0, width / 5, height / 10), menuSky), 12.0) << written;
        EXPECT_GT(Distance(MeanOver(level, left, 0, width / 5, height / 10), menuSky), 40.0) << "the gym's sky";
    }
}

// Every burst is kept when spent and fired again half a second later, so each plays over and over for
// a developer at the spawn; "R" fires them all at once.
TEST_F(GymTest, VFXGymShowsEveryEmitterFiresEachSpentBurstAgainAndAllOfThemOnR)
{
    std::set<std::string> expected;
    for (const auto& entry : std::filesystem::directory_iterator(RepositoryAssets() / "Particles"))
    {
        if (entry.path().extension() == ".json")
            expected.insert(entry.path().stem().string());
    }
    ASSERT_EQ(expected.size(), 11u);
    constexpr std::uint64_t press = 5 + 8 * 60; // eight seconds after the first look
    std::map<const ParticleEmitter*, int> firings;
    std::map<const ParticleEmitter*, bool> live;
    std::map<const ParticleEmitter*, std::string> names;
    Play(
        "VFXGym", press + 5, [&](std::uint64_t aFrame) { Tap("R", press + 1, aFrame); },
        [&](std::uint64_t aFrame) {
            Scene* gym = Top();
            ASSERT_NE(gym, nullptr);
            if (aFrame == 5)
            {
                EXPECT_EQ(gym->GetName(), "UE_VFXGym_Level");
                std::set<std::string> shown;
                std::size_t pairs = 0;
                for (const auto& [object, emitters] : FactoryEmitters(*gym))
                {
                    pairs += emitters.size() == 2 ? 1u : 0u;
                    for (const ParticleEmitter* emitter : emitters)
                        shown.insert(EmitterName(*emitter));
                }
                EXPECT_EQ(shown, expected);
                EXPECT_EQ(pairs, 1u) << "one system carries two emitters";
            }
            if (aFrame >= 5 && aFrame <= press)
            {
                for (const auto& [object, emitters] : FactoryEmitters(*gym))
                {
                    for (const ParticleEmitter* emitter : emitters)
                    {
                        if (dynamic_cast<const BurstParticleEmitter*>(emitter) == nullptr)
                            continue;
                        names[emitter] = EmitterName(*emitter);
                        const bool now = HasLiveOrWaitingParticle(*emitter);
                        firings[emitter] += now && !live[emitter] ? 1 : 0;
                        live[emitter] = now;
                    }
                }
            }
            if (aFrame == press)
            {
                std::size_t count = 0;
                for (const auto& [object, emitters] : FactoryEmitters(*gym))
                {
                    for (const ParticleEmitter* emitter : emitters)
                    {
                        ++count;
                        if (dynamic_cast<const BurstParticleEmitter*>(emitter) != nullptr)
                            EXPECT_TRUE(emitter->GetKeepAlive()) << EmitterName(*emitter);
                    }
                }
                EXPECT_EQ(count, expected.size() + 2) << "no spent emitter was dropped (the pair holds two)";
            }
            if (aFrame == press + 2)
            {
                for (const auto& [object, emitters] : FactoryEmitters(*gym))
                {
                    for (const ParticleEmitter* emitter : emitters)
                    {
                        if (dynamic_cast<const BurstParticleEmitter*>(emitter) != nullptr)
                            EXPECT_TRUE(HasLiveOrWaitingParticle(*emitter))
                                << EmitterName(*emitter) << " fires again on R";
                    }
                }
            }
        });
    ASSERT_FALSE(firings.empty()) << "the gym has bursts";
    for (const auto& [emitter, count] : firings)
        EXPECT_GE(count, 3) << names[emitter] << " fired " << count << " times in eight seconds without R";
}

// The world-space box round each block collider of a level's merged geometry.
std::vector<std::pair<Vector3f, Vector3f>> BlockBounds(const LevelData& aLevel)
{
    std::vector<std::pair<Vector3f, Vector3f>> bounds;
    for (const LevelObject& object : aLevel.Objects)
    {
        if (object.Name.rfind("Geometry_", 0) != 0)
            continue;
        for (const ComponentDesc& component : object.Components)
        {
            if (component.Type != ComponentDescType::Box)
                continue;
            const Vector3f half = std::any_cast<BoxComponentDesc>(component.Desc).HalfExtents;
            const CommonUtilities::Matrix4x4<float> world = component.LocalMatrix * object.WorldMatrix;
            const Vector3f axes[3] = {world.GetRight() * half.x, world.GetUp() * half.y, world.GetForward() * half.z};
            Vector3f reach;
            for (const Vector3f& axis : axes)
                reach += Vector3f{std::abs(axis.x), std::abs(axis.y), std::abs(axis.z)};
            const Vector3f centre = world.GetTranslation();
            bounds.emplace_back(centre - reach, centre + reach);
        }
    }
    return bounds;
}

TEST_F(GymTest, MovingPlatformTestPlatformsReachTheirEndsAndTheirSweptBoxesMissTheGym)
{
    struct Run
    {
        Vector3f myStart;
        Vector3f myEnd;
        bool myReached = false;
    };
    std::map<const GameObject*, Run> platforms;
    std::vector<std::pair<Vector3f, Vector3f>> blocks;
    // The slowest, platform 3, needs 8000 cm / 750 cm/s, under 11 s.
    Play("MovingPlatformTest", 13 * 60, {}, [&](std::uint64_t aFrame) {
        Scene* scene = Top();
        ASSERT_NE(scene, nullptr);
        if (aFrame == 3)
        {
            EXPECT_EQ(scene->GetName(), "Moving Platform Test");
            const auto level = AssetRegistry::Get()->GetAsset<LevelAsset>("UE_PlayerGym_Level", true, false);
            ASSERT_NE(level, nullptr);
            blocks = BlockBounds(*level->myResource);
            for (GameObject* platform : NamedFrom(*scene, "Moving Platform"))
            {
                const auto* mover = platform->GetComponent<MovingPlatformComponent>();
                ASSERT_NE(mover, nullptr);
                platforms[platform] = {platform->GetTransform().GetPosition(), mover->GetEndPosition()};
            }
            ASSERT_EQ(platforms.size(), 3u);
        }
        for (auto& [platform, run] : platforms)
            run.myReached = run.myReached || (platform->GetTransform().GetPosition() - run.myEnd).Length() < 1.0f;
    });
    ASSERT_GT(blocks.size(), 20u) << "the course's blocks";
    const Vector3f half{250.0f, 25.0f, 250.0f}; // the platforms' box colliders
    for (const auto& [platform, run] : platforms)
    {
        SCOPED_TRACE("the platform from x " + std::to_string(run.myStart.x) + " to " + std::to_string(run.myEnd.x) +
                     ", y to " + std::to_string(run.myEnd.y));
        EXPECT_TRUE(run.myReached);
        // The paths are straight along one axis, so the swept box is the box round both ends.
        const Vector3f low = Vector3f{std::min(run.myStart.x, run.myEnd.x), std::min(run.myStart.y, run.myEnd.y),
                                      std::min(run.myStart.z, run.myEnd.z)} -
                             half;
        const Vector3f high = Vector3f{std::max(run.myStart.x, run.myEnd.x), std::max(run.myStart.y, run.myEnd.y),
                                       std::max(run.myStart.z, run.myEnd.z)} +
                              half;
        for (const auto& [blockLow, blockHigh] : blocks)
        {
            const bool overlaps = low.x < blockHigh.x && high.x > blockLow.x && low.y < blockHigh.y &&
                                  high.y > blockLow.y && low.z < blockHigh.z && high.z > blockLow.z;
            EXPECT_FALSE(overlaps) << "hits the block from (" << blockLow.x << ", " << blockLow.y << ", " << blockLow.z
                                   << ") to (" << blockHigh.x << ", " << blockHigh.y << ", " << blockHigh.z << ")";
        }
    }
}

TEST_F(GymTest, AnimationGymPlaysEachAnimatedObjectLoopingAsTagged)
{
    // Object, model, clip, looping: the gym's rows.
    const struct
    {
        const char* myObject;
        const char* myClip;
        bool myLooping;
    } rows[] = {
        {"Dummy_Sway", "A_TestDummy_Sway", true},
        {"Dummy_Bow", "A_TestDummy_Bow", false},
        {"Player_Dance", "A_Player_Dance", true},
        {"Player_Idle_01", "A_Player_Idle_01", true},
        {"Player_Idle_02", "A_Player_Idle_02", true},
        {"Player_Idle_03", "A_Player_Idle_03", true},
        {"Player_Emote_01", "A_Player_Emote_01", true},
        {"Player_Emote_02", "A_Player_Emote_02", true},
        {"Player_Emote_03", "A_Player_Emote_03", true},
        {"Watcher_Walk", "A_Watcher_Walk", true},
        {"Watcher_Shoot", "A_Watcher_ShootingLoop", true},
        {"Pickup_01", "A_Pickup_01_Idle", true},
        {"Pickup_02", "A_Pickup_02_Idle", true},
        {"Pickup_03", "A_Pickup_03_Idle", true},
        {"Chest", "A_Chest_PickedUp", true},
    };
    std::map<std::string, float> early;
    std::map<std::string, float> durations;
    // Long enough for every clip to pass its end once.
    constexpr std::uint64_t late = 5 + 6 * 60;
    Play("AnimationGym", late, {}, [&](std::uint64_t aFrame) {
        Scene* gym = Top();
        ASSERT_NE(gym, nullptr);
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.myObject);
            GameObject* object = Named(*gym, row.myObject);
            ASSERT_NE(object, nullptr);
            auto* mesh = object->GetComponent<AnimatedMeshComponent>();
            ASSERT_NE(mesh, nullptr) << "its model and clip " << row.myClip << " were not found";
            const AnimationPlayer& player = mesh->GetAnimationPlayer();
            if (aFrame == 5)
            {
                EXPECT_TRUE(player.GetLayerA().myPlaying);
                EXPECT_EQ(player.IsLooping(), row.myLooping);
                EXPECT_GT(player.GetDuration(), 0.0f);
                early[row.myObject] = player.GetLayerA().myTime;
                durations[row.myObject] = player.GetDuration();
            }
            if (aFrame == 20)
                EXPECT_NE(player.GetLayerA().myTime, early[row.myObject]) << "the clip does not advance";
            if (aFrame == late && durations[row.myObject] < 5.5f)
            {
                if (row.myLooping)
                    EXPECT_LT(player.GetLayerA().myTime, durations[row.myObject]) << "a looping clip wraps round";
                else
                    EXPECT_FLOAT_EQ(player.GetLayerA().myTime, durations[row.myObject])
                        << "a clip played once rests at its end";
            }
        }
    });
    EXPECT_EQ(durations.size(), std::size(rows));
}

// Whether a material source is drawn on meshes: the forward or deferred domain with the mesh
// vertex shader.
bool IsMeshMaterial(const std::string& aText)
{
    static const std::regex domain("\"Domain\"\\s*:\\s*([01])\\b");
    static const std::regex shader("\"VertexShader\"\\s*:\\s*\"Default_VS\"");
    return std::regex_search(aText, domain) && std::regex_search(aText, shader);
}

TEST_F(GymTest, AssetGymHasOnePlinthPerStaticModelAndMeshMaterial)
{
    std::set<std::string> models;
    for (const auto& entry : std::filesystem::directory_iterator(RepositoryAssets() / "Generated" / "Models"))
    {
        const std::string stem = entry.path().stem().string();
        // The level compiler's merged blocks belong to their levels.
        if (entry.path().extension() == ".bm" && stem.rfind("SM_", 0) == 0 && stem.find("_Geo_") == std::string::npos)
            models.insert(stem);
    }
    std::set<std::string> materials;
    for (const auto& entry : std::filesystem::directory_iterator(RepositoryAssets() / "Materials"))
    {
        if (entry.path().extension() == ".json" && IsMeshMaterial(ReadText(entry.path())))
            materials.insert(entry.path().stem().string());
    }
    ASSERT_GE(models.size(), 10u);
    ASSERT_GE(materials.size(), 15u);
    Play("AssetGym", 6, {}, [&](std::uint64_t aFrame) {
        if (aFrame != 5)
            return;
        Scene* gym = Top();
        ASSERT_NE(gym, nullptr);
        EXPECT_EQ(gym->GetName(), "UE_AssetGym_Level");
        std::set<std::string> shownModels;
        for (GameObject* object : NamedFrom(*gym, "Model_"))
        {
            auto* mesh = object->GetComponent<StaticMeshComponent>();
            ASSERT_NE(mesh, nullptr) << object->GetName();
            ASSERT_NE(mesh->GetModel().GetModel(), nullptr) << object->GetName();
            shownModels.insert(mesh->GetModel().GetModel()->GetName());
            for (const std::shared_ptr<Material>& material : mesh->GetModel().GetMaterialList())
                EXPECT_NE(material, nullptr) << object->GetName() << " has an empty material slot";
        }
        std::set<std::string> shownMaterials;
        for (GameObject* object : NamedFrom(*gym, "Material_"))
        {
            auto* mesh = object->GetComponent<StaticMeshComponent>();
            ASSERT_NE(mesh, nullptr) << object->GetName();
            ASSERT_EQ(mesh->GetModel().GetMaterialList().size(), 1u) << object->GetName();
            ASSERT_NE(mesh->GetModel().GetMaterialList()[0], nullptr) << object->GetName();
            shownMaterials.insert(mesh->GetModel().GetMaterialList()[0]->GetName());
        }
        EXPECT_EQ(shownModels, models) << "a model without its plinth, or a plinth without its model";
        EXPECT_EQ(shownMaterials, materials) << "a mesh material without its plinth, or a plinth without its material";
    });
}

// The lines a tour graph prints, as the node library's sample runs expect them.
std::vector<std::string> TourLines(const char* aGraph)
{
    std::istringstream text(ReadText(std::filesystem::path(VIMO_TESTS_DIR) / "scripting" / "nodes" / "samples" /
                                     (std::string(aGraph) + ".txt")));
    // The runner's own lines: what it loaded, and each variable's value at the end.
    static const std::regex runnerLine("^(loaded '.*|\\w+ \\(\\w+\\) = .*)$");
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
    {
        if (!std::regex_match(line, runnerLine))
            lines.push_back(line);
    }
    return lines;
}

// Whether someLines holds someExpected in order, other lines between.
bool HoldsInOrder(const std::vector<std::string>& someLines, const std::vector<std::string>& someExpected)
{
    std::size_t next = 0;
    for (const std::string& line : someLines)
    {
        if (next < someExpected.size() && line == someExpected[next])
            ++next;
    }
    return next == someExpected.size();
}

class PrintCapture
{
public:
    PrintCapture()
    {
        myPrevious = ScriptNodePrint::ExchangeCapture([this](std::string_view aText) { myText += aText; });
    }
    ~PrintCapture() { ScriptNodePrint::ExchangeCapture(myPrevious); }
    std::vector<std::string> Lines() const
    {
        std::istringstream text(myText);
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::string myText;
    ScriptNodePrint::Capture myPrevious;
};

TEST_F(GymTest, ScriptGymRunsEachTourAtItsPedestalAndItsSwitchRaisesTheGateAndItsLeverLiftsPlatformOne)
{
    PrintCapture printed;
    Vector3f gateStart;
    Vector3f platformStart;
    // The player interacts at each tour pedestal, then at the gate switch, then at the lever.
    const float tours[] = {-900.0f, -300.0f, 300.0f, 900.0f};
    constexpr std::uint64_t atTour = 20; // the first, then every 40 frames
    constexpr std::uint64_t atSwitch = 200;
    constexpr std::uint64_t atLever = atSwitch + 200;
    constexpr std::uint64_t end = atLever + 200;
    Play(
        "ScriptGym", end,
        [&](std::uint64_t aFrame) {
            Scene* gym = Top();
            ASSERT_NE(gym, nullptr);
            GameObject* player = Named(*gym, "Player");
            ASSERT_NE(player, nullptr);
            for (std::size_t tour = 0; tour < std::size(tours); ++tour)
            {
                const std::uint64_t at = atTour + 40 * tour;
                if (aFrame == at - 10)
                    player->GetTransform().SetPosition({tours[tour], 0.0f, 0.0f});
                Tap("E", at, aFrame);
            }
            // The timer tour's timer runs on the clock: these frames take a frame's time, as in play.
            const std::uint64_t timerTour = atTour + 40 * (std::size(tours) - 1);
            if (aFrame > timerTour && aFrame <= timerTour + 40)
                std::this_thread::sleep_for(std::chrono::microseconds(16667));
            if (aFrame == atSwitch - 10)
                player->GetTransform().SetPosition({600.0f, 0.0f, 1000.0f});
            if (aFrame == atLever - 10)
                player->GetTransform().SetPosition({-1300.0f, 0.0f, 900.0f});
            Tap("E", atSwitch, aFrame);
            Tap("E", atLever, aFrame);
        },
        [&](std::uint64_t aFrame) {
            Scene* gym = Top();
            ASSERT_NE(gym, nullptr);
            GameObject* gate = Named(*gym, "Gate");
            GameObject* platform = Named(*gym, "MovingPlatform_1");
            ASSERT_NE(gate, nullptr);
            ASSERT_NE(platform, nullptr);
            if (aFrame == atSwitch - 1)
            {
                EXPECT_EQ(gym->GetName(), "UE_ScriptGym_Level");
                ASSERT_EQ(gym->GetGameObjectManager()->FindGameObjectsWithTag("Overlook").size(), 1u);
                gateStart = gate->GetTransform().GetPosition();
                platformStart = platform->GetTransform().GetPosition();
            }
            if (aFrame == atLever - 1) // the gate's move takes 2 s
            {
                const Vector3f moved = gate->GetTransform().GetPosition() - gateStart;
                EXPECT_NEAR(moved.y, 400.0f, 1.0f) << "the gate rises 400 cm";
                EXPECT_NEAR(moved.x, 0.0f, 1.0f);
                EXPECT_LT((platform->GetTransform().GetPosition() - platformStart).Length(), 1.0f)
                    << "the platform waits for its lever";
            }
            if (aFrame == end) // the platform's move takes 2 s
            {
                const Vector3f moved = platform->GetTransform().GetPosition() - platformStart;
                EXPECT_NEAR(moved.y, 300.0f, 1.0f) << "the lever lifts platform 1 by 300 cm";
            }
        });
    const std::vector<std::string> lines = printed.Lines();
    for (const char* tour : {"SG_Tour_Flow", "SG_Tour_Math", "SG_Tour_Lists", "SG_Tour_Timer"})
    {
        const std::vector<std::string> expected = TourLines(tour);
        ASSERT_FALSE(expected.empty()) << tour;
        EXPECT_TRUE(HoldsInOrder(lines, expected)) << tour << " did not print its lines in order";
    }
}

TEST_F(GymTest, PlayerGymRouteRunsThePlayerPastTheWallsOverALedgeAndSlidesThroughTheTunnel)
{
    // North through the gap between the 300 and 450 cm walls (x -300 to 100), a jump onto the
    // 100 cm ledge, a slide under the 110 cm roof; the checkpoints on the way become active.
    std::vector<std::uint32_t> checkpoints;
    float farthest = -1e9f;
    float lowestRoofClearance = 1e9f;
    bool jumped = false;
    bool slid = false;
    std::uint64_t jumpFrame = 0;
    std::uint64_t slideFrame = 0;
    constexpr std::uint64_t end = 20 * 60;
    Play(
        "PlayerGym", end,
        [&](std::uint64_t aFrame) {
            Scene* gym = Top();
            ASSERT_NE(gym, nullptr);
            GameObject* player = Named(*gym, "Player");
            ASSERT_NE(player, nullptr);
            if (aFrame == 10)
                player->GetTransform().SetPosition({-100.0f, 0.0f, -900.0f});
            if (aFrame == 30)
                PushKey("W", true);
            const float z = player->GetTransform().GetPosition().z;
            // A jump held half a second reaches its full height; the slide key is pressed once.
            if (!jumped && z > 3650.0f)
            {
                jumped = true;
                jumpFrame = aFrame;
                PushKey("Space", true);
            }
            if (jumped && aFrame == jumpFrame + 30)
                PushKey("Space", false);
            if (!slid && z > 4800.0f)
            {
                slid = true;
                slideFrame = aFrame;
                PushKey("Left Shift", true);
            }
            if (slid && aFrame == slideFrame + 2)
                PushKey("Left Shift", false);
        },
        [&](std::uint64_t aFrame) {
            auto* level = dynamic_cast<LevelScene*>(Top());
            ASSERT_NE(level, nullptr);
            const std::uint32_t active = level->GetCheckpointManager().GetActiveCheckpointIndex();
            if (checkpoints.empty() || checkpoints.back() != active)
                checkpoints.push_back(active);
            GameObject* player = Named(*level, "Player");
            const Vector3f at = player->GetTransform().GetPosition();
            farthest = std::max(farthest, at.z);
            if (at.z > 5050.0f && at.z < 5450.0f)
                lowestRoofClearance = std::min(lowestRoofClearance, 110.0f - at.y);
            if (aFrame == end - 1)
                PushKey("W", false);
        });
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(slid);
    EXPECT_NE(std::find(checkpoints.begin(), checkpoints.end(), 1u), checkpoints.end())
        << "checkpoint 1 never became active";
    EXPECT_NE(std::find(checkpoints.begin(), checkpoints.end(), 2u), checkpoints.end())
        << "checkpoint 2 never became active";
    EXPECT_GT(farthest, 5700.0f) << "the player did not come out of the tunnel";
    EXPECT_LT(lowestRoofClearance, 1e9f) << "the player never was in the tunnel";
}

TEST_F(GymTest, ScriptGymShuttleRunsBetweenItsTwoWaypoints)
{
    // Platform 2 under SG_PlatformPatrol: from waypoint 1 (z 2000) to waypoint 2 (z 3000) and back.
    float nearest1 = 1e9f;
    float nearest2 = 1e9f;
    bool backAfterTwo = false;
    Play("ScriptGym", 30 * 60, {}, [&](std::uint64_t) {
        Scene* gym = Top();
        ASSERT_NE(gym, nullptr);
        GameObject* platform = Named(*gym, "MovingPlatform_2");
        ASSERT_NE(platform, nullptr);
        const Vector3f at = platform->GetTransform().GetPosition();
        const float toOne = (at - Vector3f{1500.0f, 0.0f, 2000.0f}).Length();
        const float toTwo = (at - Vector3f{1500.0f, 0.0f, 3000.0f}).Length();
        if (nearest2 < 10.0f && toOne < 10.0f)
            backAfterTwo = true;
        nearest1 = std::min(nearest1, toOne);
        nearest2 = std::min(nearest2, toTwo);
    });
    EXPECT_LT(nearest2, 10.0f) << "the shuttle never reached waypoint 2";
    EXPECT_TRUE(backAfterTwo) << "the shuttle did not come back to waypoint 1";
}

bool IsChasing(EntityStateType aState)
{
    return aState == EntityStateType::PlayerSpotted || aState == EntityStateType::Running ||
           aState == EntityStateType::ShootingWindup || aState == EntityStateType::Shooting;
}

TEST_F(GymTest, AIGymWatchersPatrolTheirRoutesMissThePlayerOnTheGalleryAndChaseOneInFront)
{
    // Each watcher's route: its patrol points (its start, then its targets by queue index) and the
    // order in which it reached them over a minute.
    struct Watch
    {
        EnemyControllerComponent* myController = nullptr;
        std::vector<int> myReached;
        Vector3f myStart;
        float myFarthest = 0.0f; // cm from its start
    };
    std::map<int, Watch> watchers;
    bool seenOnGallery = false;
    bool chased = false;
    constexpr std::uint64_t onGallery = 10;
    constexpr std::uint64_t patrolEnd = onGallery + 60 * 60;
    constexpr std::uint64_t end = patrolEnd + 5 * 60;
    Play(
        "AIGym", end,
        [&](std::uint64_t aFrame) {
            Scene* gym = Top();
            ASSERT_NE(gym, nullptr);
            GameObject* player = Named(*gym, "Player");
            ASSERT_NE(player, nullptr);
            if (aFrame == onGallery)
                player->GetTransform().SetPosition({-1000.0f, 450.0f, 2200.0f});
            if (aFrame == patrolEnd)
            {
                // In front of watcher 0, three metres along its facing.
                GameObject* watcher = watchers.at(0).myController->GetOwner();
                const Vector3f at = watcher->GetTransform().GetPosition();
                Vector3f forward = watcher->GetTransform().GetGlobalMatrix().GetForward();
                forward.y = 0.0f;
                forward.Normalize();
                player->GetTransform().SetPosition(at + forward * 300.0f);
            }
        },
        [&](std::uint64_t aFrame) {
            Scene* gym = Top();
            ASSERT_NE(gym, nullptr);
            if (aFrame == onGallery - 1)
            {
                for (EnemyControllerComponent* controller : All<EnemyControllerComponent>(*gym))
                    watchers[controller->GetEnemyIndex()] = {
                        controller, {}, controller->GetOwner()->GetTransform().GetPosition()};
                ASSERT_EQ(watchers.size(), 3u);
                EXPECT_EQ(watchers[0].myController->GetPatrolPoints().size(), 5u) << "its start and four targets";
                EXPECT_EQ(watchers[1].myController->GetPatrolPoints().size(), 4u) << "its start and three targets";
                EXPECT_EQ(watchers[2].myController->GetPatrolPoints().size(), 1u) << "its start alone";
                EXPECT_NE(watchers[0].myController->GetIsland(), watchers[1].myController->GetIsland());
            }
            if (aFrame < onGallery)
                return;
            for (auto& [index, watch] : watchers)
            {
                const Vector3f at = watch.myController->GetOwner()->GetTransform().GetPosition();
                const EntityStateType state = watch.myController->GetCurrentState();
                if (aFrame < patrolEnd)
                {
                    seenOnGallery = seenOnGallery || IsChasing(state);
                    watch.myFarthest = std::max(watch.myFarthest, (at - watch.myStart).Length());
                    const std::vector<Vector3f>& points = watch.myController->GetPatrolPoints();
                    for (int point = 0; point < static_cast<int>(points.size()); ++point)
                    {
                        const Vector3f offset = at - points[static_cast<std::size_t>(point)];
                        if (std::hypot(offset.x, offset.z) < 60.0f &&
                            (watch.myReached.empty() || watch.myReached.back() != point))
                            watch.myReached.push_back(point);
                    }
                }
                else if (index == 0)
                {
                    chased = chased || IsChasing(state);
                }
            }
        });
    ASSERT_EQ(watchers.size(), 3u);
    EXPECT_FALSE(seenOnGallery) << "a watcher saw the player on the gallery";
    EXPECT_TRUE(chased) << "watcher 0 did not chase the player before it";
    // Watcher 0 goes round: 1, 2, 3, 4, back to its start 0, and on.
    const std::vector<int>& cyclic = watchers[0].myReached;
    ASSERT_GE(cyclic.size(), 6u);
    for (std::size_t step = 1; step < cyclic.size(); ++step)
        EXPECT_EQ(cyclic[step], (cyclic[step - 1] + 1) % 5) << "step " << step;
    // Watcher 1 walks out to its last target and back the same way.
    const std::vector<int>& noncyclic = watchers[1].myReached;
    ASSERT_GE(noncyclic.size(), 5u);
    bool turned = false;
    for (std::size_t step = 1; step < noncyclic.size(); ++step)
    {
        EXPECT_EQ(std::abs(noncyclic[step] - noncyclic[step - 1]), 1) << "step " << step;
        turned = turned || (step + 1 < noncyclic.size() && noncyclic[step] == 3 && noncyclic[step + 1] == 2);
    }
    EXPECT_TRUE(turned) << "watcher 1 never came back from its last target";
    // Watcher 2 has no route: it keeps its post.
    EXPECT_LT(watchers[2].myFarthest, 50.0f);
}

// The mean per-pixel difference of two pictures over a block, 0..765.
double MeanDifference(const PixelImage& aFirst, const PixelImage& aSecond, std::uint32_t aLeft, std::uint32_t aTop,
                      std::uint32_t aWidth, std::uint32_t aHeight)
{
    double sum = 0.0;
    for (std::uint32_t y = aTop; y < aTop + aHeight; ++y)
    {
        for (std::uint32_t x = aLeft; x < aLeft + aWidth; ++x)
            sum += Distance(MeanOver(aFirst, x, y, 1, 1), MeanOver(aSecond, x, y, 1, 1));
    }
    return sum / (static_cast<double>(aWidth) * aHeight);
}

class MainMenuBackdrop : public GymTest
{
protected:
    std::array<float, 4> myClearColour{};
    std::array<float, 4> GraphicsEngineClearColour() const { return myClearColour; }

    // The main menu as the game opens it (no splash), drawn at the frames asked; their back buffers.
    std::map<std::uint64_t, PixelImage> Frames(const std::set<std::string>& someLeftOut,
                                               std::set<std::uint64_t> someFrames)
    {
        std::filesystem::remove_all(myFolder.Path() / "Assets"); // the links of an earlier run, not what they name
        WriteSettings(SmallWindow(), MirrorAssetsWithout(someLeftOut));
        std::map<std::uint64_t, PixelImage> pictures;
        if (!Game::Initialize(nullptr, 0))
        {
            ADD_FAILURE() << "the game did not start";
            return pictures;
        }
        Engine::SetFixedTimeStep(GymStep);
        FrameScript script;
        script.myLastFrame = *someFrames.rbegin();
        script.myRender = [&](std::uint64_t aFrame) { return someFrames.count(aFrame) != 0; };
        script.myAfter = [&](std::uint64_t aFrame) {
            if (someFrames.count(aFrame) != 0)
                EXPECT_TRUE(pictures[aFrame].ReadBack(*GraphicsEngine::Get()->GetRHI(),
                                                      *GraphicsEngine::Get()->GetBackBuffer()));
            myClearColour = GraphicsEngine::Get()->GetBackBuffer()->myClearColor;
        };
        RunFrames(script);
        Game::Shutdown();
        return pictures;
    }
};

TEST_F(MainMenuBackdrop, TheDioramaFillsTheFrameBesideTheButtonsAndItsCentrepieceTurns)
{
    // A second apart: the centrepiece turns 0.4 rad a second.
    auto pictures = Frames({"VID_SplashScreen.mp4"}, {40, 100});
    ASSERT_EQ(pictures.size(), 2u);
    const PixelImage& early = pictures[40];
    const PixelImage& late = pictures[100];
    const std::uint32_t width = early.GetWidth();
    const std::uint32_t height = early.GetHeight();
    ASSERT_EQ(width, 320u);
    // Beside the buttons, left and right of the frame's centre: the backdrop, not the clear colour.
    const std::array<float, 4> clearColour = GraphicsEngineClearColour();
    const Colour clear{clearColour[0] * 255.0, clearColour[1] * 255.0, clearColour[2] * 255.0};
    for (const std::uint32_t x : {width * 3 / 10, width * 7 / 10})
    {
        SCOPED_TRACE(x);
        EXPECT_GT(Distance(MeanOver(early, x - 2, height / 2 - 2, 5, 5), clear), 60.0);
    }
    // The centrepiece's side of the frame, left of the buttons and under the title, changes as it
    // turns; the right side, which holds still props, does not.
    const double left = MeanDifference(early, late, width / 20, height / 4, width / 3, height / 2);
    const double right = MeanDifference(early, late, width * 63 / 100, height / 4, width / 3, height / 2);
    EXPECT_GT(left, 2.0) << "the centrepiece does not turn";
    EXPECT_LT(right, left / 4.0);
}

// The menu's backdrop stands under a sky whose colour changes from the top down, as the levels'
// skies do (the menu once drew one flat colour above its wall), and its floor shows no white glare.
TEST_F(MainMenuBackdrop, TheDioramaStandsUnderASkyWithAGradientWithoutAGlare)
{
    auto pictures = Frames({"VID_SplashScreen.mp4"}, {97, 98, 99, 100});
    ASSERT_EQ(pictures.size(), 4u);
    const PixelImage& menu = pictures[100];
    EXPECT_EQ(FlatSky(menu), "");
    EXPECT_EQ(Washed(menu), "");
    const std::uint32_t width = menu.GetWidth(), height = menu.GetHeight();
    EXPECT_LT(PictureFigures::NearWhiteShare(menu, {0, static_cast<int>(height) * 3 / 5, static_cast<int>(width) - 1,
                                                    static_cast<int>(height) - 1, 0}),
              0.10)
        << "a glare on the floor (the hazard field's own glow is about 4 %)";
}

// The electric field beside the menu's platform glows as a coloured hazard: in its box ((920, 420) to
// (1280, 560) of 1280 x 720) at most 8 % near-white (the field was once a white slab, 29 %), and
// a tenth or more a bright saturated blue.
TEST_F(MainMenuBackdrop, TheHazardFieldGlowsColouredNotWhite)
{
    auto pictures = Frames({"VID_SplashScreen.mp4"}, {97, 98, 99, 100});
    ASSERT_EQ(pictures.size(), 4u);
    const PixelImage& menu = pictures[100];
    const int width = static_cast<int>(menu.GetWidth()), height = static_cast<int>(menu.GetHeight());
    const PictureFigures::Box field{width * 920 / 1280, height * 420 / 720, width - 1, height * 560 / 720 - 1, 0};
    EXPECT_LE(PictureFigures::NearWhiteShare(menu, field), 0.08);
    std::size_t glowing = 0;
    for (int y = field.myTop; y <= field.myBottom; ++y)
    {
        for (int x = field.myLeft; x <= field.myRight; ++x)
        {
            const PictureFigures::Rgb c = PictureFigures::At(menu, x, y);
            glowing += c.b >= 200 && c.b >= c.r + 60 ? 1 : 0;
        }
    }
    EXPECT_GE(static_cast<double>(glowing), 0.1 * field.Across() * field.Down()) << "no blue glow in the field's box";
}

TEST_F(MainMenuBackdrop, TheTitleFadesIn)
{
    // SG_MainMenu fades "Title" in over 1.5 s from the menu's start: its text, light on the
    // backdrop, is faint at first and plain after the fade.
    auto pictures = Frames({"VID_SplashScreen.mp4"}, {6, 150});
    ASSERT_EQ(pictures.size(), 2u);
    const std::uint32_t width = pictures[6].GetWidth();
    const std::uint32_t height = pictures[6].GetHeight();
    // The middle of the title's box (1024 × 160 round (960, 880) of 1920 × 1080, y up), where its
    // text is.
    const std::uint32_t left = width * 43 / 100;
    const std::uint32_t top = height - height * (880 + 60) / 1080;
    const std::uint32_t across = width * 14 / 100;
    const std::uint32_t down = height * 120 / 1080;
    const auto brightness = [](const Colour& aColour) { return aColour.myR + aColour.myG + aColour.myB; };
    const double early = brightness(MeanOver(pictures[6], left, top, across, down));
    const double late = brightness(MeanOver(pictures[150], left, top, across, down));
    EXPECT_GT(late - early, 6.0) << "the title's text is no brighter after its fade";
    // Beside the title nothing fades.
    const double beside = MeanDifference(pictures[6], pictures[150], width * 80 / 100, top, across, down);
    EXPECT_LT(beside, 2.0);
}
} // namespace
