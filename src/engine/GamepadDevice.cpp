/*
 * Wraps one SDL2 game controller. Register opens it from the engine's id, turns on its motion
 * sensors and records its name, and Close undoes all of this. Event handlers write into live
 * button bits, axis values and sensor data, and Update, called once per frame, shifts live into
 * now and now into before, so Is- and WasButtonDown compare two frame snapshots. Axis values are
 * normalized as they arrive, and Update turns any axis beyond the threshold into an axis-button
 * bit for that frame.
 */
#include "engine/GamepadDevice.h"

#include "foundation/EngineLogCategories.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

using Logger::LogLevel;

namespace
{
// Normalized magnitude at or below which an axis reads 0.
constexpr float DeadZone = 0.05f;

// SDL2 opens a gamepad by its device index only; find the index of the one with this instance id.
int FindDeviceIndex(SDL_JoystickID anInstanceId)
{
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index)
        if (SDL_JoystickGetDeviceInstanceID(index) == anInstanceId)
            return index;
    return -1;
}
} // namespace

GamepadDevice::~GamepadDevice()
{
    Close();
}

bool GamepadDevice::Register(std::uint32_t aId)
{
    if (aId == 0)
    {
        LogInput.Log(LogLevel::Error, "Failed to Register GamepadDevice with ID '{}'! Gamepad ID 0 is not a valid ID!",
                     aId);
        return false;
    }

    // Reverses the +1 offset of the engine's ids: id 1 becomes instance id 0.
    const auto instanceId = static_cast<SDL_JoystickID>(aId - 1);
    const int deviceIndex = FindDeviceIndex(instanceId);
    SDL_GameController* gamepad = nullptr;
    if (deviceIndex < 0)
        SDL_SetError("No connected joystick has the instance id %d", static_cast<int>(instanceId));
    else
        gamepad = SDL_GameControllerOpen(deviceIndex);
    if (!gamepad)
    {
        LogInput.Log(LogLevel::Error, "Failed to Register GamepadDevice with ID '{}'! Reason: '{}'", aId,
                     SDL_GetError());
        return false;
    }

    // Failures are ignored, so a pad without some or all of these sensors still registers.
    for (SDL_SensorType sensor : {SDL_SENSOR_ACCEL, SDL_SENSOR_ACCEL_L, SDL_SENSOR_ACCEL_R, SDL_SENSOR_GYRO,
                                  SDL_SENSOR_GYRO_L, SDL_SENSOR_GYRO_R})
        SDL_GameControllerSetSensorEnabled(gamepad, sensor, SDL_TRUE);

    myGamepad = gamepad;
    const char* name = SDL_GameControllerName(gamepad);
    myName = name ? name : "";
    myType = DeviceType::Gamepad;
    myId = aId;
    LogInput.Log(LogLevel::Log, "Registred new GamepadDevice '{}' with ID '{}'", myName, myId);
    return true;
}

void GamepadDevice::Unregister()
{
    Close();
}

void GamepadDevice::Close()
{
    // An id of 0 means the pad is closed or was never registered, so a Close after Unregister, or
    // from the destructor, does nothing.
    if (!myGamepad || myId == 0)
        return;
    // SDL2 cannot say whether a pad has player lights; clearing the index turns them off where
    // there are some and only forgets the index elsewhere.
    SDL_GameControllerSetPlayerIndex(myGamepad, -1);
    // Zero strength for zero milliseconds stops any rumble still running before the handle is
    // closed.
    SDL_GameControllerRumble(myGamepad, 0, 0, 0);
    LogInput.Log(LogLevel::Log, "Unregistred GamepadDevice '{}' with ID '{}'.", myName, myId);
    SDL_GameControllerClose(myGamepad);
    myGamepad = nullptr;
    myType = DeviceType::None;
    myId = 0;
    myName = "Closed Device";
}

void GamepadDevice::SetButtonState(std::uint32_t aCode, bool aDown)
{
    // Codes from 256 up are dropped. A live bit stays set until a release event clears it, so a
    // held button reads down in every snapshot.
    if (aCode < ButtonCount)
        myButtonsLive.set(aCode, aDown);
}

