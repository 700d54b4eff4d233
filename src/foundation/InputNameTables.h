#pragma once
// Names of keys, mouse buttons and gamepad buttons as input maps and UI layouts write them, to
// SDL3 numbers: scancodes, mouse-button numbers and gamepad-button numbers. SDL2 shares the
// scancodes 0-256 with SDL3; the input devices translate the rest. Each table also exists keyed by
// the name's TStringHash value. Plain data for the input map asset and the input system alike.
// Built before main and only read afterwards (no locking).

#include <cstdint>
#include <string>
#include <unordered_map>

extern const std::unordered_map<std::string, std::int32_t> globalKeyboardInputMap;
extern const std::unordered_map<std::uint32_t, std::int32_t> globalKeyboardInputHashMap;
extern const std::unordered_map<std::string, std::int32_t> globalMouseInputMap;
extern const std::unordered_map<std::uint32_t, std::int32_t> globalMouseInputHashMap;
extern const std::unordered_map<std::string, std::int32_t> globalGamepadInputMap;
extern const std::unordered_map<std::uint32_t, std::int32_t> globalGamepadInputHashMap;
