// One AnimatedMeshComponent::Update on a 60-joint chain: a single clip, and a blend space fading
// from another blend space (four layers sampled, three blends).

#include "assets/AnimationClip.h"
#include "graphics/AnimatedModel.h"
#include "graphics/MeshData.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/records/AnimationBuffer.h"
#include "graphics/records/RenderData.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace
{
// Both the skeleton and the clips name joints "Joint" plus the index, so this count must match in
// the two, or the clip's keys would miss skeleton joints.
constexpr int JointCount = 60;

// Builds a straight chain of 60 joints, each the child of the one before, with joint i resting 10
// units above the origin times i. For example, joint 3's inverse bind pose moves it by -30 on y.
std::shared_ptr<AnimatedModelAsset> ChainModel()
{
    Skeleton skeleton;
    for (int i = 0; i < JointCount; ++i)
    {
        SkeletonJoint joint;
        joint.myName = "Joint" + std::to_string(i);
        // Joint 0 gets parent -1, the chain's root; every other joint hangs from its predecessor.
        joint.myParent = i - 1;
        joint.myBindPoseInverse =
            CommonUtilities::Matrix4x4<float>::CreateTranslation({0.0f, -10.0f * static_cast<float>(i), 0.0f});
        skeleton.myJoints.push_back(joint);
        // Maps each joint's name to its index, so clip poses keyed by name can find their joint.
        skeleton.myJointNameToIndex.emplace(joint.myName, static_cast<std::uint64_t>(i));
    }
    MeshData mesh;
    // Three zeroed vertices and three indices: enough geometry for the model to initialise.
    mesh.SetGeometry({{0, 0, 0, 3, 0}}, std::vector<MeshVertex>(3), std::vector<std::uint32_t>(3));
    auto asset = std::make_shared<AnimatedModelAsset>();
    asset->myName = "SK_BenchChain";
    asset->myResource = std::make_unique<AnimatedModel>();
    asset->myResource->InitWithSkeleton("SK_BenchChain", mesh, {}, {}, std::move(skeleton));
    return asset;
}

// 30 frames a second for one second; every joint bends about its own axis with its own phase.
AnimationClip WaveClip(float aPhase, const CommonUtilities::Vector3<float>& anAxis)
{
    AnimationClip clip;
    clip.myFramesPerSecond = 30.0f;
    clip.myDuration = 1.0f;
    // 30 frames at 30 per second fill exactly the one-second duration.
    for (int frame = 0; frame < 30; ++frame)
    {
        AnimationClip::Frame pose;
        for (int i = 0; i < JointCount; ++i)
        {
            JointTransform joint;
            // A 10-unit offset from the parent matches the bind-pose spacing of the chain.
            joint.myTranslation = {0.0f, 10.0f, 0.0f};
            // The angle is 0.3·sin(phase + 0.2·(i + frame)), so it never exceeds 0.3 radians.
            // Joint 5 at frame 0 with phase 0 gets 0.3·sin(1.0) ≈ 0.25. Because i and frame are
            // added, the wave moves one joint along the chain each frame.
            joint.myRotation =
                Quaternion::CreateFromAxisAngle(anAxis, 0.3f * std::sin(aPhase + 0.2f * static_cast<float>(i + frame)));
            pose.emplace("Joint" + std::to_string(i), joint);
        }
        clip.myFrames.push_back(std::move(pose));
    }
    return clip;
}

struct BenchScene
{
    BenchScene()
    {
        // The render data is set before the component exists, so anything Update submits goes into
        // myRenderData, which Run empties.
        EngineTestAccess::SetRenderData(myEngine.Get(), &myRenderData);
        myMesh = myScene.GetGameObjectManager()->CreateGameObject("Chain")->AddComponent<AnimatedMeshComponent>();
        myMesh->SetModel(ChainModel());
        // Looping wraps the clip time, so the played time never runs past the clip's end.
        myMesh->GetAnimationPlayer().SetLooping(true);
    }
    void Run(benchmark::State& aState)
    {
        for (auto _ : aState)
        {
            // A fixed small step keeps the crossfade running for the whole measurement.
            myMesh->Update(1e-6f);
            // Keeps the computed joint transforms observable, so the update is not optimised away.
            benchmark::DoNotOptimize(myMesh->GetAnimationBuffer()->myJointTransforms.data());
            // Emptying the render data each iteration stops submissions from piling up across the
            // measurement.
            myRenderData.Clear();
        }
    }

    // Declared first, so the engine exists before the scene and component are made and is
    // destroyed after them.
    TestSupport::ScopedEngine myEngine;
    RenderData myRenderData;
    Scene myScene{false};
    AnimatedMeshComponent* myMesh = nullptr;
};

void BM_AnimatedMeshUpdateOneClip(benchmark::State& aState)
{
    BenchScene scene;
    scene.myMesh->SetAnimation(WaveClip(0.0f, {0, 0, 1}), 0.0f);
    // Starts 0.4 s into the clip before timing: frame 12 at 30 frames per second.
    scene.myMesh->Update(0.4f);
    scene.Run(aState);
}
BENCHMARK(BM_AnimatedMeshUpdateOneClip)->Unit(benchmark::kMicrosecond);

void BM_AnimatedMeshUpdateBlendSpaceFadingFromBlendSpace(benchmark::State& aState)
{
    BenchScene scene;
    const AnimationClip a = WaveClip(0.0f, {0, 0, 1});
    const AnimationClip b = WaveClip(1.0f, {1, 0, 0});
    const AnimationClip c = WaveClip(2.0f, {0, 1, 0});
    const AnimationClip d = WaveClip(3.0f, {1, 1, 0});
    scene.myMesh->SetBlendSpace(a, b, 0.3f, 0.0f);
    scene.myMesh->Update(0.4f);
    // Steps of 1e-6 per iteration against the 1000 passed here: even a hundred million iterations
    // add only 100.
    scene.myMesh->SetBlendSpace(c, d, 0.6f, 1000.0f);
    scene.myMesh->Update(0.2f);
    // Measures only if the four-layer blend-space crossfade is really active; otherwise the loop
    // would time a different path.
    if (!scene.myMesh->GetAnimationPlayer().IsCrossfading() || !scene.myMesh->GetAnimationPlayer().IsFadeBlendSpace())
        aState.SkipWithError("the fade between blend spaces did not start");
    scene.Run(aState);
}
BENCHMARK(BM_AnimatedMeshUpdateBlendSpaceFadingFromBlendSpace)->Unit(benchmark::kMicrosecond);
} // namespace
