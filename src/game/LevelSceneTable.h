#pragma once
// The three game levels and the test scenes as rows of one table: the name each is registered
// under, the level it loads, what it sets whenever it becomes the top scene, and a hook where a
// scene differs from the rest.

#include "audio/AudioTypes.h"
#include "foundation/Vector.h"
#include "game/LevelScene.h"

#include <memory>
#include <span>
#include <string_view>

class AudioManager;

// The fog and sound of a game level; the test scenes have none.
struct LevelEnvironment
{
    CommonUtilities::Vector3<float> myFogColor; // linear 0..1
    float myFogThird;                           // the renderer's third distance-fog value
    float myAmbience;                           // the "Ambience" global parameter
    MusicTrack myMusic;
};

// Each may be null.
struct LevelSceneHooks
{
    // At construction, after population.
    void (*myBuilt)(LevelScene& aScene) = nullptr;
    // On every activation, after the fog and before the ambience. A level's per-play-through sound
    // state is cleared on the first only: a return from the pause menu is the same play-through.
    void (*myActivated)(AudioManager& anAudio, bool aFirstTime) = nullptr;
    // A scene with a class of its own, made in place of a RowLevelScene.
    Scene* (*myCreate)() = nullptr;
};

struct LevelSceneRow
{
    const char* myName;                    // registered with the scene manager
    const char* myLevel;                   // the level asset, also the scene's name
    const char* myTitle;                   // the scene's name when it is not the level's, else null
    const char* myCubemap;                 // set on every activation, or null
    const LevelEnvironment* myEnvironment; // a game level's fog, sound and fade from black, or null
    LevelSceneHooks myHooks;
};

// The level scenes and the gyms, the game levels first.
std::span<const LevelSceneRow> GetLevelSceneRows();
// Null for a name that is no row's.
const LevelSceneRow* FindLevelSceneRow(std::string_view aName);
// The row's creator, as the scene manager stores it.
Scene* (*GetLevelSceneCreator(const LevelSceneRow& aRow))();
// The named row's scene, made as its registered creator makes it; null for a name that is no row's.
std::unique_ptr<LevelScene> CreateLevelScene(std::string_view aName);

// A level scene made from its row.
class RowLevelScene : public LevelScene
{
public:
    explicit RowLevelScene(const LevelSceneRow& aRow);
    ~RowLevelScene() override;

    // Also on every return from the pause menu: cubemap, fog and sound are applied again.
    void OnActivate(bool aFirstTime) override;

    const LevelSceneRow& GetRow() const { return myRow; }

private:
    const LevelSceneRow& myRow;
    bool myHasBeenActive = false;
};
