/*
 * Keeps each light record on its owner's world matrix and submits it to the frame's light list on
 * every update; the setters forward to the record, with intensity scaled. Movement is measured
 * against the matrix of the last counted move, which OnStart seeds.
 */
#include "graphics/components/LightComponent.h"

#include "graphics/components/RenderSubmission.h"
#include "graphics/records/RenderData.h"
#include "scene/GameObject.h"

#include <cmath>

namespace
{
// Below this summed element difference a light has not moved: numerical noise must not redraw
// its static shadow map.
constexpr float MoveThreshold = 0.0001f;
constexpr float IntensityScale = 10000.0f;
} // namespace

LightComponent::~LightComponent() = default;

void LightComponent::OnStart()
{
    myLastWorldMatrix = GetOwner()->GetTransform().GetGlobalMatrix();
}

void LightComponent::Update(float /*aDeltaTime*/)
{
    const CommonUtilities::Matrix4x4<float> world = GetOwner()->GetTransform().GetGlobalMatrix();
    if (myLightInstance.GetCastShadows())
    {
        // The sum is compared with the last counted move, not the previous frame, so a slow drift
        // of 0.00005 per frame counts once it adds up past the threshold.
        float difference = 0.0f;
        for (std::size_t i = 0; i < 16; ++i)
            difference += std::abs(world[i] - myLastWorldMatrix[i]);
        if (difference > MoveThreshold)
        {
            myLastWorldMatrix = world;
            myLightInstance.SetStaticShadowMapValid(false);
        }
    }
    myLightInstance.SetTransform(world);
    if (RenderData* renderData = GetFrameRenderData())
        renderData->GetLights().Submit(myLightInstance);
}

void LightComponent::SetCastShadows(bool aCastShadows)
{
    myLightInstance.SetCastShadows(aCastShadows);
}

void LightComponent::SetColor(const CommonUtilities::Vector3<float>& aColor)
{
    myLightInstance.SetColor(aColor);
}

void LightComponent::SetIntensity(float anIntensity)
{
    // An intensity of 0.1 is stored as 1000.
    myLightInstance.SetIntensity(anIntensity * IntensityScale);
}
