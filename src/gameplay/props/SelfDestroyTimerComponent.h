#pragma once
// Destroys its object once the summed frame times reach the set time. Unset, it never fires.

#include "scene/Component.h"

#include <limits>

class SelfDestroyTimerComponent : public Component
{
public:
    SelfDestroyTimerComponent();
    ~SelfDestroyTimerComponent() override = default;

    void Update(float aDeltaTime) override;

    void SetTime(float aSeconds) { myRemainingTime = aSeconds; }
    float GetRemainingTime() const { return myRemainingTime; } // seconds

private:
    float myRemainingTime = std::numeric_limits<float>::max();
};
