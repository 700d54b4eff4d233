/*
 * Checks the props' visual effects on the graphics suite: the after-image pool of frozen ghost
 * copies, the air kick's blade mesh riding the kicking foot, the dash bubble's emission glow, and
 * the particle emitters that controllers and popped bubbles add. The tests drive the scene with
 * Frame and read each material's "Tint" alpha, ghost visibility, joint matrices and emitter
 * counts. The after-image tests rely on Initialize's lifetime and interval fixing the pool size
 * and the snapshot rhythm, and on GetNextCopy moving on once per snapshot.
 */
#include "GameplayGraphicsSupport.h"
#include "graphics/components/AnimationTestSupport.h"

#include "GameplayTestSupport.h"
#include "foundation/Vector.h"
#include "gameplay/props/AfterImageComponent.h"
#include "gameplay/props/AirKickVisualComponent.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "graphics/AnimatedModel.h"
#include "graphics/Material.h"
#include "graphics/MeshData.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/records/AnimationBuffer.h"
#include "graphics/rhi/MeshVertex.h"

#include <vector>

using namespace GameplayTest;
using CommonUtilities::Vector3f;
using CommonUtilities::Vector4;

namespace
{
using EffectTest = GraphicsSuite;

// The player stand-in: an animated mesh of the test dummy.
GameObject* AddHero(GameObject* anObject)
{
    auto* mesh = anObject->AddComponent<AnimatedMeshComponent>();
    mesh->SetModel(AssetRegistry::Get()->GetAsset<AnimatedModelAsset>("SK_TestDummy"));
    return anObject;
}

float Alpha(Material* aMaterial)
{
    Vector4<float> tint;
    // -1 stands for both a missing material and one without a "Tint" parameter, so a check for 1
    // or 0 fails on either.
    return aMaterial && aMaterial->GetParameter("Tint", tint) ? tint.w : -1.0f;
}

bool IsHidden(GameObject* aGhost)
{
    // The ghost must carry an AnimatedMeshComponent; it is read without a check.
    return aGhost->GetComponent<AnimatedMeshComponent>()->IsHidden();
}
} // namespace

TEST_F(EffectTest, AfterImagesReuseTheirGhostsInTurnEachFadedOutWhenReused)
{
    GameObject* hero = AddHero(Create("Player"));
    auto* trail = hero->AddComponent<AfterImageComponent>();
    // A 0.24 s lifetime over a 0.08 s interval gives the pool of three ghosts checked below.
    trail->Initialize(0.24f, 0.08f, "SK_TestDummy");
    const std::vector<GameObject*> ghosts = trail->GetCopies();
    ASSERT_EQ(ghosts.size(), 3u);
    for (GameObject* ghost : ghosts)
    {
        EXPECT_EQ(ghost->GetName(), "AfterImage");
        EXPECT_TRUE(IsHidden(ghost));
        auto* mesh = ghost->GetComponent<AnimatedMeshComponent>();
        EXPECT_TRUE(mesh->IsPoseFrozen());
        const std::vector<Material*> materials = mesh->GetMeshInstance().GetMaterials();
        ASSERT_FALSE(materials.empty());
        for (Material* material : materials)
        {
            // Every part shares one material instance, so a single Tint fades the whole ghost.
            EXPECT_EQ(material, materials.front()); // one instance for every part
            EXPECT_EQ(material->GetName(), "AfterImage");
        }
        EXPECT_EQ(Alpha(materials.front()), 1.0f);
    }
    EXPECT_NE(AfterImageComponent::GetGhostAlpha(ghosts[0]), -1.0f);
    // Starts the components at zero time, so nothing fades before Activate.
    Frame(0.0f); // starts

    trail->Activate();
    // 0.02 s frames: a snapshot every fourth frame, into ghosts 0, 1, 2, 0, 1, ...
    std::vector<GameObject*> order;
    std::vector<float> alphaWhenReused;
    for (int frame = 0; frame < 4 * 7; ++frame)
    {
        hero->GetTransform().SetPosition(static_cast<float>(frame), 0.0f, 0.0f);
        std::vector<float> before;
        for (GameObject* ghost : ghosts)
            before.push_back(AfterImageComponent::GetGhostAlpha(ghost));
        const std::int32_t next = trail->GetNextCopy();
        Frame(0.02f);
        // A snapshot is detected by the pool's next index moving on during the frame.
        if (trail->GetNextCopy() != next)
        {
            order.push_back(ghosts[static_cast<std::size_t>(next)]);
            if (order.size() > 3)
                alphaWhenReused.push_back(before[static_cast<std::size_t>(next)] - 0.02f / 0.24f);
            // The reused ghost is reset to full alpha, shown, and placed where the owner stood in
            // that frame.
            EXPECT_EQ(AfterImageComponent::GetGhostAlpha(ghosts[static_cast<std::size_t>(next)]), 1.0f);
            EXPECT_FALSE(IsHidden(ghosts[static_cast<std::size_t>(next)]));
            EXPECT_FLOAT_EQ(ghosts[static_cast<std::size_t>(next)]->GetTransform().GetPosition().x,
                            static_cast<float>(frame));
        }
    }
    // 28 frames of 0.02 s with a snapshot every fourth frame give seven snapshots.
    ASSERT_EQ(order.size(), 7u);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], ghosts[i % 3]) << "snapshot " << i;
    for (float alpha : alphaWhenReused)
        EXPECT_LE(alpha, 1e-5f) << "a ghost is reused only after it faded out";
}

