/*
 * Drives the input system through SDL events and checks what its queries answer for buttons, axes,
 * planars, spatials, keys and devices. The fixture creates the system, loads a small map from JSON
 * written to a temporary folder, and feeds events either straight to HandleSDLEvent or through
 * SDL's queue. Virtual gamepads stand in for real ones and are attached and detached through SDL's
 * own API. Each test routes events and then calls Update, which latches keyboard and mouse state.
 * Queries made after that read the latched frame, while gamepad buttons, axes and sensors answer
 * as soon as their event is routed.
 */
#include "EngineTestSupport.h"

#include "assets/InputMapAsset.h"
#include "engine/GamepadDevice.h"
#include "engine/InputSystem.h"
#include "engine/KeyboardMouseDevice.h"
#include "engine/VimoWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using CommonUtilities::TStringHash;
using EngineTest::LogCapture;
using EngineTest::ScopedVerbosity;

namespace
{
// Log lines print hashes as decimal numbers, so the expected messages are built from this string.
std::string Decimal(const char* aName)
{
    return std::to_string(TStringHash<char>(aName).myHash);
}

// The map holds deliberate gaps: "HalfMove" has no AxisY, "NoSensor" has no Internal sensor, and
// "BadMouse" and "BadPad" name the axis "NOPE", which neither device knows. "Jump" is bound on all
// four sources, so one binding can be pressed from several devices at once.
const char* const TestMapJson = R"({
    "Buttons": [
        { "Name": "Jump", "KeyboardKey": ["SPACE"], "MouseKey": ["MOUSE_LEFT"], "GamepadKey": ["SOUTH"],
          "GamepadAxis": ["RIGHT_TRIGGER"] },
        { "Name": "Fire", "KeyboardKey": ["F", "G"] },
        { "Name": "Aim", "GamepadAxis": ["LEFT_STICK_Y", 9] }
    ],
    "Axes": [
        { "Name": "MoveX", "Keyboard": { "PositiveKey": ["D", "RIGHT"], "NegativeKey": ["A"] },
          "Gamepad": { "Axis": ["LEFT_STICK_X"] } },
        { "Name": "MoveY", "Keyboard": { "PositiveKey": ["W"], "NegativeKey": ["S"] },
          "Gamepad": { "Axis": ["LEFT_STICK_Y"] } },
        { "Name": "LookX", "Mouse": { "Axis": ["DELTA_X"] } },
        { "Name": "LookY", "Mouse": { "Axis": ["DELTA_Y"] } },
        { "Name": "Zoom", "Mouse": { "Axis": ["SCROLL_WHEEL_Y"] } },
        { "Name": "Pan", "Mouse": { "Axis": ["SCROLL_WHEEL_X", "POS_X", "POS_Y"] } },
        { "Name": "BadMouse", "Keyboard": { "PositiveKey": ["D"] }, "Mouse": { "Axis": ["NOPE"] } },
        { "Name": "BadPad", "Gamepad": { "Axis": ["NOPE"] } }
    ],
    "Planars": [
        { "Name": "Move", "AxisX": "MoveX", "AxisY": "MoveY" },
        { "Name": "HalfMove", "AxisX": "MoveX" }
    ],
    "Spatials": [
        { "Name": "Tilt", "Internal": "SENSOR_ACCEL", "AxisZ": "MoveY" },
        { "Name": "Spin", "Internal": "SENSOR_GYRO" },
        { "Name": "NoSensor", "AxisX": "MoveX" }
    ]
})";

// Key-and-mouse codes as the bindings hold them.
constexpr SDL_Scancode Space = SDL_SCANCODE_SPACE;

// Each test starts with exactly one device, the keyboard and mouse at index 0, and the map "Test"
// already added.
class InputSystemTest : public EngineTest::SdlTest
{
protected:
    void SetUp() override
    {
        EngineTest::SdlTest::SetUp();
        myInput = InputSystem::Create();
        ASSERT_NE(myInput, nullptr);
        // ASSERT inside SetUp ends the test before its body runs if creation or the map fails.
        ASSERT_TRUE(myInput->AddInputMap("Test", LoadMap("INPUT_Test", TestMapJson)));
    }

    void TearDown() override
    {
        InputSystem::Destroy();
        // Virtual joysticks are detached from the highest index down, because detaching one shifts
        // the indices of those after it and would skip a device on an upward walk.
        for (int index = SDL_NumJoysticks() - 1; index >= 0; --index)
            if (SDL_JoystickIsVirtual(index))
                SDL_JoystickDetachVirtual(index);
        EngineTest::SdlTest::TearDown();
    }

    std::shared_ptr<InputMapAsset> LoadMap(const std::string& aName, const std::string& aJson)
    {
        auto asset = std::make_shared<InputMapAsset>();
        asset->myName = aName;
        EXPECT_TRUE(asset->Load(myDir.Write(aName + ".jsonc", aJson)));
        return asset;
    }

    // Every event these tests route is one the system claims, so a false return fails the test
    // here.
    void Route(const SDL_Event& anEvent) { EXPECT_TRUE(myInput->HandleSDLEvent(anEvent)); }

