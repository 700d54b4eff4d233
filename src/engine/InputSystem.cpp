/*
 * Answers the game's input queries from the merged bindings and the registered devices, and owns
 * the single instance that Create makes and Destroy frees. Construction loads SDL's gamepad
 * mapping database, makes an empty binding set and registers the keyboard-and-mouse device, so
 * named actions resolve only after AddInputMap has been called on the created system. Each named
 * query looks up its hash in the merged set and then walks every device in list order, reading
 * each one through its concrete type. Button queries stop at the first match, while axis queries
 * add up every device's contribution. Keys and the mouse pointer can also be read raw, without
 * bindings.
 */
#include "engine/InputSystem.h"

#include "assets/AssetRegistry.h"
#include "assets/InputMapAsset.h"
#include "assets/TextAsset.h"
#include "engine/GamepadDevice.h"
#include "engine/KeyboardMouseDevice.h"
#include "engine/VimoWindow.h"
#include "foundation/EngineLogCategories.h"
#include "foundation/InputNameTables.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

using Logger::LogLevel;

namespace
{
using CommonUtilities::TStringHash;

// Mouse axes and sensors by the names bindings give (assets/InputMapAsset.h).
constexpr std::uint32_t MouseWheelX = MouseAxisNames::WheelX;
constexpr std::uint32_t MouseWheelY = MouseAxisNames::WheelY;
constexpr std::uint32_t MousePositionX = MouseAxisNames::PositionX;
constexpr std::uint32_t MousePositionY = MouseAxisNames::PositionY;
constexpr std::uint32_t MouseDeltaX = MouseAxisNames::DeltaX;
constexpr std::uint32_t MouseDeltaY = MouseAxisNames::DeltaY;
constexpr std::uint32_t SensorAccelerometer = GamepadSensorNames::Accelerometer;
constexpr std::uint32_t SensorGyroscope = GamepadSensorNames::Gyroscope;

// Wraps a hash that is already computed, as planar and spatial bindings store them, so it can be
// passed back into GetAxis without hashing any string.
InputSystem::NameHash FromHash(std::uint32_t aHash)
{
    InputSystem::NameHash name;
    name.myHash = aHash;
    return name;
}

// Reached from the per-device switches below when a device reports a type they have no case for; a
// new DeviceType needs a case in each of them.
[[noreturn]] void ThrowUnknownDeviceType()
{
    throw std::out_of_range("InputSystem DeviceType out of range! Was it not implemented?");
}

// False when the hash names no mouse axis.
bool GetMouseAxisValue(const KeyboardMouseDevice& aDevice, std::uint32_t aNameHash, float& aValue)
{
    // Wheel and delta values are the sums the device latched at its last Update, so they are
    // amounts for one frame, not running totals.
    switch (aNameHash)
    {
    case MouseWheelX:
        aValue = aDevice.GetWheelX();
        return true;
    case MouseWheelY:
        aValue = aDevice.GetWheelY();
        return true;
    case MousePositionX:
    case MousePositionY:
        aValue = 0.0f;
        return true;
    case MouseDeltaX:
        aValue = aDevice.GetMotionX();
        return true;
    case MouseDeltaY:
        aValue = aDevice.GetMotionY();
        return true;
    default:
        return false;
    }
}
} // namespace

InputSystem* InputSystem::ourInstance = nullptr;

InputSystem* InputSystem::Create()
{
    ourInstance = new InputSystem();
    return ourInstance;
}

// Does nothing when no instance exists, and clears the pointer so that a second call is also a
// no-op.
void InputSystem::Destroy()
{
    if (!ourInstance)
        return;
    delete ourInstance;
    ourInstance = nullptr;
}

// The keyboard-and-mouse device is registered with id 0, the only id its Register accepts, and
// takes list index 0.
InputSystem::InputSystem()
{
    LoadGamepadMappings();
    myInputSchemeMap = std::make_unique<InputSchemeMap>();
    RegisterDevice(DeviceType::KeyboardMouse, 0);
}

// Removes devices from the back, so no remaining device shifts index while the loop runs; each
// device's Unregister hook runs before it is destroyed.
InputSystem::~InputSystem()
{
    while (!myDevices.empty())
    {
        const InputDevice& last = *myDevices.back();
        const DeviceType type = last.GetType();
        const std::uint32_t id = last.GetId();
        if (!UnregisterDevice(type, id))
            myDevices.pop_back(); // not in the maps; cannot happen, but never loop forever
    }
    myInputSchemeMap.reset();
    myDeviceIndices[0].clear();
    myDeviceIndices[1].clear();
}

