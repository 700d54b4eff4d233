#include "engine/Sdl3Scancode.h"

#include <array>

std::uint32_t ToSdl3Scancode(int anSdl2Scancode)
{
    constexpr int first = 258;
    // SDL2 scancodes 258..286 in order, as SDL3 numbers them.
    constexpr std::array<std::uint16_t, 29> sdl3 = {
        267, // AUDIONEXT -> MEDIA_NEXT_TRACK
        268, // AUDIOPREV -> MEDIA_PREVIOUS_TRACK
        269, // AUDIOSTOP -> MEDIA_STOP
        262, // AUDIOPLAY -> MEDIA_PLAY
        127, // AUDIOMUTE -> MUTE
        272, // MEDIASELECT -> MEDIA_SELECT
        0,   // WWW
        0,   // MAIL
        0,   // CALCULATOR
        0,   // COMPUTER
        280, // AC_SEARCH
        281, // AC_HOME
        282, // AC_BACK
        283, // AC_FORWARD
        284, // AC_STOP
        285, // AC_REFRESH
        286, // AC_BOOKMARKS
        0,   // BRIGHTNESSDOWN
        0,   // BRIGHTNESSUP
        0,   // DISPLAYSWITCH
        0,   // KBDILLUMTOGGLE
        0,   // KBDILLUMDOWN
        0,   // KBDILLUMUP
        270, // EJECT -> MEDIA_EJECT
        258, // SLEEP
        0,   // APP1
        0,   // APP2
        266, // AUDIOREWIND -> MEDIA_REWIND
        265, // AUDIOFASTFORWARD -> MEDIA_FAST_FORWARD
    };
    if (anSdl2Scancode >= first && anSdl2Scancode < first + static_cast<int>(sdl3.size()))
        return sdl3[static_cast<std::size_t>(anSdl2Scancode - first)];
    return anSdl2Scancode < 0 ? 0u : static_cast<std::uint32_t>(anSdl2Scancode);
}
