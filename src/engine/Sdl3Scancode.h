#pragma once
// Key codes follow SDL3's scancode numbers, which input maps and the key-name tables use. SDL2
// numbers the keys above MODE (257) differently; this turns an SDL2 scancode into SDL3's number.

#include <cstdint>

// Scancodes SDL3 no longer has (WWW, MAIL, CALCULATOR, brightness, APP1 ...) become 0, the
// scancode SDL3 gives a key it cannot identify. Every other code is returned unchanged.
std::uint32_t ToSdl3Scancode(int anSdl2Scancode);
