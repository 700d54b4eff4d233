/*
 * Binds clips to a skeleton as per-joint pose frames and moves layer playheads, turning each timed
 * event the playhead passes into a queued event on the player's manager and then dispatching it.
 * Each advance measures its event window from the cursor and duration that the previous advance
 * stored, then stores new ones, so those fields carry state between calls. TakeOver moves a layer
 * into its fade-out slot before a new clip is bound to that layer.
 */
#include "graphics/components/AnimationPlayer.h"

#include "assets/AnimationClip.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/Skeleton.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <utility>

AnimationPlayer::AnimationPlayer()
{
    // Nothing makes layer B play: it is sampled at layer A's time.
    myLayerA.myPlaying = true;
    myFadeOutLayerA.myPlaying = true;
}

bool AnimationPlayer::BindAnimationToSkeleton(AnimationLayer& aLayer, const AnimationClip& aClip,
                                              const Skeleton& aSkeleton)
{
    aLayer.myTime = 0.0f;
    aLayer.myDuration = aClip.myDuration;

    const std::size_t jointCount = aSkeleton.myJoints.size();
    // Every joint starts at its default transform, so a joint with no channel in a frame keeps the
    // default rather than an earlier clip's pose.
    aLayer.myFrames.resize(aClip.myFrames.size());
    for (PoseFrame& frame : aLayer.myFrames)
    {
        frame.myTime = 0.0f;
        frame.myJoints.assign(jointCount, JointTransform{});
    }

    // At 30 frames per second, frame 3 sits at 0.1 s.
    const float frameTime = 1.0f / aClip.myFramesPerSecond; // seconds
    for (std::size_t i = 0; i < aClip.myFrames.size(); ++i)
    {
        for (const auto& [jointName, transform] : aClip.myFrames[i])
        {
            const auto found = aSkeleton.myJointNameToIndex.find(jointName);
            if (found == aSkeleton.myJointNameToIndex.end())
            {
                ClearLayer(myLayerA);
                ClearLayer(myLayerB);
                ClearLayer(myFadeOutLayerA);
                ClearLayer(myFadeOutLayerB);
                mySpeed = 1.0f;
                myCrossfadeElapsed = 0.0f;
                myCrossfadeDuration = 0.0f;
                LogAnimator.Log(Logger::LogLevel::Error, "Failed to match joint name '{}' in Animation to Skeleton!",
                                jointName);
                return false;
            }
            const std::size_t index = static_cast<std::size_t>(found->second);
            // The root stays where the object stands; an index past the joint list is a broken
            // skeleton map and is skipped rather than written out of bounds.
            if (index == 0 || index >= jointCount)
                continue;
            aLayer.myFrames[i].myJoints[index] = transform;
            aLayer.myFrames[i].myTime = static_cast<float>(i) * frameTime;
        }
    }

    // Copied only after every channel matched, so a failed bind leaves aLayer's previous skeleton
    // copy in place.
    aLayer.mySkeletonJoints = aSkeleton.myJoints;
    aLayer.myJointNameToIndex = aSkeleton.myJointNameToIndex;
    return true;
}

void AnimationPlayer::QueueEvents(AnimationLayer& aLayer, float aFrom, float aTo)
{
    // With aFrom 1 and aTo 2, an event at 1.5 is queued and events at 1 and 2 are not.
    for (const AnimationLayerEvent& event : aLayer.myEvents)
    {
        if (aFrom < event.myTime && event.myTime < aTo)
            aLayer.myPendingEvents.push_back(event);
    }
}

void AnimationPlayer::QueueAllEvents(AnimationLayer& aLayer)
{
    aLayer.myPendingEvents.insert(aLayer.myPendingEvents.end(), aLayer.myEvents.begin(), aLayer.myEvents.end());
}

