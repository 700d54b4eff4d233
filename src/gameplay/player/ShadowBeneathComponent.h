#pragma once
// A drop-shadow plane kept on the ground under its object; over a pit it is moved far below,
// out of sight.

#include "scene/Component.h"

class GameObject;

class ShadowBeneathComponent : public Component
{
public:
    ShadowBeneathComponent();

    void OnStart() override;
    void Update(float aDeltaTime) override;
    void OnDestroy() override;

    GameObject* GetShadowObject() const { return myShadowObject; }

private:
    GameObject* myShadowObject = nullptr;
};
