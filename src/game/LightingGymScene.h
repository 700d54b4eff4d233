#pragma once
// The lighting test level ("LightGym"): "F" drops a spot light with a random colour where the
// camera is, "ESCAPE" leaves. It replaces the level's frame, so no pause menu and no notices.

#include "assets/CodeAssetNames.h"
#include "game/LevelSceneTable.h"

class LightingGymScene : public RowLevelScene
{
public:
    static constexpr const char* Cubemap = CodeAssetNames::LightingGymCubemap.myName;

    LightingGymScene();
    ~LightingGymScene() override;

    void OnActivate(bool aFirstTime) override;
    bool OnUpdate(float aDeltaTime) override;

private:
    static const LevelSceneRow& Row();

    // Looked up on every activation; not owned.
    GameObject* myCamera = nullptr;
};
