// The input system's device list and the routing of SDL events to the devices.

#include "engine/GamepadDevice.h"
#include "engine/InputSystem.h"
#include "engine/KeyboardMouseDevice.h"
#include "engine/Sdl3Scancode.h"
#include "foundation/EngineLogCategories.h"

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>

using Logger::LogLevel;

namespace
{
// Only these two types have a slot in myDeviceIndices, indexed by the enum values 0 and 1. Each
// access below checks this first, so None and COUNT never index into that array.
bool IsKnownType(DeviceType aType)
{
    return aType == DeviceType::KeyboardMouse || aType == DeviceType::Gamepad;
}

// SDL2 starts joystick instance ids at 0; gamepads are registered one higher so that id 0 keeps
// meaning "no gamepad".
std::uint32_t GamepadIdFromInstance(SDL_JoystickID anInstanceId)
{
    // Worked example: instance 0 becomes id 1, and instance 3 becomes id 4.
    return static_cast<std::uint32_t>(anInstanceId) + 1u;
}
} // namespace

// A duplicate id for the type is rejected first. The new device must then accept the id before
// anything is stored, so a refused Register leaves the list and the maps untouched. An unknown
// type throws.
bool InputSystem::RegisterDevice(DeviceType aType, std::uint32_t aId)
{
    if (IsKnownType(aType) && myDeviceIndices[static_cast<int>(aType)].contains(aId))
    {
        LogInput.Log(LogLevel::Error,
                     "Tried to Register '{0}' with ID '{1}' but another '{0}' with this ID has already been registred!",
                     GetDeviceTypeLogName(aType), aId);
        return false;
    }

    std::unique_ptr<InputDevice> device;
    switch (aType)
    {
    case DeviceType::Gamepad:
        device = std::make_unique<GamepadDevice>();
        break;
    case DeviceType::KeyboardMouse:
        device = std::make_unique<KeyboardMouseDevice>();
        break;
    default:
        throw std::out_of_range("InputSystem DeviceType out of range! Was it not implemented?");
    }
    if (!device->Register(aId))
        return false;

    // The new index is the list size before the push. Worked example: with the keyboard at 0 and
    // one gamepad at 1, the next gamepad gets index 2.
    const auto index = static_cast<std::uint32_t>(myDevices.size());
    myDevices.push_back(std::move(device));
    myDeviceIndices[static_cast<int>(aType)][aId] = index;
    const InputDevice& added = *myDevices.back();
    LogInput.Log(LogLevel::Log, "InputSystem Registred {} '{}' at device index '{}' with ID '{}'",
                 GetDeviceTypeLogName(aType), added.GetName(), index, aId);
    return true;
}

bool InputSystem::UnregisterDevice(DeviceType aType, std::uint32_t aId)
{
    if (!IsKnownType(aType))
        return false;
    auto& indices = myDeviceIndices[static_cast<int>(aType)];
    const auto found = indices.find(aId);
    if (found == indices.end())
        return false;
    const std::uint32_t index = found->second;

    myDevices[index]->Unregister();
    myDevices.erase(myDevices.begin() + index);
    // The devices behind it moved one place forward; keep the maps in step with the list.
    for (auto& map : myDeviceIndices)
        for (auto& [id, deviceIndex] : map)
            if (deviceIndex > index)
                --deviceIndex;
    // Worked example: removing the pad at index 1 from keyboard 0, pad 1, pad 2 moves the other
    // pad's entry from 2 to 1. The removed id's entry still holds 1, so it was not decremented,
    // and it is dropped here.
    indices.erase(aId);
    return true;
}