void AnimationPlayer::AdvanceAnimationTime(AnimationLayer& aLayer, float aDeltaTime)
{
    if (!aLayer.myPlaying)
        return;
    const float delta = aDeltaTime * mySpeed; // seconds

    // The window runs from where the previous advance left the playhead and wraps at that
    // advance's duration, looping or not. Bounds are strict: an event at 0 or at the end fires
    // only when a whole turn passes.
    const float window = aLayer.myEventDuration;
    const float cursor = aLayer.myEventCursor;
    if (window > 0.0f)
    {
        float end = cursor + delta;
        if (delta >= 0.0f)
        {
            // Cursor 0.5, delta 5, window 2: end 5.5 queues every event twice while dropping to
            // 1.5, then (0.5, 1.5) is queued.
            while (end - cursor > window)
            {
                QueueAllEvents(aLayer);
                const float next = end - window;
                if (next == end) // a delta so large the subtraction no longer moves it
                    break;
                end = next;
            }
            QueueEvents(aLayer, cursor, std::min(end, window));
            if (end > window)
            {
                end -= window;
                QueueEvents(aLayer, 0.0f, end);
            }
        }
        else
        {
            // Mirrored backwards: cursor 0.5, delta -1, window 2 gives end -0.5, so (0, 0.5) is
            // queued; end then becomes 1.5 and (1.5, 2) follows.
            while (cursor - end > window)
            {
                QueueAllEvents(aLayer);
                const float next = end + window;
                if (next == end)
                    break;
                end = next;
            }
            QueueEvents(aLayer, std::max(end, 0.0f), cursor);
            if (end < 0.0f)
            {
                end += window;
                QueueEvents(aLayer, end, window);
            }
        }
    }
    // Stored after use, so a changed duration shapes the window from the next advance on.
    aLayer.myEventDuration = aLayer.myDuration;

    // Drains the queue, including events copied in by TakeOver; the stored CRC becomes the hash
    // that listeners subscribed to.
    while (!aLayer.myPendingEvents.empty())
    {
        AnimationLayerEvent event = std::move(aLayer.myPendingEvents.front());
        aLayer.myPendingEvents.pop_front();
        CommonUtilities::TStringHash<char> id;
        id.myHash = event.myId;
        myEventManager.QueueEvent(id, std::any(std::move(event.myValue)));
    }

    const float time = aLayer.myTime + delta;
    const float duration = aLayer.myDuration;
    // Looping with duration 2, time 2.5 wraps to 0.5 and -0.5 wraps to 1.5; when not looping, the
    // time clamps to 2 or 0. A zero duration keeps fmod away from a zero divisor.
    if (duration == 0.0f)
        aLayer.myTime = 0.0f;
    else if (time > duration)
        aLayer.myTime = aLayer.myLooping ? std::fmod(time, duration) : duration;
    else if (time < 0.0f)
        aLayer.myTime = aLayer.myLooping ? std::fmod(time, duration) + duration : 0.0f;
    else
        aLayer.myTime = time;
    // This makes the next window start where the wrapped or clamped playhead stands.
    aLayer.myEventCursor = std::clamp(aLayer.myTime, 0.0f, std::max(aLayer.myEventDuration, 0.0f));

    myEventManager.DispatchQueuedEvents();
}

void AnimationPlayer::ClearLayer(AnimationLayer& aLayer)
{
    aLayer.myTime = 0.0f;
    aLayer.myDuration = 0.0f;
    aLayer.myLooping = false;
    aLayer.myFrames.clear();
}

void AnimationPlayer::TakeOver(AnimationLayer& aFadeOut, AnimationLayer& aLayer)
{
    aFadeOut.myEventDuration = aLayer.myEventDuration;
    aFadeOut.myEventCursor = aLayer.myEventCursor;
    aFadeOut.myEvents = aLayer.myEvents;
    aFadeOut.myPendingEvents = aLayer.myPendingEvents;
    // Frames and skeleton are moved and then cleared explicitly, because a moved-from vector or
    // map is valid but its contents are unspecified.
    aFadeOut.myFrames = std::move(aLayer.myFrames);
    aFadeOut.mySkeletonJoints = std::move(aLayer.mySkeletonJoints);
    aFadeOut.myJointNameToIndex = std::move(aLayer.myJointNameToIndex);
    aFadeOut.myTime = aLayer.myTime;
    aFadeOut.myDuration = aLayer.myDuration;
    aFadeOut.myLooping = aLayer.myLooping;
    aFadeOut.myPlaying = aLayer.myPlaying;
    aLayer.myFrames.clear();
    aLayer.mySkeletonJoints.clear();
    aLayer.myJointNameToIndex.clear();
}
