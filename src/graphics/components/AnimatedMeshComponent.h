#pragma once
// Draws a skinned model and animates it: every update advances the animation player, samples the
// clip or blend space (crossfading from the previous one when asked), writes the skinning matrices
// into the shared animation buffer and submits a copy of the draw record. Main thread.

#include "assets/AnimationEventsAsset.h"
#include "foundation/Matrix4x4.h"
#include "graphics/AnimatedMeshInstance.h"
#include "graphics/components/AnimationPlayer.h"
#include "graphics/components/PoseFrame.h"
#include "scene/Component.h"

#include <cstddef>
#include <memory>
#include <vector>

class AnimatedModelAsset;
class Material;
struct AnimationBuffer;
struct AnimationClip;

class AnimatedMeshComponent : public Component
{
public:
    AnimatedMeshComponent();
    ~AnimatedMeshComponent() override;

    void Update(float aDeltaTime) override;

    // Refuses (with an error naming the model, leaving no model) a skeleton of more than 128
    // joints or one whose joints do not come after their parents.
    void SetModel(std::shared_ptr<AnimatedModelAsset> aAsset);
    void SetMaterial(std::size_t aIndex, std::shared_ptr<Material> aMaterial);
    // aBlendTime in seconds; 0, or no clip bound yet, switches at once.
    void SetAnimation(const AnimationClip& aClip, float aBlendTime);
    // Two clips of one frame rate, both sampled at layer A's time and mixed by aBlendValue
    // (0 = first, 1 = second; stored as given). aBlendTime in seconds.
    void SetBlendSpace(const AnimationClip& aClipA, const AnimationClip& aClipB, float aBlendValue, float aBlendTime);
    // Clamped to [0, 1].
    void SetBlendValue(float aValue);
    float GetBlendValue() const { return myBlendValue; }
    float GetPreviousBlendValue() const { return myPreviousBlendValue; }
    bool IsBlendSpace() const { return myIsBlendSpace; }
    // While frozen, updates leave the animation buffer alone (time and events still run).
    void SetPoseFrozen(bool aFrozen) { myPoseFrozen = aFrozen; }
    bool IsPoseFrozen() const { return myPoseFrozen; }
    // A hidden mesh animates but is not drawn.
    void SetHidden(bool aHidden) { myHidden = aHidden; }
    bool IsHidden() const { return myHidden; }
    // Copies 128 matrices into the animation buffer.
    void SetJointMatrices(const CommonUtilities::Matrix4x4<float>* someMatrices);
    // The joint's current skinning matrix. An unknown name, or no model, logs an error naming
    // the joint and the object and answers the identity.
    CommonUtilities::Matrix4x4<float> GetJointMatrix(const char* aJointName) const;
    // Replaces layer A's events with the asset's entries, in order.
    void SetAnimationEvents(const std::vector<AnimationEvent>& someEvents);

    AnimationBuffer* GetAnimationBuffer() { return myAnimationBuffer.get(); }
    AnimationPlayer& GetAnimationPlayer() { return myAnimationPlayer; }
    AnimatedMeshInstance& GetMeshInstance() { return myMeshInstance; }

    // A layer at aTime (seconds): the last frame at or before it, blended towards the next one.
    // Empty for a layer without frames.
    static PoseFrame SampleLayer(const AnimationLayer& aLayer, float aTime);
    // a's joints moved towards b's by aWeight; joints b lacks stay a's.
    static PoseFrame BlendPoses(const PoseFrame& aPoseA, const PoseFrame& aPoseB, float aWeight);
    // The current pose, with the joints both poses have moved from the old pose by aWeight.
    static PoseFrame CrossfadePoses(const PoseFrame& anOldPose, const PoseFrame& aCurrentPose, float aWeight);

private:
    // Starts a crossfade when a clip is showing and aBlendTime is not 0 (answers aBlendTime),
    // else rewinds every layer (answers 0). aFadeBlendSpace tells whether the old pose was a
    // blend space.
    float BeginTransition(float aBlendTime, bool& aFadeBlendSpace);
    void WriteJointMatrices();

    bool myHidden = false;
    bool myIsBlendSpace = false;
    bool myPoseFrozen = false;
    float myBlendValue = 0.0f;
    float myPreviousBlendValue = 0.0f;
    AnimatedMeshInstance myMeshInstance;
    AnimationPlayer myAnimationPlayer;
    std::shared_ptr<AnimationBuffer> myAnimationBuffer;
};
