/*
 * Tests input-device logic that needs no SDL session. GamepadDevice::ProcessAxisValue applies a
 * dead zone, a rescale and inversion of the vertical sticks. GamepadDevice and KeyboardMouseDevice
 * ignore out-of-range indices. ToSdl3Scancode renumbers SDL2 scancodes. Values given to the Set
 * and Add calls become visible only after Update, and the next Update moves them into the
 * previous-frame queries and clears wheel and motion.
 */
#include "engine/GamepadDevice.h"
#include "engine/KeyboardMouseDevice.h"
#include "engine/Sdl3Scancode.h"

#include <SDL.h>
#include <gtest/gtest.h>

// The expected values give the rule: raw is divided by 32767 when positive and 32768 when
// negative. A magnitude up to 0.05 gives 0, and past it the result is m*0.95+0.05. For example,
// 16384 gives 0.50002*0.95+0.05, about 0.525, and 1000 gives about 0.0305, so it reads 0.
TEST(GamepadAxisProcessing, DeadZoneAndRescaleAreTheSameOnBothSides)
{
    const struct
    {
        int myAxis;
        std::int16_t myRaw;
        float myValue;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 0, 0.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, 1000, 0.0f}, // about 0.03: inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTX, -1000, 0.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, 1638, 0.0f}, // exactly 0.05 after scaling is still inside
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, 16384, 16384.0f / 32767.0f * 0.95f + 0.05f},
        {SDL_CONTROLLER_AXIS_LEFTX, -16384, -(16384.0f / 32768.0f * 0.95f + 0.05f)},
        // Just past the dead zone on the negative side stays negative.
        {SDL_CONTROLLER_AXIS_LEFTX, -1700, -(1700.0f / 32768.0f * 0.95f + 0.05f)},
        // Vertical stick axes are inverted: up (negative from SDL) is positive.
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, -1.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, -32768, 1.0f},
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, -1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1000, 0.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1700, 1700.0f / 32767.0f * 0.95f + 0.05f},
    };
    // Only the two Y sticks come out inverted: the left and right stick Y cases flip sign, while
    // RIGHTX and the triggers keep SDL's sign.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GamepadDevice::ProcessAxisValue(c.myAxis, c.myRaw), c.myValue)
            << "axis " << c.myAxis << " raw " << c.myRaw;

    // Symmetric: a negative deflection reads as the negative of the same positive one (the raw
    // scales differ by one part in 32768).
    for (int raw = 1; raw <= 32767; raw += 97)
    {
        // Axis 0 is the left stick X, as in the cases above. The 1e-4 tolerance covers the two
        // scales: at 32767 the positive side gives 1.0, while -32767 gives
        // -(32767/32768*0.95+0.05), about -0.99997.
        const float positive = GamepadDevice::ProcessAxisValue(0, static_cast<std::int16_t>(raw));
        const float negative = GamepadDevice::ProcessAxisValue(0, static_cast<std::int16_t>(-raw));
        ASSERT_NEAR(negative, -positive, 1e-4f) << raw;
        // No negative deflection may come out positive, including the ones inside the dead zone.
        ASSERT_TRUE(negative <= 0.0f) << raw;
    }
}

TEST(GamepadAxisProcessing, TriggersGiveZeroOrMoreThanTheDeadZone)
{
    // Steps of 13 sample the whole range of the trigger.
    for (int raw = 0; raw <= 32767; raw += 13)
    {
        const float value =
            GamepadDevice::ProcessAxisValue(SDL_CONTROLLER_AXIS_TRIGGERLEFT, static_cast<std::int16_t>(raw));
        // A reading just past the 0.05 dead zone maps to 0.05*0.95+0.05 = 0.0975, so no value may
        // fall between 0 and that point.
        ASSERT_TRUE(value == 0.0f || (value > 0.0975f && value <= 1.0f)) << raw << " -> " << value;
    }
}

TEST(GamepadDeviceState, OutOfRangeCodesAxesAndSensorsAreIgnored)
{
    // The pad is never registered, so these calls show that the setters check indices on their
    // own, with no controller behind them.
    GamepadDevice pad;
    // Button 300, axes 6 and -1, and sensors 7 and -1 are refused. Button 255 and sensor 6, set
    // further down, are accepted.
    pad.SetButtonState(300, true);
    pad.SetAxisValue(6, 32767);
    pad.SetAxisValue(-1, 32767);
    const float data[3] = {1.0f, 2.0f, 3.0f};
    pad.SetSensorData(7, data);
    pad.SetSensorData(-1, data);
    pad.Update();
    EXPECT_FALSE(pad.IsButtonDown(300));
    EXPECT_FLOAT_EQ(pad.GetAxisValue(6), 0.0f);
    // Asking about an out-of-range axis button returns false rather than reading past the state.
    EXPECT_FALSE(pad.IsAxisButtonDown(6));
    EXPECT_FALSE(pad.IsAxisButtonDown(9));
    // No sensor slot picked up the refused writes, so every x is still 0.
    for (int sensor = 0; sensor < GamepadDevice::SensorTypeCount; ++sensor)
        EXPECT_FLOAT_EQ(pad.GetSensorData(sensor).x, 0.0f);

    // The highest accepted button and sensor indices take effect at the next Update. Sensor 6
    // returns the data's third value as z.
    pad.SetButtonState(255, true);
    pad.SetSensorData(6, data);
    pad.Update();
    EXPECT_TRUE(pad.IsButtonDown(255));
    EXPECT_FLOAT_EQ(pad.GetSensorData(6).z, 3.0f);
}

