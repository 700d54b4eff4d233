#include "game/LevelSceneTable.h"

#include "assets/AssetRegistry.h"
#include "audio/AudioManager.h"
#include "engine/InputSystem.h"
#include "foundation/Assert.h"
#include "game/LightingGymScene.h"
#include "gameplay/interactables/MovingPlatformComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSystem.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <array>
#include <utility>
#include <vector>

namespace
{
using CommonUtilities::Vector3f;

// The first level's first-death line may play again; "Scene" is set for the whole game from here.
void FirstLevelSound(AudioManager& anAudio)
{
    anAudio.AllowFirstDeathAgain();
    anAudio.SetGlobalParameter("Scene", 1.0f);
}

void SecondLevelSound(AudioManager& anAudio)
{
    anAudio.RestartLeverLines();
}

// The visual-effects gym's emitters: those of its "ParticleSystem" factory objects.
template <typename Function>
void ForEachGymEmitter(LevelScene& aScene, Function aFunction)
{
    // A copy: the list is the manager's own and may be refilled by another lookup.
    const std::vector<GameObject*> objects = aScene.GetGameObjectManager()->FindGameObjectsWithTag("FactoryParticleSystem");
    for (GameObject* object : objects)
    {
        for (Component* component : object->GetComponents())
        {
            auto* particles = dynamic_cast<ParticleSystemComponent*>(component);
            if (particles == nullptr || particles->GetParticleSystem() == nullptr)
                continue;
            for (const std::unique_ptr<ParticleEmitter>& emitter : particles->GetParticleSystem()->GetEmitters())
                aFunction(*emitter);
        }
    }
}

// Every emitter outlives its burst, so "R" can replay them all.
void KeepGymEmittersAlive(LevelScene& aScene)
{
    ForEachGymEmitter(aScene, [](ParticleEmitter& anEmitter) { anEmitter.SetKeepAlive(true); });
}

void ReplayGymEmittersOnR(LevelScene& aScene)
{
    InputSystem* input = InputSystem::Get();
    if (input != nullptr && input->IsKeyPressed("R"))
        ForEachGymEmitter(aScene, [](ParticleEmitter& anEmitter) { anEmitter.Init(); });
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
constexpr Vector3f PlatformScale{5.0f, 0.5f, 5.0f};
constexpr Vector3f PlatformHalfExtents{250.0f, 25.0f, 250.0f}; // cm

// Three kinematic platforms, each heading from its start toward its end position.
void AddTestPlatforms(LevelScene& aScene)
{
    AssetRegistry* registry = AssetRegistry::Get();
    for (const PlatformRow& row : Platforms)
    {
        GameObject* platform = aScene.GetGameObjectManager()->CreateGameObject("Moving Platform");
        platform->GetTransform().SetPosition(row.myStart);
        platform->GetTransform().SetScale(PlatformScale);
        auto* mesh = platform->AddComponent<StaticMeshComponent>();
        if (registry != nullptr)
        {
            mesh->SetModel(registry->GetAsset<StaticModelAsset>("SM_Cube"));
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

const LevelEnvironment Level1Environment{{28.0f / 255.0f, 56.0f / 255.0f, 23.0f / 255.0f}, 1.0f, 1.0f, MusicTrack::MainMenu};
const LevelEnvironment Level2Environment{{2.0f / 255.0f, 6.0f / 255.0f, 45.0f / 255.0f}, 1.0f, 2.0f, MusicTrack::MainMenu};
const LevelEnvironment Level3Environment{{118.0f / 255.0f, 45.0f / 255.0f, 0.0f}, 0.927f, 3.0f, MusicTrack::LevelThree};
constexpr const char* GymCubemap = "T_CubemapGym_C";

const LevelSceneRow LevelScenes[] = {
    {"Level1", "UE_Level1_Level", nullptr, "T_Cubemap_lvl01_C", &Level1Environment, {.myActivated = &FirstLevelSound}},
    {"Level2", "UE_Level2_Level", nullptr, "T_Cubemap_lvl02_C", &Level2Environment, {.myActivated = &SecondLevelSound}},
    {"Level3", "UE_Level3_Level", nullptr, "T_Cubemap_lvl03_C", &Level3Environment, {}},
    {"AssetGym", "UE_AssetGym_Level", nullptr, GymCubemap, nullptr, {}},
    {"AnimationGym", "UE_AnimationGym_Level", nullptr, GymCubemap, nullptr, {}},
    {"PlayerGym", "UE_PlayerGym_Level", nullptr, GymCubemap, nullptr, {}},
    {"VFXGym", "UE_VFXGym_Level", nullptr, GymCubemap, nullptr,
     {.myBuilt = &KeepGymEmittersAlive, .myUpdated = &ReplayGymEmittersOnR}},
    {"AIGym", "UE_AIGym_Level", nullptr, GymCubemap, nullptr, {}},
    // Lit by the gyms' sky: without one the scene has no ambient light.
    {"MovingPlatformTest", "UE_PlayerGym_Level", "Moving Platform Test", GymCubemap, nullptr, {.myBuilt = &AddTestPlatforms}},
    {"ScriptGym", "UE_ScriptGym_Level", nullptr, GymCubemap, nullptr, {}},
    {"LightGym", "UE_LightingGym_Level", nullptr, LightingGymScene::Cubemap, nullptr,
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
        myRow.myHooks.myActivated(audio);
    ApplyAmbience(audio, *myRow.myEnvironment);
}

bool RowLevelScene::OnUpdate(float aDeltaTime)
{
    LevelScene::OnUpdate(aDeltaTime);
    if (myRow.myHooks.myUpdated != nullptr)
        myRow.myHooks.myUpdated(*this);
    return false;
}
