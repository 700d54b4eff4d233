/*
 * Holds only constant tables, no functions. Names the code keeps in constants of its own come
 * first as named CodeAssetName values, and Names copies each of them into one array beside the
 * rest; that array is what the build checks. EmitterNames does the same for CodeEmitterName rows,
 * pairing an emitter asset with the name inside it. A new named constant is not picked up by
 * itself: it needs its own row in the matching array, which is filled by hand.
 */
#pragma once
// The assets the game's code loads by a name written in the code ("GetAsset<MaterialAsset>(
// "M_DropShadow")", a controller's SpawnParticleEffect("PES_Death")), each with the asset type it
// asks for, and the emitters it finds by name. The content build checks that the assets tree has
// every one as that type; a source test checks that every such call of the code is a row here.

#include <string_view>

// Both members point at string literals, so every row is a constant expression with static storage
// and no copy of the text.
struct CodeAssetName
{
    std::string_view myType; // the asset class the code asks for, "MaterialAsset"
    const char* myName;      // as the code writes it
};

// An emitter the code stops and restarts by the "Name" its emitter asset gives it.
struct CodeEmitterName
{
    // myAsset is the emitter asset's name as it appears in Names; myName is the "Name" that asset
    // gives its emitter. Each of the three rows below has its asset listed in Names as a
    // ParticleEmitterAsset.
    std::string_view myAsset;
    std::string_view myName;
};

