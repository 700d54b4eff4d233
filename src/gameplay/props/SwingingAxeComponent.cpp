/*
 * Rocks its object about an axis fixed at attach by rebuilding its rotation each frame from a sine
 * of the running time, not by adding to the last rotation. Until SetSwing gets two non-zero values
 * the amplitude stays 0 and the angle never leaves 0. A change in the angle's direction comes at
 * each end of the swing and plays the sound at the blade.
 */
#include "gameplay/props/SwingingAxeComponent.h"

#include "audio/components/SoundComponent.h"
#include "scene/GameObject.h"

#include <cmath>

SwingingAxeComponent::SwingingAxeComponent()
{
    SetPasses(PassUpdate);
}

void SwingingAxeComponent::OnAttach(GameObject* aOwner)
{
    mySwingAxis = aOwner->GetTransform().GetRight();
    myBaseRotation = aOwner->GetTransform().GetLocalRotation();
}

void SwingingAxeComponent::SetSwing(float aMaxAngleDegrees, float aPeriodSeconds)
{
    if (aMaxAngleDegrees == 0.0f || aPeriodSeconds == 0.0f)
        return;
    myPeriod = aPeriodSeconds;
    // For example, 45 degrees over 2 s gives about 0.785 rad and 3.14 rad/s.
    myAmplitude = aMaxAngleDegrees * 3.1415927f / 180.0f;
    myAngularFrequency = 6.2831855f / aPeriodSeconds;
}

void SwingingAxeComponent::Update(float aDeltaTime)
{
    myTime += aDeltaTime;
    const float previous = myAngle;
    myAngle = myAmplitude * std::sin(myTime * myAngularFrequency);

    const float halfSin = std::sin(myAngle * 0.5f);
    Quaternion swing(std::cos(myAngle * 0.5f), mySwingAxis.x * halfSin, mySwingAxis.y * halfSin,
                     mySwingAxis.z * halfSin);
    swing.Normalize();
    Transform& transform = GetOwner()->GetTransform();
    transform.SetLocalRotation(swing * myBaseRotation);

    const bool forward = myAngle - previous > 0.0f;
    // The first frame only learns the direction, so no sound plays on it.
    if (!myDirectionKnown)
    {
        mySwingingForward = forward;
        myDirectionKnown = true;
        return;
    }

    // Without a sound component the axe swings silently.
    if (SoundComponent* sound = GetOwner()->GetComponent<SoundComponent>())
    {
        sound->SetOffset(transform.GetRotation().RotateVector(mySoundOffset));
        if (forward != mySwingingForward)
            sound->PlaySound("SwingingAxe");
    }
    mySwingingForward = forward;
}
