#pragma once
// A source of input: records what SDL events report (the live state) and latches it once per frame
// into this frame's snapshot, keeping the previous snapshot beside it.

#include <cstdint>
#include <string>

enum class DeviceType : std::int32_t
{
    None = -1,
    KeyboardMouse = 0,
    Gamepad = 1,
    COUNT = 2,
};

// The name a device type goes by in log lines.
const char* GetDeviceTypeLogName(DeviceType aType);

class InputDevice
{
public:
    virtual ~InputDevice() = default;

    virtual bool Register(std::uint32_t aId) = 0;
    virtual void Unregister() = 0;

    // Codes beyond a device's range are ignored when set and read as up.
    virtual void SetButtonState(std::uint32_t /*aCode*/, bool /*aDown*/) {}
    virtual bool IsButtonDown(std::uint32_t aCode) const = 0;
    virtual bool WasButtonDown(std::uint32_t aCode) const = 0;

    // The per-frame latch.
    virtual void Update() {}
    // Called when the window loses focus.
    virtual void ResetState() {}

    DeviceType GetType() const { return myType; }
    std::uint32_t GetId() const { return myId; }
    const std::string& GetName() const { return myName; }

protected:
    DeviceType myType = DeviceType::None;
    std::uint32_t myId = 0;
    // Our own copy: SDL's name text dies with the device it names.
    std::string myName = "Unnamed Device";
};
