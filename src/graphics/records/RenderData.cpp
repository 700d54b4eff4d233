/*
 * Implements the locked camera accessors, the per-frame clear and the snapshot of every list that
 * the render reads.
 */
#include "graphics/records/RenderData.h"

#include "graphics/particles/ParticleSystem.h"

namespace
{
template <typename T>
RenderListView<T> ViewOf(const RenderList<T>& aList)
{
    // A pointer and a count into the vector, so a later Submit that grows it leaves the view
    // dangling.
    return {aList.myItems.data(), aList.myItems.size()};
}
} // namespace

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

void RenderData::Clear()
{
    // Taking the camera mutex makes a clear wait for a render that is still reading the lists.
    std::lock_guard lock(myCameraMutex);
    myAnimatedMeshInstances.Clear();
    myMeshInstances.Clear();
    myLights.Clear();
    myParticleSystems.Clear();
    mySprites.Clear();
    myTextWidgets.Clear();
}

FrameRenderLists RenderData::MakeFrameView()
{
    FrameRenderLists view;
    view.myCamera = myCamera;
    view.myMeshInstances = ViewOf(myMeshInstances);
    view.myAnimatedMeshInstances = ViewOf(myAnimatedMeshInstances);
    view.myParticleSystems = ViewOf(myParticleSystems);
    view.myLights = ViewOf(myLights);
    view.mySprites = ViewOf(mySprites);
    view.myTextWidgets = ViewOf(myTextWidgets);
    return view;
}
