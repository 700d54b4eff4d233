#pragma once
// A scene that plays one video full screen and pops itself when the video ends or the player
// skips it with RETURN. Nothing below it updates while it is on top.

#include "scene/Scene.h"

#include <memory>

class SceneManager;
class VideoAsset;

class VideoScene : public Scene
{
public:
    // With a "Camera" object, so the engine has a camera while the video plays.
    VideoScene();
    // Clears the renderer's video when it is still this scene's.
    ~VideoScene() override;

    // Null is refused with a warning; the scene then pops itself at its first update.
    void SetVideo(std::shared_ptr<VideoAsset> aVideo);
    // Restarts the video when it is not at its start, then plays it once.
    void OnActivate(bool aActivated) override;
    // Always false.
    bool OnUpdate(float aDeltaTime) override;

    // Whether a video scene is anywhere on the stack. A scene pushed over one is never seen while
    // it plays: the video scene below is not updated, so its video never ends, and the renderer
    // draws a playing video alone.
    static bool IsOnStack(const SceneManager& someScenes);

private:
    std::shared_ptr<VideoAsset> myVideo;
};
