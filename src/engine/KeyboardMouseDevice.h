#pragma once
// The whole keyboard and mouse as one device, always id 0. Codes 0..511 are SDL scancodes (SDL3
// numbering), 512 + n is mouse button n.

#include "engine/InputDevice.h"

#include <bitset>

class KeyboardMouseDevice final : public InputDevice
{
public:
    static constexpr std::uint32_t MouseButtonCodeBase = 512;
    static constexpr std::size_t CodeCount = 768;

    KeyboardMouseDevice() = default;
    ~KeyboardMouseDevice() override;

    bool Register(std::uint32_t aId) override;
    void Unregister() override;

    void SetButtonState(std::uint32_t aCode, bool aDown) override;
    bool IsButtonDown(std::uint32_t aCode) const override;
    bool WasButtonDown(std::uint32_t aCode) const override;

    void Update() override;
    void ResetState() override;

    void AddWheel(float anX, float anY);
    // Relative motion as SDL reports it (y down); stored with y up.
    void AddMotion(float anXRel, float anYRel);

    // Sums latched by the latest update: wheel amounts, and motion in pixels with y up.
    float GetWheelX() const { return myWheel[0]; }
    float GetWheelY() const { return myWheel[1]; }
    float GetMotionX() const { return myMotion[0]; }
    float GetMotionY() const { return myMotion[1]; }

private:
    std::bitset<CodeCount> myKeysLive;
    std::bitset<CodeCount> myKeysNow;
    std::bitset<CodeCount> myKeysBefore;
    float myWheelSum[2] = {0.0f, 0.0f};
    float myWheel[2] = {0.0f, 0.0f};
    float myMotionSum[2] = {0.0f, 0.0f};
    float myMotion[2] = {0.0f, 0.0f};
};
