#include "game/OptionsMenuScene.h"

#include "assets/AssetRegistry.h"
#include "engine/Engine.h"
#include "engine/GameOptions.h"
#include "game/MenuSceneLevels.h"
#include "graphics/Material.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/TextureAsset.h"
#include "ui/UICodeNames.h"
#include "ui/UIManager.h"
#include "ui/UI_Button.h"

OptionsMenuScene::OptionsMenuScene()
{
    LoadMenu(MenuSceneLevels::OptionsMenu.myLevel);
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
        const char* myTick;
        bool myIsOn;
    } checkboxes[] = {
        {OptionsUI::VSyncBox.myName, OptionsUI::VSyncTick.myName, options->myVSync},
        {OptionsUI::FullscreenBox.myName, OptionsUI::FullscreenTick.myName, options->myFullscreen},
        {OptionsUI::CameraShakeBox.myName, OptionsUI::CameraShakeTick.myName, options->myCameraShake},
    };
    for (const auto& checkbox : checkboxes)
    {
        // The toggles flip the tick between alpha 0 and 1, so it starts at the option's state:
        // the box then shows the option alike when opened, after a click and when opened again.
        if (UI_Button* tick = ui->GetButton(checkbox.myTick))
        {
            CommonUtilities::Vector4<float> tint = tick->GetTint();
            tint.w = checkbox.myIsOn ? 1.0f : 0.0f;
            tick->SetTint(tint);
        }
        UI_Button* button = ui->GetButton(checkbox.myButton);
        if (!button || !checkbox.myIsOn || !button->GetSprite() || !button->GetSprite()->GetMaterialInstance())
            continue;
        AssetRegistry* registry = AssetRegistry::Get();
        // A texture that does not load leaves the slot empty.
        button->GetSprite()->GetMaterialInstance()->SetTexture(
            "AlbedoTexture", registry ? registry->GetAsset<TextureAsset>("T_S_CheckboxEnabled", true, false) : nullptr);
    }
}
