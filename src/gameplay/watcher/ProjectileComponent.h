#pragma once
// The watcher's electric ball: flies straight on, steers towards its target during its first
// second, and on its first hit kills the player when it hit the player, bursts and is gone.

#include "foundation/Vector.h"
#include "scene/Component.h"

class ProjectileComponent : public Component
{
public:
    ProjectileComponent();
    ~ProjectileComponent() override = default;

    void OnAttach(GameObject* aOwner) override;
    void Update(float aDeltaTime) override;

    // Looks along the direction; a zero vector keeps the orientation.
    void SetDirection(const CommonUtilities::Vector3f& aDirection);
    // May be null: no steering.
    void SetTarget(GameObject* aTarget) { myTarget = aTarget; }
    void SetSpeed(float aSpeed) { mySpeed = aSpeed; }

    float GetSpeed() const { return mySpeed; }           // cm/s
    float GetHomingTime() const { return myHomingTime; } // s
    GameObject* GetTarget() const { return myTarget; }

private:
    void Burst();

    float mySpeed = 0.0f;      // cm/s
    float myHomingTime = 1.0f; // s
    GameObject* myTarget = nullptr;
};
