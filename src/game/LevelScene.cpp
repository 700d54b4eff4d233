/*
 * Runs a playable level. The constructor creates the checkpoint manager and the camera-sequence
 * registry. Populate rebuilds the object set from level data with a nav mesh and per-name extras,
 * then wires up the player, the camera sequences and the subtitles. Each frame, OnUpdate lets the
 * manager drain checkpoint events before the scene's own listener announces them, advances a timed
 * overlay fade fed by a FIFO queue, times the checkpoint notice and pushes the pause menu on the
 * pause input. Activation locks the mouse and deactivation frees it.
 */
#include "game/LevelScene.h"

#include "assets/AssetRegistry.h"
#include "assets/LevelAsset.h"
#include "assets/LevelData.h"
#include "audio/AudioManager.h"
#include "audio/components/SoundComponent.h"
#include "engine/Engine.h"
#include "engine/InputSystem.h"
#include "foundation/Assert.h"
#include "foundation/GameLogCategories.h"
#include "game/CameraSequenceRegistry.h"
#include "game/CheckpointManager.h"
#include "gameplay/GameInputNames.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/MaterialAsset.h"
#include "scene/ConstantRotationComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/NavMeshAsset.h"
#include "scene/NavMeshComponent.h"
#include "scene/SceneManager.h"
#include "ui/SubtitleManager.h"
#include "ui/UICodeNames.h"
#include "ui/UIManager.h"
#include "ui/UI_Object2D.h"

#include <any>
#include <string_view>

namespace
{
using Vector2f = CommonUtilities::Vector2<float>;

// Computed once at compile time from the pause input's name and compared each frame.
constexpr CommonUtilities::TStringHash<char> PauseAction = GameInput::Pause.Id();
constexpr std::int32_t FadeLayer = 100;
// FadeFromBlack holds its fade for this many frames, since OnUpdate only decrements the counter
// until it reaches zero before advancing the fade clock.
constexpr std::int32_t FadeFromBlackDelayFrames = 5;
// Seconds for the checkpoint notice to fade in or out; NoticeHoldSeconds is how long it stays
// before fading out.
constexpr float NoticeFadeSeconds = 0.5f;
constexpr float NoticeHoldSeconds = 3.0f;

// Objects whose name starts with myPrefix get a SoundComponent playing mySound, plus a
// ConstantRotationComponent when myTurns is set.
struct ObjectExtra
{
    std::string_view myPrefix;
    const char* mySound;
    bool myTurns;
};
// Prefixes are checked against the start of each populated object's name; none of these four is a
// prefix of another, so at most one entry matches a name.
constexpr ObjectExtra ObjectExtras[] = {
    {"SM_Cogwheel", "Cogwheel", true},
    {"SM_Lvl3_LargeClockMain", "ClockTick", false},
    {"SM_Speakers", "Safety", false},
    {"Casino", "Casino", false},
};

// Returns zero size without a graphics engine, which gives the overlay zero size.
Vector2f ResolutionAsFloats()
{
    GraphicsEngine* graphics = GraphicsEngine::Get();
    if (graphics == nullptr)
        return {};
    const CommonUtilities::Vector2<unsigned> resolution = graphics->GetResolution();
    return {static_cast<float>(resolution.x), static_cast<float>(resolution.y)};
}

// Null when the registry, the name or the asset is missing, so callers test a single result.
std::shared_ptr<MaterialAsset> FindMaterial(const char* aName)
{
    AssetRegistry* registry = AssetRegistry::Get();
    return registry != nullptr && aName != nullptr ? registry->GetAsset<MaterialAsset>(aName) : nullptr;
}
} // namespace

// Carried through Scene::Populate's user pointer so the static callback can reach both the scene
// and the caller's own hook and data.
struct LevelScene::PopulateRecord
{
    LevelScene* myScene;
    PopulateHook myHook;
    void* myUser;
};

LevelScene::LevelScene() : Scene(true)
{
    // The scene's listener subscribes to the same trigger as the manager's, so each receives the
    // checkpoint events independently.
    myEventListener.Subscribe(CheckpointManager::EventCheckpointTrigger);
    myCheckpointManager = std::make_unique<CheckpointManager>(this);
    myCameraSequenceRegistry = std::make_unique<CameraSequenceRegistry>();
}

LevelScene::~LevelScene()
{
    // The manager is released first, which unsubscribes its listener, then the registry; the
    // overlay itself is not deleted here.
    myCheckpointManager.reset();
    myCameraSequenceRegistry.reset();
    myFadeQueue.clear();
}

