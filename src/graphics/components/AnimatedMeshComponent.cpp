/*
 * Implements the animated mesh component: SetModel checks the skeleton before the draw record gets
 * the asset, and SetAnimation and SetBlendSpace bind clips to layers A and B, first letting
 * BeginTransition hand the showing layers to the fade-out slots when a crossfade is asked for.
 * Each Update advances all four layers and the crossfade clock, copies the owner's global matrix
 * into the draw record, rebuilds the skinning matrices unless the pose is frozen, and submits the
 * record. WriteJointMatrices samples, blends and crossfades poses, chains joints parent first and
 * writes bind-pose-relative matrices into the animation buffer. That buffer is handed to the draw
 * record from construction on, so matrices written here reach it without setting the model again.
 */
#include "graphics/components/AnimatedMeshComponent.h"

#include "assets/AnimationClip.h"
#include "foundation/Assert.h"
#include "foundation/GraphicsLogCategories.h"
#include "foundation/StringHash.h"
#include "graphics/AnimatedModel.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/components/RenderSubmission.h"
#include "graphics/records/AnimationBuffer.h"
#include "graphics/records/RenderData.h"
#include "scene/GameObject.h"

#include <algorithm>
#include <array>
#include <utility>

using Matrix4x4f = CommonUtilities::Matrix4x4<float>;
using Vector3f = CommonUtilities::Vector3<float>;

namespace
{
Vector3f Lerp(const Vector3f& aFrom, const Vector3f& aTo, float aWeight)
{
    // Weight 0 gives aFrom and 1 gives aTo; from (0,0,0) to (2,4,0) at 0.25 gives (0.5,1,0).
    return aFrom + (aTo - aFrom) * aWeight;
}

// Position and scale move by the clamped weight; Slerp clamps its own.
JointTransform Mix(const JointTransform& aFrom, const JointTransform& aTo, float aWeight)
{
    const float clamped = std::clamp(aWeight, 0.0f, 1.0f);
    JointTransform result;
    result.myTranslation = Lerp(aFrom.myTranslation, aTo.myTranslation, clamped);
    result.myScale = Lerp(aFrom.myScale, aTo.myScale, clamped);
    result.myRotation = Quaternion::Slerp(aFrom.myRotation, aTo.myRotation, aWeight);
    return result;
}

// Scale, then rotation, then translation, for row vectors.
Matrix4x4f LocalMatrix(const JointTransform& aJoint)
{
    // Each of the first three rows is a rotated axis scaled by its own scale component, and the
    // last row carries the translation; with rotation (w 1, x y z 0) and scale (2,2,2) the
    // diagonal is 2, 2, 2, 1.
    const Vector3f& p = aJoint.myTranslation;
    const Vector3f& s = aJoint.myScale;
    const float w = aJoint.myRotation.w, x = aJoint.myRotation.x, y = aJoint.myRotation.y, z = aJoint.myRotation.z;
    // clang-format off
    return Matrix4x4f({s.x * (1.0f - 2.0f * (y * y + z * z)), s.x * 2.0f * (x * y + w * z), s.x * 2.0f * (x * z - w * y), 0.0f,
                       s.y * 2.0f * (x * y - w * z), s.y * (1.0f - 2.0f * (x * x + z * z)), s.y * 2.0f * (y * z + w * x), 0.0f,
                       s.z * 2.0f * (x * z + w * y), s.z * 2.0f * (y * z - w * x), s.z * (1.0f - 2.0f * (x * x + y * y)), 0.0f,
                       p.x, p.y, p.z, 1.0f});
    // clang-format on
}

const char* OwnerName(const Component& aComponent)
{
    // Lets the refusal and lookup messages still name something when the component has no owner.
    return aComponent.GetOwner() != nullptr ? aComponent.GetOwner()->GetName().c_str() : "(no object)";
}
} // namespace

AnimatedMeshComponent::AnimatedMeshComponent() : myAnimationBuffer(std::make_shared<AnimationBuffer>())
{
    // The record shares the buffer from the start, so a copy made before any model is set
    // already refers to it.
    myMeshInstance.SetModel(nullptr, myAnimationBuffer, Matrix4x4f());
}

AnimatedMeshComponent::~AnimatedMeshComponent() = default;

