#pragma once
// The visual-effects test level ("VFXGym"): every emitter of its particle objects is kept alive
// after its burst, and "R" replays them all.

#include "game/LevelScene.h"

class VFXGymScene : public LevelScene
{
public:
    VFXGymScene();
    ~VFXGymScene() override;

    void OnActivate(bool aFirstTime) override;
    bool OnUpdate(float aDeltaTime) override;

private:
    template <typename Function>
    void ForEachEmitter(Function aFunction);
};
