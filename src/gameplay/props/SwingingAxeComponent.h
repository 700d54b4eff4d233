#pragma once
// Swings its object like a pendulum about the axis that was its world right axis when attached,
// and plays the swoosh at the blade each time the swing turns.

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "scene/Component.h"

class SwingingAxeComponent : public Component
{
public:
    SwingingAxeComponent();
    ~SwingingAxeComponent() override = default;

    void OnAttach(GameObject* aOwner) override;
    void Update(float aDeltaTime) override;

    // Nothing changes when either value is 0 (a level actor without the tags).
    void SetSwing(float aMaxAngleDegrees, float aPeriodSeconds);

    float GetAngle() const { return myAngle; } // radians

private:
    CommonUtilities::Vector3f mySoundOffset{0.0f, -650.0f, 0.0f}; // cm, the blade relative to the pivot
    Quaternion myBaseRotation;
    CommonUtilities::Vector3f mySwingAxis;
    float myAngle = 0.0f;            // radians
    float myAmplitude = 0.0f;        // radians
    float myPeriod = 0.0f;           // seconds
    float myAngularFrequency = 0.0f; // radians per second
    float myTime = 0.0f;             // seconds
    bool myDirectionKnown = false;
    bool mySwingingForward = false;
};
