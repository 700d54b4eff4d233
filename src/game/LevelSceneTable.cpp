#include "game/LevelSceneTable.h"

#include "assets/AssetRegistry.h"
#include "assets/CodeAssetNames.h"
#include "audio/AudioManager.h"
#include "foundation/Assert.h"
#include "game/LightingGymScene.h"
#include "game/VFXGymScene.h"
#include "gameplay/OneObjectTags.h"
#include "gameplay/interactables/MovingPlatformComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Model.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/components/StaticMeshComponent.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <array>
#include <cmath>
#include <utility>

namespace
{
using CommonUtilities::Vector3f;

// A play-through starts at the first level (New Game) or at the level chosen: its first-death line
// and its lever lines start over there. "Scene" is set for the whole game from here.
void FirstLevelSound(AudioManager& anAudio, bool aFirstTime)
{
    if (aFirstTime)
    {
        anAudio.AllowFirstDeathAgain();
        anAudio.RestartLeverLines();
    }
    anAudio.SetGlobalParameter("Scene", 1.0f);
}

void SecondLevelSound(AudioManager& anAudio, bool aFirstTime)
{
    if (aFirstTime)
        anAudio.RestartLeverLines();
}

struct PlatformRow
{
    Vector3f myStart;  // cm
    float mySpeed;     // cm per second
    Vector3f myOffset; // cm, end = start + offset
};
constexpr PlatformRow Platforms[] = {
    {{0.0f, 100.0f, 0.0f}, 200.0f, {0.0f, 1000.0f, 0.0f}},
    {{0.0f, 100.0f, 0.0f}, 500.0f, {2000.0f, 0.0f, 0.0f}},
    {{-4000.0f, 100.0f, 0.0f}, 750.0f, {8000.0f, 0.0f, 0.0f}},
};
constexpr Vector3f PlatformHalfExtents{250.0f, 25.0f, 250.0f}; // cm

// The scale that draws the model as large as the platform's collider: the cube model is 1 cm
// across, so the scale of a 100 cm cube (5, 0.5, 5) would draw a platform of 5 cm.
Vector3f PlatformScale(const StaticModelAsset* aModel)
{
    Vector3f edge{1.0f, 1.0f, 1.0f}; // cm, when the model does not tell
    if (aModel != nullptr && aModel->myResource)
    {
        const std::array<float, 6>& box = aModel->myResource->GetBounds().myValues;
        for (std::size_t axis = 0; axis < 3; ++axis)
        {
            const float length = std::fabs(box[axis + 3] - box[axis]);
            if (length > 0.0f)
                edge[axis] = length;
        }
    }
    return {PlatformHalfExtents.x * 2.0f / edge.x, PlatformHalfExtents.y * 2.0f / edge.y,
            PlatformHalfExtents.z * 2.0f / edge.z};
}

// Three kinematic platforms, each heading from its start toward its end position.
void AddTestPlatforms(LevelScene& aScene)
{
    AssetRegistry* registry = AssetRegistry::Get();
    const std::shared_ptr<StaticModelAsset> cube =
        registry != nullptr ? registry->GetAsset<StaticModelAsset>("SM_Cube") : nullptr;
    for (const PlatformRow& row : Platforms)
    {
        GameObject* platform = aScene.GetGameObjectManager()->CreateGameObject("Moving Platform");
        platform->GetTransform().SetPosition(row.myStart);
        platform->GetTransform().SetScale(PlatformScale(cube.get()));
        auto* mesh = platform->AddComponent<StaticMeshComponent>();
        if (registry != nullptr)
        {
            mesh->SetModel(cube);
            mesh->SetMaterial(0, registry->GetAsset<MaterialAsset>("M_Cube"));
        }
        platform->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
        platform->AddComponent<BoxColliderComponent>()->SetHalfExtents(PlatformHalfExtents);
        auto* mover = platform->AddComponent<MovingPlatformComponent>();
        mover->SetSpeed(row.mySpeed);
        mover->SetEndPosition(platform->GetTransform().GetPosition() + row.myOffset);
        mover->SetMoveToStart(false);
    }
}

// The player starts at the lane's west end looking along it (+x), the camera behind, so all three
// platforms are in view from the spawn; a respawn comes back there. The gym's own start looks
// across the lane at the course, where two of the platforms leave the view.
constexpr Vector3f LaneEndSpawn{-4700.0f, 0.0f, 400.0f};    // cm, on the lane's floor, clear of platform 3
constexpr Vector3f LaneEndCamera{-5100.0f, 250.0f, 400.0f}; // cm

void StartAtTheLaneEnd(LevelScene& aScene)
{
    const Vector3f along{1.0f, 0.0f, 0.0f};
    const Vector3f up{0.0f, 1.0f, 0.0f};
    if (GameObject* camera = aScene.GetGameObjectManager()->FindGameObjectWithTag(OneObjectTags::Camera))
    {
        camera->GetTransform().SetPosition(LaneEndCamera);
        camera->GetTransform().LookInDirection(along, up);
    }
    GameObject* player = aScene.GetGameObjectManager()->FindGameObjectWithTag(OneObjectTags::Player);
    if (player == nullptr)
        return;
    player->GetTransform().SetPosition(LaneEndSpawn);
    player->GetTransform().LookInDirection(along, up);
    aScene.RegisterSpawnpoint(0, LaneEndSpawn, player->GetTransform().GetRotation());
}

void BuildMovingPlatformTest(LevelScene& aScene)
{
    AddTestPlatforms(aScene);
    StartAtTheLaneEnd(aScene);
}

// Only a texture that loads replaces the renderer's cubemap at construction.
void SetLightingGymCubemap(LevelScene&)
{
    AssetRegistry* registry = AssetRegistry::Get();
    GraphicsEngine* graphics = GraphicsEngine::Get();
    if (registry == nullptr || graphics == nullptr)
        return;
    if (std::shared_ptr<TextureAsset> cubemap = registry->GetAsset<TextureAsset>(LightingGymScene::Cubemap))
        graphics->SetEnvironmentCubemap(std::move(cubemap));
}

Scene* CreateLightingGym()
{
    return new LightingGymScene();
}

Scene* CreateVFXGym()
{
    return new VFXGymScene();
}

const LevelEnvironment Level1Environment{
    {28.0f / 255.0f, 56.0f / 255.0f, 23.0f / 255.0f}, 1.0f, 1.0f, MusicTrack::MainMenu};
const LevelEnvironment Level2Environment{
    {2.0f / 255.0f, 6.0f / 255.0f, 45.0f / 255.0f}, 1.0f, 2.0f, MusicTrack::MainMenu};
const LevelEnvironment Level3Environment{{118.0f / 255.0f, 45.0f / 255.0f, 0.0f}, 0.927f, 3.0f, MusicTrack::LevelThree};
constexpr const char* GymCubemap = CodeAssetNames::GymCubemap.myName;

const LevelSceneRow LevelScenes[] = {
    {"Level1", "UE_Level1_Level", nullptr, "T_Cubemap_lvl01_C", &Level1Environment, {.myActivated = &FirstLevelSound}},
    {"Level2", "UE_Level2_Level", nullptr, "T_Cubemap_lvl02_C", &Level2Environment, {.myActivated = &SecondLevelSound}},
    {"Level3", "UE_Level3_Level", nullptr, "T_Cubemap_lvl03_C", &Level3Environment, {}},
    {"AssetGym", "UE_AssetGym_Level", nullptr, GymCubemap, nullptr, {}},
    {"AnimationGym", "UE_AnimationGym_Level", nullptr, GymCubemap, nullptr, {}},
    {"PlayerGym", "UE_PlayerGym_Level", nullptr, GymCubemap, nullptr, {}},
    {"VFXGym", "UE_VFXGym_Level", nullptr, GymCubemap, nullptr, {.myCreate = &CreateVFXGym}},
    {"AIGym", "UE_AIGym_Level", nullptr, GymCubemap, nullptr, {}},
    // Lit by the gyms' sky: without one the scene has no ambient light.
    {"MovingPlatformTest",
     "UE_PlayerGym_Level",
     "Moving Platform Test",
     GymCubemap,
     nullptr,
     {.myBuilt = &BuildMovingPlatformTest}},
    {"ScriptGym", "UE_ScriptGym_Level", nullptr, GymCubemap, nullptr, {}},
    {"LightGym",
     "UE_LightingGym_Level",
     nullptr,
     LightingGymScene::Cubemap,
     nullptr,
     {.myBuilt = &SetLightingGymCubemap, .myCreate = &CreateLightingGym}},
};

// The scene manager stores a creator without arguments: one per row.
template <std::size_t Index>
Scene* CreateRow()
{
    const LevelSceneRow& row = LevelScenes[Index];
    return row.myHooks.myCreate != nullptr ? row.myHooks.myCreate() : new RowLevelScene(row);
}

template <std::size_t... Indices>
constexpr std::array<Scene* (*)(), sizeof...(Indices)> MakeCreators(std::index_sequence<Indices...>)
{
    return {&CreateRow<Indices>...};
}
constexpr auto Creators = MakeCreators(std::make_index_sequence<std::size(LevelScenes)>());

void ApplyEnvironmentCubemap(const char* aTextureName)
{
    GraphicsEngine* graphics = GraphicsEngine::Get();
    if (graphics == nullptr)
        return;
    AssetRegistry* registry = AssetRegistry::Get();
    graphics->SetEnvironmentCubemap(registry != nullptr ? registry->GetAsset<TextureAsset>(aTextureName) : nullptr);
}

void ApplyDistanceFog(const LevelEnvironment& anEnvironment)
{
    if (GraphicsEngine* graphics = GraphicsEngine::Get())
    {
        graphics->SetDistanceFog(anEnvironment.myFogColor, 1.0f, 0.0f, anEnvironment.myFogThird);
        graphics->myDistanceFog = 1;
    }
}

// "Ambience" to 0 and back to the level's value around the ambience, then the music.
void ApplyAmbience(AudioManager& anAudio, const LevelEnvironment& anEnvironment)
{
    anAudio.SetGlobalParameter("Ambience", 0.0f);
    anAudio.PlayAmbience(AmbienceTrack::Ambience);
    anAudio.SetGlobalParameter("Ambience", anEnvironment.myAmbience);
    anAudio.PlayAmbience(AmbienceTrack::Ambience);
    anAudio.PlayMusic(anEnvironment.myMusic);
}
} // namespace