    // Hands every queued SDL event to the input system, as the engine's loop does.
    void PumpEvents()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            myInput->HandleSDLEvent(event);
    }

    // Connects a virtual gamepad and routes its added event; returns SDL's instance id.
    SDL_JoystickID ConnectGamepad()
    {
        // Six axes, fifteen buttons and no hats, which is enough for SDL to present the device as
        // a game controller.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
        // Pumping delivers the controller-added event, and that event is what registers the device
        // with the input system.
        PumpEvents();
        return instance;
    }

    void DisconnectGamepad(SDL_JoystickID anInstance)
    {
        // The instance id is matched against each index because the device index can change as
        // other devices come and go.
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
        {
            if (SDL_JoystickGetDeviceInstanceID(index) == anInstance)
            {
                EXPECT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
            }
        }
        PumpEvents();
    }

    // Gamepads are registered under SDL's instance id plus one, so instance 0 becomes id 1. An
    // unknown device index has instance -1 and so yields id 0, which registration refuses.
    static std::uint32_t GamepadId(SDL_JoystickID anInstance) { return static_cast<std::uint32_t>(anInstance) + 1; }

    EngineTest::TempDir myDir;
    InputSystem* myInput = nullptr;
};
} // namespace

TEST_F(InputSystemTest, KeyboardAndMouseIsDeviceZeroAndActiveRightAfterCreation)
{
    EXPECT_EQ(InputSystem::Get(), myInput);
    EXPECT_EQ(myInput->GetActiveDeviceType(), DeviceType::KeyboardMouse);
    ASSERT_EQ(myInput->GetDeviceCount(), 1u);
    EXPECT_EQ(myInput->GetDevice(0)->GetName(), "Global Keyboard & Mouse");
    EXPECT_EQ(myInput->GetDeviceIndex(DeviceType::KeyboardMouse, 0), 0u);
    EXPECT_THROW(myInput->GetDeviceIndex(DeviceType::Gamepad, 1), std::out_of_range);
    EXPECT_THROW(myInput->GetDeviceIndex(DeviceType::KeyboardMouse, 3), std::out_of_range);
}

TEST_F(InputSystemTest, ButtonIsPressedOnTheFirstFrameHeldWhileDownAndReleasedOnce)
{
    // Each frame lists the events routed before one Update and the three answers expected after
    // it.
    struct Frame
    {
        std::vector<SDL_Event> myEvents;
        bool myPressed;
        bool myHeld;
        bool myReleased;
    };
    const std::vector<Frame> frames = {
        {{}, false, false, false},
        {{EngineTest::KeyEvent(Space, true)}, true, true, false},
        {{}, false, true, false},
        {{EngineTest::KeyEvent(Space, true)}, false, true, false}, // key repeat
        {{EngineTest::KeyEvent(Space, false)}, false, false, true},
        {{}, false, false, false},
        // Down and up between two updates: never seen.
        {{EngineTest::KeyEvent(Space, true), EngineTest::KeyEvent(Space, false)}, false, false, false},
        {{}, false, false, false},
    };
    // The hash is computed once and passed as is, which exercises the overloads that take a hash
    // instead of a string.
    const auto jump = TStringHash<char>("Jump");
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        for (const SDL_Event& event : frames[i].myEvents)
            Route(event);
        // The events alone change nothing the queries see. Update latches them, which is why a
        // down and an up inside one frame are never seen.
        myInput->Update();
        EXPECT_EQ(myInput->IsButtonPressed(jump), frames[i].myPressed) << "frame " << i;
        EXPECT_EQ(myInput->IsButtonHeld(jump), frames[i].myHeld) << "frame " << i;
        EXPECT_EQ(myInput->IsButtonReleased(jump), frames[i].myReleased) << "frame " << i;
        // Queries between two latches agree with each other.
        EXPECT_EQ(myInput->IsButtonPressed(jump), frames[i].myPressed) << "frame " << i;
    }
}

TEST_F(InputSystemTest, EventsPushedThroughSdlsQueueReachTheDevices)
{
    SDL_Event down = EngineTest::KeyEvent(Space, true);
    // SDL_PushEvent returns 1 once the event is queued.
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    PumpEvents();
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonPressed("Jump"));
    EXPECT_TRUE(myInput->IsKeyPressed("SPACE"));
}

TEST_F(InputSystemTest, MouseButtonsAreKeyCodesAfterTheKeys)
{
    // The left button is bound to "Jump"; the right button is bound to nothing and is checked only
    // as a raw key.
    Route(EngineTest::MouseButtonEvent(SDL_BUTTON_LEFT, true));
    Route(EngineTest::MouseButtonEvent(SDL_BUTTON_RIGHT, true));
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonPressed("Jump"));
    EXPECT_TRUE(myInput->IsKeyPressed("MOUSE_LEFT"));
    EXPECT_TRUE(myInput->IsKeyHeld("MOUSE_RIGHT"));
    EXPECT_FALSE(myInput->IsKeyHeld("MOUSE_MIDDLE"));
    // Code 513 is mouse button 1, not scancode 1.
    const KeyboardMouseDevice& device = *static_cast<const KeyboardMouseDevice*>(myInput->GetDevice(0));
    // Mouse buttons are stored at MouseButtonCodeBase plus SDL's button number, so they never
    // collide with scancodes of the same small value.
    EXPECT_TRUE(device.IsButtonDown(KeyboardMouseDevice::MouseButtonCodeBase + SDL_BUTTON_LEFT));
    EXPECT_FALSE(device.IsButtonDown(SDL_BUTTON_LEFT));

    Route(EngineTest::MouseButtonEvent(SDL_BUTTON_LEFT, false));
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonReleased("Jump"));
    // After one Update the right button is held but no longer pressed, since pressed lasts only
    // for the first latched frame.
    EXPECT_FALSE(myInput->IsKeyPressed("MOUSE_RIGHT"));
    EXPECT_TRUE(myInput->IsKeyHeld("MOUSE_RIGHT"));
}

TEST_F(InputSystemTest, RawKeyNamesOutsideTheTablesTestCodeZero)
{
    Route(EngineTest::KeyEvent(Space, true));
    myInput->Update();
    LogCapture log;
    // Unknown or wrongly cased key names resolve to code zero, which is never down, and the lookup
    // logs nothing.
    EXPECT_FALSE(myInput->IsKeyPressed("NOT_A_KEY"));
    EXPECT_FALSE(myInput->IsKeyHeld("space"));
    EXPECT_TRUE(log.Text().empty());
}