void AnimatedMeshComponent::SetModel(std::shared_ptr<AnimatedModelAsset> aAsset)
{
    if (aAsset == nullptr)
    {
        LogAnimatedMesh.Log(Logger::LogLevel::Error, "Failed to set AnimatedModelAsset! Given asset was nullptr.");
        return;
    }
    // An asset whose resource is not loaded skips the checks and is still handed to the draw
    // record below.
    if (const AnimatedModel* model = aAsset->myResource.get())
    {
        // The evaluation fills a fixed buffer and walks joints parents first.
        const std::vector<SkeletonJoint>& joints = model->GetSkeleton().myJoints;
        const char* problem = nullptr;
        std::size_t badJoint = 0;
        // An oversized skeleton sets the problem here, so the parent loop below never runs and
        // badJoint stays 0.
        if (joints.size() > MaxSkeletonJoints)
            problem = "too many joints";
        for (std::size_t i = 0; problem == nullptr && i < joints.size(); ++i)
        {
            // A root's negative parent passes; a joint naming itself or a later joint fails, e.g.
            // parents [-1, 0, 2] stop at i 2.
            if (joints[i].myParent >= static_cast<std::int64_t>(i))
            {
                problem = "a parent after its child";
                badJoint = i;
            }
        }
        if (problem != nullptr)
        {
            // Only the text is recorded, so the size is tested again to choose which message to
            // log.
            if (joints.size() > MaxSkeletonJoints)
                LogAnimatedMesh.Log(
                    Logger::LogLevel::Error,
                    "Refused AnimatedModelAsset '{}' on '{}': its skeleton has {} joints, at most {} can animate.",
                    aAsset->GetName(), OwnerName(*this), joints.size(), MaxSkeletonJoints);
            else
                LogAnimatedMesh.Log(Logger::LogLevel::Error,
                                    "Refused AnimatedModelAsset '{}' on '{}': joint {} ('{}') has parent {}, which "
                                    "does not come before it.",
                                    aAsset->GetName(), OwnerName(*this), badJoint, joints[badJoint].myName,
                                    joints[badJoint].myParent);
            // The model is cleared but the buffer and the current transform are kept, so later
            // SetAnimation calls find no model and log instead of binding.
            myMeshInstance.SetModel(nullptr, myAnimationBuffer, myMeshInstance.GetTransform());
            return;
        }
    }
    myMeshInstance.SetModel(std::move(aAsset), myAnimationBuffer, myMeshInstance.GetTransform());
}

void AnimatedMeshComponent::SetMaterial(std::size_t aIndex, std::shared_ptr<Material> aMaterial)
{
    myMeshInstance.SetMaterial(aIndex, std::move(aMaterial));
}

float AnimatedMeshComponent::BeginTransition(float aBlendTime, bool& aFadeBlendSpace)
{
    AnimationPlayer& player = myAnimationPlayer;
    // Instant switch: every layer rewinds and the crossfade gets duration 0, so the next Update
    // clears the fade-out layers.
    if (player.GetLayerA().myFrames.empty() || aBlendTime == 0.0f)
    {
        player.GetLayerA().myTime = 0.0f;
        player.GetLayerB().myTime = 0.0f;
        player.GetFadeOutLayerA().myTime = 0.0f;
        player.GetFadeOutLayerB().myTime = 0.0f;
        aFadeBlendSpace = false;
        return 0.0f;
    }
    // The old layers stay sampleable during the fade; WriteJointMatrices reads them at their own
    // times, not layer A's.
    AnimationPlayer::TakeOver(player.GetFadeOutLayerA(), player.GetLayerA());
    AnimationPlayer::TakeOver(player.GetFadeOutLayerB(), player.GetLayerB());
    aFadeBlendSpace = player.IsBlendSpace();
    return aBlendTime;
}

