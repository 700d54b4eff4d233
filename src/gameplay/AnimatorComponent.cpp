/*
 * Drives an animated mesh from the owner's controller state. The Add methods store, for each
 * state, its clips, variants, blend spaces, event sets and fade times. Update applies them
 * whenever the controller reports a state change. States from Landing on play once and count their
 * elapsed time, so IsClipFinished can tell when they end; earlier states loop. Update and the play
 * methods do nothing while myController or myAnimatedMesh is null.
 */
#include "gameplay/AnimatorComponent.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "assets/AnimationEventsAsset.h"
#include "assets/AssetRegistry.h"
#include "foundation/GameLogCategories.h"
#include "foundation/Random.h"
#include "gameplay/BaseControllerComponent.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "scene/GameObject.h"

using Logger::LogLevel;

namespace
{
// Looping states end before Landing; from it on a clip plays once and its time is counted.
constexpr int FirstTimedState = static_cast<int>(EntityStateType::Landing);

// Rests on the enum's order: every state declared at or after Landing counts as timed.
bool IsTimed(EntityStateType aState)
{
    return static_cast<int>(aState) >= FirstTimedState;
}

// With no registry, or with an empty name, this gives null without asking for the asset.
template <typename T>
std::shared_ptr<T> Fetch(const std::string& aName)
{
    AssetRegistry* registry = AssetRegistry::Get();
    if (!registry || aName.empty())
        return nullptr;
    return registry->GetAsset<T>(aName);
}

// An asset counts as a clip only when its resource is there too.
bool HasClip(const std::shared_ptr<AnimationAsset>& anAsset)
{
    return anAsset && anAsset->myResource;
}
} // namespace

AnimatorComponent::AnimatorComponent()
{
    SetPasses(PassUpdate);
}

AnimatorComponent::~AnimatorComponent() = default;

std::string AnimatorComponent::OwnerName() const
{
    return GetOwner() ? GetOwner()->GetName() : std::string();
}

// If either fetch fails, its member is null. UseDanceIdle or UseGroundSlamIdle then stores that
// null, HasClip rejects it, and a change into Idle keeps the old animation.
void AnimatorComponent::OnAttach(GameObject* /*aOwner*/)
{
    myGroundSlamIdleClip = Fetch<AnimationAsset>("A_Player_GroundSlamIdle");
    myDanceClip = Fetch<AnimationAsset>("A_Player_Dance");
}

// Looked up at start; an owner without a controller leaves Update doing nothing.
void AnimatorComponent::OnStart()
{
    myController = GetOwner()->GetComponent<BaseControllerComponent>();
    if (!myController)
        LogAnimatorComponent.Log(LogLevel::Warning, "'{}' has no ControllerComponent!", OwnerName());
}

// An empty events name keeps any events stored before for the state. A blend time of zero or less
// keeps the earlier value, and GetBlendTime gives 0 when none was stored.
void AnimatorComponent::StoreEventsAndBlendTime(EntityStateType aState, const std::string& anEventsName,
                                                float aBlendTime)
{
    if (!anEventsName.empty())
        myEvents[aState] = Fetch<AnimationEventsAsset>(anEventsName);
    if (aBlendTime > 0.0f)
        myBlendTimes[aState] = aBlendTime;
}

std::shared_ptr<AnimationAsset> AnimatorComponent::FetchClip(const std::string& anAnimationName) const
{
    std::shared_ptr<AnimationAsset> clip = Fetch<AnimationAsset>(anAnimationName);
    if (!clip)
        LogAnimatorComponent.Log(LogLevel::Error, "Failed to load AnimationAsset '{}' for '{}'", anAnimationName,
                                 OwnerName());
    return clip;
}

// A failed load leaves the state's clip, events and blend time as they were.
void AnimatorComponent::AddAnimation(EntityStateType aState, const std::string& anAnimationName,
                                     const std::string& anEventsName, float aBlendTime)
{
    std::shared_ptr<AnimationAsset> clip = FetchClip(anAnimationName);
    if (!clip)
        return;
    myClips[aState] = std::move(clip);
    StoreEventsAndBlendTime(aState, anEventsName, aBlendTime);
}

