#pragma once
// The log categories of the whole program. They are all defined in one source file, in this
// order, so their ids are fixed whatever the link order.

#include "foundation/Logger.h"

struct LoggerCategoryMainLog : Logger::LogCategory<3>
{
    LoggerCategoryMainLog() : LogCategory("Main", 0) {}
};
struct LoggerCategoryGameObjectFactoriesLog : Logger::LogCategory<3>
{
    LoggerCategoryGameObjectFactoriesLog() : LogCategory("Factory", 1) {}
};
struct LoggerCategoryTestSceneLog : Logger::LogCategory<3>
{
    LoggerCategoryTestSceneLog() : LogCategory("TestScene", 2) {}
};
struct LoggerCategoryLogGame : Logger::LogCategory<5>
{
    LoggerCategoryLogGame() : LogCategory("Game", 3) {}
};
struct LoggerCategoryPlayerControllerLog : Logger::LogCategory<3>
{
    LoggerCategoryPlayerControllerLog() : LogCategory("PlayerControllerComponent", 4) {}
};
struct LoggerCategoryPlayerMovementLog : Logger::LogCategory<3>
{
    LoggerCategoryPlayerMovementLog() : LogCategory("PlayerMovementComponent", 5) {}
};
struct LoggerCategoryAnimatorComponentLog : Logger::LogCategory<3>
{
    LoggerCategoryAnimatorComponentLog() : LogCategory("AnimatorComponent", 6) {}
};
struct LoggerCategoryLogBTRandom : Logger::LogCategory<3>
{
    LoggerCategoryLogBTRandom() : LogCategory("Random", 7) {}
};
struct LoggerCategoryAssetsLog : Logger::LogCategory<3>
{
    LoggerCategoryAssetsLog() : LogCategory("Assets", 8) {}
};
struct LoggerCategoryEnemySettingsAssetLog : Logger::LogCategory<3>
{
    LoggerCategoryEnemySettingsAssetLog() : LogCategory("Factory", 9) {}
};
struct LoggerCategoryLogAssetManager : Logger::LogCategory<3>
{
    LoggerCategoryLogAssetManager() : LogCategory("Asset", 10) {}
};
struct LoggerCategoryLogIncludeReflector : Logger::LogCategory<5>
{
    LoggerCategoryLogIncludeReflector() : LogCategory("IncludeReflector", 11) {}
};
struct LoggerCategoryLogJsonReader : Logger::LogCategory<3>
{
    LoggerCategoryLogJsonReader() : LogCategory("JsonReader", 12) {}
};
struct LoggerCategoryLogInput : Logger::LogCategory<3>
{
    LoggerCategoryLogInput() : LogCategory("Input", 13) {}
};
struct LoggerCategoryStaticMeshLog : Logger::LogCategory<3>
{
    LoggerCategoryStaticMeshLog() : LogCategory("StaticMesh", 14) {}
};
struct LoggerCategoryDebugOverlayLog : Logger::LogCategory<5>
{
    LoggerCategoryDebugOverlayLog() : LogCategory("DebugOverlay", 15) {}
};
struct LoggerCategorySoundComponentLog : Logger::LogCategory<3>
{
    LoggerCategorySoundComponentLog() : LogCategory("SoundComponent", 16) {}
};
struct LoggerCategorySceneLog : Logger::LogCategory<3>
{
    LoggerCategorySceneLog() : LogCategory("Scene", 17) {}
};
struct LoggerCategoryVideoSceneLog : Logger::LogCategory<5>
{
    LoggerCategoryVideoSceneLog() : LogCategory("Video", 18) {}
};
struct LoggerCategoryLogWindow : Logger::LogCategory<3>
{
    LoggerCategoryLogWindow() : LogCategory("Window", 19) {}
};
struct LoggerCategoryAnimatedMeshLog : Logger::LogCategory<3>
{
    LoggerCategoryAnimatedMeshLog() : LogCategory("StaticMesh", 20) {}
};
struct LoggerCategoryAnimatorLog : Logger::LogCategory<3>
{
    LoggerCategoryAnimatorLog() : LogCategory("StaticMesh", 21) {}
};
struct LoggerCategoryAnimationSoundComponentLog : Logger::LogCategory<3>
{
    LoggerCategoryAnimationSoundComponentLog() : LogCategory("AnimationSound", 22) {}
};
struct LoggerCategoryParticleSystemLog : Logger::LogCategory<3>
{
    LoggerCategoryParticleSystemLog() : LogCategory("ParticleSystem", 23) {}
};
struct LoggerCategoryDirectionalLightLog : Logger::LogCategory<3>
{
    LoggerCategoryDirectionalLightLog() : LogCategory("DirectionalLight", 24) {}
};
struct LoggerCategorySprite2DLog : Logger::LogCategory<3>
{
    LoggerCategorySprite2DLog() : LogCategory("Sprite2D", 25) {}
};
struct LoggerCategoryPointLightLog : Logger::LogCategory<3>
{
    LoggerCategoryPointLightLog() : LogCategory("DirectionalLight", 26) {}
};
struct LoggerCategorySpotLightLog : Logger::LogCategory<5>
{
    LoggerCategorySpotLightLog() : LogCategory("DirectionalLight", 27) {}
};
struct LoggerCategoryEngineLog : Logger::LogCategory<3>
{
    LoggerCategoryEngineLog() : LogCategory("Engine", 28) {}
};
struct LoggerCategoryPhysicsEngineLog : Logger::LogCategory<3>
{
    LoggerCategoryPhysicsEngineLog() : LogCategory("PhysicsEngine", 29) {}
};
struct LoggerCategoryVideoLog : Logger::LogCategory<3>
{
    LoggerCategoryVideoLog() : LogCategory("video", 30) {}
};
struct LoggerCategoryVideoAudioLog : Logger::LogCategory<3>
{
    LoggerCategoryVideoAudioLog() : LogCategory("videoAudio", 31) {}
};
struct LoggerCategoryLogGraphicsEngine : Logger::LogCategory<3>
{
    LoggerCategoryLogGraphicsEngine() : LogCategory("GraphicsEngine", 32) {}
};
struct LoggerCategoryRhiLog : Logger::LogCategory<2>
{
    LoggerCategoryRhiLog() : LogCategory("RHI", 33) {}
};
struct LoggerCategoryVideoPlayerLog : Logger::LogCategory<3>
{
    LoggerCategoryVideoPlayerLog() : LogCategory("videoPlayer", 34) {}
};
struct LoggerCategoryAudioManagerLog : Logger::LogCategory<3>
{
    LoggerCategoryAudioManagerLog() : LogCategory("AudioManager", 35) {}
};