TEST_F(InputSystemTest, ReleasingOneOfTwoHeldKeysIsAReleaseWhileStillHeld)
{
    // F and G are both bound to "Fire". Releasing G reports a release for the binding even though
    // F keeps it held.
    Route(EngineTest::KeyEvent(SDL_SCANCODE_F, true));
    Route(EngineTest::KeyEvent(SDL_SCANCODE_G, true));
    myInput->Update();
    Route(EngineTest::KeyEvent(SDL_SCANCODE_G, false));
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonReleased("Fire"));
    EXPECT_TRUE(myInput->IsButtonHeld("Fire"));
    EXPECT_FALSE(myInput->IsButtonPressed("Fire"));
}

TEST_F(InputSystemTest, KeyAxesCancelAndClampToOne)
{
    const struct
    {
        std::vector<SDL_Scancode> myKeys;
        float myValue;
    } cases[] = {
        {{}, 0.0f},
        {{SDL_SCANCODE_D}, 1.0f},
        {{SDL_SCANCODE_A}, -1.0f},
        {{SDL_SCANCODE_D, SDL_SCANCODE_A}, 0.0f},
        {{SDL_SCANCODE_D, SDL_SCANCODE_RIGHT}, 1.0f},
        // Summed first, then clamped: 1 + 1 - 1.
        {{SDL_SCANCODE_D, SDL_SCANCODE_RIGHT, SDL_SCANCODE_A}, 1.0f},
    };
    // Every case ends by releasing its keys and latching once more, so the next case starts from
    // all keys up.
    for (const auto& c : cases)
    {
        for (const SDL_Scancode key : c.myKeys)
            Route(EngineTest::KeyEvent(key, true));
        myInput->Update();
        EXPECT_FLOAT_EQ(myInput->GetAxis("MoveX"), c.myValue) << c.myKeys.size() << " keys";
        for (const SDL_Scancode key : c.myKeys)
            Route(EngineTest::KeyEvent(key, false));
        myInput->Update();
    }
}

TEST_F(InputSystemTest, KeyPlusAFullyDeflectedStickGivesTwo)
{
    const SDL_JoystickID pad = ConnectGamepad();
    Route(EngineTest::KeyEvent(SDL_SCANCODE_D, true));
    // The keyboard's part is clamped on its own, but the stick adds on top: D gives 1 and a full
    // stick gives 1, so the total is 2.
    Route(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    myInput->Update();
    EXPECT_FLOAT_EQ(myInput->GetAxis("MoveX"), 2.0f);
    // Stick up is positive.
    Route(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768));
    EXPECT_FLOAT_EQ(myInput->GetAxis("MoveY"), 1.0f);
    EXPECT_EQ(myInput->GetPlanar("Move"), (CommonUtilities::Vector2<float>(2.0f, 1.0f)));
}

TEST_F(InputSystemTest, MouseMotionIsSummedPerFrameWithUpPositive)
{
    // Motion deltas are summed until the next Update: x is 3 + 2 = 5 and y is 4 - 10 = -6. The
    // sign is flipped so that up is positive, giving 6.
    Route(EngineTest::MouseMotionEvent(3, 4));
    Route(EngineTest::MouseMotionEvent(2, -10));
    EXPECT_FLOAT_EQ(myInput->GetAxis("LookX"), 0.0f); // not latched yet
    myInput->Update();
    EXPECT_FLOAT_EQ(myInput->GetAxis("LookX"), 5.0f);
    EXPECT_FLOAT_EQ(myInput->GetAxis("LookY"), 6.0f);
    // A second Update with no motion latches zero, so deltas last one frame only.
    myInput->Update();
    EXPECT_FLOAT_EQ(myInput->GetAxis("LookX"), 0.0f);
    EXPECT_FLOAT_EQ(myInput->GetAxis("LookY"), 0.0f);
}

TEST_F(InputSystemTest, WheelIsSummedFromThePreciseAmounts)
{
    // The x amounts sum to 0.25 + 0 = 0.25, and the y amounts sum to 0.5 + 1 = 1.5.
    Route(EngineTest::MouseWheelEvent(0.25f, 0.5f));
    Route(EngineTest::MouseWheelEvent(0.0f, 1.0f));
    myInput->Update();
    EXPECT_FLOAT_EQ(myInput->GetAxis("Zoom"), 1.5f);
    // Wheel x plus the pair that nothing fills.
    EXPECT_FLOAT_EQ(myInput->GetAxis("Pan"), 0.25f);
}

