#include "engine/KeyboardMouseDevice.h"

#include "foundation/EngineLogCategories.h"

using Logger::LogLevel;

KeyboardMouseDevice::~KeyboardMouseDevice()
{
    LogInput.Log(LogLevel::Log, "Unregistred KeyboardMouseDevice '{}' with ID '{}'.", myName, myId);
}

bool KeyboardMouseDevice::Register(std::uint32_t aId)
{
    if (aId != 0)
    {
        LogInput.Log(LogLevel::Error,
                     "Failed to Register KeyboardMouseDevice with ID '{}'! Due to poorly documented SDL limitations "
                     "only one KeyboardMouseDevice is allowed and it must use ID 0!",
                     aId);
        return false;
    }
    myName = "Global Keyboard & Mouse";
    myType = DeviceType::KeyboardMouse;
    myId = 0;
    LogInput.Log(LogLevel::Log, "Registred new KeyboardMouseDevice '{}' with ID '{}'", myName, myId);
    return true;
}

void KeyboardMouseDevice::Unregister()
{
    LogInput.Log(LogLevel::Log, "Unregistred KeyboardMouseDevice '{}' with ID '{}'.", myName, myId);
}

void KeyboardMouseDevice::SetButtonState(std::uint32_t aCode, bool aDown)
{
    if (aCode < CodeCount)
        myKeysLive.set(aCode, aDown);
}

bool KeyboardMouseDevice::IsButtonDown(std::uint32_t aCode) const
{
    return aCode < CodeCount && myKeysNow.test(aCode);
}

bool KeyboardMouseDevice::WasButtonDown(std::uint32_t aCode) const
{
    return aCode < CodeCount && myKeysBefore.test(aCode);
}

void KeyboardMouseDevice::Update()
{
    myKeysBefore = myKeysNow;
    myKeysNow = myKeysLive;
    myWheel[0] = myWheelSum[0];
    myWheel[1] = myWheelSum[1];
    myMotion[0] = myMotionSum[0];
    myMotion[1] = myMotionSum[1];
    myWheelSum[0] = myWheelSum[1] = 0.0f;
    myMotionSum[0] = myMotionSum[1] = 0.0f;
}

void KeyboardMouseDevice::ResetState()
{
    myWheelSum[0] = myWheelSum[1] = 0.0f;
    myMotionSum[0] = myMotionSum[1] = 0.0f;
    // The key-up of a key held while focus leaves goes to another window; without this the key
    // would read as held until it is pressed again here. Only the live set is cleared, so the next
    // latch reports a released frame for everything that was held.
    myKeysLive.reset();
}

void KeyboardMouseDevice::AddWheel(float anX, float anY)
{
    myWheelSum[0] += anX;
    myWheelSum[1] += anY;
}

void KeyboardMouseDevice::AddMotion(float anXRel, float anYRel)
{
    myMotionSum[0] += anXRel;
    myMotionSum[1] += -anYRel;
}
