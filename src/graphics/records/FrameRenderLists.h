#pragma once
// The render's read-only view of one frame's submissions, handed by pointer to the passes and the
// render workers, which lock nothing. Valid until RenderData::Clear.

#include "graphics/records/RenderList.h"

#include <memory>

class AnimatedMeshInstance;
class Camera;
class LightInstance;
class MeshInstance;
class ParticleSystem;
class Sprite2D;
class TextWidget;

struct FrameRenderLists
{
    Camera* myCamera = nullptr;
    RenderListView<MeshInstance> myMeshInstances;
    RenderListView<AnimatedMeshInstance> myAnimatedMeshInstances;
    RenderListView<std::shared_ptr<ParticleSystem>> myParticleSystems;
    RenderListView<LightInstance> myLights;
    RenderListView<Sprite2D> mySprites;
    RenderListView<TextWidget> myTextWidgets;
};
