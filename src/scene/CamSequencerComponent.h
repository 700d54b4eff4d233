#pragma once
// Plays scripted camera moves on its object: key frame to key frame with one position and one
// rotation tween, in world space or relative to a reference object, optionally looking at an
// object, then on to the sequence's successor or the next queued sequence. Main thread only.

#include "assets/CameraSequenceAsset.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "scene/Component.h"
#include "scene/RingBuffer.h"
#include "scene/Tween.h"

#include <cstdint>
#include <string>

class GameObject;

struct QueuedCameraSequence
{
    std::string myName; // a CameraSequenceAsset name
    bool myLocalSpace = false;
    GameObject* myReference = nullptr;
    GameObject* myLookAt = nullptr;
};

class CamSequencerComponent : public Component
{
public:
    CamSequencerComponent();
    ~CamSequencerComponent() override = default;

    void Update(float aDeltaTime) override;

    // Starts at once. False, and playback stopped, when the sequence has no key frames or needs
    // a reference object and none can be named. aLocalSpace makes the key frames relative to the
    // reference whatever the sequence's type.
    bool StartSequence(const CameraSequence& aSequence, bool aLocalSpace, GameObject* aReference, GameObject* aLookAt);
    // The CameraSequenceAsset of that name; false when there is none or its start fails.
    bool StartSequence(const char* aName, bool aLocalSpace, GameObject* aReference, GameObject* aLookAt);
    // Played when the current sequence ends; starts nothing now.
    void QueueSequence(const char* aName, bool aLocalSpace, GameObject* aReference, GameObject* aLookAt);
    // A two-key-frame world-space move from aFrom to aTo at aSpeed (cm per second), named
    // "CustomTowardsPosition". aFocusType 1 looks at the object tagged aLookAtTag.
    bool StartSequenceTowards(GameObject* aFrom, GameObject* aTo, float aSpeed, int aFocusType, std::uint8_t aEasing,
                              const std::string& aLookAtTag);
    // The successor, else the oldest queued sequence that exists, else idle.
    void PlayNextQueued();

    bool IsPlaying() const { return myIsPlaying; }
    const CameraSequence& GetSequence() const { return mySequence; }
    std::uint32_t GetKeyIndex() const { return myKeyIndex; }
    const std::string& GetNextSequenceName() const { return myNextSequenceName; }
    GameObject* GetReferenceObject() const { return myReferenceObject; }
    GameObject* GetLookAtObject() const { return myLookAtObject; }
    const RingBuffer<QueuedCameraSequence>& GetQueue() const { return myQueue; }
    const Tween<CommonUtilities::Vector3<float>>& GetPositionTween() const { return myPositionTween; }

private:
    void SetUpSegment(std::uint32_t aKeyIndex);
    bool IsRelative() const { return mySequence.mySequenceType == 1 || myIsLocalSpace; }

    CameraSequence mySequence;
    std::string myNextSequenceName;
    std::uint32_t myKeyIndex = 0;
    std::uint32_t myLastKeyIndex = 0; // key frame count - 1
    Tween<CommonUtilities::Vector3<float>> myPositionTween;
    Tween<Quaternion> myRotationTween;
    bool myIsPlaying = false;
    bool myIsLocalSpace = false;
    GameObject* myReferenceObject = nullptr;
    GameObject* myLookAtObject = nullptr;
    RingBuffer<QueuedCameraSequence> myQueue;
};
