#pragma once
// One connected gamepad. Its id is SDL's joystick instance id + 1: SDL2 starts instance ids at 0,
// and id 0 means "no gamepad" here.

#include "engine/InputDevice.h"

#include <array>
#include <bitset>

typedef struct _SDL_GameController SDL_GameController;

class GamepadDevice final : public InputDevice
{
public:
    static constexpr std::size_t ButtonCount = 256;
    static constexpr int AxisCount = 6;
    static constexpr int SensorTypeCount = 7;
    // An axis past this magnitude counts as a held button.
    static constexpr float AxisButtonThreshold = 0.3f;

    struct SensorData
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    GamepadDevice() = default;
    ~GamepadDevice() override;

    bool Register(std::uint32_t aId) override;
    void Unregister() override;

    void SetButtonState(std::uint32_t aCode, bool aDown) override;
    bool IsButtonDown(std::uint32_t aCode) const override;
    bool WasButtonDown(std::uint32_t aCode) const override;

    void Update() override;
    void ResetState() override;

    // Axis i counted as a button, in this frame's and the previous frame's snapshot.
    bool IsAxisButtonDown(std::uint32_t anAxis) const;
    bool WasAxisButtonDown(std::uint32_t anAxis) const;

    // Raw SDL axis value -> the value queries see: dead zone removed, -1..1 for sticks with up
    // positive, 0..1 for triggers.
    static float ProcessAxisValue(int anAxis, std::int16_t aValue);

    // Axes outside 0..5 are ignored.
    void SetAxisValue(int anAxis, std::int16_t aRawValue);
    float GetAxisValue(int anAxis) const;

    // Sensor types outside 0..6 are ignored.
    void SetSensorData(int aSensorType, const float someData[3]);
    const SensorData& GetSensorData(int aSensorType) const { return mySensors[static_cast<std::size_t>(aSensorType)]; }

    bool IsOpen() const { return myGamepad != nullptr; }

private:
    void Close();

    SDL_GameController* myGamepad = nullptr;
    std::bitset<ButtonCount> myButtonsLive;
    std::bitset<ButtonCount> myButtonsNow;
    std::bitset<ButtonCount> myButtonsBefore;
    std::uint32_t myAxisButtonsLive = 0;
    std::uint32_t myAxisButtonsNow = 0;
    std::uint32_t myAxisButtonsBefore = 0;
    std::array<float, AxisCount> myAxisValues{};
    std::array<SensorData, SensorTypeCount> mySensors{};
};
