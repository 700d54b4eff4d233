#pragma once
// The one place the rest of the program asks about input. Actions are named by the hash of their
// name and answered over every device; bindings come from input maps merged into one set, the map
// added first winning. Main thread only: nothing here locks.

#include "engine/InputDevice.h"
#include "foundation/StringHash.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

union SDL_Event;
class InputMapAsset;
class VimoWindow;
struct InputSchemeMap;

enum class MouseLockMode : std::uint8_t
{
    Free = 0,   // the pointer moves freely
    Locked = 1, // relative mode, pointer held at the window centre
};

class InputSystem
{
public:
    using NameHash = CommonUtilities::TStringHash<char>;

    static InputSystem* Create();
    static void Destroy();
    static InputSystem* Get() { return ourInstance; }

    // aMapName only appears in the log.
    bool AddInputMap(std::string_view aMapName, std::shared_ptr<InputMapAsset> aMapAsset);

    bool IsButtonPressed(NameHash aButtonName) const;
    bool IsButtonHeld(NameHash aButtonName) const;
    bool IsButtonReleased(NameHash aButtonName) const;
    float GetAxis(NameHash anAxisName) const;
    CommonUtilities::Vector2<float> GetPlanar(NameHash aPlanarName) const;
    CommonUtilities::Vector3<float> GetSpatial(NameHash aSpatialName) const;

    // Raw keys by the hash of a key or mouse-button name; no binding involved.
    bool IsKeyPressed(NameHash aKeyName) const;
    bool IsKeyHeld(NameHash aKeyName) const;

    // Pointer position in window pixels, y down.
    CommonUtilities::Vector2<int> GetMousePosition() const;
    void WarpMouse(CommonUtilities::Vector2<int> aPosition);
    // Throws std::runtime_error for an unknown mode when a window exists.
    void SetMouseLock(MouseLockMode aLockMode);

    // The device that produced the latest input.
    DeviceType GetActiveDeviceType() const;

    // The window that mouse warping and locking act on; the engine sets it after creating the
    // system. Held weakly: the window belongs to Game and Engine.
    void SetWindow(std::weak_ptr<VimoWindow> aWindow) { myWindow = std::move(aWindow); }

    bool RegisterDevice(DeviceType aType, std::uint32_t aId);
    bool UnregisterDevice(DeviceType aType, std::uint32_t aId);
    // Throws std::out_of_range when the pair is not registered.
    std::uint32_t GetDeviceIndex(DeviceType aType, std::uint32_t aId) const;

    // True when the event's type is one that input listens to.
    bool HandleSDLEvent(const SDL_Event& anEvent);
    // Latches every device once per frame.
    void Update();

    // For inspection.
    std::size_t GetDeviceCount() const { return myDevices.size(); }
    const InputDevice* GetDevice(std::size_t anIndex) const
    {
        return anIndex < myDevices.size() ? myDevices[anIndex].get() : nullptr;
    }

private:
    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void LoadGamepadMappings();
    InputDevice* FindDevice(DeviceType aType, std::uint32_t aId, std::uint32_t* anIndexOut = nullptr) const;
    bool TestCode(std::uint32_t aKeyboardMouseCode, bool (*aTest)(const InputDevice&, std::uint32_t)) const;
    template <typename Test>
    bool TestButton(NameHash aButtonName, Test aTest) const;
    std::uint32_t KeyNameToCode(NameHash aKeyName) const;

    static InputSystem* ourInstance;

    std::vector<std::unique_ptr<InputDevice>> myDevices;
    // Per device type (0 keyboard-and-mouse, 1 gamepad): device id -> index in myDevices.
    std::unordered_map<std::uint32_t, std::uint32_t> myDeviceIndices[2];
    std::unique_ptr<InputSchemeMap> myInputSchemeMap;
    std::uint32_t myActiveDeviceIndex = 0;
    std::weak_ptr<VimoWindow> myWindow;
};