TEST_F(InputSystemTest, MouseTakesOverFromAGamepadOnlyWithMotionAlongBothAxes)
{
    const SDL_JoystickID pad = ConnectGamepad();
    // A gamepad button event makes the gamepad active at once, without any Update.
    Route(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_A, true));
    ASSERT_EQ(myInput->GetActiveDeviceType(), DeviceType::Gamepad);

    // None of these three small motions switches the active device, though all of them still count
    // toward LookX: 5 + 0 + 1 = 6.
    Route(EngineTest::MouseMotionEvent(5, 0));
    Route(EngineTest::MouseMotionEvent(0, 5));
    Route(EngineTest::MouseMotionEvent(1, 1));
    EXPECT_EQ(myInput->GetActiveDeviceType(), DeviceType::Gamepad);
    myInput->Update();
    EXPECT_FLOAT_EQ(myInput->GetAxis("LookX"), 6.0f); // still summed

    // This motion hands activity back to the keyboard and mouse.
    Route(EngineTest::MouseMotionEvent(2, -2));
    EXPECT_EQ(myInput->GetActiveDeviceType(), DeviceType::KeyboardMouse);

    const struct
    {
        const char* myWhat;
        SDL_Event myEvent;
    } takeOvers[] = {
        {"wheel", EngineTest::MouseWheelEvent(0.0f, 1.0f)},
        {"key", EngineTest::KeyEvent(SDL_SCANCODE_W, true)},
        {"mouse button", EngineTest::MouseButtonEvent(SDL_BUTTON_MIDDLE, true)},
    };
    for (const auto& t : takeOvers)
    {
        // Before each take-over event the right stick makes the gamepad active again, so every
        // event is tested from the same starting point.
        Route(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_RIGHTX, 20000));
        ASSERT_EQ(myInput->GetActiveDeviceType(), DeviceType::Gamepad) << t.myWhat;
        Route(t.myEvent);
        EXPECT_EQ(myInput->GetActiveDeviceType(), DeviceType::KeyboardMouse) << t.myWhat;
    }
}

TEST_F(InputSystemTest, UnknownAxisNamesAreReportedAndAddNothing)
{
    Route(EngineTest::KeyEvent(SDL_SCANCODE_D, true));
    myInput->Update();
    {
        LogCapture log;
        // The keyboard part of "BadMouse" still gives 1; the unknown mouse axis is logged and adds
        // nothing.
        EXPECT_FLOAT_EQ(myInput->GetAxis("BadMouse"), 1.0f);
        EXPECT_FLOAT_EQ(myInput->GetAxis("BadPad"), 0.0f); // no gamepad: nothing to report
        EXPECT_TRUE(log.Contains("[  ERROR  ] [Input] Unsupported Mouse Axis name! Hash: " + Decimal("NOPE") + "\n"));
        EXPECT_FALSE(log.Contains("Unsupported Gamepad Axis name!"));
    }
    // With a gamepad present, the unknown gamepad axis of "BadPad" is looked up and reported. That
    // message carries no "Hash:" prefix, unlike the mouse one.
    ConnectGamepad();
    LogCapture log;
    EXPECT_FLOAT_EQ(myInput->GetAxis("BadPad"), 0.0f);
    EXPECT_TRUE(log.Contains("[  ERROR  ] [Input] Unsupported Gamepad Axis name! " + Decimal("NOPE") + "\n"));
}

TEST_F(InputSystemTest, PlanarWithOneAxisAnswersItAndWarnsAboutTheOtherEveryCall)
{
    Route(EngineTest::KeyEvent(SDL_SCANCODE_A, true));
    Route(EngineTest::KeyEvent(SDL_SCANCODE_W, true));
    myInput->Update();
    EXPECT_EQ(myInput->GetPlanar("Move"), (CommonUtilities::Vector2<float>(-1.0f, 1.0f)));
    LogCapture log;
    // The missing AxisY has hash 0. Looking it up warns on each call and contributes 0, while
    // AxisX still answers -1 from A.
    EXPECT_EQ(myInput->GetPlanar("HalfMove"), (CommonUtilities::Vector2<float>(-1.0f, 0.0f)));
    EXPECT_EQ(myInput->GetPlanar("HalfMove"), (CommonUtilities::Vector2<float>(-1.0f, 0.0f)));
    EXPECT_EQ(log.Count("[ WARNING ] [Input] Could not find anAxisName '0'!"), 2u);
}

TEST_F(InputSystemTest, SpatialsAddSensorsOfEveryGamepadAndTheirAxes)
{
    // W and D stay held for the whole test, so MoveY and MoveX read 1 throughout.
    Route(EngineTest::KeyEvent(SDL_SCANCODE_W, true));
    Route(EngineTest::KeyEvent(SDL_SCANCODE_D, true));
    myInput->Update();
    {
        // No gamepad: only the axes, and no message for the missing sensor.
        LogCapture log;
        EXPECT_EQ(myInput->GetSpatial("Tilt"), (CommonUtilities::Vector3<float>(0.0f, 0.0f, 1.0f)));
        EXPECT_EQ(myInput->GetSpatial("NoSensor"), (CommonUtilities::Vector3<float>(1.0f, 0.0f, 0.0f)));
        EXPECT_TRUE(log.Text().empty()) << log.Text();
    }

    const SDL_JoystickID first = ConnectGamepad();
    const SDL_JoystickID second = ConnectGamepad();
    // These sensor events are not latched by any Update and are read back directly below.
    Route(EngineTest::GamepadSensorEvent(first, SDL_SENSOR_ACCEL, 1.0f, 2.0f, 3.0f));
    Route(EngineTest::GamepadSensorEvent(second, SDL_SENSOR_ACCEL, 0.5f, 0.5f, 0.5f));
    Route(EngineTest::GamepadSensorEvent(first, SDL_SENSOR_GYRO, 7.0f, 8.0f, 9.0f));
    Route(EngineTest::GamepadSensorEvent(first, 42, 1.0f, 1.0f, 1.0f)); // no such sensor type
    // Tilt sums the accelerometers of both pads, (1 + 0.5, 2 + 0.5, 3 + 0.5), and adds MoveY = 1
    // on z, which gives (1.5, 2.5, 4.5).
    EXPECT_EQ(myInput->GetSpatial("Tilt"), (CommonUtilities::Vector3<float>(1.5f, 2.5f, 4.5f)));
    EXPECT_EQ(myInput->GetSpatial("Spin"), (CommonUtilities::Vector3<float>(7.0f, 8.0f, 9.0f)));
    const auto& pad = *static_cast<const GamepadDevice*>(myInput->GetDevice(1));
    EXPECT_FLOAT_EQ(pad.GetSensorData(SDL_SENSOR_GYRO).x, 7.0f);
    // A sensor that never reported reads as zero.
    EXPECT_FLOAT_EQ(pad.GetSensorData(SDL_SENSOR_ACCEL_L).x, 0.0f);

    LogCapture log;
    // "NoSensor" names sensor 0, so each of the two gamepads logs one error while MoveX still
    // fills x.
    EXPECT_EQ(myInput->GetSpatial("NoSensor"), (CommonUtilities::Vector3<float>(1.0f, 0.0f, 0.0f)));
    // Once per gamepad.
    EXPECT_EQ(log.Count("[  ERROR  ] [Input] Unsupported Gamepad Spatial name! Hash: 0\n"), 2u);
}