// If either clip fails to load, one error is logged and nothing is stored. The first clip also
// becomes the state's clip, so Update sees the state as having one.
void AnimatorComponent::AddBlendSpace(EntityStateType aState, const std::string& aFirstName,
                                      const std::string& aSecondName, const std::string& anEventsName, float aBlendTime,
                                      float aBlendValue)
{
    std::shared_ptr<AnimationAsset> first = Fetch<AnimationAsset>(aFirstName);
    std::shared_ptr<AnimationAsset> second = Fetch<AnimationAsset>(aSecondName);
    if (!first || !second)
    {
        LogAnimatorComponent.Log(LogLevel::Error, "Failed to load AnimationAssets '{}' and/or {} for '{}'", aFirstName,
                                 aSecondName, OwnerName());
        return;
    }
    myClips[aState] = first;
    StoreEventsAndBlendTime(aState, anEventsName, aBlendTime);
    // try_emplace keeps a blend space stored earlier for this state, so a second call changes the
    // clip but not the pair.
    myBlendSpaces.try_emplace(aState, BlendSpace{std::move(first), std::move(second), aBlendValue});
}

// Variants go into their own list; the state's clip changes only when PlayState picks one.
void AnimatorComponent::AddAnimationVariant(EntityStateType aState, const std::string& anAnimationName,
                                            const std::string& anEventsName, float aBlendTime)
{
    std::shared_ptr<AnimationAsset> clip = FetchClip(anAnimationName);
    if (!clip)
        return;
    myVariants[aState].push_back(std::move(clip));
    StoreEventsAndBlendTime(aState, anEventsName, aBlendTime);
}

// A draw of 1 to 80 picks variant 0, 81 to 90 picks 1, and anything higher picks 2.
int AnimatorComponent::PickIdleVariant(int aDraw)
{
    if (aDraw <= 80)
        return 0;
    if (aDraw <= 90)
        return 1;
    return 2;
}

// Only swaps the stored clip. The mesh shows it at the next state change in Update, or through
// PlayStateImmediately.
void AnimatorComponent::PlayState(EntityStateType aState, int aVariantIndex)
{
    const auto found = myVariants.find(aState);
    // Zero when the state has no variant list.
    const std::size_t count = found == myVariants.end() ? 0 : found->second.size();
    int index = aVariantIndex;
    if (index < 0)
    {
        if (aState == EntityStateType::Idle)
        {
            // Idle draws an index even with no variants; such a draw falls to the past-the-list
            // check below.
            index = PickIdleVariant(RandomInt(1, 100));
        }
        else if (count == 0)
        {
            LogAnimatorComponent.Log(LogLevel::Warning, "No variants to change to for state '{}' on '{}'",
                                     static_cast<int>(aState), OwnerName());
            return;
        }
        else
        {
            // Shifts the 1-based draw into an index from 0 to count - 1.
            index = RandomInt(1, static_cast<int>(count)) - 1;
        }
    }
    // An index past the list (an explicit one, or Idle's draw with fewer than three variants)
    // keeps the clip the state has.
    if (static_cast<std::size_t>(index) >= count)
    {
        LogAnimatorComponent.Log(LogLevel::Warning, "Variant {} of state '{}' on '{}' does not exist ({} variants)!",
                                 index, static_cast<int>(aState), OwnerName(), count);
        return;
    }
    // Reached only when index is below a nonzero count, so found is a real entry.
    myClips[aState] = found->second[static_cast<std::size_t>(index)];
}

// Starts the state's clip at once with no fade. It leaves looping, elapsed time and the
// controller's changed flag as they are.
void AnimatorComponent::PlayStateImmediately(EntityStateType aState)
{
    const auto found = myClips.find(aState);
    if (found == myClips.end() || !HasClip(found->second) || !myAnimatedMesh)
        return;
    myCurrentClip = found->second;
    myAnimatedMesh->SetAnimation(*myCurrentClip->myResource, 0.0f);
}

