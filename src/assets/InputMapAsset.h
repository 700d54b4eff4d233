#pragma once
// An input map: a json file "INPUT_<name>.jsonc" (or .json) binding named actions to controls.
// Loading builds an InputSchemeMap; the input system copies its bindings and answers every query
// from its own merged copy.

#include "assets/Asset.h"
#include "foundation/StringHash.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

struct JsonKeys;

struct InputButtonBinding
{
    // Below 512 an SDL scancode; 512 + n is mouse button n.
    std::vector<std::uint32_t> myKeyboardMouseCodes;
    std::vector<std::uint32_t> myGamepadButtons;
    // Gamepad axes (0..5) that count as this button while deflected.
    std::vector<std::uint32_t> myGamepadAxes;
};

struct InputAxisBinding
{
    std::vector<std::uint32_t> myPositiveKeys;
    std::vector<std::uint32_t> myNegativeKeys;
    std::vector<std::uint32_t> myMouseAxisNames;   // name hashes
    std::vector<std::uint32_t> myGamepadAxisNames; // name hashes
};

struct InputPlanarBinding
{
    std::uint32_t myAxisX = 0; // axis binding name hashes, 0 for none
    std::uint32_t myAxisY = 0;
};

struct InputSpatialBinding
{
    std::uint32_t mySensor = 0; // gamepad sensor name hash, 0 for none
    std::uint32_t myAxisX = 0;
    std::uint32_t myAxisY = 0;
    std::uint32_t myAxisZ = 0;
};

// The keys are already CRCs, so they serve as their own bucket hash.
struct InputNameHashIdentity
{
    std::size_t operator()(std::uint32_t aHash) const noexcept { return aHash; }
};

template <typename Binding>
using InputBindingTable = std::unordered_map<std::uint32_t, Binding, InputNameHashIdentity>;

struct InputSchemeMap
{
    InputBindingTable<InputButtonBinding> myButtons{8};
    InputBindingTable<InputAxisBinding> myAxes{8};
    InputBindingTable<InputPlanarBinding> myPlanars{8};
    InputBindingTable<InputSpatialBinding> mySpatials{8};
};

// The six gamepad-axis names that bindings use, numbered as SDL numbers the axes.
namespace GamepadAxisNames
{
inline constexpr std::string_view Names[] = {"LEFT_STICK_X",  "LEFT_STICK_Y", "RIGHT_STICK_X",
                                             "RIGHT_STICK_Y", "LEFT_TRIGGER", "RIGHT_TRIGGER"};
inline constexpr std::uint32_t LeftStickX = CommonUtilities::TStringHash<char>(Names[0]).myHash;   // 0
inline constexpr std::uint32_t LeftStickY = CommonUtilities::TStringHash<char>(Names[1]).myHash;   // 1
inline constexpr std::uint32_t RightStickX = CommonUtilities::TStringHash<char>(Names[2]).myHash;  // 2
inline constexpr std::uint32_t RightStickY = CommonUtilities::TStringHash<char>(Names[3]).myHash;  // 3
inline constexpr std::uint32_t LeftTrigger = CommonUtilities::TStringHash<char>(Names[4]).myHash;  // 4
inline constexpr std::uint32_t RightTrigger = CommonUtilities::TStringHash<char>(Names[5]).myHash; // 5

// The SDL axis number of a name hash, or -1 when the hash names no gamepad axis.
constexpr int ToAxis(std::uint32_t aNameHash)
{
    constexpr std::uint32_t names[] = {LeftStickX, LeftStickY, RightStickX, RightStickY, LeftTrigger, RightTrigger};
    for (int axis = 0; axis < 6; ++axis)
        if (names[axis] == aNameHash)
            return axis;
    return -1;
}
} // namespace GamepadAxisNames

// The mouse axes an axis binding may name: the wheel, a pair nothing fills yet (always 0) and the
// motion. The input system adds 0 for any other name.
namespace MouseAxisNames
{
inline constexpr std::string_view Names[] = {"SCROLL_WHEEL_X", "SCROLL_WHEEL_Y", "POS_X",
                                             "POS_Y",          "DELTA_X",        "DELTA_Y"};
inline constexpr std::uint32_t WheelX = CommonUtilities::TStringHash<char>(Names[0]).myHash;
inline constexpr std::uint32_t WheelY = CommonUtilities::TStringHash<char>(Names[1]).myHash;
inline constexpr std::uint32_t PositionX = CommonUtilities::TStringHash<char>(Names[2]).myHash;
inline constexpr std::uint32_t PositionY = CommonUtilities::TStringHash<char>(Names[3]).myHash;
inline constexpr std::uint32_t DeltaX = CommonUtilities::TStringHash<char>(Names[4]).myHash;
inline constexpr std::uint32_t DeltaY = CommonUtilities::TStringHash<char>(Names[5]).myHash;
} // namespace MouseAxisNames

// The gamepad motion sensors a spatial binding may name.
namespace GamepadSensorNames
{
inline constexpr std::string_view Names[] = {"SENSOR_ACCEL", "SENSOR_GYRO"};
inline constexpr std::uint32_t Accelerometer = CommonUtilities::TStringHash<char>(Names[0]).myHash;
inline constexpr std::uint32_t Gyroscope = CommonUtilities::TStringHash<char>(Names[1]).myHash;
} // namespace GamepadSensorNames

class InputMapAsset : public Asset
{
public:
    InputMapAsset() = default;
    ~InputMapAsset() override = default;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;
    // The member names Load looks up, for the build's check of a file.
    static const JsonKeys& DeclaredKeys();

    // Null until a load has opened its file.
    std::unique_ptr<InputSchemeMap> myResource;
};
