#pragma once
// A sun-like light along its owner's forward axis, with an orthographic shadow box.

#include "graphics/components/LightComponent.h"

class DirectionalLightComponent : public LightComponent
{
public:
    // Green, intensity 10, shadow box 4096 x 4096 from 1 to 30000 cm.
    void OnAttach(GameObject* aOwner) override;
    // Stored unchanged, unlike the point and spot lights.
    void SetIntensity(float anIntensity);
};
