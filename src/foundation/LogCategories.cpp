/*
 * Defines every log category object once and exposes them through AllCategories, a table of their
 * addresses in id order. These globals all sit in one translation unit, so they are constructed in
 * the order written, which is also id order. Each header's extern declaration refers to these
 * instances.
 */
#include "foundation/LogCategories.h"

// Definition order is id order.
LoggerCategoryMainLog LogMain;
LoggerCategoryGameObjectFactoriesLog LogGameObjectFactories;
LoggerCategoryTestSceneLog LogTestScene;
LoggerCategoryLogGame LogGame;
LoggerCategoryPlayerControllerLog LogPlayerController;
LoggerCategoryPlayerMovementLog LogPlayerMovement;
LoggerCategoryAnimatorComponentLog LogAnimatorComponent;
LoggerCategoryLogBTRandom LogBTRandom;
LoggerCategoryAssetsLog LogAssets;
LoggerCategoryEnemySettingsAssetLog LogEnemySettingsAsset;
LoggerCategoryLogAssetManager LogAssetManager;
LoggerCategoryLogIncludeReflector LogIncludeReflector;
LoggerCategoryLogJsonReader LogJsonReader;
LoggerCategoryLogInput LogInput;
LoggerCategoryStaticMeshLog LogStaticMesh;
LoggerCategoryDebugOverlayLog LogDebugOverlay;
LoggerCategorySoundComponentLog LogSoundComponent;
LoggerCategorySceneLog LogScene;
LoggerCategoryVideoSceneLog LogVideoScene;
LoggerCategoryLogWindow LogWindow;
LoggerCategoryAnimatedMeshLog LogAnimatedMesh;
LoggerCategoryAnimatorLog LogAnimator;
LoggerCategoryAnimationSoundComponentLog LogAnimationSoundComponent;
LoggerCategoryParticleSystemLog LogParticleSystem;
LoggerCategoryDirectionalLightLog LogDirectionalLight;
LoggerCategorySprite2DLog LogSprite2D;
LoggerCategoryPointLightLog LogPointLight;
LoggerCategorySpotLightLog LogSpotLight;
LoggerCategoryEngineLog LogEngine;
LoggerCategoryPhysicsEngineLog LogPhysicsEngine;
LoggerCategoryVideoLog LogVideo;
LoggerCategoryVideoAudioLog LogVideoAudio;
LoggerCategoryLogGraphicsEngine LogGraphicsEngine;
LoggerCategoryRhiLog LogRhi;
LoggerCategoryVideoPlayerLog LogVideoPlayer;
LoggerCategoryAudioManagerLog LogAudioManager;

namespace Logger
{
const LogCategoryBase* const* AllCategories()
{
    // The table is a function-local static, built on the first call and only read afterwards. It
    // holds only addresses, so it can be built whether or not the objects have been constructed
    // yet. It has no terminator: callers stop at CategoryCount, 36, which must match its length,
    // from LogMain at index 0 to LogAudioManager at 35.
    static const LogCategoryBase* const all[] = {
        &LogMain,
        &LogGameObjectFactories,
        &LogTestScene,
        &LogGame,
        &LogPlayerController,
        &LogPlayerMovement,
        &LogAnimatorComponent,
        &LogBTRandom,
        &LogAssets,
        &LogEnemySettingsAsset,
        &LogAssetManager,
        &LogIncludeReflector,
        &LogJsonReader,
        &LogInput,
        &LogStaticMesh,
        &LogDebugOverlay,
        &LogSoundComponent,
        &LogScene,
        &LogVideoScene,
        &LogWindow,
        &LogAnimatedMesh,
        &LogAnimator,
        &LogAnimationSoundComponent,
        &LogParticleSystem,
        &LogDirectionalLight,
        &LogSprite2D,
        &LogPointLight,
        &LogSpotLight,
        &LogEngine,
        &LogPhysicsEngine,
        &LogVideo,
        &LogVideoAudio,
        &LogGraphicsEngine,
        &LogRhi,
        &LogVideoPlayer,
        &LogAudioManager,
    };
    // The array decays to a pointer to its first element. For every category whose id is shown,
    // its index equals that id, e.g. LogRhi at 33.
    return all;
}
} // namespace Logger
