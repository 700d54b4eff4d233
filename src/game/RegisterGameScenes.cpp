#include "game/RegisterGameScenes.h"

#include "game/AIGymScene.h"
#include "game/AnimationGymScene.h"
#include "game/AssetGymScene.h"
#include "game/CreditsMenuScene.h"
#include "game/IntroSlideshowScene.h"
#include "game/Level1LoadingScene.h"
#include "game/Level1Scene.h"
#include "game/Level2LoadingScene.h"
#include "game/Level2Scene.h"
#include "game/Level3LoadingScene.h"
#include "game/Level3Scene.h"
#include "game/LevelSelectScene.h"
#include "game/LightingGymScene.h"
#include "game/MainMenuScene.h"
#include "game/MovingPlatformTestScene.h"
#include "game/OptionsMenuScene.h"
#include "game/OutroSlideshowScene.h"
#include "game/PauseMenuScene.h"
#include "game/PlayerGymScene.h"
#include "game/ScriptGymScene.h"
#include "game/VFXGymScene.h"
#include "scene/SceneManager.h"

namespace
{
template <typename T>
Scene* Create()
{
    return new T();
}

struct SceneRow
{
    const char* myName;
    SceneFactoryFunction myCreator;
};

// In registration order.
constexpr SceneRow GameScenes[] = {
    {"Level1", &Create<Level1Scene>},
    {"Level2", &Create<Level2Scene>},
    {"Level3", &Create<Level3Scene>},
    {"Level1Loading", &Create<Level1LoadingScene>},
    {"Level2Loading", &Create<Level2LoadingScene>},
    {"Level3Loading", &Create<Level3LoadingScene>},
    {"IntroSlideshow", &Create<IntroSlideshowScene>},
    {"OutroSlideshow", &Create<OutroSlideshowScene>},
    {"MainMenu", &Create<MainMenuScene>},
    {"CreditsMenu", &Create<CreditsMenuScene>},
    {"LevelSelectMenu", &Create<LevelSelectScene>},
    {"OptionsMenu", &Create<OptionsMenuScene>},
    {"PauseMenu", &Create<PauseMenuScene>},
    {"AssetGym", &Create<AssetGymScene>},
    {"AnimationGym", &Create<AnimationGymScene>},
    {"PlayerGym", &Create<PlayerGymScene>},
    {"VFXGym", &Create<VFXGymScene>},
    {"AIGym", &Create<AIGymScene>},
    {"MovingPlatformTest", &Create<MovingPlatformTestScene>},
    {"ScriptGym", &Create<ScriptGymScene>},
    {"LightGym", &Create<LightingGymScene>},
};
} // namespace

void RegisterGameScenes(SceneManager& aSceneManager)
{
    for (const SceneRow& row : GameScenes)
        aSceneManager.RegisterScene(row.myName, row.myCreator);
}