// A looping clip never finishes. A clip that plays once is finished when myElapsedTime reaches the
// player's duration; that time is counted only in timed states and reset on entering one.
bool AnimatorComponent::IsClipFinished() const
{
    if (!myAnimatedMesh)
        return false;
    AnimationPlayer& player = myAnimatedMesh->GetAnimationPlayer();
    if (player.IsLooping())
        return false;
    return myElapsedTime >= player.GetDuration();
}

bool AnimatorComponent::IsBlending() const
{
    return myAnimatedMesh && myAnimatedMesh->GetAnimationPlayer().IsCrossfading();
}

// Only a state that has a blend space takes the value; Update sends it to the mesh on each frame
// the state stays the same.
void AnimatorComponent::SetBlendValue(EntityStateType aState, float aValue)
{
    const auto found = myBlendSpaces.find(aState);
    if (found != myBlendSpaces.end())
        found->second.myBlendValue = aValue;
}

float AnimatorComponent::GetBlendTime(EntityStateType aState) const
{
    const auto found = myBlendTimes.find(aState);
    return found == myBlendTimes.end() ? 0.0f : found->second;
}

// Replaces the Idle clip; the mesh shows it at the next change into Idle.
void AnimatorComponent::UseDanceIdle()
{
    myClips[EntityStateType::Idle] = myDanceClip;
}

void AnimatorComponent::UseGroundSlamIdle()
{
    myClips[EntityStateType::Idle] = myGroundSlamIdleClip;
}

std::shared_ptr<AnimationAsset> AnimatorComponent::GetClip(EntityStateType aState) const
{
    const auto found = myClips.find(aState);
    return found == myClips.end() ? nullptr : found->second;
}

const AnimatorComponent::BlendSpace* AnimatorComponent::GetBlendSpace(EntityStateType aState) const
{
    const auto found = myBlendSpaces.find(aState);
    return found == myBlendSpaces.end() ? nullptr : &found->second;
}

void AnimatorComponent::Update(float aDeltaTime)
{
    if (!myController || !myAnimatedMesh)
        return;

    const EntityStateType state = myController->GetCurrentState();
    // Added before the change check, so on the frame a timed state is entered this delta is added,
    // then reset to 0 below.
    if (IsTimed(state))
        myElapsedTime += aDeltaTime;

    const auto blendSpace = myBlendSpaces.find(state);
    // On a frame with no state change, only the blend value is refreshed.
    if (!myController->HasStateChanged())
    {
        if (blendSpace != myBlendSpaces.end())
            myAnimatedMesh->SetBlendValue(blendSpace->second.myBlendValue);
        return;
    }

    // A state without a clip keeps the old animation; the change is looked at again next frame.
    const auto clip = myClips.find(state);
    if (clip == myClips.end() || !HasClip(clip->second))
        return;

    myCurrentClip = clip->second;
    const float fade = GetBlendTime(state);
    // A blend space is used when both of its clips loaded; otherwise the state's single clip
    // plays. The fade is 0 when no blend time was stored.
    if (blendSpace != myBlendSpaces.end() && HasClip(blendSpace->second.myFirst) &&
        HasClip(blendSpace->second.mySecond))
        myAnimatedMesh->SetBlendSpace(*blendSpace->second.myFirst->myResource, *blendSpace->second.mySecond->myResource,
                                      blendSpace->second.myBlendValue, fade);
    else
        myAnimatedMesh->SetAnimation(*myCurrentClip->myResource, fade);

    AnimationPlayer& player = myAnimatedMesh->GetAnimationPlayer();
    player.Play();
    // Set after the new animation is applied, so timed states play once and the others loop.
    player.SetLooping(!IsTimed(state));
    if (IsTimed(state))
        myElapsedTime = 0.0f;
    // Cleared only once an animation has been applied for the new state.
    myController->SetStateChanged(false);

    // A state without events skips SetAnimationEvents.
    const auto events = myEvents.find(state);
    if (events != myEvents.end() && events->second)
        myAnimatedMesh->SetAnimationEvents(events->second->GetEvents());
}
