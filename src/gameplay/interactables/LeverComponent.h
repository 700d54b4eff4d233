#pragma once
// A lever the player pulls with "Interact" while inside its trigger: the toggle flips, the handle
// turns a quarter turn towards it, and every script graph on the lever hears "LeverPull".

#include "foundation/Event.h"
#include "scene/Component.h"

class LeverComponent : public Component
{
public:
    LeverComponent();
    ~LeverComponent() override;

    void OnStart() override;
    void Update(float aDeltaTime) override;

    // Read and set by the level's scripts.
    bool GetToggleState() const { return myToggleState; }
    void SetToggleState(bool aToggle) { myToggleState = aToggle; }
    bool IsInteractable() const { return myInteractable; }
    void SetInteractable(bool anInteractable) { myInteractable = anInteractable; }

    bool IsPlayerInRange() const { return myPlayerInRange; }
    GameObject* GetHandle() const { return myHandle; }
    float GetRotationProgress() const { return myRotationProgress; } // s

private:
    void ShowPrompt(bool aShow) const;
    void Pull();
    void TurnHandle(float aDeltaTime);

    CommonUtilities::TEventListener myListener;
    GameObject* myHandle = nullptr;     // owned by the scene, a child of the lever
    float myRotationProgress = 0.0f;    // s, 0 to the rotation duration
    float myRotationDuration = 1.0f;    // s
    float myRotationAngle = 1.5707964f; // rad, a whole turn of the handle
    bool myToggleState = false;
    bool myInteractable = true;
    bool myPlayerInRange = false;
    bool myInteractableLastFrame = false;
};
