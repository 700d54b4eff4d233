#pragma once
// The visual-effects test level ("VFXGym"): every emitter of its particle-system objects is kept
// when its burst is spent and fires again a moment later, so a developer at the spawn sees each
// effect whenever they look; "R" fires them all again at once.

#include "game/LevelSceneTable.h"

#include <unordered_map>

class ParticleEmitter;

class VFXGymScene : public RowLevelScene
{
public:
    // Game seconds a spent burst rests before it fires again.
    static constexpr float RefirePause = 0.5f;

    VFXGymScene();
    ~VFXGymScene() override;

    bool OnUpdate(float aDeltaTime) override;

private:
    static const LevelSceneRow& Row();
    void RefireSpentBursts(float aDeltaTime);

    // Game seconds since each spent burst's last particle died.
    std::unordered_map<const ParticleEmitter*, float> mySpentFor;
};
