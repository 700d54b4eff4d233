#pragma once
// What the frame's update hands the renderer: the submission lists the components fill during the
// update, each behind its own mutex, and the active camera. Items are copies (a particle system is
// shared), so a component may change or die after submitting without touching the frame.

#include "graphics/AnimatedMeshInstance.h"
#include "graphics/LightInstance.h"
#include "graphics/MeshInstance.h"
#include "graphics/Sprite2D.h"
#include "graphics/TextWidget.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/records/RenderList.h"

#include <memory>
#include <mutex>

class Camera;
class ParticleSystem;

class RenderData
{
public:
    RenderList<MeshInstance>& GetMeshInstances() { return myMeshInstances; }
    RenderList<AnimatedMeshInstance>& GetAnimatedMeshInstances() { return myAnimatedMeshInstances; }
    RenderList<LightInstance>& GetLights() { return myLights; }
    RenderList<std::shared_ptr<ParticleSystem>>& GetParticleSystems() { return myParticleSystems; }
    RenderList<Sprite2D>& GetSprites() { return mySprites; }
    RenderList<TextWidget>& GetTextWidgets() { return myTextWidgets; }

    // Null clears. The render reads it under the same mutex.
    void SetCamera(Camera* aCamera);
    Camera* GetCamera() const;
    // Held by the render from before the light pruning until its workers have finished, so a
    // camera change asked for meanwhile waits for the render's end.
    std::mutex& GetCameraMutex() { return myCameraMutex; }

    // Under the camera mutex, empties every list, each under its own mutex; capacity is kept and
    // the camera stays.
    void Clear();
    // The camera and a view of every list. The caller holds the camera mutex and nobody submits.
    FrameRenderLists MakeFrameView();

private:
    RenderList<MeshInstance> myMeshInstances;
    RenderList<AnimatedMeshInstance> myAnimatedMeshInstances;
    RenderList<LightInstance> myLights;
    RenderList<std::shared_ptr<ParticleSystem>> myParticleSystems;
    RenderList<Sprite2D> mySprites;
    RenderList<TextWidget> myTextWidgets;
    mutable std::mutex myCameraMutex;
    // Not owned: the active camera component's.
    Camera* myCamera = nullptr;
};
