// What each gym holds as the game runs it: the light gym's swatches and lights, the VFX gym's
// emitters, the moving platforms, the animation gym's looping objects and the asset gym's plinths.

#include "GymTestSupport.h"

#include "assets/AssetRegistry.h"
#include "assets/LevelAsset.h"
#include "assets/LevelData.h"
#include "gameplay/interactables/MovingPlatformComponent.h"
#include "graphics/Material.h"
#include "graphics/Model.h"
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

#include <gtest/gtest.h>

#include <map>
#include <regex>

using namespace AppTest;
using namespace GymTesting;
using Vector3f = CommonUtilities::Vector3f;

namespace
{
TEST_F(GymTest, LightGymShowsItsSwatchesAndLightsAddsAShadowedSpotAtTheCameraAndLeavesOnEscape)
{
    // Set at frame 5 and compared with Top() later, which shows whether the same scene is still on
    // top.
    Scene* gym = nullptr;
    std::size_t spotsBefore = 0;
    Vector3f cameraAtPress;
    Play(
        "LightGym", 90,
        [&](std::uint64_t aFrame) {
            // F goes down before frame 60 and up before 61; Escape goes down before frame 80 and
            // up before 81.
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
                // substr(5) strips "Cube_" and substr(7) strips "Sphere_", so "Sphere_25_1" is
                // recorded as "25_1".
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
                // A light counts as shadowed when its cast-shadows flag is non-zero; the generic
                // lambda serves the point, spot and directional component lists alike.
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
                // Recorded so the count at frame 62 can show that exactly one spot light was
                // added.
                spotsBefore = spots.size();
            }
            if (aFrame == 60) // the gym reads the key after the frame's components moved the camera
            {
                // The position compared later is the translation of the global matrix of the
                // single object tagged Camera.
                const std::vector<GameObject*> cameras = gym->GetGameObjectManager()->FindGameObjectsWithTag("Camera");
                ASSERT_EQ(cameras.size(), 1u);
                cameraAtPress = cameras[0]->GetTransform().GetGlobalMatrix().GetTranslation();
            }
            // Frame 62 follows both the press at frame 60 and the release at 61.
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
            // Escape went down at frame 80, so by frame 83 a different scene, or none, must be on
            // top.
            if (aFrame == 83)
                EXPECT_NE(Top(), gym) << "Escape leaves the gym";
        });
    // Fails if the frame-5 step never ran, which would leave gym unset.
    ASSERT_NE(gym, nullptr);
}

// The emitters of every particle system the gym's factory built, by object; the showcase graph's
// own bursts (objects it spawns) are left out.
std::map<std::string, std::vector<const ParticleEmitter*>> FactoryEmitters(Scene& aScene)
{
    // Emitters are grouped by object name, so objects sharing a name share one list; objects
    // without a particle component or without a built system are skipped. The raw pointers are
    // used as map keys across frames, which relies on each emitter staying owned by its system.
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
    // Returns an empty name when the emitter's settings are not a ParticleEmitterAsset.
    const auto asset = std::dynamic_pointer_cast<ParticleEmitterAsset>(anEmitter.GetSettings());
    return asset ? asset->GetName() : std::string();
}

bool HasLiveOrWaitingParticle(const ParticleEmitter& anEmitter)
{
    // A particle counts while its age is below its lifetime; an emitter with no particles gives
    // false.
    for (const Particle& particle : anEmitter.GetParticles())
    {
        if (particle.myAge < particle.myLifeTime)
            return true;
    }
    return false;
}

