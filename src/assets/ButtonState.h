#pragma once
// The five states of a UI button, shared by the UI layout and button-sound assets and the
// widgets. The names are the json keys that layout and sound files use for the states.

#include <array>
#include <cstdint>
#include <string_view>

enum class eButtonState : std::int32_t
{
    Neutral = 0,
    Hovered = 1,
    Pressed = 2,
    Held = 3,
    Released = 4,
};

inline constexpr std::size_t ButtonStateCount = 5;

// Indexed by state value.
inline constexpr std::array<std::string_view, ButtonStateCount> ButtonStateNames = {"Neutral", "Hovered", "Pressed",
                                                                                    "Held", "Released"};
