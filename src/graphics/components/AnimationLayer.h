#pragma once
// One clip bound to a skeleton, with its playhead and the timed events it fires.

#include "graphics/Skeleton.h"
#include "graphics/components/AnimationLayerEvent.h"
#include "graphics/components/PoseFrame.h"

#include <deque>
#include <vector>

struct AnimationLayer
{
    // The duration and time as the previous advance left them: the event window of the next
    // advance starts there. Both 0 in a new layer, so its first advance fires nothing.
    float myEventDuration = 0.0f; // seconds
    float myEventCursor = 0.0f;   // seconds
    std::vector<AnimationLayerEvent> myEvents;
    std::deque<AnimationLayerEvent> myPendingEvents; // first in, first out
    std::vector<PoseFrame> myFrames;                 // one per clip frame, each with one transform per joint
    std::vector<SkeletonJoint> mySkeletonJoints;
    Skeleton::JointNameMap myJointNameToIndex;
    float myTime = 0.0f;     // seconds, in [0, myDuration]
    float myDuration = 0.0f; // seconds
    bool myLooping = false;
    bool myPlaying = false;
};
