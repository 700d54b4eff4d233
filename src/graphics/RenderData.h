#pragma once
// What the frame's update hands the renderer. So far only the active camera: the render
// submission lists join it with the components that fill them.

#include <mutex>

class Camera;

class RenderData
{
public:
    // Null clears. Main thread; the render reads it under the same mutex.
    void SetCamera(Camera* aCamera);
    Camera* GetCamera() const;

private:
    mutable std::mutex myCameraMutex;
    // Not owned: the active camera component's.
    Camera* myCamera = nullptr;
};