TEST_F(InputSystemTest, UnboundNamesWarnWithTheDecimalHashEveryTimeAndAnswerNeutral)
{
    LogCapture log;
    // Two frames of six queries each. The three button queries warn separately, so the button
    // warning counts 3 × 2 = 6 and each other kind counts 2.
    for (int frame = 0; frame < 2; ++frame)
    {
        EXPECT_FALSE(myInput->IsButtonPressed("Nothing"));
        EXPECT_FALSE(myInput->IsButtonHeld("Nothing"));
        EXPECT_FALSE(myInput->IsButtonReleased("Nothing"));
        EXPECT_FLOAT_EQ(myInput->GetAxis("Nothing"), 0.0f);
        EXPECT_EQ(myInput->GetPlanar("Nothing"), (CommonUtilities::Vector2<float>(0.0f, 0.0f)));
        EXPECT_EQ(myInput->GetSpatial("Nothing"), (CommonUtilities::Vector3<float>(0.0f, 0.0f, 0.0f)));
        myInput->Update();
    }
    const std::string hash = Decimal("Nothing");
    EXPECT_EQ(log.Count("[ WARNING ] [Input] Could not find aButtonName '" + hash + "'!"), 6u);
    EXPECT_EQ(log.Count("[ WARNING ] [Input] Could not find anAxisName '" + hash + "'!"), 2u);
    EXPECT_EQ(log.Count("[ WARNING ] [Input] Could not find aPlanarName '" + hash + "'!"), 2u);
    EXPECT_EQ(log.Count("[ WARNING ] [Input] Could not find aSpatialName '" + hash + "'!"), 2u);
}

TEST_F(InputSystemTest, MapsMergeWithTheFirstBindingOfANameAndKindWinning)
{
    // Verbosity 4 lets the success log lines through so they can be counted.
    ScopedVerbosity verbose(LogInput, 4);
    LogCapture log;
    // "Jump" is already bound to SPACE by the test map; "Crouch" and the axis "Jump" are new.
    const auto second = LoadMap("INPUT_Second", R"({
        "Buttons": [ { "Name": "Jump", "KeyboardKey": ["C"] }, { "Name": "Crouch", "KeyboardKey": ["C"] } ],
        "Axes": [ { "Name": "Jump", "Keyboard": { "PositiveKey": ["C"] } } ]
    })");
    // The second map's "Jump" button collides with the existing "Jump" button and is dropped,
    // while its "Jump" axis is a different kind and is added.
    EXPECT_TRUE(myInput->AddInputMap("SecondMap", second));
    // Adding the same map again still logs success, but it changes no binding.
    EXPECT_TRUE(myInput->AddInputMap("SecondMap", second)); // again: nothing changes

    Route(EngineTest::KeyEvent(SDL_SCANCODE_C, true));
    myInput->Update();
    // C does not hold "Jump" because the first map's binding to SPACE won.
    EXPECT_FALSE(myInput->IsButtonHeld("Jump"));
    EXPECT_TRUE(myInput->IsButtonHeld("Crouch"));
    EXPECT_FLOAT_EQ(myInput->GetAxis("Jump"), 1.0f);
    Route(EngineTest::KeyEvent(Space, true));
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonHeld("Jump"));

    EXPECT_EQ(log.Count("[   LOG   ] [Input] InputSystem::AddInputMap: Successfully added Input Map with name "
                        "'SecondMap'"),
              2u);
}

TEST_F(InputSystemTest, MapsWithoutBindingsAreRefused)
{
    ScopedVerbosity verbose(LogInput, 4);
    LogCapture log;
    EXPECT_FALSE(myInput->AddInputMap("Missing", nullptr));
    // A fresh asset that was never loaded has a null resource and is refused just as a null asset
    // is.
    EXPECT_FALSE(myInput->AddInputMap("NeverLoaded", std::make_shared<InputMapAsset>()));
    EXPECT_TRUE(log.Contains("[  ERROR  ] [Input] InputSystem::AddInputMap: aMapAsset was nullptr!"));
    EXPECT_TRUE(log.Contains("[  ERROR  ] [Input] InputSystem::AddInputMap: aMapAsset's resource was nullptr!"));
    EXPECT_FALSE(log.Contains("Successfully added"));
}

