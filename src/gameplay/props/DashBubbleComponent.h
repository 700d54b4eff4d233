#pragma once
// The life of a dash bubble: ready, popping (burst and glow), waiting, respawning (sound and the
// glow in reverse), ready again. The player asks whether it is active and pops it on leaving.

#include "scene/Component.h"

#include <cstdint>

class Material;

class DashBubbleComponent : public Component
{
public:
    enum Stage : std::int32_t
    {
        Ready = 0,
        Popping = 1,
        Waiting = 2,
        Respawning = 3,
    };

    DashBubbleComponent();
    ~DashBubbleComponent() override = default;

    void OnStart() override;
    void Update(float aDeltaTime) override;

    void Pop();

    bool IsActive() const { return myIsActive; }
    std::int32_t GetStage() const { return myStage; }
    float GetStageTimer() const { return myStageTimer; } // seconds

private:
    // Replaces the third component of the material's "EmissionTint".
    void SetGlow(float aValue);
    void SetTriggerRadius(float aRadius);

    float myStageTimer = 0.0f;        // seconds; up while popping, down while waiting and respawning
    float myAmbienceCountdown = 1.0f; // seconds, while respawning
    float myRespawnDelay = 2.0f;      // seconds
    float myPopDuration = 0.25f;      // seconds
    float myRespawnDuration = 1.5f;   // seconds
    float myTriggerRadius = 0.0f;     // cm, as found at start
    Material* myMaterial = nullptr;
    std::int32_t myStage = Ready;
    bool myIsActive = true;
};