TEST_F(EffectTest, AfterImagesDefaultToTenAndTheFirstSnapshotAfterAPauseComesAtOnce)
{
    GameObject* hero = AddHero(Create("Player"));
    auto* trail = hero->AddComponent<AfterImageComponent>();
    // OnStart's default asks for "SK_Player", which this tree lacks: the ghosts come without model.
    Frame(0.0f);
    // Without Initialize the default pool of ten exists after the first frame, even with no model.
    EXPECT_EQ(trail->GetCopies().size(), 10u);

    GameObject* other = AddHero(Create("Other"));
    auto* paused = other->AddComponent<AfterImageComponent>();
    // One second of lifetime over 0.1 s intervals: ten ghosts.
    paused->Initialize(1.0f, 0.1f, "SK_TestDummy");
    Frame(0.0f);
    for (int i = 0; i < 50; ++i)
        Frame(0.1f); // inactive: no snapshot, the timer runs
    for (GameObject* ghost : paused->GetCopies())
        EXPECT_TRUE(IsHidden(ghost));
    paused->Activate();
    // Even a 0.001 s frame after Activate takes a snapshot, into ghost 0, and only that one.
    Frame(0.001f);
    EXPECT_EQ(paused->GetNextCopy(), 1);
    EXPECT_FALSE(IsHidden(paused->GetCopies()[0]));
    for (std::size_t i = 1; i < paused->GetCopies().size(); ++i)
        EXPECT_TRUE(IsHidden(paused->GetCopies()[i])) << "never snapshotted";

    // Bad values: a warning and no pool.
    GameObject* third = AddHero(Create("Third"));
    auto* refused = third->AddComponent<AfterImageComponent>();
    // A negative lifetime and a zero interval are each refused with a warning, so two calls log
    // twice; the pool then stays empty after the first frame, where a component without Initialize
    // gets its default ten.
    refused->Initialize(-1.0f, 0.1f, "SK_TestDummy");
    refused->Initialize(1.0f, 0.0f, "SK_TestDummy");
    Frame(0.0f);
    EXPECT_TRUE(refused->GetCopies().empty());
    EXPECT_EQ(myLog.Count("Failed to initialize after-images on 'Third'"), 2u);
}

