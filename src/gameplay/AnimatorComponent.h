#pragma once
// Turns the state of its object's controller into animation: each state has a clip (or a blend
// space of two), optional events and an optional crossfade time. States below Landing loop; from
// Landing on they play once and are timed, so controllers can ask whether the clip has finished.

#include "foundation/EntityStateType.h"
#include "scene/Component.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AnimatedMeshComponent;
class AnimationAsset;
class AnimationEventsAsset;
class BaseControllerComponent;

class AnimatorComponent : public Component
{
public:
    struct BlendSpace
    {
        std::shared_ptr<AnimationAsset> myFirst;
        std::shared_ptr<AnimationAsset> mySecond;
        float myBlendValue = 0.0f; // 0 first clip only, 1 second only
    };

    AnimatorComponent();
    ~AnimatorComponent() override;

    void OnAttach(GameObject* aOwner) override;
    void OnStart() override;
    void Update(float aDeltaTime) override;

    // Set-up, before the object's first update. aBlendTime in seconds; only a positive one is kept.
    void SetAnimatedMeshComponent(AnimatedMeshComponent* aMesh) { myAnimatedMesh = aMesh; }
    void AddAnimation(EntityStateType aState, const std::string& anAnimationName, const std::string& anEventsName,
                      float aBlendTime);
    // An existing record of the state stays; the state's clip becomes aFirstName's all the same.
    void AddBlendSpace(EntityStateType aState, const std::string& aFirstName, const std::string& aSecondName,
                       const std::string& anEventsName, float aBlendTime, float aBlendValue);
    void AddAnimationVariant(EntityStateType aState, const std::string& anAnimationName,
                             const std::string& anEventsName, float aBlendTime);

    // The variant the state plays from its next entry on; a negative index draws one (Idle: 80 %
    // the first, 10 % each of the next two; others uniformly).
    void PlayState(EntityStateType aState, int aVariantIndex = -1);
    // Switches the mesh to the state's clip at once, without crossfade; nothing else changes.
    void PlayStateImmediately(EntityStateType aState);
    bool IsClipFinished() const;
    bool IsBlending() const;
    void SetBlendValue(EntityStateType aState, float aValue);
    float GetBlendTime(EntityStateType aState) const; // seconds, 0 without an entry
    void UseDanceIdle();
    void UseGroundSlamIdle();

    // Idle's weighted pick for a draw of 1 to 100.
    static int PickIdleVariant(int aDraw);

    float GetElapsedTime() const { return myElapsedTime; } // seconds in a timed state
    std::shared_ptr<AnimationAsset> GetClip(EntityStateType aState) const;
    const std::shared_ptr<AnimationAsset>& GetCurrentClip() const { return myCurrentClip; }
    const BlendSpace* GetBlendSpace(EntityStateType aState) const;
    BaseControllerComponent* GetController() const { return myController; }

private:
    void StoreEventsAndBlendTime(EntityStateType aState, const std::string& anEventsName, float aBlendTime);
    std::string OwnerName() const;
    // Null, with the error naming the clip and the owner, when the registry has no such clip.
    std::shared_ptr<AnimationAsset> FetchClip(const std::string& anAnimationName) const;

    float myElapsedTime = 0.0f;
    std::unordered_map<EntityStateType, std::vector<std::shared_ptr<AnimationAsset>>> myVariants;
    std::unordered_map<EntityStateType, std::shared_ptr<AnimationEventsAsset>> myEvents;
    std::unordered_map<EntityStateType, std::shared_ptr<AnimationAsset>> myClips;
    std::unordered_map<EntityStateType, BlendSpace> myBlendSpaces;
    std::unordered_map<EntityStateType, float> myBlendTimes;
    AnimatedMeshComponent* myAnimatedMesh = nullptr;
    BaseControllerComponent* myController = nullptr;
    std::shared_ptr<AnimationAsset> myCurrentClip;
    std::shared_ptr<AnimationAsset> myGroundSlamIdleClip;
    std::shared_ptr<AnimationAsset> myDanceClip;
};
