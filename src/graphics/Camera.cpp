/*
 * Builds a camera's perspective projection from a horizontal field of view and gives every camera
 * its own id.
 */
#include "graphics/Camera.h"

#include <atomic>
#include <cmath>

namespace
{
constexpr float DegreesToRadians = 0.017453292f;
constexpr float RadiansToDegrees = 57.295776f;

// Cameras are made on the main thread and on the workers that build levels.
std::atomic<std::uint64_t> ourNextCameraId{1};
} // namespace

// The vertical angle follows from tan(v/2) = tan(h/2) * aspect, with aspect as height over width:
// 90 degrees at 0.5625 gives tan 45 = 1 and v = 2 * atan(0.5625), about 58.7 degrees.
Camera::Camera(float aHorizontalFov, float aNear, float aFar, float anAspect)
    : myNear(aNear), myFar(aFar), myHorizontalFov(aHorizontalFov),
      myId(ourNextCameraId.fetch_add(1, std::memory_order_relaxed))
{
    const float halfTan = std::tan(aHorizontalFov * DegreesToRadians * 0.5f);
    const float vertical = 2.0f * std::atan(halfTan * anAspect);
    myVerticalFov = vertical * RadiansToDegrees;

    // Maps view z to depth as (z - near) * far / ((far - near) * z): z = near gives 0 and z = far
    // gives 1.
    const float depthScale = aFar / (aFar - aNear);
    myProjection =
        CommonUtilities::Matrix4x4<float>(std::array<float, 16>{1.0f / halfTan, 0.0f, 0.0f, 0.0f,                   //
                                                                0.0f, 1.0f / std::tan(vertical * 0.5f), 0.0f, 0.0f, //
                                                                0.0f, 0.0f, depthScale, 1.0f,                       //
                                                                0.0f, 0.0f, -aNear * depthScale, 0.0f});
}

float Camera::GetFovRadians() const
{
    // Stored in degrees and converted on each call.
    return myVerticalFov * DegreesToRadians;
}