TEST_F(EffectTest, SnapshotsCopyTheOwnersJointMatrices)
{
    GameObject* hero = AddHero(Create("Player"));
    auto* trail = hero->AddComponent<AfterImageComponent>();
    trail->Initialize(0.24f, 0.08f, "SK_TestDummy");
    Frame(0.0f);
    auto* source = hero->GetComponent<AnimatedMeshComponent>();
    // Frozen, so the set matrices are not overwritten by animation before the snapshot copies
    // them.
    source->SetPoseFrozen(true);
    CommonUtilities::Matrix4x4<float> moved = CommonUtilities::Matrix4x4<float>::CreateTranslation({1, 2, 3});
    std::vector<CommonUtilities::Matrix4x4<float>> matrices(128, moved);
    source->SetJointMatrices(matrices.data());
    trail->Activate();
    // 0.1 s exceeds the 0.08 s interval, so this frame snapshots into ghost 0.
    Frame(0.1f);
    auto* ghost = trail->GetCopies()[0]->GetComponent<AnimatedMeshComponent>();
    // A middle index and the last of the 128 both carry the owner's translation.
    EXPECT_TRUE(AnimationTest::Near(ghost->GetAnimationBuffer()->myJointTransforms[5], moved));
    EXPECT_TRUE(AnimationTest::Near(ghost->GetAnimationBuffer()->myJointTransforms[127], moved));
}

TEST_F(EffectTest, TheAirKickFadesOverItsTimeAndStaysOnTheFootsLastPose)
{
    GameObject* hero = Create("Player");
    auto* mesh = hero->AddComponent<AnimatedMeshComponent>();
    mesh->SetModel(AnimationTest::MakeModel(
        AnimationTest::MakeSkeleton({{"Root", -1, {0, 0, 0}}, {"r_ball_exp", 0, {0, 0, 0}}}), "SK_Kicker"));
    auto* kick = hero->AddComponent<AirKickVisualComponent>();
    Frame(0.0f);
    GameObject* effect = kick->GetKickObject();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->HasTag("AirKick"));
    // Parented to the player, so the effect's local position is in the player's space.
    EXPECT_EQ(effect->GetTransform().GetParent(), &hero->GetTransform());
    auto* effectMesh = effect->GetComponent<StaticMeshComponent>();
    const std::vector<Material*> materials = effectMesh->GetModel().GetMaterials();
    ASSERT_EQ(materials.size(), 4u);
    for (Material* material : materials)
        EXPECT_EQ(material->GetName(), "M_KickEffect");

    // Alpha is the time left of this 0.5 s show over its total.
    kick->Show(0.5f);
    // Frozen so the hand-set matrices reach the effect unchanged.
    mesh->SetPoseFrozen(true);
    std::vector<CommonUtilities::Matrix4x4<float>> matrices(128);
    // Frame times that sum to the total exactly.
    for (int frame = 1; frame <= 4; ++frame)
    {
        matrices[1] = CommonUtilities::Matrix4x4<float>::CreateTranslation({10.0f * frame, 0, 0});
        mesh->SetJointMatrices(matrices.data());
        Frame(0.125f);
        // After frame 1: (0.5 − 0.125) / 0.5 = 0.75; after frame 4: 0.
        EXPECT_NEAR(Alpha(materials[0]), (0.5f - 0.125f * frame) / 0.5f, 1e-4f);
        EXPECT_NEAR(Alpha(materials[3]), (0.5f - 0.125f * frame) / 0.5f, 1e-4f);
        // The effect's local x follows joint 1's translation, 10 per frame.
        EXPECT_NEAR(effect->GetTransform().GetLocalPosition().x, 10.0f * frame, 1e-3f);
    }
    EXPECT_NEAR(Alpha(materials[0]), 0.0f, 1e-4f);
    // Run out: the effect keeps its last pose and alpha 0.
    matrices[1] = CommonUtilities::Matrix4x4<float>::CreateTranslation({99.0f, 0, 0});
    mesh->SetJointMatrices(matrices.data());
    Frame(0.1f);
    // With the show over the effect no longer follows the joint: it keeps x 40 from the last shown
    // frame, not 99.
    EXPECT_NEAR(effect->GetTransform().GetLocalPosition().x, 40.0f, 1e-3f);
    EXPECT_NEAR(Alpha(materials[0]), 0.0f, 1e-4f);
}