bool GamepadDevice::IsButtonDown(std::uint32_t aCode) const
{
    return aCode < ButtonCount && myButtonsNow.test(aCode);
}

bool GamepadDevice::WasButtonDown(std::uint32_t aCode) const
{
    return aCode < ButtonCount && myButtonsBefore.test(aCode);
}

bool GamepadDevice::IsAxisButtonDown(std::uint32_t anAxis) const
{
    return anAxis < static_cast<std::uint32_t>(AxisCount) && ((myAxisButtonsNow >> anAxis) & 1u) != 0;
}

bool GamepadDevice::WasAxisButtonDown(std::uint32_t anAxis) const
{
    return anAxis < static_cast<std::uint32_t>(AxisCount) && ((myAxisButtonsBefore >> anAxis) & 1u) != 0;
}

void GamepadDevice::Update()
{
    // Axis bits come from the stored values before the snapshots shift, so an axis held past the
    // threshold counts as down in every frame.
    for (int axis = 0; axis < AxisCount; ++axis)
        if (std::fabs(myAxisValues[static_cast<std::size_t>(axis)]) > AxisButtonThreshold)
            myAxisButtonsLive |= 1u << axis;
    myAxisButtonsBefore = myAxisButtonsNow;
    myAxisButtonsNow = myAxisButtonsLive;
    // Cleared so that an axis falling back below the threshold loses its bit at the next Update.
    myAxisButtonsLive = 0;
    myButtonsBefore = myButtonsNow;
    myButtonsNow = myButtonsLive;
}

void GamepadDevice::ResetState()
{
    myButtonsLive.reset();
    myButtonsNow.reset();
    myButtonsBefore.reset();
    myAxisButtonsLive = 0;
    myAxisButtonsNow = 0;
    myAxisButtonsBefore = 0;
    // Axis values and sensors are zeroed as well, so nothing from before the reset reads as held.
    myAxisValues.fill(0.0f);
    mySensors.fill(SensorData{});
}

float GamepadDevice::ProcessAxisValue(int anAxis, std::int16_t aValue)
{
    // Negative values are divided by 32768 and positive ones by 32767, so both extremes map to
    // exactly -1 and 1.
    float value = aValue < 0 ? static_cast<float>(aValue) * (1.0f / 32768.0f) : static_cast<float>(aValue) / 32767.0f;
    value = std::clamp(value, -1.0f, 1.0f);
    if (std::fabs(value) <= DeadZone)
        return 0.0f;
    // Rescale what lies past the dead zone so that it starts just above 0.05 and ends at 1, the
    // same way on both sides.
    const float magnitude = std::fabs(value) * (1.0f - DeadZone) + DeadZone;
    value = value < 0.0f ? -magnitude : magnitude;
    // SDL's vertical stick axes grow downwards; up is positive here.
    if (anAxis == SDL_CONTROLLER_AXIS_LEFTY || anAxis == SDL_CONTROLLER_AXIS_RIGHTY)
        value = -value;
    return value;
}

void GamepadDevice::SetAxisValue(int anAxis, std::int16_t aRawValue)
{
    if (anAxis < 0 || anAxis >= AxisCount)
        return;
    myAxisValues[static_cast<std::size_t>(anAxis)] = ProcessAxisValue(anAxis, aRawValue);
}

float GamepadDevice::GetAxisValue(int anAxis) const
{
    if (anAxis < 0 || anAxis >= AxisCount)
        return 0.0f;
    return myAxisValues[static_cast<std::size_t>(anAxis)];
}

void GamepadDevice::SetSensorData(int aSensorType, const float someData[3])
{
    // Out-of-range types are dropped, but GetSensorData does no such check on its index.
    if (aSensorType < 0 || aSensorType >= SensorTypeCount)
        return;
    mySensors[static_cast<std::size_t>(aSensorType)] = {someData[0], someData[1], someData[2]};
}
