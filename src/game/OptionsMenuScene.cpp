#include "game/OptionsMenuScene.h"

#include "assets/AssetRegistry.h"
#include "engine/Engine.h"
#include "engine/GameOptions.h"
#include "graphics/Material.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/TextureAsset.h"
#include "ui/UIManager.h"
#include "ui/UI_Button.h"

OptionsMenuScene::OptionsMenuScene()
{
    LoadMenu("UE_OptionsMenu_Level");
}

void OptionsMenuScene::Populate(const LevelData& aLevel, PopulateHook aHook, void* aUser)
{
    MenuScene::Populate(aLevel, aHook, aUser);
    const Engine* engine = Engine::Get();
    const GameOptions* options = engine ? engine->GetGameOptions() : nullptr;
    UIManager* ui = UIManager::Of(this);
    if (!options || !ui)
        return;
    const struct
    {
        const char* myButton;
        bool myIsOn;
    } checkboxes[] = {
        {"CheckboxVsyncDisabled", options->myVSync},
        {"CheckboxFullscreenDisabled", options->myFullscreen},
        {"CheckboxCameraDisabled", options->myCameraShake},
    };
    for (const auto& checkbox : checkboxes)
    {
        UI_Button* button = ui->GetButton(checkbox.myButton);
        if (!button || !checkbox.myIsOn || !button->GetSprite() || !button->GetSprite()->GetMaterialInstance())
            continue;
        AssetRegistry* registry = AssetRegistry::Get();
        // A texture that does not load leaves the slot empty.
        button->GetSprite()->GetMaterialInstance()->SetTexture(
            "AlbedoTexture", registry ? registry->GetAsset<TextureAsset>("T_S_CheckboxEnabled", true, false) : nullptr);
    }
}
