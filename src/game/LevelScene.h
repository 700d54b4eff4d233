#pragma once
// The scene of every playable place: populated from a level asset with its nav mesh and a few
// per-object extras, host of the checkpoints, the camera-sequence catalogue and the subtitles, with
// a full-screen fade overlay, the "Checkpoint" notice, the pause key and the mouse lock.

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "game/FadeRequest.h"
#include "gameplay/player/CheckpointHost.h"
#include "scene/Scene.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class CameraSequenceRegistry;
class CheckpointManager;
class UI_Object2D;

class LevelScene : public Scene, public CheckpointHost
{
public:
    LevelScene();
    ~LevelScene() override;

    void Populate(const LevelData& aLevel, PopulateHook aHook, void* aUser) override;
    void OnActivate(bool) override;
    bool OnUpdate(float aDeltaTime) override;
    void OnDeactivate(bool) override;

    // Starts a fade of the overlay, or queues it behind the running one. Times in seconds; position
    // (the overlay's centre) and size in screen fractions.
    void BeginFade(std::int32_t aDelayFrames, float aFadeInTime, float aHoldTime, float aFadeOutTime,
                   const char* aMaterialName, CommonUtilities::Vector2<float> aPosition,
                   CommonUtilities::Vector2<float> aSize);
    // Whole screen, opaque, clearing over aSeconds after five frames.
    void FadeFromBlack(float aSeconds, const char* aMaterialName);

    void RegisterSpawnpoint(int anIndex, const CommonUtilities::Vector3f& aPosition,
                            const Quaternion& aRotation) override;
    void RespawnPlayer() override;

    // "NM_" + the level name without a trailing "_Level".
    static std::string MakeNavMeshName(const std::string& aLevelName);

    CheckpointManager& GetCheckpointManager() const { return *myCheckpointManager; }
    CameraSequenceRegistry& GetCameraSequenceRegistry() const { return *myCameraSequenceRegistry; }
    UI_Object2D* GetFadeOverlay() const { return myFadeOverlay; }
    bool IsFading() const { return myFadeInTime != 0.0f || myHoldTime != 0.0f || myFadeOutTime != 0.0f; }
    std::int32_t GetFadeDelayFrames() const { return myFadeDelayFrames; }
    std::size_t GetQueuedFadeCount() const { return myFadeQueue.size(); }
    bool IsCheckpointNoticeShown() const { return myIsCheckpointNoticeShown; }
    std::uint32_t GetLastAnnouncedCheckpoint() const { return myLastAnnouncedCheckpoint; }

protected:
    // The name, then population from the level asset; a missing asset leaves the scene empty.
    void LoadLevel(const char* aLevelAssetName);

private:
    struct PopulateRecord;
    static bool OnObjectPopulated(GameObject* aObject, void* aUser);
    void LoadNavMesh(const std::string& aLevelName);
    void EnsureFadeOverlay();
    void UpdateFade(float aDeltaTime);
    void HandleSceneEvents();

    float myFadeInTime = 0.0f;  // seconds
    float myHoldTime = 0.0f;    // seconds
    float myFadeOutTime = 0.0f; // seconds
    float myFadeElapsed = 0.0f; // seconds
    std::int32_t myFadeDelayFrames = 0;
    CommonUtilities::Vector2<float> myFadePosition; // screen fractions
    CommonUtilities::Vector2<float> myFadeSize;     // screen fractions
    // Owned by the scene's UI manager once made.
    UI_Object2D* myFadeOverlay = nullptr;
    CommonUtilities::TEventListener myEventListener;
    bool myIsCheckpointNoticeShown = false;
    float myCheckpointNoticeTimer = 0.0f; // seconds
    std::uint32_t myLastAnnouncedCheckpoint = 0;
    std::deque<FadeRequest> myFadeQueue;
    std::unique_ptr<CheckpointManager> myCheckpointManager;
    std::unique_ptr<CameraSequenceRegistry> myCameraSequenceRegistry;
};
