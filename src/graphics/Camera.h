#pragma once
// The render camera: a perspective projection (row-vector convention, depth 0 at the near plane
// and 1 at the far plane, clip w = view z) and the camera's world matrix.

#include "foundation/Matrix4x4.h"

#include <cstdint>

class Camera
{
public:
    // aHorizontalFov in degrees; near and far in centimetres; anAspect is height / width.
    Camera(float aHorizontalFov, float aNear, float aFar, float anAspect);

    void SetTransform(const CommonUtilities::Matrix4x4<float>& aTransform) { myWorld = aTransform; }
    const CommonUtilities::Matrix4x4<float>& GetTransform() const { return myWorld; }
    const CommonUtilities::Matrix4x4<float>& GetProjection() const { return myProjection; }
    // The vertical field of view in radians.
    float GetFovRadians() const;
    float GetNear() const { return myNear; }
    float GetFar() const { return myFar; }
    float GetHorizontalFov() const { return myHorizontalFov; }
    float GetVerticalFov() const { return myVerticalFov; }
    // Tells cameras apart for what the renderer keeps from one frame to the next: every camera
    // made gets its own (never 0); a copy carries it.
    std::uint64_t GetId() const { return myId; }

private:
    CommonUtilities::Matrix4x4<float> myProjection;
    CommonUtilities::Matrix4x4<float> myWorld;
    float myNear;            // centimetres
    float myFar;             // centimetres
    float myHorizontalFov;   // degrees
    float myVerticalFov = 0; // degrees
    std::uint64_t myId;
};