TEST(GamepadDeviceState, ClosedGamepadIsRefusedForIdZeroAndUnnamed)
{
    GamepadDevice pad;
    // A default pad has type None and the fallback name. Register(0) fails when no controller can
    // be opened, and Unregister on a closed pad leaves it unchanged.
    EXPECT_EQ(pad.GetType(), DeviceType::None);
    EXPECT_EQ(pad.GetName(), "Unnamed Device");
    EXPECT_FALSE(pad.Register(0));
    EXPECT_FALSE(pad.IsOpen());
    pad.Unregister(); // closed: nothing happens
    EXPECT_EQ(pad.GetName(), "Unnamed Device");
}

TEST(KeyboardMouseDeviceState, LatchesKeysWheelAndMotionPerUpdate)
{
    KeyboardMouseDevice device;
    // Registering the keyboard and mouse needs no hardware and sets the fixed name.
    ASSERT_TRUE(device.Register(0));
    EXPECT_EQ(device.GetName(), "Global Keyboard & Mouse");
    // 767 is the highest code kept, and 768 is dropped.
    device.SetButtonState(767, true);
    device.SetButtonState(768, true); // beyond the codes: ignored
    device.AddWheel(1.0f, -2.0f);
    device.AddMotion(4.0f, 3.0f);
    // Nothing shows before Update: key, wheel and motion input is latched only when Update runs.
    EXPECT_FALSE(device.IsButtonDown(767));
    device.Update();
    EXPECT_TRUE(device.IsButtonDown(767));
    EXPECT_FALSE(device.WasButtonDown(767));
    EXPECT_FALSE(device.IsButtonDown(768));
    EXPECT_FLOAT_EQ(device.GetWheelX(), 1.0f);
    EXPECT_FLOAT_EQ(device.GetWheelY(), -2.0f);
    EXPECT_FLOAT_EQ(device.GetMotionX(), 4.0f);
    // Motion Y comes back with its sign flipped, from 3 to -3, while wheel Y keeps its sign.
    EXPECT_FLOAT_EQ(device.GetMotionY(), -3.0f);
    // With no new input, the second Update moves key 767 into the previous frame and zeroes wheel
    // and motion.
    device.Update();
    EXPECT_TRUE(device.WasButtonDown(767));
    EXPECT_FLOAT_EQ(device.GetWheelY(), 0.0f);
    EXPECT_FLOAT_EQ(device.GetMotionX(), 0.0f);
}

// Codes up to RGUI (231) stay the same. MODE and the keys above it get new numbers, several of
// them map to 0, and so does a negative input.
TEST(Sdl3Scancodes, KeysAboveModeAreRenumberedAndTheRestKept)
{
    const struct
    {
        int mySdl2;
        std::uint32_t mySdl3;
    } cases[] = {
        {SDL_SCANCODE_A, 4},
        {SDL_SCANCODE_SPACE, 44},
        {SDL_SCANCODE_RGUI, 231},
        {SDL_SCANCODE_MODE, 257},
        {SDL_SCANCODE_AUDIONEXT, 267},
        {SDL_SCANCODE_AUDIOPREV, 268},
        {SDL_SCANCODE_AUDIOSTOP, 269},
        {SDL_SCANCODE_AUDIOPLAY, 262},
        {SDL_SCANCODE_AUDIOMUTE, 127},
        {SDL_SCANCODE_MEDIASELECT, 272},
        {SDL_SCANCODE_WWW, 0},
        {SDL_SCANCODE_AC_SEARCH, 280},
        {SDL_SCANCODE_AC_BOOKMARKS, 286},
        {SDL_SCANCODE_BRIGHTNESSUP, 0},
        {SDL_SCANCODE_EJECT, 270},
        {SDL_SCANCODE_SLEEP, 258},
        {SDL_SCANCODE_APP2, 0},
        {SDL_SCANCODE_AUDIOREWIND, 266},
        {SDL_SCANCODE_AUDIOFASTFORWARD, 265},
        {SDL_SCANCODE_SOFTLEFT, 287},
        {SDL_SCANCODE_ENDCALL, 290},
        {-5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToSdl3Scancode(c.mySdl2), c.mySdl3) << c.mySdl2;
}
