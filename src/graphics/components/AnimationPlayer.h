#pragma once
// The animation state of one skinned mesh: the current clip (layer A), the second clip of a blend
// space (layer B), the two layers that hold the previous A and B while a crossfade runs, and the
// event manager through which the clips announce their timed events. Main thread.

#include "foundation/Event.h"
#include "graphics/components/AnimationLayer.h"

struct AnimationClip;
struct Skeleton;

class AnimationPlayer
{
public:
    AnimationPlayer();

    // Fills the layer's frames from the clip and copies the skeleton. A channel whose joint the
    // skeleton lacks empties every layer, stops any crossfade, logs the name and answers false.
    // Channels of joint 0 are ignored: the root keeps its default transform.
    bool BindAnimationToSkeleton(AnimationLayer& aLayer, const AnimationClip& aClip, const Skeleton& aSkeleton);
    // Moves a playing layer's time by aDeltaTime seconds (negative plays backwards), fires the
    // events the playhead passed since the previous advance and dispatches them, so listeners hold
    // them when this returns.
    void AdvanceAnimationTime(AnimationLayer& aLayer, float aDeltaTime);
    // Time and duration 0, not looping, no frames; events, skeleton and the playing flag stay.
    void ClearLayer(AnimationLayer& aLayer);
    // aFadeOut takes every part of aLayer's state. aLayer keeps its events and pending events
    // but gives up its frames and skeleton copy, since a new clip is bound to it next.
    static void TakeOver(AnimationLayer& aFadeOut, AnimationLayer& aLayer);

    // These act on layer A.
    void Play() { myLayerA.myPlaying = true; }
    void Pause() { myLayerA.myPlaying = false; }
    void SetLooping(bool aLooping) { myLayerA.myLooping = aLooping; }
    bool IsLooping() const { return myLayerA.myLooping; }
    float GetDuration() const { return myLayerA.myDuration; } // seconds

    bool IsCrossfading() const { return myCrossfadeDuration != 0.0f; }
    CommonUtilities::TEventManager& GetEventManager() { return myEventManager; }

    // The animated mesh component drives the layers and the crossfade through these.
    AnimationLayer& GetLayerA() { return myLayerA; }
    AnimationLayer& GetLayerB() { return myLayerB; }
    AnimationLayer& GetFadeOutLayerA() { return myFadeOutLayerA; }
    AnimationLayer& GetFadeOutLayerB() { return myFadeOutLayerB; }
    const AnimationLayer& GetLayerA() const { return myLayerA; }
    const AnimationLayer& GetLayerB() const { return myLayerB; }
    const AnimationLayer& GetFadeOutLayerA() const { return myFadeOutLayerA; }
    const AnimationLayer& GetFadeOutLayerB() const { return myFadeOutLayerB; }

    bool IsBlendSpace() const { return myIsBlendSpace; }
    void SetBlendSpace(bool aIsBlendSpace) { myIsBlendSpace = aIsBlendSpace; }
    bool IsFadeBlendSpace() const { return myIsFadeBlendSpace; }
    void SetFadeBlendSpace(bool aIsBlendSpace) { myIsFadeBlendSpace = aIsBlendSpace; }
    float GetSpeed() const { return mySpeed; }
    float GetCrossfadeElapsed() const { return myCrossfadeElapsed; }   // seconds
    float GetCrossfadeDuration() const { return myCrossfadeDuration; } // seconds, 0 when none runs
    void SetCrossfade(float anElapsed, float aDuration)
    {
        myCrossfadeElapsed = anElapsed;
        myCrossfadeDuration = aDuration;
    }

private:
    void QueueEvents(AnimationLayer& aLayer, float aFrom, float aTo);
    void QueueAllEvents(AnimationLayer& aLayer);

    bool myIsBlendSpace = false;
    bool myIsFadeBlendSpace = false;
    CommonUtilities::TEventManager myEventManager;
    float mySpeed = 1.0f;             // factor on every layer's delta time
    float myCrossfadeElapsed = 0.0f;  // seconds
    float myCrossfadeDuration = 0.0f; // seconds
    AnimationLayer myLayerA;
    AnimationLayer myLayerB;
    AnimationLayer myFadeOutLayerA;
    AnimationLayer myFadeOutLayerB;
};
