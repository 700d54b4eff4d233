#pragma once
// The air kick's effect mesh on the kicking foot, fading out over the kick's clip. The player
// controller shows it when the kick starts.

#include "scene/Component.h"

class AirKickVisualComponent : public Component
{
public:
    AirKickVisualComponent();
    ~AirKickVisualComponent() override = default;

    void OnStart() override;
    void Update(float aDeltaTime) override;

    GameObject* GetKickObject() const { return myKickObject; }
    // Shows the effect at full strength, fading out over aSeconds.
    void Show(float aSeconds)
    {
        myTotalTime = aSeconds;
        myRemainingTime = aSeconds;
    }

private:
    float myRemainingTime = 0.0f; // seconds
    float myTotalTime = 0.0f;     // seconds
    GameObject* myKickObject = nullptr;
};
