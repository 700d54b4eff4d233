#include "app/AssetTypeRegistration.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationEventsAsset.h"
#include "assets/AssetRegistry.h"
#include "assets/ButtonSFXAsset.h"
#include "assets/CameraSequenceAsset.h"
#include "assets/CameraSettingsAsset.h"
#include "assets/CursorAsset.h"
#include "assets/EnemySettingsAsset.h"
#include "assets/HealthBarSettingsAsset.h"
#include "assets/InputMapAsset.h"
#include "assets/LevelAsset.h"
#include "assets/PlayerSettingsAsset.h"
#include "assets/ScriptGraphAsset.h"
#include "assets/TextAsset.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/assets/UILayoutAsset.h"
#include "scene/NavMeshAsset.h"
#include "video/VideoAsset.h"

namespace AssetTypeRegistration
{
void AddIgnoredExtensions(AssetRegistry& aRegistry)
{
    for (const char* extension :
         {".hlsli", ".bank", ".ogg", ".wav", ".vcxproj", ".user", ".filters", ".bat", ".py", ".fbx"})
        aRegistry.AddIgnoredExtension(extension);
}

// One line per registration, in this order (a type's default extension is its last line, so
// the input map, ".json" then ".jsonc", defaults to ".jsonc"):
//   StaticModelAsset .bm, AnimatedModelAsset .bm, NavMeshAsset .bnm, AnimationAsset .ba,
//   TextureAsset .dds, ShaderAsset .hlsl, LevelAsset .bl, MaterialAsset .json, FontAsset .json,
//   AnimationEventsAsset .json, ParticleEmitterAsset .json, UILayoutAsset .json,
//   ButtonSFXAsset .json, PlayerSettingsAsset .json, EnemySettingsAsset .json,
//   CameraSettingsAsset .json, HealthBarSettingsAsset .json, VideoAsset .mp4, CursorAsset .bmp,
//   TextAsset .txt, InputMapAsset .json, InputMapAsset .jsonc, ScriptGraphAsset .graph,
//   CameraSequenceAsset .json.
// A type joins the list, at its place, when its loader exists.
void RegisterAssetTypes(AssetRegistry& aRegistry)
{
    aRegistry.RegisterAssetType<StaticModelAsset>(".bm");
    aRegistry.RegisterAssetType<AnimatedModelAsset>(".bm");
    aRegistry.RegisterAssetType<NavMeshAsset>(".bnm");
    aRegistry.RegisterAssetType<AnimationAsset>(".ba");
    aRegistry.RegisterAssetType<TextureAsset>(".dds");
    aRegistry.RegisterAssetType<ShaderAsset>(".hlsl");
    aRegistry.RegisterAssetType<LevelAsset>(".bl");
    aRegistry.RegisterAssetType<MaterialAsset>(".json");
    aRegistry.RegisterAssetType<FontAsset>(".json");
    aRegistry.RegisterAssetType<AnimationEventsAsset>(".json");
    aRegistry.RegisterAssetType<ParticleEmitterAsset>(".json");
    aRegistry.RegisterAssetType<UILayoutAsset>(".json");
    aRegistry.RegisterAssetType<ButtonSFXAsset>(".json");
    aRegistry.RegisterAssetType<PlayerSettingsAsset>(".json");
    aRegistry.RegisterAssetType<EnemySettingsAsset>(".json");
    aRegistry.RegisterAssetType<CameraSettingsAsset>(".json");
    aRegistry.RegisterAssetType<HealthBarSettingsAsset>(".json");
    aRegistry.RegisterAssetType<VideoAsset>(".mp4");
    aRegistry.RegisterAssetType<CursorAsset>(".bmp");
    aRegistry.RegisterAssetType<TextAsset>(".txt");
    aRegistry.RegisterAssetType<InputMapAsset>(".json");
    aRegistry.RegisterAssetType<InputMapAsset>(".jsonc");
    aRegistry.RegisterAssetType<ScriptGraphAsset>(".graph");
    aRegistry.RegisterAssetType<CameraSequenceAsset>(".json");
}
} // namespace AssetTypeRegistration
