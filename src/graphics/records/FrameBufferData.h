#pragma once
// What the "Frame Buffer" (constant-buffer slot 0) receives, byte for byte: the view it is drawn
// from (a camera, or a light while its shadow map is drawn), the clip planes, the frame's times
// and both sizes in pixels.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"

#include <array>
#include <cstddef>
#include <cstdint>

class Camera;

struct FrameBufferData
{
    CommonUtilities::Matrix4x4<float> myView;
    CommonUtilities::Matrix4x4<float> myProjection;
    std::array<float, 3> myCameraPosition{}; // centimetres, world space
    float myPadding = 0.0f;
    float myNearPlane = 0.0f; // centimetres; zero for a light
    float myFarPlane = 0.0f;
    float myTotalTime = 0.0f;                       // seconds since start-up
    float myDeltaTime = 0.0f;                       // seconds
    std::array<std::int32_t, 2> myClientSize{};     // pixels
    std::array<std::int32_t, 2> myBackBufferSize{}; // pixels

    // The camera's view is the rigid inverse of its world matrix: cameras carry no scale.
    static FrameBufferData ForCamera(const Camera& aCamera, float aTotalTime, float aDeltaTime,
                                     const CommonUtilities::Vector2<unsigned>& aClientSize,
                                     const CommonUtilities::Vector2<unsigned>& aBackBufferSize);
};

static_assert(sizeof(FrameBufferData) == 176, "The frame block must be the 176-byte slot-0 buffer.");
static_assert(offsetof(FrameBufferData, myCameraPosition) == 128, "The position follows the two matrices.");
static_assert(offsetof(FrameBufferData, myNearPlane) == 144, "Near follows the padded position.");
static_assert(offsetof(FrameBufferData, myTotalTime) == 152, "The times follow the planes.");
static_assert(offsetof(FrameBufferData, myClientSize) == 160, "The sizes follow the times.");
static_assert(offsetof(FrameBufferData, myBackBufferSize) == 168, "The back buffer's size comes last.");