TEST_F(InputSystemTest, GamepadIsRegisteredUnderItsInstanceIdPlusOneAndRemovedAgain)
{
    ScopedVerbosity verbose(LogInput, 4);
    LogCapture log;
    const SDL_JoystickID pad = ConnectGamepad();
    ASSERT_EQ(myInput->GetDeviceCount(), 2u);
    EXPECT_EQ(myInput->GetDeviceIndex(DeviceType::Gamepad, GamepadId(pad)), 1u);
    const InputDevice& device = *myInput->GetDevice(1);
    EXPECT_EQ(device.GetType(), DeviceType::Gamepad);
    EXPECT_EQ(device.GetId(), GamepadId(pad));
    const std::string name = device.GetName();
    EXPECT_FALSE(name.empty());
    // Connecting is no input.
    EXPECT_EQ(myInput->GetActiveDeviceType(), DeviceType::KeyboardMouse);

    Route(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_A, true));
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonPressed("Jump"));
    EXPECT_EQ(myInput->GetActiveDeviceType(), DeviceType::Gamepad);

    // Removal takes the gamepad out of the list, and the active index still points at the removed
    // slot.
    DisconnectGamepad(pad);
    EXPECT_EQ(myInput->GetDeviceCount(), 1u);
    EXPECT_THROW(myInput->GetDeviceIndex(DeviceType::Gamepad, GamepadId(pad)), std::out_of_range);
    // The active index now lies past the list.
    EXPECT_EQ(myInput->GetActiveDeviceType(), DeviceType::None);
    myInput->Update();
    // After removal, the button held on the removed pad no longer reaches any query.
    EXPECT_FALSE(myInput->IsButtonHeld("Jump"));

    const std::string id = std::to_string(GamepadId(pad));
    EXPECT_TRUE(log.Contains("Registred new GamepadDevice '" + name + "' with ID '" + id + "'"));
    EXPECT_TRUE(
        log.Contains("InputSystem Registred GamepadDevice '" + name + "' at device index '1' with ID '" + id + "'"));
    EXPECT_TRUE(log.Contains("Unregistred GamepadDevice '" + name + "' with ID '" + id + "'."));
}

TEST_F(InputSystemTest, RealGamepadEventsFlowFromSdlToQueries)
{
    const SDL_JoystickID pad = ConnectGamepad();
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(pad);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    PumpEvents();
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonPressed("Jump"));
    EXPECT_FLOAT_EQ(myInput->GetAxis("MoveX"), -1.0f);
    EXPECT_EQ(myInput->GetActiveDeviceType(), DeviceType::Gamepad);
}

TEST_F(InputSystemTest, RefusedRegistrationsChangeNothing)
{
    const SDL_JoystickID pad = ConnectGamepad();
    ASSERT_EQ(myInput->GetDeviceCount(), 2u);

    // An added event for device index 99 and a direct RegisterDevice with id 0 both fail with the
    // same "ID '0'" message, hence a count of 2.
    LogCapture log;
    // A device index that does not exist has no instance id (-1), so the id would be 0.
    Route(EngineTest::GamepadDeviceEvent(SDL_CONTROLLERDEVICEADDED, 99));
    EXPECT_FALSE(myInput->RegisterDevice(DeviceType::Gamepad, 0));
    // The same gamepad announced twice.
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
    {
        if (SDL_JoystickGetDeviceInstanceID(index) == pad)
            Route(EngineTest::GamepadDeviceEvent(SDL_CONTROLLERDEVICEADDED, index));
    }
    // No device stands behind id 5000, so SDL's failure reason is logged.
    EXPECT_FALSE(myInput->RegisterDevice(DeviceType::Gamepad, 5000));
    // The keyboard and mouse slot is fixed at id 0. Id 0 is refused as a duplicate and id 1 is
    // refused outright.
    EXPECT_FALSE(myInput->RegisterDevice(DeviceType::KeyboardMouse, 0));
    EXPECT_FALSE(myInput->RegisterDevice(DeviceType::KeyboardMouse, 1));
    // DeviceType::COUNT is not a real type and throws rather than returning false.
    EXPECT_THROW(myInput->RegisterDevice(DeviceType::COUNT, 1), std::out_of_range);
    EXPECT_FALSE(myInput->UnregisterDevice(DeviceType::Gamepad, 5000));
    EXPECT_EQ(myInput->GetDeviceCount(), 2u);

    EXPECT_EQ(log.Count("[  ERROR  ] [Input] Failed to Register GamepadDevice with ID '0'! Gamepad ID 0 is not a "
                        "valid ID!"),
              2u);
    const std::string id = std::to_string(GamepadId(pad));
    EXPECT_TRUE(log.Contains("Tried to Register 'GamepadDevice' with ID '" + id +
                             "' but another 'GamepadDevice' with this ID has already been registred!"));
    EXPECT_TRUE(log.Contains("Failed to Register GamepadDevice with ID '5000'! Reason: '"));
    EXPECT_TRUE(log.Contains("Tried to Register 'KeyboardMouseDevice' with ID '0' but another 'KeyboardMouseDevice' "
                             "with this ID has already been registred!"));
    EXPECT_TRUE(log.Contains("Failed to Register KeyboardMouseDevice with ID '1'! Due to poorly documented SDL "
                             "limitations only one KeyboardMouseDevice is allowed and it must use ID 0!"));
}

