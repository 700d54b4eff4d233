/*
 * Fills one batch of up to eight light records for the Light Buffer, binds shadow maps by record
 * index, and keeps per-type flags that stay set until Reset.
 */
#include "graphics/LightBatch.h"

void LightBatch::Reset()
{
    // A default record is all zeros but for its three identity matrices.
    myRecords.fill(LightBufferData());
    myShadowMaps2D.fill(nullptr);
    myShadowMapsCube.fill(nullptr);
    myLightCount = 0;
    myHasDirectional = false;
    myHasPoint = false;
    myHasSpot = false;
}

std::size_t LightBatch::AddLight(const LightInstance& aLight)
{
    // A full batch returns MaxLightCount, which SetShadowMap rejects because that value is never
    // below myLightCount.
    if (myLightCount == MaxLightCount)
        return MaxLightCount;
    const std::size_t index = myLightCount++;
    myRecords[index] = aLight.GetData();
    switch (aLight.GetType())
    {
    case LightType::Directional:
        // The flags only ever turn on, so a second light of the same type leaves them as they are.
        myHasDirectional = true;
        break;
    case LightType::Point:
        myHasPoint = true;
        break;
    case LightType::Spot:
        myHasSpot = true;
        break;
    default:
        break;
    }
    return index;
}

void LightBatch::SetShadowMap(std::size_t anIndex, const Texture* aShadowMap)
{
    if (anIndex >= myLightCount)
        return;
    // The type is read back from the stored record, so the map goes into the array that AddLight's
    // copy calls for.
    if (static_cast<LightType>(myRecords[anIndex].myLightType) == LightType::Point)
        myShadowMapsCube[anIndex] = aShadowMap;
    else
        myShadowMaps2D[anIndex] = aShadowMap;
}

bool LightBatch::HasLightType(LightType aType) const
{
    switch (aType)
    {
    case LightType::Directional:
        return myHasDirectional;
    case LightType::Point:
        return myHasPoint;
    case LightType::Spot:
        return myHasSpot;
    default:
        return false;
    }
}