std::uint32_t InputSystem::GetDeviceIndex(DeviceType aType, std::uint32_t aId) const
{
    if (!IsKnownType(aType))
        throw std::out_of_range("invalid unordered_map<K, T> key");
    const auto& indices = myDeviceIndices[static_cast<int>(aType)];
    const auto found = indices.find(aId);
    if (found == indices.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return found->second;
}

// Returns null for an unknown type or an unregistered id and, when asked, writes the list index so
// callers can mark the device active.
InputDevice* InputSystem::FindDevice(DeviceType aType, std::uint32_t aId, std::uint32_t* anIndexOut) const
{
    if (!IsKnownType(aType))
        return nullptr;
    const auto& indices = myDeviceIndices[static_cast<int>(aType)];
    const auto found = indices.find(aId);
    if (found == indices.end())
        return nullptr;
    if (anIndexOut)
        *anIndexOut = found->second;
    return myDevices[found->second].get();
}

// Returns true for every event type it recognises, even when no registered device matched, and
// false otherwise. Keyboard and mouse events always go to id 0.
bool InputSystem::HandleSDLEvent(const SDL_Event& anEvent)
{
    std::uint32_t index = 0;
    switch (anEvent.type)
    {
    case SDL_WINDOWEVENT:
        if (anEvent.window.event != SDL_WINDOWEVENT_FOCUS_LOST)
            return false;
        for (const auto& device : myDevices)
            device->ResetState();
        return true;

    // The scancode is converted to the device's numbering and stored in the live set, so it
    // becomes visible after the next Update.
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (InputDevice* device = FindDevice(DeviceType::KeyboardMouse, 0, &index))
        {
            device->SetButtonState(ToSdl3Scancode(anEvent.key.keysym.scancode), anEvent.type == SDL_KEYDOWN);
            myActiveDeviceIndex = index;
        }
        return true;

    // Worked example: a move of 5 by 0 pixels is added to the motion sum but keeps the current
    // active device, while a move of 3 by -2 makes the keyboard and mouse active.
    case SDL_MOUSEMOTION:
        if (auto* device = static_cast<KeyboardMouseDevice*>(FindDevice(DeviceType::KeyboardMouse, 0, &index)))
        {
            device->AddMotion(static_cast<float>(anEvent.motion.xrel), static_cast<float>(anEvent.motion.yrel));
            // A nudge along one axis (a desk bump) does not take over from a gamepad in use.
            if (std::abs(anEvent.motion.xrel) > 1 && std::abs(anEvent.motion.yrel) > 1)
                myActiveDeviceIndex = index;
        }
        return true;

    // Mouse button n becomes code MouseButtonCodeBase + n, the same code that KeyNameToCode gives
    // for that button's name.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (InputDevice* device = FindDevice(DeviceType::KeyboardMouse, 0, &index))
        {
            device->SetButtonState(KeyboardMouseDevice::MouseButtonCodeBase + anEvent.button.button,
                                   anEvent.type == SDL_MOUSEBUTTONDOWN);
            myActiveDeviceIndex = index;
        }
        return true;

    case SDL_MOUSEWHEEL:
        if (auto* device = static_cast<KeyboardMouseDevice*>(FindDevice(DeviceType::KeyboardMouse, 0, &index)))
        {
            device->AddWheel(anEvent.wheel.preciseX, anEvent.wheel.preciseY);
            myActiveDeviceIndex = index;
        }
        return true;

    // Axis numbers at or above AxisCount are dropped and do not change the active device.
    case SDL_CONTROLLERAXISMOTION:
        if (auto* device = static_cast<GamepadDevice*>(
                FindDevice(DeviceType::Gamepad, GamepadIdFromInstance(anEvent.caxis.which), &index)))
        {
            if (anEvent.caxis.axis < GamepadDevice::AxisCount)
            {
                device->SetAxisValue(anEvent.caxis.axis, anEvent.caxis.value);
                myActiveDeviceIndex = index;
            }
        }
        return true;

    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (InputDevice* device = FindDevice(DeviceType::Gamepad, GamepadIdFromInstance(anEvent.cbutton.which), &index))
        {
            device->SetButtonState(anEvent.cbutton.button, anEvent.type == SDL_CONTROLLERBUTTONDOWN);
            myActiveDeviceIndex = index;
        }
        return true;

    case SDL_CONTROLLERDEVICEADDED:
        // SDL2 gives the device index here, and an instance id in every later event.
        RegisterDevice(DeviceType::Gamepad,
                       GamepadIdFromInstance(SDL_JoystickGetDeviceInstanceID(anEvent.cdevice.which)));
        return true;

    case SDL_CONTROLLERDEVICEREMOVED:
        UnregisterDevice(DeviceType::Gamepad, GamepadIdFromInstance(anEvent.cdevice.which));
        return true;

    // Sensor readings update the gamepad, but unlike buttons and axes they do not make it the
    // active device.
    case SDL_CONTROLLERSENSORUPDATE:
        if (auto* device = static_cast<GamepadDevice*>(
                FindDevice(DeviceType::Gamepad, GamepadIdFromInstance(anEvent.csensor.which))))
            device->SetSensorData(anEvent.csensor.sensor, anEvent.csensor.data);
        return true;

    default:
        return false;
    }
}

// Queries read the state latched here, so events handled after this call show only after the next
// one.
void InputSystem::Update()
{
    for (const auto& device : myDevices)
        device->Update();
}
