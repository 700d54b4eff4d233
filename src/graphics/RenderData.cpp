/*
 * Both accessors lock one mutex, so main and render threads exchange the camera pointer without a
 * data race.
 */
#include "graphics/RenderData.h"

void RenderData::SetCamera(Camera* aCamera)
{
    std::lock_guard lock(myCameraMutex);
    myCamera = aCamera;
}

Camera* RenderData::GetCamera() const
{
    std::lock_guard lock(myCameraMutex);
    return myCamera;
}
