#pragma once
// Turns its object steadily about the object's own X axis (the level's cogwheels).

#include "scene/Component.h"

class ConstantRotationComponent : public Component
{
public:
    ConstantRotationComponent() = default;
    ~ConstantRotationComponent() override = default;

    void Update(float aDeltaTime) override;

private:
    float mySpeed = 1.0f; // radians per second
};
