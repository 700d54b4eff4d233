/*
 * Registers the game's scenes with the scene manager: first the level scenes from
 * LevelSceneTable's rows, then the fixed GameScenes rows. Each row pairs a name with a creator
 * function that makes a new scene of one type.
 */
#include "game/RegisterGameScenes.h"

#include "game/CreditsMenuScene.h"
#include "game/IntroSlideshowScene.h"
#include "game/Level1LoadingScene.h"
#include "game/Level2LoadingScene.h"
#include "game/Level3LoadingScene.h"
#include "game/LevelSceneTable.h"
#include "game/LevelSelectScene.h"
#include "game/MainMenuScene.h"
#include "game/MenuSceneLevels.h"
#include "game/OptionsMenuScene.h"
#include "game/OutroSlideshowScene.h"
#include "game/PauseMenuScene.h"
#include "scene/SceneManager.h"

namespace
{
// One instantiation per scene type, so each row holds a plain function pointer that returns a
// newly allocated T as a Scene*.
template <typename T>
Scene* Create()
{
    return new T();
}

// The name the stack knows the scene by, and the creator stored under it.
struct SceneRow
{
    const char* myName;
    SceneFactoryFunction myCreator;
};

// The scenes that are not levels (those are LevelSceneTable's rows), in registration order; a menu
// by the name of its row of MenuSceneLevels, whose layout the content build checks.
constexpr SceneRow GameScenes[] = {
    {"Level1Loading", &Create<Level1LoadingScene>},
    {"Level2Loading", &Create<Level2LoadingScene>},
    {"Level3Loading", &Create<Level3LoadingScene>},
    {MenuSceneLevels::IntroSlideshow.myScene, &Create<IntroSlideshowScene>},
    {MenuSceneLevels::OutroSlideshow.myScene, &Create<OutroSlideshowScene>},
    {MenuSceneLevels::MainMenu.myScene, &Create<MainMenuScene>},
    {MenuSceneLevels::CreditsMenu.myScene, &Create<CreditsMenuScene>},
    {MenuSceneLevels::LevelSelectMenu.myScene, &Create<LevelSelectScene>},
    {MenuSceneLevels::OptionsMenu.myScene, &Create<OptionsMenuScene>},
    {MenuSceneLevels::PauseMenu.myScene, &Create<PauseMenuScene>},
};
} // namespace

// Level rows go in first, then GameScenes in array order; together these make the registration
// order the header promises.
void RegisterGameScenes(SceneManager& aSceneManager)
{
    for (const LevelSceneRow& row : GetLevelSceneRows())
        aSceneManager.RegisterScene(row.myName, GetLevelSceneCreator(row));
    for (const SceneRow& row : GameScenes)
        aSceneManager.RegisterScene(row.myName, row.myCreator);
}
