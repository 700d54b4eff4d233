/*
 * Counts the set time down by each frame's time and destroys the owner once nothing is left.
 */
#include "gameplay/props/SelfDestroyTimerComponent.h"

#include "scene/GameObject.h"

SelfDestroyTimerComponent::SelfDestroyTimerComponent()
{
    SetPasses(PassUpdate);
}

void SelfDestroyTimerComponent::Update(float aDeltaTime)
{
    myRemainingTime -= aDeltaTime;
    if (myRemainingTime <= 0.0f)
        GetOwner()->Destroy();
}