// Without a registry or without the gamecontrollerdb text asset, this step is skipped and nothing
// is logged.
void InputSystem::LoadGamepadMappings()
{
    AssetRegistry* registry = AssetRegistry::Get();
    if (!registry)
        return;
    const std::shared_ptr<TextAsset> database = registry->GetAsset<TextAsset>("gamecontrollerdb", true, false);
    if (!database)
        return;
    const std::string& text = database->GetText();
    // The stream only borrows the asset's text; the shared_ptr held here keeps that text alive
    // until SDL has parsed it.
    SDL_RWops* stream = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    // Closes the stream, also on failure.
    if (SDL_GameControllerAddMappingsFromRW(stream, 1) == -1)
        LogInput.Log(LogLevel::Error, "InputSystem failed to read Gamepad Map '{}'! Reason: '{}'", database->myName,
                     SDL_GetError());
}

// Maps must be added in priority order, because an earlier map's bindings are kept. A null asset,
// or an asset with no resource, returns false and leaves the set unchanged.
bool InputSystem::AddInputMap(std::string_view aMapName, std::shared_ptr<InputMapAsset> aMapAsset)
{
    if (!aMapAsset)
    {
        LogInput.Log(LogLevel::Error, "InputSystem::AddInputMap: aMapAsset was nullptr!");
        return false;
    }
    if (!aMapAsset->myResource)
    {
        LogInput.Log(LogLevel::Error, "InputSystem::AddInputMap: aMapAsset's resource was nullptr!");
        return false;
    }
    // insert keeps an existing entry: the map added first decides a name of one kind.
    const InputSchemeMap& source = *aMapAsset->myResource;
    for (const auto& entry : source.myButtons)
        myInputSchemeMap->myButtons.insert(entry);
    for (const auto& entry : source.myAxes)
        myInputSchemeMap->myAxes.insert(entry);
    for (const auto& entry : source.myPlanars)
        myInputSchemeMap->myPlanars.insert(entry);
    for (const auto& entry : source.mySpatials)
        myInputSchemeMap->mySpatials.insert(entry);
    LogInput.Log(LogLevel::Log, "InputSystem::AddInputMap: Successfully added Input Map with name '{}'", aMapName);
    return true;
}

// Shared by the three button queries. aTest gets this frame's and the previous frame's state of
// one bound code and decides whether it passes. The first device and code that pass end the
// search, so a binding on any device can satisfy the query. An unknown name logs a warning on
// every call and reads false.
template <typename Test>
bool InputSystem::TestButton(NameHash aButtonName, Test aTest) const
{
    const auto found = myInputSchemeMap->myButtons.find(aButtonName.myHash);
    if (found == myInputSchemeMap->myButtons.end())
    {
        LogInput.Log(LogLevel::Warning, "Could not find aButtonName '{}'!", aButtonName.myHash);
        return false;
    }
    const InputButtonBinding& binding = found->second;
    for (const auto& device : myDevices)
    {
        switch (device->GetType())
        {
        case DeviceType::KeyboardMouse:
            for (const std::uint32_t code : binding.myKeyboardMouseCodes)
                if (aTest(device->IsButtonDown(code), device->WasButtonDown(code)))
                    return true;
            break;
        // A gamepad binding can list axes as well as buttons; each axis is read through the
        // device's axis-as-button state for both frames, the same way a button is.
        case DeviceType::Gamepad: {
            const auto& gamepad = static_cast<const GamepadDevice&>(*device);
            for (const std::uint32_t button : binding.myGamepadButtons)
                if (aTest(gamepad.IsButtonDown(button), gamepad.WasButtonDown(button)))
                    return true;
            for (const std::uint32_t axis : binding.myGamepadAxes)
                if (aTest(gamepad.IsAxisButtonDown(axis), gamepad.WasAxisButtonDown(axis)))
                    return true;
            break;
        }
        default:
            ThrowUnknownDeviceType();
        }
    }
    return false;
}

// True only on the frame whose latch first shows the code down after a frame where it was up.
bool InputSystem::IsButtonPressed(NameHash aButtonName) const
{
    return TestButton(aButtonName, [](bool aNow, bool aBefore) { return aNow && !aBefore; });
}

bool InputSystem::IsButtonHeld(NameHash aButtonName) const
{
    return TestButton(aButtonName, [](bool aNow, bool) { return aNow; });
}

