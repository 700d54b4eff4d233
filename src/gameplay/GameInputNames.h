#pragma once
// The actions the player, the level and the game camera read, by the names INPUT_Game and
// INPUT_Engine bind them under. The content build checks each row against the maps as the game
// merges them, so a row is answered by whichever map binds it.

#include "engine/InputActionName.h"

namespace GameInput
{
using Kind = InputActionKind;
inline constexpr InputActionName Jump{"INPUT_Game", Kind::Button, "Jump"};
inline constexpr InputActionName Slide{"INPUT_Game", Kind::Button, "Slide"};
inline constexpr InputActionName Interact{"INPUT_Game", Kind::Button, "Interact"};
inline constexpr InputActionName Movement{"INPUT_Game", Kind::Button, "Movement"};
inline constexpr InputActionName Emote1A{"INPUT_Game", Kind::Button, "Emote1A"};
inline constexpr InputActionName Emote1B{"INPUT_Game", Kind::Button, "Emote1B"};
inline constexpr InputActionName Emote2{"INPUT_Game", Kind::Button, "Emote2"};
inline constexpr InputActionName Emote3{"INPUT_Game", Kind::Button, "Emote3"};
inline constexpr InputActionName FocusCamera{"INPUT_Game", Kind::Button, "FocusCamera"};
inline constexpr InputActionName Pause{"INPUT_Game", Kind::Button, "Pause"};
inline constexpr InputActionName PlayerMovement{"INPUT_Game", Kind::Planar, "Player Movement"};
inline constexpr InputActionName LookAround{"INPUT_Game", Kind::Planar, "Look_Around"};
// The debug free camera.
inline constexpr InputActionName FreecamFocus{"INPUT_Engine", Kind::Button, "Freecam_Focus"};
inline constexpr InputActionName FreecamLook{"INPUT_Engine", Kind::Planar, "Freecam_Look"};
inline constexpr InputActionName FreecamZoom{"INPUT_Engine", Kind::Axis, "Freecam_Zoom"};
inline constexpr InputActionName FreecamMove{"INPUT_Engine", Kind::Spatial, "Freecam_Move"};

inline constexpr InputActionName Names[] = {
    Jump,        Slide, Interact,       Movement,   Emote1A,      Emote1B,     Emote2,      Emote3,
    FocusCamera, Pause, PlayerMovement, LookAround, FreecamFocus, FreecamLook, FreecamZoom, FreecamMove};
} // namespace GameInput
