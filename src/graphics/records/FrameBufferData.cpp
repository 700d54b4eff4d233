/*
 * Fills the slot-0 frame block for one camera: its view and projection, position, clip planes, the
 * frame's two times and both pixel sizes.
 */
#include "graphics/records/FrameBufferData.h"

#include "graphics/Camera.h"

FrameBufferData FrameBufferData::ForCamera(const Camera& aCamera, float aTotalTime, float aDeltaTime,
                                           const CommonUtilities::Vector2<unsigned>& aClientSize,
                                           const CommonUtilities::Vector2<unsigned>& aBackBufferSize)
{
    FrameBufferData data;
    const CommonUtilities::Matrix4x4<float>& world = aCamera.GetTransform();
    data.myView = world.GetFastInverse();
    data.myProjection = aCamera.GetProjection();
    // Only the translation is copied; myPadding keeps its zero default.
    const CommonUtilities::Vector3<float> position = world.GetTranslation();
    data.myCameraPosition = {position.x, position.y, position.z};
    data.myNearPlane = aCamera.GetNear();
    data.myFarPlane = aCamera.GetFar();
    data.myTotalTime = aTotalTime;
    data.myDeltaTime = aDeltaTime;
    // Both unsigned sizes are cast to the block's signed 32-bit integers.
    data.myClientSize = {static_cast<std::int32_t>(aClientSize.x), static_cast<std::int32_t>(aClientSize.y)};
    data.myBackBufferSize = {static_cast<std::int32_t>(aBackBufferSize.x),
                             static_cast<std::int32_t>(aBackBufferSize.y)};
    return data;
}
