/*
 * Maps each DeviceType to the text log lines print for it, with separate labels for None, COUNT
 * and values outside the enum.
 */
#include "engine/InputDevice.h"

const char* GetDeviceTypeLogName(DeviceType aType)
{
    switch (aType)
    {
    case DeviceType::None:
        return "Invalid Device (None)";
    case DeviceType::KeyboardMouse:
        return "KeyboardMouseDevice";
    case DeviceType::Gamepad:
        return "GamepadDevice";
    case DeviceType::COUNT:
        return "Invalid Device (COUNT)";
    }
    return "Invalid Device (out of enum range!)";
}