namespace CodeAssetNames
{
// Those the code holds in a constant of its own.
inline constexpr CodeAssetName GameCursor{"CursorAsset", "CUR_DrennickTolvane_3_2"};
inline constexpr CodeAssetName MainMenuLevel{"LevelAsset", "UE_MainMenu_Level"};
inline constexpr CodeAssetName GymCubemap{"TextureAsset", "T_CubemapGym_C"};
inline constexpr CodeAssetName LightingGymCubemap{"TextureAsset", "T_CubemapLightLevel_C"};
inline constexpr CodeAssetName MenuSkyCubemap{"TextureAsset", "T_CubemapMainMenu_C"};
inline constexpr CodeAssetName EnemySettings{"EnemySettingsAsset", "ESET_EnemySettings"};
inline constexpr CodeAssetName PlayerSettings{"PlayerSettingsAsset", "PSET_PlayerSettings"};
inline constexpr CodeAssetName ExitOverlay{"MaterialAsset", "M_Screen_Black"};
// Element 0 is pickup 01's clip, 1 is 02's and 2 is 03's; Names lists each element by index, so a
// fourth clip also needs a fourth row there.
inline constexpr CodeAssetName PickupClips[] = {{"AnimationAsset", "A_Pickup_01_PickedUp"},
                                                {"AnimationAsset", "A_Pickup_02_PickedUp"},
                                                {"AnimationAsset", "A_Pickup_03_PickedUp"}};
// Same order as PickupClips, with each pickup's idle clip at the same index as its picked-up clip.
inline constexpr CodeAssetName PickupIdleClips[] = {{"AnimationAsset", "A_Pickup_01_Idle"},
                                                    {"AnimationAsset", "A_Pickup_02_Idle"},
                                                    {"AnimationAsset", "A_Pickup_03_Idle"}};

// Every named constant above appears here exactly once, the two clip arrays element by element;
// after them, rows are grouped by asset type, with the types in alphabetical order. The size
// follows from the initializer, so adding a row needs no count changed elsewhere in this file.
inline constexpr CodeAssetName Names[] = {
    GameCursor,
    MainMenuLevel,
    GymCubemap,
    LightingGymCubemap,
    MenuSkyCubemap,
    EnemySettings,
    PlayerSettings,
    ExitOverlay,
    PickupClips[0],
    PickupClips[1],
    PickupClips[2],
    PickupIdleClips[0],
    PickupIdleClips[1],
    PickupIdleClips[2],
    {"AnimatedModelAsset", "SK_Chest"},
    {"AnimatedModelAsset", "SK_Pickup_01"},
    {"AnimatedModelAsset", "SK_Pickup_02"},
    {"AnimatedModelAsset", "SK_Pickup_03"},
    {"AnimatedModelAsset", "SK_Player"},
    {"AnimatedModelAsset", "SK_Watcher"},
    {"AnimationAsset", "A_Chest_PickedUp"},
    {"AnimationAsset", "A_Player_AirKick"},
    {"AnimationAsset", "A_Player_BubbleIdle"},
    {"AnimationAsset", "A_Player_BubbleJump"},
    {"AnimationAsset", "A_Player_Dance"},
    {"AnimationAsset", "A_Player_DashJump"},
    {"AnimationAsset", "A_Player_Death"},
    {"AnimationAsset", "A_Player_Electrocuted"},
    {"AnimationAsset", "A_Player_Emote_01"},
    {"AnimationAsset", "A_Player_Emote_02"},
    {"AnimationAsset", "A_Player_Emote_03"},
    {"AnimationAsset", "A_Player_Falling"},
    {"AnimationAsset", "A_Player_FinalPickUp"},
    {"AnimationAsset", "A_Player_GroundSlamEnd"},
    {"AnimationAsset", "A_Player_GroundSlamIdle"},
    {"AnimationAsset", "A_Player_GroundSlamJump"},
    {"AnimationAsset", "A_Player_GroundSlamLoop"},
    {"AnimationAsset", "A_Player_GroundSlamStart"},
    {"AnimationAsset", "A_Player_Idle_01"},
    {"AnimationAsset", "A_Player_Idle_02"},
    {"AnimationAsset", "A_Player_Idle_03"},
    {"AnimationAsset", "A_Player_Jump"},
    {"AnimationAsset", "A_Player_Landing"},
    {"AnimationAsset", "A_Player_LedgeGrabLoop"},
    {"AnimationAsset", "A_Player_LedgeGrabStart"},
    {"AnimationAsset", "A_Player_LeverKick"},
    {"AnimationAsset", "A_Player_Pickup_01"},
    {"AnimationAsset", "A_Player_Pickup_02"},
    {"AnimationAsset", "A_Player_Pickup_03"},
    {"AnimationAsset", "A_Player_RunCycle"},
    {"AnimationAsset", "A_Player_ScaredRun"},
    {"AnimationAsset", "A_Player_SlideStart"},
    {"AnimationAsset", "A_Player_WallJump"},
    {"AnimationAsset", "A_Watcher_Chase"},
    {"AnimationAsset", "A_Watcher_Idle"},
    {"AnimationAsset", "A_Watcher_ShootingActivation"},
    {"AnimationAsset", "A_Watcher_ShootingLoop"},
    {"AnimationAsset", "A_Watcher_Spotted"},
    {"AnimationAsset", "A_Watcher_TurnLeft"},
    {"AnimationAsset", "A_Watcher_TurnRight"},
    {"AnimationAsset", "A_Watcher_Walk"},
    {"CameraSettingsAsset", "CSET_CameraSettings"},
    {"FontAsset", "F_CascadiaCode"},
    {"InputMapAsset", "INPUT_Engine"},
    {"InputMapAsset", "INPUT_Game"},
    {"InputMapAsset", "INPUT_UI"},
    {"MaterialAsset", "M_AfterImage"},
    {"MaterialAsset", "M_CascadiaCode"},
    {"MaterialAsset", "M_CH_PatrolingEnemy"},
    {"MaterialAsset", "M_Chest"},
    {"MaterialAsset", "M_Cube"},
    {"MaterialAsset", "M_DashBubble"},
    {"MaterialAsset", "M_DefaultUIMaterial"},
    {"MaterialAsset", "M_DropShadow"},
    {"MaterialAsset", "M_ElectricBall"},
    {"MaterialAsset", "M_ElectricGlow"},
    {"MaterialAsset", "M_Fade"},
    {"MaterialAsset", "M_GreenLightCone"},
    {"MaterialAsset", "M_HazardForceField"},
    {"MaterialAsset", "M_KickEffect"},
    {"MaterialAsset", "M_leverbase"},
    {"MaterialAsset", "M_Leverhandle"},
    {"MaterialAsset", "M_MovingPlatform"},
    {"MaterialAsset", "M_Pickup1"},
    {"MaterialAsset", "M_Pickup2"},
    {"MaterialAsset", "M_Pickup3"},
    {"MaterialAsset", "M_Player"},
    {"MaterialAsset", "M_PlayerBag"},
    {"MaterialAsset", "M_RedLightCone"},
    {"MaterialAsset", "M_SparkyBall"},
    {"MaterialAsset", "M_SwingingAxe"},
    {"ParticleEmitterAsset", "PES_BubblePopps"},
    {"ParticleEmitterAsset", "PES_Death"},
    {"ParticleEmitterAsset", "PES_FootStepDust"},
    {"ParticleEmitterAsset", "PES_GlitterTrail"},
    {"ParticleEmitterAsset", "PES_KickImpact"},
    {"ParticleEmitterAsset", "PES_LandPuff"},
    {"ParticleEmitterAsset", "PES_LightningImpact.json"},
    {"ParticleEmitterAsset", "PES_PlungeHit"},
    {"ParticleEmitterAsset", "PES_RobotFootstepDustLeft"},
    {"ParticleEmitterAsset", "PES_RobotFootstepDustRight"},
    {"ParticleEmitterAsset", "PES_revive"},
    {"StaticModelAsset", "SM_Cube"},
    {"StaticModelAsset", "SM_DashBubble"},
    {"StaticModelAsset", "SM_EN0_ElectricalField"},
    {"StaticModelAsset", "SM_EN0_ElectricalFieldNoGlow"},
    {"StaticModelAsset", "SM_EN0_MovingPlatformA"},
    {"StaticModelAsset", "SM_EN0_SwingingAxe"},
    {"StaticModelAsset", "SM_Lever_Base"},
    {"StaticModelAsset", "SM_ElectricBall"},
    {"StaticModelAsset", "SM_KickMesh"},
    {"StaticModelAsset", "SM_Lever_Handle"},
    {"StaticModelAsset", "SM_LightCone"},
    {"StaticModelAsset", "SM_Plane"},
    {"TextAsset", "gamecontrollerdb"},
    {"TextureAsset", "T_BlueNoise128"},
    {"TextureAsset", "T_Cubemap_lvl01_C"},
    {"TextureAsset", "T_Cubemap_lvl02_C"},
    {"TextureAsset", "T_Cubemap_lvl03_C"},
    {"TextureAsset", "T_DefaultTexture_C"},
    {"TextureAsset", "T_DefaultTexture_M"},
    {"TextureAsset", "T_DefaultTexture_N"},
    {"TextureAsset", "T_NoMaterial_C"},
    {"TextureAsset", "T_PerlinNoise256"},
    {"TextureAsset", "T_CascadiaCode.dds"},
    {"TextureAsset", "T_S_CheckboxEnabled"},
    {"UILayoutAsset", "UI_Loading"},
    {"VideoAsset", "VID_SplashScreen"},
};

inline constexpr CodeEmitterName GlitterTrail{"PES_GlitterTrail", "GlitterTrail"};
inline constexpr CodeEmitterName RobotDustLeft{"PES_RobotFootstepDustLeft", "RobotFootstepDustLeft"};
inline constexpr CodeEmitterName RobotDustRight{"PES_RobotFootstepDustRight", "RobotFootstepDustRight"};
// Lists the three named emitters once each; as with Names, a new emitter constant must be added
// here by hand for the check to see it.
inline constexpr CodeEmitterName EmitterNames[] = {GlitterTrail, RobotDustLeft, RobotDustRight};
} // namespace CodeAssetNames