void AnimatedMeshComponent::SetAnimation(const AnimationClip& aClip, float aBlendTime)
{
    const AnimatedModel* model = myMeshInstance.GetModel();
    if (model == nullptr)
    {
        LogAnimatedMesh.Log(Logger::LogLevel::Error, "Failed to set Animation! Model was nullptr.");
        return;
    }
    bool fadeBlendSpace = false;
    const float blendTime = BeginTransition(aBlendTime, fadeBlendSpace);
    // The fading blend space must be mixed as it was shown, by the value set since it started
    // (the animator moves it every frame), not by the one before it.
    if (fadeBlendSpace)
        myPreviousBlendValue = myBlendValue;
    myAnimationPlayer.SetFadeBlendSpace(fadeBlendSpace);
    // The player's flag and myIsBlendSpace are kept in step; WriteJointMatrices decides by
    // myIsBlendSpace.
    myAnimationPlayer.SetBlendSpace(false);
    myAnimationPlayer.SetCrossfade(0.0f, blendTime);
    // Only layer A is bound; layer B keeps whatever it held but is not sampled while
    // myIsBlendSpace is false.
    myAnimationPlayer.BindAnimationToSkeleton(myAnimationPlayer.GetLayerA(), aClip, model->GetSkeleton());
    myIsBlendSpace = false;
}

void AnimatedMeshComponent::SetBlendSpace(const AnimationClip& aClipA, const AnimationClip& aClipB, float aBlendValue,
                                          float aBlendTime)
{
    const AnimatedModel* model = myMeshInstance.GetModel();
    if (model == nullptr)
    {
        LogAnimatedMesh.Log(Logger::LogLevel::Error, "Failed to set Animation! Model was nullptr.");
        return;
    }
    // The value being replaced becomes the previous one before BeginTransition; aBlendValue is
    // stored unclamped, unlike SetBlendValue.
    myPreviousBlendValue = myBlendValue;
    myBlendValue = aBlendValue;
    bool fadeBlendSpace = false;
    const float blendTime = BeginTransition(aBlendTime, fadeBlendSpace);
    AnimationPlayer& player = myAnimationPlayer;
    player.SetFadeBlendSpace(fadeBlendSpace);
    player.SetBlendSpace(true);
    player.SetCrossfade(0.0f, blendTime);
    // Both layers start from the beginning even when a crossfade began, since BeginTransition
    // rewinds only on an instant switch.
    player.GetLayerA().myTime = 0.0f;
    player.GetLayerB().myTime = 0.0f;
    // Layer B is sampled at layer A's time, which only lines up when both clips tick alike.
    if (aClipA.myFramesPerSecond == aClipB.myFramesPerSecond)
    {
        if (!player.BindAnimationToSkeleton(player.GetLayerA(), aClipA, model->GetSkeleton()) ||
            !player.BindAnimationToSkeleton(player.GetLayerB(), aClipB, model->GetSkeleton()))
            LogAnimator.Log(Logger::LogLevel::Error, "Could not load one or both blend space animations");
    }
    else
    {
        LogAnimator.Log(Logger::LogLevel::Error, "Blend Space animations must have the same FPS");
    }
    myIsBlendSpace = true;
}

void AnimatedMeshComponent::SetBlendValue(float aValue)
{
    // 1.4 becomes 1 and -0.2 becomes 0.
    myBlendValue = std::clamp(aValue, 0.0f, 1.0f);
}

void AnimatedMeshComponent::SetJointMatrices(const Matrix4x4f* someMatrices)
{
    // Exactly MaxSkeletonJoints matrices are read; the next Update overwrites them unless the pose
    // is frozen or layer A has no frames.
    VIMO_ASSERT(someMatrices != nullptr, "SetJointMatrices needs 128 matrices to copy.");
    std::copy(someMatrices, someMatrices + MaxSkeletonJoints, myAnimationBuffer->myJointTransforms.begin());
}

Matrix4x4f AnimatedMeshComponent::GetJointMatrix(const char* aJointName) const
{
    // A null name is looked up and logged as an empty string.
    const char* name = aJointName != nullptr ? aJointName : "";
    const AnimatedModel* model = myMeshInstance.GetModel();
    if (model == nullptr)
    {
        LogAnimatedMesh.Log(Logger::LogLevel::Error,
                            "GetJointMatrix('{}') on '{}': no model is set; answering the identity.", name,
                            OwnerName(*this));
        return Matrix4x4f();
    }
    const Skeleton::JointNameMap& names = model->GetSkeleton().myJointNameToIndex;
    const auto found = names.find(name);
    // An index past the buffer's capacity is refused like an unknown name.
    if (found == names.end() || found->second >= MaxSkeletonJoints)
    {
        LogAnimatedMesh.Log(
            Logger::LogLevel::Error,
            "GetJointMatrix('{}') on '{}': the skeleton of '{}' has no such joint; answering the identity.", name,
            OwnerName(*this), myMeshInstance.GetModelAsset()->GetName());
        return Matrix4x4f();
    }
    // The skinning matrix last written, bind pose inverse times global, not the joint's global
    // transform alone.
    return myAnimationBuffer->myJointTransforms[static_cast<std::size_t>(found->second)];
}

