/*
 * Plays camera sequences on the owner. StartSequence copies a sequence and resolves its reference
 * and look-at objects, and SetUpSegment loads one pair of key frames into the position and
 * rotation tweens. Update advances both tweens and writes them to the transform. When both finish,
 * it moves to the next pair, or calls PlayNextQueued once the last pair is done. PlayNextQueued
 * starts the named successor, else the first queued entry whose asset exists, else stops. Named
 * sequences are looked up only when they start.
 */
#include "scene/CamSequencerComponent.h"

#include "assets/AssetRegistry.h"
#include "foundation/FocusType.h"
#include "foundation/SceneLogCategories.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <cmath>
#include <memory>

using Logger::LogLevel;

namespace
{
constexpr std::int32_t RelativeSequenceType = 1;

// Null for an empty name, a missing registry, a missing asset or an asset without a sequence, so
// callers need only one test.
std::shared_ptr<CameraSequenceAsset> FindSequence(const std::string& aName)
{
    AssetRegistry* registry = AssetRegistry::Get();
    if (registry == nullptr || aName.empty())
        return nullptr;
    std::shared_ptr<CameraSequenceAsset> asset = registry->GetAsset<CameraSequenceAsset>(aName, true, false);
    if (asset == nullptr || asset->GetSequence() == nullptr)
        return nullptr;
    return asset;
}
} // namespace

CamSequencerComponent::CamSequencerComponent()
{
    // -1 matches no sequence type or focus type the code tests: not relative, no look-at.
    mySequence.mySequenceType = -1;
    mySequence.myFocusType = -1;
    myRotationTween.myStart = Quaternion();
    myRotationTween.myEnd = Quaternion();
    myRotationTween.myCurrent = Quaternion();
}

bool CamSequencerComponent::StartSequence(const CameraSequence& aSequence, bool aLocalSpace, GameObject* aReference,
                                          GameObject* aLookAt)
{
    if (aSequence.myKeyFrames.empty())
    {
        LogScene.Log(LogLevel::Warning, "Failed to start Camera Sequence '{}'! It has no key frames.",
                     aSequence.myName);
        // A failed start also stops whatever was playing.
        myIsPlaying = false;
        return false;
    }

    // The previous sequence's objects and successor are cleared before the copy, so nothing
    // carries over.
    myIsLocalSpace = aLocalSpace;
    myReferenceObject = nullptr;
    myLookAtObject = nullptr;
    myNextSequenceName.clear();

    mySequence = aSequence;
    if (!mySequence.myNextSequence.empty())
        myNextSequenceName = mySequence.myNextSequence;

    GameObjectManager* manager = GetOwner() != nullptr ? GetOwner()->GetManager() : nullptr;
    auto findByTag = [manager](const std::string& aTag) -> GameObject* {
        return manager != nullptr ? manager->FindGameObjectWithTag(aTag.c_str()) : nullptr;
    };

    // Reference precedence: the argument, else the tag lookup; with neither, the start fails. A
    // tag that finds nothing leaves the reference null, and SetUpSegment then uses the key frames
    // as they stand.
    if (IsRelative())
    {
        if (aReference != nullptr)
            myReferenceObject = aReference;
        else if (mySequence.myReferenceObject.empty())
        {
            // The old key indices would point into the new key frames.
            myIsPlaying = false;
            return false;
        }
        else
            myReferenceObject = findByTag(mySequence.myReferenceObject);
    }

    // Look-at precedence: the argument, else with the LookAt focus the tagged object, or the
    // reference object when no tag is given.
    if (aLookAt != nullptr)
        myLookAtObject = aLookAt;
    else if (mySequence.myFocusType == static_cast<std::int32_t>(FocusType::LookAt))
        myLookAtObject = !mySequence.myLookAtObject.empty() ? findByTag(mySequence.myLookAtObject) : myReferenceObject;

    myKeyIndex = 0;
    // One key frame gives 0, and Update then does nothing for this sequence.
    myLastKeyIndex = static_cast<std::uint32_t>(mySequence.myKeyFrames.size() - 1);
    SetUpSegment(myKeyIndex);
    myIsPlaying = true;
    return true;
}

bool CamSequencerComponent::StartSequence(const char* aName, bool aLocalSpace, GameObject* aReference,
                                          GameObject* aLookAt)
{
    // A null name becomes empty, which FindSequence refuses.
    std::shared_ptr<CameraSequenceAsset> asset = FindSequence(aName != nullptr ? aName : "");
    if (asset == nullptr)
        return false;
    return StartSequence(*asset->GetSequence(), aLocalSpace, aReference, aLookAt);
}

void CamSequencerComponent::QueueSequence(const char* aName, bool aLocalSpace, GameObject* aReference,
                                          GameObject* aLookAt)
{
    // Only the name is stored; the asset is looked up when the entry is played.
    myQueue.Push(QueuedCameraSequence{aName != nullptr ? aName : "", aLocalSpace, aReference, aLookAt});
}