void LevelScene::LoadLevel(const char* aLevelAssetName)
{
    // The name is set before the lookup, so a scene whose level failed to load still carries the
    // asset name.
    SetName(aLevelAssetName);
    AssetRegistry* registry = AssetRegistry::Get();
    const std::shared_ptr<LevelAsset> level = registry ? registry->GetAsset<LevelAsset>(aLevelAssetName) : nullptr;
    if (!level || !level->myResource)
    {
        LogGame.Log(Logger::LogLevel::Error, "Failed to load Level '{}'! Does the file exist?", aLevelAssetName);
        return;
    }
    // No user hook here, so only the built-in extras decide which objects become dynamic.
    Populate(*level->myResource, nullptr, nullptr);
}

void LevelScene::Populate(const LevelData& aLevel, PopulateHook aHook, void* aUser)
{
    // Clearing first makes repopulation replace the previous objects rather than add to them.
    GetGameObjectManager()->DestroyAll();
    // The nav mesh object is created before the level's objects, whether or not its asset exists.
    LoadNavMesh(aLevel.Name);
    // record lives on this stack frame and is valid only while Scene::Populate runs its callbacks.
    PopulateRecord record{this, aHook, aUser};
    Scene::Populate(aLevel, &LevelScene::OnObjectPopulated, &record);
    // The player and camera lookups need the populated objects, so they run after Scene::Populate.
    myCheckpointManager->FindPlayer();
    myCameraSequenceRegistry->Initialize(this);
    SubtitleManager::Get()->Initialize();
}