TEST_F(InputSystemTest, RemovingTheFirstOfTwoGamepadsLeavesTheSecondWorking)
{
    const SDL_JoystickID first = ConnectGamepad();
    const SDL_JoystickID second = ConnectGamepad();
    // The second pad sits at index 2, behind the keyboard at 0 and the first pad at 1.
    ASSERT_EQ(myInput->GetDeviceIndex(DeviceType::Gamepad, GamepadId(second)), 2u);

    DisconnectGamepad(first);
    ASSERT_EQ(myInput->GetDeviceCount(), 2u);
    // Removing the first pad moves the second pad down to index 1, and its id stays the same.
    EXPECT_EQ(myInput->GetDeviceIndex(DeviceType::Gamepad, GamepadId(second)), 1u);
    EXPECT_EQ(myInput->GetDevice(1)->GetId(), GamepadId(second));

    // Events of the removed gamepad are routed but reach nobody.
    Route(EngineTest::GamepadButtonEvent(first, SDL_CONTROLLER_BUTTON_A, true));
    myInput->Update();
    EXPECT_FALSE(myInput->IsButtonHeld("Jump"));

    Route(EngineTest::GamepadButtonEvent(second, SDL_CONTROLLER_BUTTON_A, true));
    Route(EngineTest::GamepadAxisEvent(second, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonPressed("Jump"));
    EXPECT_FLOAT_EQ(myInput->GetAxis("MoveX"), 1.0f);
    EXPECT_EQ(myInput->GetActiveDeviceType(), DeviceType::Gamepad);
}

TEST_F(InputSystemTest, KeyAndGamepadButtonEachGiveAPressedFrame)
{
    const SDL_JoystickID pad = ConnectGamepad();
    Route(EngineTest::KeyEvent(Space, true));
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonPressed("Jump"));
    myInput->Update();
    EXPECT_FALSE(myInput->IsButtonPressed("Jump"));
    // The pad's button gives "Jump" a new pressed frame even though SPACE has held it since the
    // first Update.
    Route(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_A, true));
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonPressed("Jump")); // while the key is still held
    EXPECT_TRUE(myInput->IsButtonHeld("Jump"));
}

TEST_F(InputSystemTest, DeflectedAxisCountsAsAButtonInEitherDirection)
{
    const SDL_JoystickID pad = ConnectGamepad();
    const auto aim = TStringHash<char>("Aim");
    const auto jump = TStringHash<char>("Jump");

    // A positive raw Y reads negative once inverted. The binding counts its size in either
    // direction, so it still presses.
    Route(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTY, 16384)); // about -0.52 after inversion
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonPressed(aim));
    myInput->Update();
    EXPECT_FALSE(myInput->IsButtonPressed(aim));
    EXPECT_TRUE(myInput->IsButtonHeld(aim));
    // Falling back under the threshold releases the binding.
    Route(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTY, 6000)); // about 0.22: below 0.3
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonReleased(aim));
    EXPECT_FALSE(myInput->IsButtonHeld(aim));

    // A trigger pulled past the threshold presses the button bound to it.
    Route(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
    myInput->Update();
    EXPECT_TRUE(myInput->IsButtonPressed(jump));
}

TEST_F(InputSystemTest, FocusLossLetsGoOfEverythingHeld)
{
    const SDL_JoystickID pad = ConnectGamepad();
    Route(EngineTest::GamepadButtonEvent(pad, SDL_CONTROLLER_BUTTON_A, true));
    Route(EngineTest::GamepadAxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    Route(EngineTest::GamepadSensorEvent(pad, SDL_SENSOR_GYRO, 1.0f, 1.0f, 1.0f));
    Route(EngineTest::KeyEvent(SDL_SCANCODE_F, true));
    myInput->Update();
    ASSERT_TRUE(myInput->IsButtonHeld("Jump"));
    ASSERT_TRUE(myInput->IsButtonHeld("Fire"));
    Route(EngineTest::MouseMotionEvent(10, 10));
    Route(EngineTest::MouseWheelEvent(0.0f, 3.0f));

    // Focus loss clears the gamepad's buttons, axes and sensors immediately, so queries right
    // after it read nothing held and no release.
    Route(EngineTest::FocusLostEvent());
    // The gamepad forgets at once, without a released frame.
    EXPECT_FALSE(myInput->IsButtonHeld("Jump"));
    EXPECT_FALSE(myInput->IsButtonReleased("Jump"));
    EXPECT_FLOAT_EQ(myInput->GetAxis("MoveX"), 0.0f);
    EXPECT_EQ(myInput->GetSpatial("Spin"), (CommonUtilities::Vector3<float>(0.0f, 0.0f, 0.0f)));
    // The keyboard's keys are let go at the next latch, which reports them released once.
    EXPECT_TRUE(myInput->IsButtonHeld("Fire"));
    myInput->Update();
    EXPECT_FALSE(myInput->IsButtonHeld("Fire"));
    EXPECT_TRUE(myInput->IsButtonReleased("Fire"));
    EXPECT_FLOAT_EQ(myInput->GetAxis("LookX"), 0.0f);
    EXPECT_FLOAT_EQ(myInput->GetAxis("Zoom"), 0.0f);
    // The release shows for one frame only.
    myInput->Update();
    EXPECT_FALSE(myInput->IsButtonReleased("Fire"));
}

TEST_F(InputSystemTest, OnlyTheEventsInputListensToAreClaimed)
{
    const struct
    {
        std::uint32_t myType;
        std::uint8_t myWindowEvent;
        bool myClaimed;
    } cases[] = {
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESIZED, false},
        {SDL_KEYDOWN, 0, true},
        {SDL_KEYUP, 0, true},
        {SDL_MOUSEMOTION, 0, true},
        {SDL_MOUSEBUTTONDOWN, 0, true},
        {SDL_MOUSEBUTTONUP, 0, true},
        {SDL_MOUSEWHEEL, 0, true},
        {SDL_CONTROLLERAXISMOTION, 0, true},
        {SDL_CONTROLLERBUTTONDOWN, 0, true},
        {SDL_CONTROLLERBUTTONUP, 0, true},
        {SDL_CONTROLLERDEVICEREMOVED, 0, true},
        {SDL_CONTROLLERSENSORUPDATE, 0, true},
        {SDL_CONTROLLERDEVICEREMAPPED, 0, false},
        {SDL_JOYAXISMOTION, 0, false},
        {SDL_TEXTINPUT, 0, false},
        {SDL_QUIT, 0, false},
    };
    for (const auto& c : cases)
    {
        SDL_Event event{};
        event.type = c.myType;
        // The union member window.event is written for every case, but only window events read it.
        event.window.event = c.myWindowEvent;
        // Controller events are given an instance id that was never registered. They are still
        // claimed, and no device is added.
        if (c.myType >= SDL_CONTROLLERAXISMOTION && c.myType <= SDL_CONTROLLERSENSORUPDATE)
            event.cdevice.which = 4000; // a gamepad nobody registered
        EXPECT_EQ(myInput->HandleSDLEvent(event), c.myClaimed) << std::hex << c.myType;
    }
    // None of the claimed events registers a device.
    EXPECT_EQ(myInput->GetDeviceCount(), 1u);
}