// Because ResetState clears the live keys on focus loss, keys held at that moment also report a
// release here after the next latch.
bool InputSystem::IsButtonReleased(NameHash aButtonName) const
{
    return TestButton(aButtonName, [](bool aNow, bool aBefore) { return !aNow && aBefore; });
}

// Adds up all devices rather than using only the active one. Worked example: D held on the
// keyboard gives +1 after the clamp, a mouse delta of 12 pixels bound to the same axis makes 13,
// and a gamepad axis value of 0.5 brings it to 13.5. Holding a positive and a negative key
// together cancels to 0.
float InputSystem::GetAxis(NameHash anAxisName) const
{
    const auto found = myInputSchemeMap->myAxes.find(anAxisName.myHash);
    if (found == myInputSchemeMap->myAxes.end())
    {
        LogInput.Log(LogLevel::Warning, "Could not find anAxisName '{}'!", anAxisName.myHash);
        return 0.0f;
    }
    const InputAxisBinding& binding = found->second;
    float total = 0.0f;
    for (const auto& device : myDevices)
    {
        switch (device->GetType())
        {
        case DeviceType::KeyboardMouse: {
            const auto& keyboardMouse = static_cast<const KeyboardMouseDevice&>(*device);
            for (const std::uint32_t code : binding.myPositiveKeys)
                if (keyboardMouse.IsButtonDown(code))
                    total += 1.0f;
            for (const std::uint32_t code : binding.myNegativeKeys)
                if (keyboardMouse.IsButtonDown(code))
                    total -= 1.0f;
            // Keys alone give at most a full push; mouse motion is added unclamped, in pixels.
            total = std::clamp(total, -1.0f, 1.0f);
            for (const std::uint32_t name : binding.myMouseAxisNames)
            {
                float value = 0.0f;
                if (GetMouseAxisValue(keyboardMouse, name, value))
                    total += value;
                else
                    LogInput.Log(LogLevel::Error, "Unsupported Mouse Axis name! Hash: {}", name);
            }
            break;
        }
        case DeviceType::Gamepad: {
            const auto& gamepad = static_cast<const GamepadDevice&>(*device);
            for (const std::uint32_t name : binding.myGamepadAxisNames)
            {
                // A negative result marks a name with no gamepad axis; that name is logged on
                // every call and skipped.
                const int axis = GamepadAxisNames::ToAxis(name);
                if (axis < 0)
                    LogInput.Log(LogLevel::Error, "Unsupported Gamepad Axis name! {}", name);
                else
                    total += gamepad.GetAxisValue(axis);
            }
            break;
        }
        default:
            ThrowUnknownDeviceType();
        }
    }
    return total;
}

// Each component goes through GetAxis, so it follows the same summing and can exceed 1 when mouse
// motion is bound. A component axis that is not found logs its own warning and reads 0.
CommonUtilities::Vector2<float> InputSystem::GetPlanar(NameHash aPlanarName) const
{
    const auto found = myInputSchemeMap->myPlanars.find(aPlanarName.myHash);
    if (found == myInputSchemeMap->myPlanars.end())
    {
        LogInput.Log(LogLevel::Warning, "Could not find aPlanarName '{}'!", aPlanarName.myHash);
        return {0.0f, 0.0f};
    }
    const InputPlanarBinding binding = found->second;
    const float x = GetAxis(FromHash(binding.myAxisX));
    const float y = GetAxis(FromHash(binding.myAxisY));
    return {x, y};
}

// Adds the bound sensor's readings from every gamepad, then adds up to three named axes on top.
// With no gamepad registered, only the axes contribute, and no sensor error is logged.
CommonUtilities::Vector3<float> InputSystem::GetSpatial(NameHash aSpatialName) const
{
    const auto found = myInputSchemeMap->mySpatials.find(aSpatialName.myHash);
    if (found == myInputSchemeMap->mySpatials.end())
    {
        LogInput.Log(LogLevel::Warning, "Could not find aSpatialName '{}'!", aSpatialName.myHash);
        return {0.0f, 0.0f, 0.0f};
    }
    const InputSpatialBinding binding = found->second;
    CommonUtilities::Vector3<float> value(0.0f, 0.0f, 0.0f);
    for (const auto& device : myDevices)
    {
        if (device->GetType() != DeviceType::Gamepad)
            continue;
        const auto& gamepad = static_cast<const GamepadDevice&>(*device);
        int sensorType = -1;
        if (binding.mySensor == SensorAccelerometer)
            sensorType = SDL_SENSOR_ACCEL;
        else if (binding.mySensor == SensorGyroscope)
            sensorType = SDL_SENSOR_GYRO;
        if (sensorType < 0)
        {
            LogInput.Log(LogLevel::Error, "Unsupported Gamepad Spatial name! Hash: {}", binding.mySensor);
            continue;
        }
        const GamepadDevice::SensorData& data = gamepad.GetSensorData(sensorType);
        value.x += data.x;
        value.y += data.y;
        value.z += data.z;
    }
    // A zero hash is skipped rather than looked up, so components left unused do not log a
    // missing-axis warning on every call.
    if (binding.myAxisX != 0)
        value.x += GetAxis(FromHash(binding.myAxisX));
    if (binding.myAxisY != 0)
        value.y += GetAxis(FromHash(binding.myAxisY));
    if (binding.myAxisZ != 0)
        value.z += GetAxis(FromHash(binding.myAxisZ));
    return value;
}

