#pragma once
// A small textured plane that follows its owner and faces the scene's camera. The plane is a
// separate root object, destroyed with the component.

#include "scene/Component.h"

#include <string>

class BillboardComponent : public Component
{
public:
    BillboardComponent();
    ~BillboardComponent() override = default;

    void OnStart() override;
    void Update(float aDeltaTime) override;
    void OnDestroy() override;

    // Before the first update: makes the plane on the first call, then gives it the material.
    void SetMaterial(const std::string& aMaterialName);

    GameObject* GetPlane() const { return myPlane; }

private:
    GameObject* myCamera = nullptr;
    GameObject* myPlane = nullptr;
};