TEST_F(InputSystemTest, Sdl2MediaKeysArriveUnderSdl3Numbers)
{
    Route(EngineTest::KeyEvent(SDL_SCANCODE_AUDIONEXT, true));
    Route(EngineTest::KeyEvent(SDL_SCANCODE_AC_BOOKMARKS, true));
    myInput->Update();
    const InputDevice& device = *myInput->GetDevice(0);
    // SDL2 codes for media and application keys are renumbered before they are stored, so the old
    // scancodes themselves never show as down.
    EXPECT_TRUE(device.IsButtonDown(267)); // MEDIA_NEXT_TRACK
    EXPECT_TRUE(device.IsButtonDown(286)); // AC_BOOKMARKS
    EXPECT_FALSE(device.IsButtonDown(SDL_SCANCODE_AUDIONEXT));
    EXPECT_FALSE(device.IsButtonDown(SDL_SCANCODE_AC_BOOKMARKS));
    EXPECT_TRUE(myInput->IsKeyHeld("AC_BOOKMARKS"));
    EXPECT_TRUE(myInput->IsKeyPressed("MEDIA_NEXT_TRACK"));
}

TEST_F(InputSystemTest, MouseLockNeedsAWindowAndKnowsTwoModes)
{
    {
        LogCapture log;
        myInput->SetMouseLock(MouseLockMode::Locked);
        // Without a window even the unimplemented mode only logs the message and does not throw.
        myInput->SetMouseLock(static_cast<MouseLockMode>(2)); // no window: only the message
        EXPECT_EQ(log.Count("[  ERROR  ] [Input] Failed to set MouseLockMode! Reason: Window was nullptr."), 2u);
    }

    auto window = std::make_shared<VimoWindow>();
    ASSERT_NE(window->GetSDLWindow(), nullptr);
    window->SetSize({640u, 360u});
    myInput->SetWindow(window);

    // Locking confines the mouse to a 1 × 1 rectangle at the window's centre: half of 640 × 360 is
    // (320, 180).
    myInput->SetMouseLock(MouseLockMode::Locked);
    const SDL_Rect* rect = SDL_GetWindowMouseRect(window->GetSDLWindow());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->x, 320);
    EXPECT_EQ(rect->y, 180);
    EXPECT_EQ(rect->w, 1);
    EXPECT_EQ(rect->h, 1);

    myInput->SetMouseLock(MouseLockMode::Free);
    EXPECT_EQ(SDL_GetWindowMouseRect(window->GetSDLWindow()), nullptr);

    try
    {
        // With a window present, mode 2 reaches the switch and throws runtime_error.
        myInput->SetMouseLock(static_cast<MouseLockMode>(2));
        ADD_FAILURE() << "mode 2 was accepted";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "InputSystem::SetMouseLock: a MouseLockMode was not implemented!");
    }

    // The system does not keep the window alive.
    window.reset();
    LogCapture log;
    myInput->SetMouseLock(MouseLockMode::Free);
    EXPECT_TRUE(log.Contains("Failed to set MouseLockMode! Reason: Window was nullptr."));
}

TEST_F(InputSystemTest, WarpingWithoutAWindowDoesNothing)
{
    // WarpMouse has no window at this point.
    myInput->WarpMouse({10, 10}); // must not reach SDL with a null window
    auto window = std::make_shared<VimoWindow>();
    myInput->SetWindow(window);
    myInput->WarpMouse({10, 20});
    const CommonUtilities::Vector2<int> position = myInput->GetMousePosition();
    // Only non-negative coordinates are checked, because the warped position is not read back
    // exactly.
    EXPECT_GE(position.x, 0);
    EXPECT_GE(position.y, 0);
}

TEST(InputSystemLifetime, DestroyUnregistersFromTheLastDeviceToTheFirst)
{
    // The last argument 0 keeps an SDL_VIDEODRIVER that is already set. The hint lets joystick
    // events arrive without window focus.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0);
    // No instance may be left over from the fixture tests before this one creates its own.
    EXPECT_EQ(InputSystem::Get(), nullptr);
    InputSystem* input = InputSystem::Create();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0);
    SDL_Event event;
    // Pumping registers the virtual pad, which gives two devices.
    while (SDL_PollEvent(&event))
        input->HandleSDLEvent(event);
    ASSERT_EQ(input->GetDeviceCount(), 2u);

    {
        ScopedVerbosity verbose(LogInput, 4);
        LogCapture log;
        InputSystem::Destroy();
        const std::string& text = log.Text();
        const auto gamepad = text.find("Unregistred GamepadDevice '");
        const auto keyboard = text.find("Unregistred KeyboardMouseDevice 'Global Keyboard & Mouse' with ID '0'.");
        ASSERT_NE(gamepad, std::string::npos);
        ASSERT_NE(keyboard, std::string::npos);
        // The gamepad's unregister line must come first in the log, which shows that devices are
        // removed from the end of the list.
        EXPECT_LT(gamepad, keyboard);
    }
    EXPECT_EQ(InputSystem::Get(), nullptr);
    // A second Destroy with no instance does nothing.
    InputSystem::Destroy(); // nothing left: does nothing
    SDL_JoystickDetachVirtual(index);
    SDL_Quit();
}