void AnimatedMeshComponent::SetAnimationEvents(const std::vector<AnimationEvent>& someEvents)
{
    // Only layer A's events are replaced; layer B's stay as they were.
    std::vector<AnimationLayerEvent>& events = myAnimationPlayer.GetLayerA().myEvents;
    events.clear();
    events.reserve(someEvents.size());
    for (const AnimationEvent& entry : someEvents)
        events.push_back({CommonUtilities::TStringHash<char>(entry.ID.c_str()).myHash, entry.Time, entry.Value});
}

PoseFrame AnimatedMeshComponent::SampleLayer(const AnimationLayer& aLayer, float aTime)
{
    PoseFrame result;
    const std::vector<PoseFrame>& frames = aLayer.myFrames;
    if (frames.empty())
        return result;
    // Finds the first frame strictly after aTime. Frames at 0, 0.1, 0.2 and aTime 0.15 give later
    // 2, k 1, n 2 and f 0.5.
    std::size_t later = 0;
    while (later < frames.size() && !(frames[later].myTime > aTime))
        ++later;
    const std::size_t k = later == 0 ? 0 : later - 1;
    // Past the last frame n wraps to 0: aTime 0.25 gives k 2, span -0.2 and f -0.25, which Mix
    // clamps, so the pose stays frame 2. Before the first frame k is 0 and f is negative, so it
    // stays frame 0.
    const std::size_t n = (k + 1) % frames.size();
    const PoseFrame& from = frames[k];
    const PoseFrame& to = frames[n];
    // The answer carries the next frame's time, not aTime.
    result.myTime = to.myTime;
    const float span = to.myTime - from.myTime; // seconds
    if (span == 0.0f)
    {
        // A one-frame clip, or frames that share a time: nothing to move between.
        result.myJoints = from.myJoints;
        return result;
    }
    const float f = (aTime - from.myTime) / span;
    // Starting from the later frame makes joints only it has come from it.
    result.myJoints = to.myJoints;
    const std::size_t count = std::min(from.myJoints.size(), to.myJoints.size());
    for (std::size_t j = 0; j < count; ++j)
        result.myJoints[j] = Mix(from.myJoints[j], to.myJoints[j], f);
    return result;
}

PoseFrame AnimatedMeshComponent::BlendPoses(const PoseFrame& aPoseA, const PoseFrame& aPoseB, float aWeight)
{
    PoseFrame result = aPoseA;
    const std::size_t count = std::min(aPoseA.myJoints.size(), aPoseB.myJoints.size());
    for (std::size_t j = 0; j < count; ++j)
        result.myJoints[j] = Mix(aPoseA.myJoints[j], aPoseB.myJoints[j], aWeight);
    return result;
}

PoseFrame AnimatedMeshComponent::CrossfadePoses(const PoseFrame& anOldPose, const PoseFrame& aCurrentPose,
                                                float aWeight)
{
    // The weight from WriteJointMatrices is elapsed over duration, e.g. 0.1 of 0.4 seconds moves
    // each shared joint a quarter of the way to the current pose.
    PoseFrame result = aCurrentPose;
    const std::size_t count = std::min(anOldPose.myJoints.size(), aCurrentPose.myJoints.size());
    for (std::size_t j = 0; j < count; ++j)
        result.myJoints[j] = Mix(anOldPose.myJoints[j], aCurrentPose.myJoints[j], aWeight);
    return result;
}

