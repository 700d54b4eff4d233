/*
 * Fills the slot-1 object record for each kind of draw. Fields a kind leaves alone keep the
 * struct's defaults, so text and particles send zero bounds and only animated meshes set the
 * animated flag.
 */
#include "graphics/records/ObjectBufferData.h"

#include "graphics/Model.h"

using CommonUtilities::Matrix4x4;

namespace
{
void SetBounds(ObjectBufferData& aData, const ModelBounds& aBounds)
{
    // The six bound values are read as minimum x, y, z, then maximum x, y, z.
    aData.myBoundsMin = {aBounds.myValues[0], aBounds.myValues[1], aBounds.myValues[2]};
    aData.myBoundsMax = {aBounds.myValues[3], aBounds.myValues[4], aBounds.myValues[5]};
}
} // namespace

ObjectBufferData ObjectBufferData::ForStaticMesh(const Matrix4x4<float>& aWorld, const ModelBounds& aBounds)
{
    ObjectBufferData data;
    data.myWorld = aWorld;
    data.myNormal = aWorld.GetInverse().GetTransposed();
    SetBounds(data, aBounds);
    return data;
}

ObjectBufferData ObjectBufferData::ForAnimatedMesh(const Matrix4x4<float>& aWorld, const ModelBounds& aBounds)
{
    ObjectBufferData data;
    data.myWorld = aWorld;
    data.myNormal = aWorld.GetFastInverse().GetTransposed();
    data.myIsAnimated = 1;
    SetBounds(data, aBounds);
    return data;
}

ObjectBufferData ObjectBufferData::ForParticleSystem(const Matrix4x4<float>& aWorld)
{
    ObjectBufferData data;
    data.myWorld = aWorld;
    data.myNormal = aWorld.GetFastInverse().GetTransposed();
    return data;
}

ObjectBufferData ObjectBufferData::ForTextWidget(const Matrix4x4<float>& aWidgetMatrix, unsigned aWidth,
                                                 unsigned aHeight)
{
    Matrix4x4<float> pixelToDevice;
    // A zero-sized back buffer would divide by zero; such a frame shows nothing anyway.
    if (aWidth > 0 && aHeight > 0)
    {
        // Maps pixels to device coordinates: on a 1920x1080 buffer x 0 becomes -1 and x 1920
        // becomes 1, while y 0 becomes 1 and y 1080 becomes -1; a zero size leaves the default
        // matrix.
        pixelToDevice(0, 0) = 2.0f / static_cast<float>(aWidth);
        pixelToDevice(1, 1) = -2.0f / static_cast<float>(aHeight);
        pixelToDevice(3, 0) = -1.0f;
        pixelToDevice(3, 1) = 1.0f;
    }
    ObjectBufferData data;
    // The widget matrix comes first, then the pixel mapping, as the translation placed in row 3
    // implies row vectors.
    data.myWorld = aWidgetMatrix * pixelToDevice;
    return data;
}
