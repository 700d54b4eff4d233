#pragma once
// The camera sequences the player's code starts, in every level with a player: each finds the
// objects it moves relative to and looks at by the tags of that level, which the content build
// checks for each level whose source gives a player.

#include <string_view>

namespace PlayerSequenceNames
{
inline constexpr std::string_view PlayerFactory = "Player";
inline constexpr const char* SlidePickup = "CSQ_Pickup_01";
inline constexpr const char* AirKickPickup = "CSQ_Pickup_02";
inline constexpr const char* PlungePickup = "CSQ_Pickup_03";
inline constexpr const char* FinalPickup = "CSQ_FinalPickup";
inline constexpr const char* Names[] = {SlidePickup, AirKickPickup, PlungePickup, FinalPickup};
} // namespace PlayerSequenceNames