void AnimatedMeshComponent::Update(float aDeltaTime)
{
    AnimationPlayer& player = myAnimationPlayer;
    // The fade-out layers advance too, so the old pose keeps playing while it fades.
    player.AdvanceAnimationTime(player.GetLayerA(), aDeltaTime);
    player.AdvanceAnimationTime(player.GetLayerB(), aDeltaTime);
    player.AdvanceAnimationTime(player.GetFadeOutLayerA(), aDeltaTime);
    player.AdvanceAnimationTime(player.GetFadeOutLayerB(), aDeltaTime);

    // With no crossfade the duration is 0, so this branch runs every frame, resetting the clock
    // and clearing the fade-out layers.
    const float elapsed = player.GetCrossfadeElapsed() + aDeltaTime * player.GetSpeed(); // seconds
    if (elapsed >= player.GetCrossfadeDuration())
    {
        player.SetCrossfade(0.0f, 0.0f);
        player.ClearLayer(player.GetFadeOutLayerA());
        player.ClearLayer(player.GetFadeOutLayerB());
    }
    else
    {
        player.SetCrossfade(elapsed, player.GetCrossfadeDuration());
    }

    // Copied before submission so the submitted record has this frame's placement.
    if (const GameObject* owner = GetOwner())
        myMeshInstance.SetTransform(owner->GetTransform().GetGlobalMatrix());

    // Without frames in layer A the buffer keeps its previous contents, including matrices from
    // SetJointMatrices.
    if (!myPoseFrozen && !player.GetLayerA().myFrames.empty())
        WriteJointMatrices();

    if (myMeshInstance.GetModel() != nullptr && !myHidden)
    {
        // Submission is skipped when there is no render data for the frame; the animation has
        // still advanced.
        if (RenderData* renderData = GetFrameRenderData())
            renderData->GetAnimatedMeshInstances().Submit(myMeshInstance);
    }
}

void AnimatedMeshComponent::WriteJointMatrices()
{
    const AnimationPlayer& player = myAnimationPlayer;
    const AnimationLayer& layerA = player.GetLayerA();
    const AnimationLayer& layerB = player.GetLayerB();
    const float timeA = layerA.myTime; // seconds

    PoseFrame pose;
    if (!player.IsCrossfading())
    {
        pose = myIsBlendSpace ? BlendPoses(SampleLayer(layerA, timeA), SampleLayer(layerB, timeA), myBlendValue)
                              : SampleLayer(layerA, timeA);
    }
    else
    {
        const AnimationLayer& fadeA = player.GetFadeOutLayerA();
        const AnimationLayer& fadeB = player.GetFadeOutLayerB();
        const PoseFrame old =
            player.IsFadeBlendSpace()
                ? BlendPoses(SampleLayer(fadeA, fadeA.myTime), SampleLayer(fadeB, fadeB.myTime), myPreviousBlendValue)
                : SampleLayer(fadeA, fadeA.myTime);
        const PoseFrame current = myIsBlendSpace
                                      ? BlendPoses(SampleLayer(layerA, timeA), SampleLayer(layerB, timeA), myBlendValue)
                                      : SampleLayer(layerA, timeA);
        pose = CrossfadePoses(old, current, player.GetCrossfadeElapsed() / player.GetCrossfadeDuration());
    }

    // Layer A's joint list, from its binding, drives the chain, capped at the buffer's capacity.
    const std::vector<SkeletonJoint>& joints = layerA.mySkeletonJoints;
    const std::size_t jointCount = std::min(joints.size(), MaxSkeletonJoints);

    // Joints past the pose's count keep JointTransform's default values.
    std::array<JointTransform, MaxSkeletonJoints> locals{};
    std::copy_n(pose.myJoints.begin(), std::min(jointCount, pose.myJoints.size()), locals.begin());

    std::array<Matrix4x4f, MaxSkeletonJoints> globals{};
    for (std::size_t i = 0; i < jointCount; ++i)
        globals[i] = LocalMatrix(locals[i]);
    // Parents come first, so each parent is already global: child local × parent global.
    for (std::size_t i = 0; i < jointCount; ++i)
    {
        const std::int32_t parent = joints[i].myParent;
        // Roots, and any parent not before its child, stay in local space; SetModel refuses
        // skeletons where the latter occurs.
        if (parent >= 0 && static_cast<std::size_t>(parent) < i)
            globals[i] = globals[i] * globals[static_cast<std::size_t>(parent)];
    }

    auto& buffer = myAnimationBuffer->myJointTransforms;
    for (std::size_t i = 0; i < jointCount; ++i)
        buffer[i] = joints[i].myBindPoseInverse * globals[i];
    // Slots past the skeleton are reset to identity so no matrices from an earlier, larger
    // skeleton remain.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(jointCount), buffer.end(), Matrix4x4f());
}
