#pragma once
// The level each menu scene loads (MenuScene::LoadMenu), by the name it is registered under: its
// backdrop, and by the level's name its layout "UI_<name>" (Scene::LoadUILayout). The content build
// checks that every such layout is there, as it does for the level scenes' rows.

#include "assets/CodeAssetNames.h"

struct MenuSceneLevel
{
    const char* myScene; // as RegisterGameScenes registers it
    const char* myLevel; // the level asset
};

namespace MenuSceneLevels
{
inline constexpr MenuSceneLevel MainMenu{"MainMenu", CodeAssetNames::MainMenuLevel.myName};
inline constexpr MenuSceneLevel CreditsMenu{"CreditsMenu", "UE_CreditsMenu_Level"};
inline constexpr MenuSceneLevel LevelSelectMenu{"LevelSelectMenu", "UE_LevelSelectMenu_Level"};
inline constexpr MenuSceneLevel OptionsMenu{"OptionsMenu", "UE_OptionsMenu_Level"};
inline constexpr MenuSceneLevel PauseMenu{"PauseMenu", "UE_PauseMenu_Level"};
inline constexpr MenuSceneLevel IntroSlideshow{"IntroSlideshow", "UE_IntroSlideshow_Level"};
inline constexpr MenuSceneLevel OutroSlideshow{"OutroSlideshow", "UE_OutroSlideshow_Level"};

inline constexpr MenuSceneLevel Rows[] = {MainMenu,  CreditsMenu,    LevelSelectMenu, OptionsMenu,
                                          PauseMenu, IntroSlideshow, OutroSlideshow};
} // namespace MenuSceneLevels
