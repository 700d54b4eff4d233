#pragma once
// The tags the game's code finds one object by: the first object of the scene that carries the
// tag, any other passed over. The content build refuses a level where several objects carry one.

namespace OneObjectTags
{
inline constexpr const char* Player = "Player";
inline constexpr const char* Camera = "Camera";
// The crystal whose ability sequence plays: it is animated, carried and taken by the player.
inline constexpr const char* SlidePickup = "Pickup_Slide";
inline constexpr const char* AirKickPickup = "Pickup_AirKick";
inline constexpr const char* PlungePickup = "Pickup_Plunge";

inline constexpr const char* All[] = {Player, Camera, SlidePickup, AirKickPickup, PlungePickup};
} // namespace OneObjectTags
