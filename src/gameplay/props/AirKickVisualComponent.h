#pragma once
// The air kick's effect mesh on the kicking foot, fading out over the kick's clip. The player
// controller sets both times when the kick starts.

#include "scene/Component.h"

class AirKickVisualComponent : public Component
{
public:
    AirKickVisualComponent();
    ~AirKickVisualComponent() override = default;

    void OnStart() override;
    void Update(float aDeltaTime) override;

    GameObject* GetKickObject() const { return myKickObject; }

    float myRemainingTime = 0.0f; // seconds
    float myTotalTime = 0.0f;     // seconds

private:
    GameObject* myKickObject = nullptr;
};
