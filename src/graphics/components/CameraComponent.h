#pragma once
// Gives a game object a render camera that follows the object's world matrix. The engine renders
// from one active camera at a time; a camera of the scene being updated keeps it, a camera of
// another scene takes it at its next update. Main thread only.

#include "scene/Component.h"

#include <memory>

class Camera;
class RenderData;
class Scene;

class CameraComponent : public Component
{
public:
    // 65 degrees, near 10 cm, far 100000 cm, aspect from the back buffer.
    CameraComponent();
    // Gives up the render camera when still holding it (an object deleted without its destroy pass).
    ~CameraComponent() override;

    void Update(float aDeltaTime) override;
    void OnDestroy() override;

    Camera* GetCamera() const { return myCamera.get(); }
    // Replaces the whole camera; its world matrix is identity until the next update.
    // aFieldOfView in degrees, aNear and aFar in centimetres, aAspect height / width.
    void SetPerspective(float aFieldOfView, float aNear, float aFar, float aAspect);
    // The back buffer's height / width, the value a new camera starts with.
    static float BackBufferAspect();
    // True: the render camera at once when no camera or a camera of its own scene has the role,
    // else at its next update (a scene still being built takes the view when it is updated on
    // top). False: gives the role up only when holding it.
    void SetActive(bool aActive);

    // The scene of the camera that last took the role; only compared, never followed.
    static Scene* GetActiveCameraScene() { return ourActiveCameraScene; }

private:
    static RenderData* GetRenderData();
    void ReleaseRole();

    std::unique_ptr<Camera> myCamera;

    static inline Scene* ourActiveCameraScene = nullptr;
};