// Every burst is kept when spent and fired again half a second later, so each plays over and over for
// a developer at the spawn; "R" fires them all at once.
TEST_F(GymTest, VFXGymShowsEveryEmitterFiresEachSpentBurstAgainAndAllOfThemOnR)
{
    // The expectation comes from the repository's Particles folder: one name per .json stem, and
    // there must be 11.
    std::set<std::string> expected;
    for (const auto& entry : std::filesystem::directory_iterator(RepositoryAssets() / "Particles"))
    {
        if (entry.path().extension() == ".json")
            expected.insert(entry.path().stem().string());
    }
    ASSERT_EQ(expected.size(), 11u);
    // The press frame is 485.
    constexpr std::uint64_t press = 5 + 8 * 60; // eight seconds after the first look
    // firings counts rising edges of HasLiveOrWaitingParticle per burst. live starts false through
    // operator[], so a burst already live at frame 5 counts one firing, and a pattern of live,
    // live, dead, live counts two.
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
            // Frames 5 to 485 inclusive, 481 frames or about 8 s of game time.
            if (aFrame >= 5 && aFrame <= press)
            {
                for (const auto& [object, emitters] : FactoryEmitters(*gym))
                {
                    for (const ParticleEmitter* emitter : emitters)
                    {
                        // Only burst emitters are tracked; other emitters are skipped.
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
                        // Every burst must be kept alive once spent.
                        if (dynamic_cast<const BurstParticleEmitter*>(emitter) != nullptr)
                            EXPECT_TRUE(emitter->GetKeepAlive()) << EmitterName(*emitter);
                    }
                }
                EXPECT_EQ(count, expected.size() + 2) << "no spent emitter was dropped (the pair holds two)";
            }
            // R went down before frame 486 and up before 487, so at frame 487 every burst must
            // hold a live particle again.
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
        // Only objects whose name starts with "Geometry_", and only their box colliders, are
        // taken.
        if (object.Name.rfind("Geometry_", 0) != 0)
            continue;
        for (const ComponentDesc& component : object.Components)
        {
            if (component.Type != ComponentDescType::Box)
                continue;
            const Vector3f half = std::any_cast<BoxComponentDesc>(component.Desc).HalfExtents;
            const CommonUtilities::Matrix4x4<float> world = component.LocalMatrix * object.WorldMatrix;
            // Each matrix axis carries the transform's rotation and any scale, so scaling it by
            // the half extent gives the box's half-edge in world space.
            const Vector3f axes[3] = {world.GetRight() * half.x, world.GetUp() * half.y, world.GetForward() * half.z};
            Vector3f reach;
            // Summing the absolute axis components gives the half-size of the axis-aligned box
            // round the rotated box. With half extents (100, 50, 10) turned 90° about y, right
            // becomes ±z × 100 and forward ±x × 10, so reach is (10, 50, 100).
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
        // Frame 3 is the first after-step Play passes on after the push before frame 2.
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
                // Each platform's start is its position at frame 3 and its end comes from its
                // mover.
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
            // The comparisons are strict, so boxes that only touch at a face do not count as
            // overlapping.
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
            // Frame 5 records each clip's time and duration; frame 20, 15 frames later, checks
            // that the time has moved.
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
            // Only clips shorter than 5.5 s are checked at the end, so each has passed its end at
            // least once by then. A looping clip must have wrapped below its duration, and a
            // one-shot clip must sit exactly at it.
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
    // One duration per row shows that every row got through its frame-5 checks.
    EXPECT_EQ(durations.size(), std::size(rows));
}

// Whether a material source is drawn on meshes: the forward or deferred domain with the mesh
// vertex shader.
bool IsMeshMaterial(const std::string& aText)
{
    // The word boundary stops a longer number such as 10 from matching as 0 or 1. Both patterns
    // search the raw text anywhere, without parsing it as JSON.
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
    // Six frames are enough, since every check runs at frame 5.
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
            // Every material slot on each model plinth must be filled.
            for (const std::shared_ptr<Material>& material : mesh->GetModel().GetMaterialList())
                EXPECT_NE(material, nullptr) << object->GetName() << " has an empty material slot";
        }
        std::set<std::string> shownMaterials;
        for (GameObject* object : NamedFrom(*gym, "Material_"))
        {
            auto* mesh = object->GetComponent<StaticMeshComponent>();
            ASSERT_NE(mesh, nullptr) << object->GetName();
            // Each material plinth must carry exactly one filled slot, whose material name is
            // collected.
            ASSERT_EQ(mesh->GetModel().GetMaterialList().size(), 1u) << object->GetName();
            ASSERT_NE(mesh->GetModel().GetMaterialList()[0], nullptr) << object->GetName();
            shownMaterials.insert(mesh->GetModel().GetMaterialList()[0]->GetName());
        }
        // Set equality fails both for a model missing from the gym and for a plinth whose model is
        // not in the asset folder.
        EXPECT_EQ(shownModels, models) << "a model without its plinth, or a plinth without its model";
        EXPECT_EQ(shownMaterials, materials) << "a mesh material without its plinth, or a plinth without its material";
    });
}
} // namespace