// Tries the name as a keyboard key first, then as a mouse button offset by MouseButtonCodeBase.
// These match the codes HandleSDLEvent stores, and a name found in both tables resolves as the
// key.
std::uint32_t InputSystem::KeyNameToCode(NameHash aKeyName) const
{
    if (const auto key = globalKeyboardInputHashMap.find(aKeyName.myHash); key != globalKeyboardInputHashMap.end())
        return static_cast<std::uint32_t>(key->second);
    if (const auto button = globalMouseInputHashMap.find(aKeyName.myHash); button != globalMouseInputHashMap.end())
        return KeyboardMouseDevice::MouseButtonCodeBase + static_cast<std::uint32_t>(button->second);
    // The scancode SDL gives a key it cannot identify.
    return 0;
}

// Unlike the bound queries, an unknown name is not logged; it maps to code 0 and is tested like
// any other code.
bool InputSystem::IsKeyPressed(NameHash aKeyName) const
{
    const std::uint32_t code = KeyNameToCode(aKeyName);
    for (const auto& device : myDevices)
        if (device->GetType() == DeviceType::KeyboardMouse && device->IsButtonDown(code) &&
            !device->WasButtonDown(code))
            return true;
    return false;
}

bool InputSystem::IsKeyHeld(NameHash aKeyName) const
{
    const std::uint32_t code = KeyNameToCode(aKeyName);
    for (const auto& device : myDevices)
        if (device->GetType() == DeviceType::KeyboardMouse && device->IsButtonDown(code))
            return true;
    return false;
}

// Asks SDL directly rather than reading device state, so the result reflects every event SDL has
// processed, even before this frame's Update.
CommonUtilities::Vector2<int> InputSystem::GetMousePosition() const
{
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    return {x, y};
}

// Does nothing, and logs nothing, when the window has expired or has no SDL window.
void InputSystem::WarpMouse(CommonUtilities::Vector2<int> aPosition)
{
    const std::shared_ptr<VimoWindow> window = myWindow.lock();
    if (!window || !window->GetSDLWindow())
        return;
    SDL_WarpMouseInWindow(window->GetSDLWindow(), aPosition.x, aPosition.y);
}

// Locked combines relative mode with a one-pixel confinement rectangle at the window centre, and
// Free clears both. Worked example: a 1280 by 720 window confines the pointer to a 1 by 1
// rectangle at 640,360.
void InputSystem::SetMouseLock(MouseLockMode aLockMode)
{
    const std::shared_ptr<VimoWindow> window = myWindow.lock();
    SDL_Window* sdlWindow = window ? window->GetSDLWindow() : nullptr;
    if (!sdlWindow)
    {
        LogInput.Log(LogLevel::Error, "Failed to set MouseLockMode! Reason: Window was nullptr.");
        return;
    }
    switch (aLockMode)
    {
    case MouseLockMode::Free:
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_SetWindowMouseRect(sdlWindow, nullptr);
        break;
    case MouseLockMode::Locked: {
        SDL_SetRelativeMouseMode(SDL_TRUE);
        const CommonUtilities::Vector2<int> size = window->GetSize();
        const SDL_Rect centre = {size.x / 2, size.y / 2, 1, 1};
        SDL_SetWindowMouseRect(sdlWindow, &centre);
        break;
    }
    default:
        throw std::runtime_error("InputSystem::SetMouseLock: a MouseLockMode was not implemented!");
    }
}

// An index past the end of the list, as can remain after devices are removed, reads as None
// instead of indexing out of range.
DeviceType InputSystem::GetActiveDeviceType() const
{
    if (myActiveDeviceIndex >= myDevices.size())
        return DeviceType::None;
    return myDevices[myActiveDeviceIndex]->GetType();
}
