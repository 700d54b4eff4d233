#pragma once
// A trail of fading ghost copies of its object's skinned mesh. The ghosts are a pool of root
// objects made once and reused in turn: each snapshot freezes the current pose and placement into
// the next ghost, which then fades out over the lifetime.

#include "scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

class AfterImageComponent : public Component
{
public:
    AfterImageComponent();
    ~AfterImageComponent() override = default;

    void OnStart() override;
    void Update(float aDeltaTime) override;
    void OnDestroy() override;

    // aLifetime and anInterval in seconds: ceil(aLifetime / anInterval) ghosts of the model. A
    // negative lifetime or an interval of 0 or less is refused with a warning (no pool).
    void Initialize(float aLifetime, float anInterval, const std::string& aModelName);
    void Activate() { myIsActive = true; }
    void Deactivate() { myIsActive = false; }

    bool IsActive() const { return myIsActive; }
    const std::vector<GameObject*>& GetCopies() const { return myCopies; }
    std::int32_t GetNextCopy() const { return myNextCopy; }

    // The alpha of a ghost's "Tint"; -1 when it has no such material.
    static float GetGhostAlpha(GameObject* aGhost);

private:
    void TakeSnapshot();

    std::vector<GameObject*> myCopies;
    std::int32_t myNextCopy = 0;
    float mySpawnTimer = 0.0f; // seconds since the last snapshot
    float myLifetime = -1.0f;  // seconds
    float myInterval = -1.0f;  // seconds
    bool myIsActive = false;
    bool myIsInitializeCalled = false;
};
