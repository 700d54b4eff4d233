#include "game/RegisterGameScenes.h"

#include "game/CreditsMenuScene.h"
#include "game/IntroSlideshowScene.h"
#include "game/LevelSelectScene.h"
#include "game/MainMenuScene.h"
#include "game/OptionsMenuScene.h"
#include "game/OutroSlideshowScene.h"
#include "game/PauseMenuScene.h"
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

// In registration order; the levels, their loading scenes and the test scenes join as they land.
constexpr SceneRow GameScenes[] = {
    {"IntroSlideshow", &Create<IntroSlideshowScene>},
    {"OutroSlideshow", &Create<OutroSlideshowScene>},
    {"MainMenu", &Create<MainMenuScene>},
    {"CreditsMenu", &Create<CreditsMenuScene>},
    {"LevelSelectMenu", &Create<LevelSelectScene>},
    {"OptionsMenu", &Create<OptionsMenuScene>},
    {"PauseMenu", &Create<PauseMenuScene>},
};
} // namespace

void RegisterGameScenes(SceneManager& aSceneManager)
{
    for (const SceneRow& row : GameScenes)
        aSceneManager.RegisterScene(row.myName, row.myCreator);
}