std::span<const LevelSceneRow> GetLevelSceneRows()
{
    return LevelScenes;
}

const LevelSceneRow* FindLevelSceneRow(std::string_view aName)
{
    for (const LevelSceneRow& row : LevelScenes)
    {
        if (aName == row.myName)
            return &row;
    }
    return nullptr;
}

Scene* (*GetLevelSceneCreator(const LevelSceneRow& aRow))()
{
    const std::size_t index = static_cast<std::size_t>(&aRow - LevelScenes);
    VIMO_ASSERT(index < std::size(LevelScenes), "A level scene row is one of the table's.");
    return Creators[index];
}

std::unique_ptr<LevelScene> CreateLevelScene(std::string_view aName)
{
    const LevelSceneRow* row = FindLevelSceneRow(aName);
    if (row == nullptr)
        return nullptr;
    return std::unique_ptr<LevelScene>(static_cast<LevelScene*>(GetLevelSceneCreator(*row)()));
}

RowLevelScene::RowLevelScene(const LevelSceneRow& aRow) : myRow(aRow)
{
    LoadLevel(myRow.myLevel);
    if (myRow.myTitle != nullptr)
        SetName(myRow.myTitle);
    if (myRow.myEnvironment != nullptr)
        FadeFromBlack(2.0f, "M_Fade");
    if (myRow.myHooks.myBuilt != nullptr)
        myRow.myHooks.myBuilt(*this);
}

RowLevelScene::~RowLevelScene() = default;

void RowLevelScene::OnActivate(bool aFirstTime)
{
    LevelScene::OnActivate(aFirstTime);
    if (myRow.myCubemap != nullptr)
        ApplyEnvironmentCubemap(myRow.myCubemap);
    if (myRow.myEnvironment == nullptr)
        return; // a test scene sets no fog and no sound
    ApplyDistanceFog(*myRow.myEnvironment);
    AudioManager& audio = *AudioManager::GetInstance();
    if (myRow.myHooks.myActivated != nullptr)
        myRow.myHooks.myActivated(audio, !myHasBeenActive);
    myHasBeenActive = true;
    ApplyAmbience(audio, *myRow.myEnvironment);
}