extern LoggerCategoryMainLog LogMain; // id 0
extern LoggerCategoryGameObjectFactoriesLog LogGameObjectFactories; // id 1
extern LoggerCategoryTestSceneLog LogTestScene; // id 2
extern LoggerCategoryLogGame LogGame; // id 3
extern LoggerCategoryPlayerControllerLog LogPlayerController; // id 4
extern LoggerCategoryPlayerMovementLog LogPlayerMovement; // id 5
extern LoggerCategoryAnimatorComponentLog LogAnimatorComponent; // id 6
extern LoggerCategoryLogBTRandom LogBTRandom; // id 7
extern LoggerCategoryAssetsLog LogAssets; // id 8
extern LoggerCategoryEnemySettingsAssetLog LogEnemySettingsAsset; // id 9
extern LoggerCategoryLogAssetManager LogAssetManager; // id 10
extern LoggerCategoryLogIncludeReflector LogIncludeReflector; // id 11
extern LoggerCategoryLogJsonReader LogJsonReader; // id 12
extern LoggerCategoryLogInput LogInput; // id 13
extern LoggerCategoryStaticMeshLog LogStaticMesh; // id 14
extern LoggerCategoryDebugOverlayLog LogDebugOverlay; // id 15
extern LoggerCategorySoundComponentLog LogSoundComponent; // id 16
extern LoggerCategorySceneLog LogScene; // id 17
extern LoggerCategoryVideoSceneLog LogVideoScene; // id 18
extern LoggerCategoryLogWindow LogWindow; // id 19
extern LoggerCategoryAnimatedMeshLog LogAnimatedMesh; // id 20
extern LoggerCategoryAnimatorLog LogAnimator; // id 21
extern LoggerCategoryAnimationSoundComponentLog LogAnimationSoundComponent; // id 22
extern LoggerCategoryParticleSystemLog LogParticleSystem; // id 23
extern LoggerCategoryDirectionalLightLog LogDirectionalLight; // id 24
extern LoggerCategorySprite2DLog LogSprite2D; // id 25
extern LoggerCategoryPointLightLog LogPointLight; // id 26
extern LoggerCategorySpotLightLog LogSpotLight; // id 27
extern LoggerCategoryEngineLog LogEngine; // id 28
extern LoggerCategoryPhysicsEngineLog LogPhysicsEngine; // id 29
extern LoggerCategoryVideoLog LogVideo; // id 30
extern LoggerCategoryVideoAudioLog LogVideoAudio; // id 31
extern LoggerCategoryLogGraphicsEngine LogGraphicsEngine; // id 32
extern LoggerCategoryRhiLog LogRhi; // id 33
extern LoggerCategoryVideoPlayerLog LogVideoPlayer; // id 34
extern LoggerCategoryAudioManagerLog LogAudioManager; // id 35

namespace Logger
{
// Every category in id order, for tests and tools.
inline constexpr int CategoryCount = 36;
const LogCategoryBase* const* AllCategories();
} // namespace Logger