std::string LevelScene::MakeNavMeshName(const std::string& aLevelName)
{
    constexpr std::string_view suffix = "_Level";
    std::string_view name = aLevelName;
    // Only a trailing "_Level" is cut, e.g. "UE_Level1_Level" gives "NM_UE_Level1", while "Level1"
    // stays whole as "NM_Level1".
    if (name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
        name.remove_suffix(suffix.size());
    return "NM_" + std::string(name);
}

void LevelScene::LoadNavMesh(const std::string& aLevelName)
{
    // Created before the lookup, so a level without a nav mesh still gets an empty "NavMesh"
    // object.
    GameObject* navMeshObject = GetGameObjectManager()->CreateGameObject("NavMesh");
    AssetRegistry* registry = AssetRegistry::Get();
    std::shared_ptr<NavMeshAsset> navMesh =
        registry != nullptr ? registry->GetAsset<NavMeshAsset>(MakeNavMeshName(aLevelName)) : nullptr;
    if (!navMesh)
    {
        LogGame.Log(Logger::LogLevel::Error,
                    "Failed to load Nav Mesh for level '{}'! Does the navmesh exist? Does it have the same name "
                    "(except prefix NM_) as level?",
                    aLevelName);
        return;
    }
    navMeshObject->AddComponent<NavMeshComponent>()->SetNavMesh(std::move(navMesh));
}

bool LevelScene::OnObjectPopulated(GameObject* aObject, void* aUser)
{
    // aUser is the PopulateRecord that LevelScene::Populate passes in.
    const auto* record = static_cast<const PopulateRecord*>(aUser);
    VIMO_ASSERT(record != nullptr, "Populate hands each object its scene's record.");
    const std::string_view name = aObject->GetName();
    bool madeDynamic = false;
    for (const ObjectExtra& extra : ObjectExtras)
    {
        if (!name.starts_with(extra.myPrefix))
            continue;
        if (extra.myTurns)
            aObject->AddComponent<ConstantRotationComponent>();
        if (SoundComponent* sound = aObject->AddComponent<SoundComponent>())
        {
            sound->SetEventPathPrefix("event:/Gameplay/");
            sound->AddSound(extra.mySound);
            sound->PlaySound(extra.mySound);
        }
        // Any matching prefix marks the object dynamic, whether or not it turns.
        madeDynamic = true;
    }
    if (record->myHook != nullptr)
        madeDynamic = record->myHook(aObject, record->myUser) || madeDynamic;
    return madeDynamic;
}

void LevelScene::BeginFade(std::int32_t aDelayFrames, float aFadeInTime, float aHoldTime, float aFadeOutTime,
                           const char* aMaterialName, Vector2f aPosition, Vector2f aSize)
{
    // An unknown or null material name drops the request entirely, including queueing.
    std::shared_ptr<MaterialAsset> material = FindMaterial(aMaterialName);
    if (!material)
    {
        LogGame.Log(Logger::LogLevel::Error, "Failed to begin Fade In! Failed to load material '{}'.",
                    aMaterialName != nullptr ? aMaterialName : "");
        return;
    }
    // While a fade runs, the request is queued with the material by name, and the name is looked
    // up again when it is dequeued.
    if (IsFading())
    {
        myFadeQueue.push_back(
            FadeRequest{aFadeInTime, aHoldTime, aFadeOutTime, aDelayFrames, aMaterialName, aPosition, aSize});
        return;
    }
    // The parameters replace the previous fade's state, and the elapsed time restarts at zero.
    EnsureFadeOverlay();
    myFadeDelayFrames = aDelayFrames;
    myFadeInTime = aFadeInTime;
    myHoldTime = aHoldTime;
    myFadeOutTime = aFadeOutTime;
    myFadePosition = aPosition;
    myFadeSize = aSize;
    myFadeElapsed = 0.0f;
    if (myFadeOverlay != nullptr && myFadeOverlay->GetSprite())
        myFadeOverlay->GetSprite()->SetMaterial(std::move(material));
    // A zero step draws the starting alpha at once, so the overlay already shows during the delay
    // frames. E.g. FadeFromBlack's fade-in and hold of 0 skip to the fade-out test with t = 0,
    // giving alpha 1 - 0/2 = 1.
    UpdateFade(0.0f);
}

void LevelScene::FadeFromBlack(float aSeconds, const char* aMaterialName)
{
    BeginFade(FadeFromBlackDelayFrames, 0.0f, 0.0f, aSeconds, aMaterialName, {0.5f, 0.5f}, {1.0f, 1.0f});
}

void LevelScene::EnsureFadeOverlay()
{
    // Created once and reused by every later fade.
    if (myFadeOverlay != nullptr)
        return;
    // Without the UI factory there is no manager to own the overlay: the fade only keeps time.
    UIManager* ui = UIManager::Of(this);
    if (ui == nullptr)
        return;
    auto sprite = std::make_shared<Sprite2D>();
    // Starts as a full-resolution sprite at the origin; UpdateFade resizes and places it from the
    // fade's fractions on each call.
    sprite->Init({0.0f, 0.0f}, ResolutionAsFloats(), {0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, FadeLayer, false);
    sprite->SetMaterial(FindMaterial("M_DefaultUIMaterial"));
    auto* overlay = new UI_Object2D();
    overlay->SetSprite(std::move(sprite), 0);
    overlay->SetName("LevelScene Fade");
    ui->AddVisual(overlay);
    myFadeOverlay = overlay;
}

void LevelScene::UpdateFade(float aDeltaTime)
{
    EnsureFadeOverlay();
    // A queued request starts only after the running fade has zeroed its times. BeginFade calls
    // back into this method with a zero step, then this call goes on with aDeltaTime.
    if (!IsFading() && !myFadeQueue.empty())
    {
        const FadeRequest request = std::move(myFadeQueue.front());
        myFadeQueue.pop_front();
        BeginFade(request.myDelayFrames, request.myFadeInTime, request.myHoldTime, request.myFadeOutTime,
                  request.myMaterialName.c_str(), request.myPosition, request.mySize);
    }

    Sprite2D* sprite = myFadeOverlay != nullptr ? myFadeOverlay->GetSprite().get() : nullptr;
    const Vector2f resolution = ResolutionAsFloats();
    if (sprite != nullptr)
    {
        // The fractions are scaled by the resolution and the centre becomes a top-left corner,
        // e.g. at 1920x1080, position (0.5, 0.5) and size (0.5, 0.5) give a 960x540 sprite at
        // (480, 270).
        sprite->SetSize({resolution.x * myFadeSize.x, resolution.y * myFadeSize.y});
        sprite->SetPosition({(myFadePosition.x - myFadeSize.x * 0.5f) * resolution.x,
                             (myFadePosition.y - myFadeSize.y * 0.5f) * resolution.y});
    }

    myFadeElapsed += aDeltaTime;
    bool hasAlpha = false;
    float alpha = 0.0f;
    // The phases are tested in order and the last match sets alpha. A zero-length phase never
    // matches, since each test needs the phase length to exceed the offset into it.
    if (myFadeInTime > myFadeElapsed)
    {
        alpha = myFadeElapsed / myFadeInTime;
        hasAlpha = true;
    }
    // t is the time into the hold. It is negative during the fade-in, which keeps the later tests
    // from matching.
    float t = myFadeElapsed - myFadeInTime;
    if (t >= 0.0f && myHoldTime > t)
    {
        alpha = 1.0f;
        hasAlpha = true;
    }
    t -= myHoldTime;
    // E.g. fade-in 0.5, hold 1 and fade-out 2 at elapsed 2.5 give t = 1 into the fade-out and
    // alpha 1 - 1/2 = 0.5.
    if (t >= 0.0f && myFadeOutTime > t)
    {
        alpha = 1.0f - t / myFadeOutTime;
        hasAlpha = true;
    }
    t -= myFadeOutTime;
    // Past the end, the tint goes to 0 and all times are zeroed, so IsFading turns false and the
    // next queued fade can start. On idle frames all times are already zero, so this branch runs
    // every call and holds alpha at 0.
    if (t >= 0.0f)
    {
        alpha = 0.0f;
        hasAlpha = true;
        myFadeElapsed = 0.0f;
        myFadeInTime = 0.0f;
        myHoldTime = 0.0f;
        myFadeOutTime = 0.0f;
    }
    if (sprite != nullptr && hasAlpha)
        sprite->SetTint({1.0f, 1.0f, 1.0f, alpha});
    // The overlay is made visible on every call; on idle frames only its zero alpha hides it.
    if (myFadeOverlay != nullptr)
        myFadeOverlay->SetVisible(true, false);
}

void LevelScene::OnActivate(bool)
{
    // The mouse is locked while a level is active, and OnDeactivate frees it again.
    if (InputSystem* input = InputSystem::Get())
        input->SetMouseLock(MouseLockMode::Locked);
}

void LevelScene::OnDeactivate(bool)
{
    if (InputSystem* input = InputSystem::Get())
        input->SetMouseLock(MouseLockMode::Free);
}

bool LevelScene::OnUpdate(float aDeltaTime)
{
    // The manager polls its own listener before HandleSceneEvents runs, so the active index is
    // already current when the notice reads it.
    myCheckpointManager->Update();
    myCameraSequenceRegistry->Update();
    SubtitleManager::Get()->Update(aDeltaTime);
    // The fade clock is frozen while delay frames remain.
    if (myFadeDelayFrames > 0)
        --myFadeDelayFrames;
    else
        UpdateFade(aDeltaTime);

    HandleSceneEvents();
    if (myIsCheckpointNoticeShown)
    {
        // Counts down from NoticeHoldSeconds; at zero the notice fades out, e.g. 3 s shown, then
        // 0.5 s to fade.
        myCheckpointNoticeTimer -= aDeltaTime;
        if (myCheckpointNoticeTimer <= 0.0f)
        {
            if (UIManager* ui = UIManager::Of(this))
                ui->FadeOutVisual(LevelUI::Checkpoint.myName, NoticeFadeSeconds);
            myIsCheckpointNoticeShown = false;
        }
    }

    InputSystem* input = InputSystem::Get();
    // The pause sound plays even when there is no scene manager to push the menu onto.
    if (input != nullptr && input->IsButtonPressed(PauseAction))
    {
        AudioManager::GetInstance()->PlaySound(SoundEffect::Pause, true);
        if (Engine* engine = Engine::Get(); engine != nullptr && engine->GetSceneManager() != nullptr)
            engine->GetSceneManager()->Push("PauseMenu");
    }
    return false;
}

void LevelScene::HandleSceneEvents()
{
    CommonUtilities::Event event;
    while (myEventListener.PollEvent(event))
    {
        if (event.myId != CheckpointManager::EventCheckpointTrigger)
            continue;
        const std::uint32_t* index = CheckpointManager::ReadCheckpointIndex(event);
        // Skips payloads of the wrong type and an index equal to the last one announced, so
        // touching the same checkpoint again gives no sound or notice.
        if (index == nullptr || *index == myLastAnnouncedCheckpoint)
            continue;
        AudioManager::GetInstance()->PlaySound(SoundEffect::Checkpoint, true);
        // The manager drained the same events first, so this is the frame's last index.
        myLastAnnouncedCheckpoint = myCheckpointManager->GetActiveCheckpointIndex();
        if (UIManager* ui = UIManager::Of(this))
            ui->FadeInVisual(LevelUI::Checkpoint.myName, NoticeFadeSeconds);
        // A new announcement while the notice is shown restarts the hold timer, which extends the
        // notice.
        myIsCheckpointNoticeShown = true;
        myCheckpointNoticeTimer = NoticeHoldSeconds;
    }
}

void LevelScene::RegisterSpawnpoint(int anIndex, const CommonUtilities::Vector3f& aPosition,
                                    const Quaternion& aRotation)
{
    // The cast wraps negative indices, e.g. -1 becomes 0xFFFFFFFF, which equals
    // CheckpointManager::NoCheckpoint.
    myCheckpointManager->RegisterSpawnpoint(static_cast<std::uint32_t>(anIndex), aPosition, aRotation);
}

void LevelScene::RespawnPlayer()
{
    // The player moves only if FindPlayer, run by Populate, found one.
    myCheckpointManager->RespawnPlayer();
}