bool CamSequencerComponent::StartSequenceTowards(GameObject* aFrom, GameObject* aTo, float aSpeed, int aFocusType,
                                                 std::uint8_t aEasing, const std::string& aLookAtTag)
{
    if (aFrom == nullptr || aTo == nullptr)
    {
        LogScene.Log(LogLevel::Warning,
                     "Failed to start Camera Sequence 'CustomTowardsPosition'! It needs both a start "
                     "and a target object.");
        return false;
    }
    // Zero, negative or NaN would make the move time infinite or NaN: the camera would never arrive.
    if (!(aSpeed > 0.0f) || !std::isfinite(aSpeed))
    {
        LogScene.Log(LogLevel::Warning,
                     "Failed to start Camera Sequence 'CustomTowardsPosition'! Speed {} is not a positive number.",
                     aSpeed);
        return false;
    }

    CameraSequence sequence;
    sequence.myName = "CustomTowardsPosition";
    // Type 0 together with the local-space argument false keeps the move in world space.
    sequence.mySequenceType = 0;
    sequence.myFocusType = aFocusType;
    sequence.myFrameRate = 30;
    if (aFocusType == static_cast<int>(FocusType::LookAt))
        sequence.myLookAtObject = aLookAtTag;

    const Transform& from = aFrom->GetTransform();
    const Transform& to = aTo->GetTransform();
    CameraKeyFrame start;
    start.myTime = 0.0f;
    start.myPosition = from.GetPosition();
    start.myRotation = from.GetRotation();
    start.myEasing = aEasing;
    CameraKeyFrame end;
    // Distance over speed; for example, 500 apart at speed 250 gives 2 seconds. Equal positions
    // give 0.
    end.myTime = (to.GetPosition() - from.GetPosition()).Length() / aSpeed;
    end.myPosition = to.GetPosition();
    end.myRotation = to.GetRotation();
    end.myEasing = aEasing;
    sequence.myKeyFrames = {start, end};

    // A LookAt focus finds its object in StartSequence through myLookAtObject's tag.
    return StartSequence(sequence, false, nullptr, nullptr);
}

void CamSequencerComponent::PlayNextQueued()
{
    // The successor wins over the queue and starts in world space with no objects passed.
    if (std::shared_ptr<CameraSequenceAsset> next = FindSequence(myNextSequenceName))
    {
        StartSequence(*next->GetSequence(), false, nullptr, nullptr);
        return;
    }
    // Entries whose asset is missing are popped and dropped.
    while (!myQueue.IsEmpty())
    {
        const QueuedCameraSequence entry = myQueue.Pop();
        if (std::shared_ptr<CameraSequenceAsset> queued = FindSequence(entry.myName))
        {
            StartSequence(*queued->GetSequence(), entry.myLocalSpace, entry.myReference, entry.myLookAt);
            return;
        }
    }
    myIsPlaying = false;
}

void CamSequencerComponent::SetUpSegment(std::uint32_t aKeyIndex)
{
    // Also guards key frames that belong to another sequence than the indices.
    if (aKeyIndex >= myLastKeyIndex || aKeyIndex + 1 >= mySequence.myKeyFrames.size())
        return;
    const CameraKeyFrame& k0 = mySequence.myKeyFrames[aKeyIndex];
    const CameraKeyFrame& k1 = mySequence.myKeyFrames[aKeyIndex + 1];

    CommonUtilities::Vector3<float> startPosition = k0.myPosition;
    CommonUtilities::Vector3<float> endPosition = k1.myPosition;
    Quaternion startRotation = k0.myRotation;
    Quaternion endRotation = k1.myRotation;
    // A relative sequence without a reference object falls back to the raw key frames.
    if (IsRelative() && myReferenceObject != nullptr)
    {
        // Read once: the reference moving during the segment does not bend it.
        const Transform& reference = myReferenceObject->GetTransform();
        const Quaternion referenceRotation = reference.GetRotation();
        startPosition = reference.TransformPoint(k0.myPosition);
        endPosition = reference.TransformPoint(k1.myPosition);
        // The reference rotation is applied to the key rotation.
        startRotation = referenceRotation * k0.myRotation;
        endRotation = referenceRotation * k1.myRotation;
    }

    // The segment lasts the gap between the two key times and uses the starting key's easing.
    const float duration = k1.myTime - k0.myTime;
    // Each tween is fully reset: no delay, no repeats, no ping-pong, and nothing elapsed.
    auto reset = [&](auto& aTween, const auto& aStart, const auto& anEnd) {
        aTween.myStart = aStart;
        aTween.myCurrent = aStart;
        aTween.myEnd = anEnd;
        aTween.myDuration = duration;
        aTween.myElapsed = 0.0f;
        aTween.myDelay = 0.0f;
        aTween.myRepeatDelay = 0.0f;
        aTween.myRepeats = 0;
        aTween.myPingPong = false;
        aTween.myEasing = k0.myEasing;
    };
    reset(myPositionTween, startPosition, endPosition);
    reset(myRotationTween, startRotation, endRotation);
}

void CamSequencerComponent::Update(float aDeltaTime)
{
    // myLastKeyIndex 0 means no segment was ever set up.
    if (myLastKeyIndex == 0 || !myIsPlaying)
        return;

    myPositionTween.Update(aDeltaTime);
    myRotationTween.Update(aDeltaTime);

    Transform& transform = GetOwner()->GetTransform();
    transform.SetPosition(myPositionTween.myCurrent);
    transform.SetRotation(myRotationTween.myCurrent);
    // Looking at the object replaces the tween's rotation each frame; the rotation tween still
    // runs and still gates the segment's end.
    if (myLookAtObject != nullptr)
        transform.LookAt(myLookAtObject->GetTransform().GetPosition(),
                         CommonUtilities::Vector3<float>(0.0f, 1.0f, 0.0f));

    // The segment ends only when both tweens have finished.
    if (!myPositionTween.IsFinished() || !myRotationTween.IsFinished())
        return;
    if (myKeyIndex < myLastKeyIndex)
    {
        ++myKeyIndex;
        SetUpSegment(myKeyIndex);
    }
    else
    {
        PlayNextQueued();
    }
}