// The air kick's effect on the player's own figure and clip: unseen until a kick (its material
// fades by its alpha, which an additive blend would ignore), then on the kicking foot through the
// kick, wherever the clip swings that foot.
TEST_F(EffectTest, TheAirKickEffectStartsUnseenAndRidesTheKickingFoot)
{
    GameObject* hero = Create("Player");
    hero->GetTransform().SetPosition(300.0f, 0.0f, -200.0f);
    auto* mesh = hero->AddComponent<AnimatedMeshComponent>();
    mesh->SetModel(AssetRegistry::Get()->GetAsset<AnimatedModelAsset>("SK_Player"));
    const AnimatedModel* figure = mesh->GetMeshInstance().GetModel();
    ASSERT_NE(figure, nullptr);
    const std::shared_ptr<AnimationAsset> clip = AssetRegistry::Get()->GetAsset<AnimationAsset>("A_Player_AirKick");
    ASSERT_TRUE(clip && clip->myResource);
    auto* kick = hero->AddComponent<AirKickVisualComponent>();
    Frame(0.0f);
    GameObject* effect = kick->GetKickObject();
    ASSERT_NE(effect, nullptr);
    MeshInstance& blades = effect->GetComponent<StaticMeshComponent>()->GetModel();
    ASSERT_NE(blades.GetModel(), nullptr);
    for (Material* material : blades.GetMaterials())
    {
        EXPECT_EQ(Alpha(material), 0.0f) << "seen before any kick";
        EXPECT_EQ(material->GetDesc().myBlendMode, 1) << "a blend that ignores the alpha never fades";
    }

    // Where the blades and the right foot stand at rest: the centres of their vertices.
    Vector3f bladesAtRest, footAtRest;
    // The blades' rest centre is the mean of their mesh vertices.
    for (const MeshVertex& vertex : blades.GetModel()->GetMeshData().GetVertices())
        bladesAtRest +=
            vertex.myPosition.XYZ() / static_cast<float>(blades.GetModel()->GetMeshData().GetVertices().size());
    const auto calf = figure->GetSkeleton().myJointNameToIndex.find("r_calf");
    ASSERT_NE(calf, figure->GetSkeleton().myJointNameToIndex.end());
    std::size_t footVertices = 0;
    // Vertices whose first joint is r_calf and whose y is below 7 stand for the foot; their mean
    // is its rest point.
    for (const MeshVertex& vertex : figure->GetMeshData().GetVertices())
    {
        // The foot: the calf's part below the ankle.
        if (vertex.myJointIds.x == calf->second && vertex.myPosition.y < 7.0f)
        {
            footAtRest += vertex.myPosition.XYZ();
            ++footVertices;
        }
    }
    // With no such vertices the foot point would be undefined, so the test stops there.
    ASSERT_GT(footVertices, 0u);
    footAtRest /= static_cast<float>(footVertices);

    mesh->SetAnimation(*clip->myResource, 0.0f);
    // The show lasts the whole clip, so the blades stay on through the 18 sampled frames.
    kick->Show(clip->myResource->myDuration);
    float farthestSwing = 0.0f;
    for (int frame = 1; frame <= 18; ++frame)
    {
        Frame(1.0f / 60.0f);
        const CommonUtilities::Matrix4x4<float> world = hero->GetTransform().GetGlobalMatrix();
        // Row vectors: the rest point is skinned by the calf's joint matrix, then carried into
        // world space by the player's matrix.
        const Vector3f foot = (Vector4<float>(footAtRest, 1.0f) * mesh->GetJointMatrix("r_calf") * world).XYZ();
        const Vector3f centre = (Vector4<float>(bladesAtRest, 1.0f) * effect->GetTransform().GetGlobalMatrix()).XYZ();
        // The foot's distance from where it stands without the clip; the largest such distance
        // proves the clip moves it.
        farthestSwing = std::max(farthestSwing, (foot - (Vector4<float>(footAtRest, 1.0f) * world).XYZ()).Length());
        // 15 allows the blades' centre to sit apart from the foot's vertex mean while still riding
        // it.
        EXPECT_LT((centre - foot).Length(), 15.0f) << "frame " << frame << ": the blades are off the foot";
    }
    EXPECT_GT(farthestSwing, 30.0f) << "the clip does not swing the foot, so the test proves nothing";
    // After the sampled frames the blades are seen.
    EXPECT_GT(Alpha(blades.GetMaterials()[0]), 0.0f);
}

