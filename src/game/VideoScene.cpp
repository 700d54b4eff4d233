#include "game/VideoScene.h"

#include "audio/AudioManager.h"
#include "engine/Engine.h"
#include "engine/InputSystem.h"
#include "foundation/Debugger.h"
#include "foundation/VideoLogCategories.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/components/CameraComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/SceneManager.h"
#include "video/Video.h"
#include "video/VideoAsset.h"

using Logger::LogLevel;

namespace
{
constexpr InputSystem::NameHash SkipKey{"RETURN"};

// Only skippable while a debugger is attached: the splash is shown in full to players.
constexpr const char* SplashVideoName = "VID_SplashScreen";
// Its end brings the main-menu music back.
constexpr const char* OutroVideoName = "VID_outroCinematic";

bool IsSkipPressed()
{
    const InputSystem* input = InputSystem::Get();
    return input != nullptr && input->IsKeyPressed(SkipKey);
}

void PopFromEngine(Scene* aScene)
{
    const Engine* engine = Engine::Get();
    if (SceneManager* manager = engine != nullptr ? engine->GetSceneManager() : nullptr)
        manager->Pop(aScene);
}

void SetRendererVideo(Video* aVideo)
{
    if (GraphicsEngine* graphics = GraphicsEngine::Get())
        graphics->SetVideo(aVideo);
}
} // namespace

VideoScene::VideoScene()
{
    GameObject* camera = GetGameObjectManager()->CreateGameObject("Camera");
    camera->AddComponent<CameraComponent>();
}

VideoScene::~VideoScene()
{
    // The renderer would draw a freed video: its own end and EXIT_GAME alike leave through here.
    GraphicsEngine* graphics = GraphicsEngine::Get();
    if (graphics != nullptr && myVideo != nullptr && graphics->GetVideo() == myVideo->GetVideo())
        graphics->SetVideo(nullptr);
}

void VideoScene::SetVideo(std::shared_ptr<VideoAsset> aVideo)
{
    if (aVideo == nullptr)
    {
        LogVideoScene.Log(
            LogLevel::Warning,
            "VideoScene::SetVideo() called with a nullptr video! This VideoScene will immediately be popped.");
        return;
    }
    myVideo = std::move(aVideo);
}

void VideoScene::OnActivate(bool /*aActivated*/)
{
    if (myVideo == nullptr || myVideo->GetVideo() == nullptr)
    {
        LogVideoScene.Log(LogLevel::Warning, "VideoScene had no VideoAsset! Did you forget to call "
                                             "VideoScene::SetVideo()? This scene will do nothing and disappear.");
        return;
    }
    Video* video = myVideo->GetVideo();
    SetRendererVideo(video);
    if (video->GetState() != VideoState::Stopped)
    {
        LogVideoScene.Log(LogLevel::Log, "Was not idle, restarting!");
        video->Restart();
    }
    video->Play(false);
}

bool VideoScene::OnUpdate(float aDeltaTime)
{
    if (myVideo == nullptr || myVideo->GetVideo() == nullptr)
    {
        PopFromEngine(this);
        return false;
    }
    Video* video = myVideo->GetVideo();

    if (IsSkipPressed() && (myVideo->GetName() != SplashVideoName || CommonUtilities::IsDebuggerPresent()))
        video->Skip();

    switch (video->GetState())
    {
    case VideoState::Playing:
        video->Update(aDeltaTime);
        break;
    case VideoState::Ended:
        if (myVideo->GetName() == OutroVideoName)
        {
            if (AudioManager* audio = AudioManager::GetInstance())
                audio->PlayMusic(MusicTrack::MainMenu);
        }
        // The renderer keeps the ended video (it draws nothing over its last picture) until the pop
        // deletes this scene: cleared now, this frame would draw the scene's own empty world
        // through its camera.
        PopFromEngine(this);
        break;
    case VideoState::Stopped:
        break;
    }
    return false;
}

bool VideoScene::IsOnStack(const SceneManager& someScenes)
{
    for (std::size_t index = 0; index < someScenes.GetStackSize(); ++index)
        if (dynamic_cast<VideoScene*>(someScenes.GetScene(index)) != nullptr)
            return true;
    return false;
}
