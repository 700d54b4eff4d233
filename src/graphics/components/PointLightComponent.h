#pragma once
// A light shining in every direction from its owner's position.

#include "graphics/components/LightComponent.h"

class PointLightComponent : public LightComponent
{
public:
    ~PointLightComponent() override;
    // Magenta, intensity 1000, range 1000 cm.
    void OnAttach(GameObject* aOwner) override;
    // Centimetres; nothing else changes.
    void SetRange(float aRange);
};