TEST_F(EffectTest, TheBubblesGlowRisesWhilePoppingAndFallsWhileRespawning)
{
    GameObject* bubble = Create("DashBubble");
    auto* mesh = bubble->AddComponent<StaticMeshComponent>();
    mesh->SetModel(AssetRegistry::Get()->GetAsset<StaticModelAsset>("SM_DashBubble"));
    // A material instance the test holds, so it can read the glow the bubble writes into it.
    auto instance = std::make_shared<Material>();
    ASSERT_TRUE(Engine().CreateMaterialInstance(*AssetRegistry::Get()->GetAsset<MaterialAsset>("M_DashBubble"),
                                                "DashBubble", *instance));
    mesh->SetMaterial(0, instance);
    auto* life = bubble->AddComponent<DashBubbleComponent>();
    Frame(0.0f);
    const auto glow = [&] {
        Vector3f tint;
        EXPECT_TRUE(instance->GetParameter("EmissionTint", tint));
        return tint.z;
    };
    life->Pop();
    Frame(0.0f);
    // The glow is written during the frame after Pop; a zero-length frame shows its value at the
    // start of popping.
    EXPECT_NEAR(glow(), -0.5f, 1e-5f);
    Frame(0.125f);
    // It rises linearly over the 0.25 s pop: −0.5 + 1.5 · (0.125 / 0.25) = 0.25, then 1.0 at 0.25
    // s.
    EXPECT_NEAR(glow(), 0.25f, 1e-5f);
    Frame(0.125f);
    EXPECT_NEAR(glow(), 1.0f, 1e-5f);
    EXPECT_EQ(life->GetStage(), DashBubbleComponent::Waiting);
    // One 2 s frame runs out the wait and enters Respawning.
    Frame(2.0f);
    EXPECT_EQ(life->GetStage(), DashBubbleComponent::Respawning);
    Frame(0.0f);
    EXPECT_NEAR(glow(), 1.0f, 1e-5f);
    Frame(0.75f);
    // Over the 1.5 s respawn the glow falls linearly from 1 to −1: 1 − 2 · (0.75 / 1.5) = 0.
    EXPECT_NEAR(glow(), 0.0f, 1e-5f);
    Frame(0.75f);
    EXPECT_NEAR(glow(), -1.0f, 1e-5f);
    EXPECT_EQ(life->GetStage(), DashBubbleComponent::Ready);
    // An error logged in any stage fails the test and prints the log.
    EXPECT_EQ(myLog.Count("[  ERROR  ]"), 0u) << myLog.Text();
}

TEST_F(EffectTest, AControllerAddsOneOffEmittersToItsFirstParticleSystem)
{
    GameObject* hero = Create("Player");
    auto* first = hero->AddComponent<ParticleSystemComponent>();
    auto* second = hero->AddComponent<ParticleSystemComponent>();
    auto* controller = hero->AddComponent<TestController>();
    Frame(0.0f);
    // Each call adds an emitter to the first particle system only: two calls give it two and leave
    // the second empty.
    controller->SpawnParticleEffect("PES_Death");
    controller->SpawnParticleEffect("PES_Death");
    ASSERT_EQ(first->GetParticleSystem()->GetEmitters().size(), 2u);
    EXPECT_TRUE(second->GetParticleSystem()->GetEmitters().empty());

    GameObject* bare = Create("Watcher");
    auto* without = bare->AddComponent<TestController>();
    Frame(0.0f);
    without->SpawnParticleEffect("PES_Death"); // no particle system: nothing
    // The missing system logs no error either.
    EXPECT_EQ(myLog.Count("[  ERROR  ]"), 0u) << myLog.Text();
}

TEST_F(EffectTest, APoppedBubbleBurstsThroughItsParticleSystem)
{
    GameObject* bubble = Create("DashBubble");
    auto* particles = bubble->AddComponent<ParticleSystemComponent>();
    auto* life = bubble->AddComponent<DashBubbleComponent>();
    Frame(0.0f);
    life->Pop();
    // Pop alone, before any further frame, adds one emitter to the bubble's particle system.
    ASSERT_EQ(particles->GetParticleSystem()->GetEmitters().size(), 1u);
    EXPECT_EQ(myLog.Count("[  ERROR  ]"), 0u) << myLog.Text();
}
