/*
 * Builds the directional light record once, at attach, from the owner's forward axis, position and
 * local matrix rather than its global one.
 */
#include "graphics/components/DirectionalLightComponent.h"

#include "scene/GameObject.h"

void DirectionalLightComponent::OnAttach(GameObject* aOwner)
{
    const Transform& transform = aOwner->GetTransform();
    myLightInstance.InitDirectional(transform.GetForward(), transform.GetPosition(), transform.GetLocalMatrix(),
                                    {0.0f, 1.0f, 0.0f}, 10.0f, 1.0f, 30000.0f, 4096, 4096);
}

void DirectionalLightComponent::SetIntensity(float anIntensity)
{
    myLightInstance.SetIntensity(anIntensity);
}
