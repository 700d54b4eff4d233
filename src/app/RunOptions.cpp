/*
 * Turns the command line into RunOptions and a scripted input file into a frame-sorted list of
 * ScriptedInput, then carries both out through RunOptionHooks, which the game loop calls around
 * each frame. BeforeFrame sets the fixed step and attaches a virtual gamepad on frame 1, then
 * pushes the scripted SDL events and, on the limit frame, a quit. ShouldRender thins out drawing.
 * AfterFrame pushes the chosen scene once, writes screenshots and prints reports every 60 frames.
 * The report fields (start time, last reported frame) and the gamepad's index and instance are
 * shared across these calls.
 */
#include "app/RunOptions.h"

#include "engine/Engine.h"
#include "engine/VimoWindow.h"
#include "foundation/GameLogCategories.h"
#include "game/VideoScene.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/RHI.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include <cxxabi.h>
#include <fmt/format.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <typeinfo>

using Logger::LogLevel;

namespace
{
// std::from_chars takes no sign, space or prefix, and the whole text must be used: "12" passes,
// while "", "+12", "12 " and a value past 2^64-1 all fail.
bool ParseCount(std::string_view aText, std::uint64_t& anOut)
{
    const char* end = aText.data() + aText.size();
    auto [last, error] = std::from_chars(aText.data(), end, anOut);
    return error == std::errc() && last == end;
}

std::string ClassName(const Scene& aScene)
{
    // typeid of the dynamic type, so a derived scene gives its own class name.
    const char* mangled = typeid(aScene).name();
    int status = 0;
    // __cxa_demangle allocates the result with malloc, so std::free releases it; on any failure
    // status is nonzero and the mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

SDL_Window* GameWindow()
{
    // Null when the engine or its window is gone; SendInputs then uses window id 0 and skips mouse
    // warps.
    Engine* engine = Engine::Get();
    if (!engine || !engine->GetWindow())
        return nullptr;
    return engine->GetWindow()->GetSDLWindow();
}
} // namespace

const char* RunOptions::Usage()
{
    return "Vimo [--frames N] [--fixed-step SECONDS] [--render-every N] [--push SCENE] [--report] [--gpu-times]\n"
           "     [--screenshot FOLDER@F1,F2,...] [--input FILE.json]";
}

bool RunOptions::Parse(int anArgc, char** someArgv, RunOptions& anOut, std::string& anError)
{
    // Index 0 is the program's own name. A repeated option overwrites the earlier value, except
    // --screenshot, whose frames add to the same set while the folder is replaced.
    for (int index = 1; index < anArgc; ++index)
    {
        const std::string option = someArgv[index];
        // Takes the next argument as the value and moves index past it, so the loop does not read
        // it again as an option.
        auto value = [&](std::string& aValue) {
            if (index + 1 >= anArgc)
            {
                anError = option + " needs a value";
                return false;
            }
            aValue = someArgv[++index];
            return true;
        };
        std::string text;
        if (option == "--report")
            anOut.myReport = true;
        else if (option == "--gpu-times")
            anOut.myGpuTimes = true;
        else if (option == "--frames" || option == "--render-every")
        {
            std::uint64_t count = 0;
            if (!value(text))
                return false;
            // Zero is refused for both options: --frames 0 would leave the limit off, and
            // --render-every 0 would make ShouldRender divide by zero.
            if (!ParseCount(text, count) || count == 0)
            {
                anError = option + " needs a whole number above 0, not '" + text + "'";
                return false;
            }
            (option == "--frames" ? anOut.myFrames : anOut.myRenderEvery) = count;
        }
        else if (option == "--fixed-step")
        {
            if (!value(text))
                return false;
            char* end = nullptr;
            const float step = std::strtof(text.c_str(), &end);
            // The !(step > 0.0f) form also refuses NaN. An end that does not reach the terminator
            // refuses trailing text: "0.5s" fails and "0.016" passes.
            if (text.empty() || *end != '\0' || !(step > 0.0f) || step > 1.0f)
            {
                anError = "--fixed-step needs seconds above 0 and at most 1, not '" + text + "'";
                return false;
            }
            anOut.myFixedStep = step;
        }
        else if (option == "--push")
        {
            if (!value(anOut.myPushScene))
                return false;
        }
        else if (option == "--screenshot")
        {
            if (!value(text))
                return false;
            // Split at the last '@', so a folder name may itself hold '@'. "shots@10,20" gives
            // folder "shots" and frames {10, 20}; "@10" and "shots@" are refused.
            const auto at = text.rfind('@');
            if (at == std::string::npos || at == 0 || at + 1 == text.size())
            {
                anError = "--screenshot needs FOLDER@F1,F2,..., not '" + text + "'";
                return false;
            }
            anOut.myScreenshotFolder = text.substr(0, at);
            std::string_view frames = std::string_view(text).substr(at + 1);
            while (!frames.empty())
            {
                const auto comma = frames.find(',');
                std::uint64_t frame = 0;
                // An empty piece, as between the commas of "10,,20", is not a number and fails. A
                // single trailing comma ends the loop with nothing left, so "10," is accepted.
                if (!ParseCount(frames.substr(0, comma), frame) || frame == 0)
                {
                    anError = "--screenshot: '" + std::string(frames.substr(0, comma)) + "' is not a frame number";
                    return false;
                }
                anOut.myScreenshotFrames.insert(frame);
                frames = comma == std::string_view::npos ? std::string_view() : frames.substr(comma + 1);
            }
        }
        else if (option == "--input")
        {
            if (!value(text))
                return false;
            anOut.myInputFile = text;
        }
        else
        {
            anError = "unknown option '" + option + "'";
            return false;
        }
    }
    return true;
}

bool ScriptedInput::ReadFile(const std::filesystem::path& aPath, std::vector<ScriptedInput>& anOut,
                             std::string& anError)
{
    std::ifstream file(aPath, std::ios::binary);
    if (!file)
    {
        anError = aPath.string() + ": cannot be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    rapidjson::Document document;
    // Iterative: a deep file needs no deep stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsArray())
    {
        anError = aPath.string() + ": not a json array of input events";
        return false;
    }
    // The first of "key", "mouse", "click", "button" and "axis" found, in that order, decides the
    // kind; other members of the entry are not read.
    for (rapidjson::SizeType index = 0; index < document.Size(); ++index)
    {
        const rapidjson::Value& entry = document[index];
        const std::string where = fmt::format("{}: entry {}", aPath.string(), index);
        if (!entry.IsObject() || !entry.HasMember("frame") || !entry["frame"].IsUint64() ||
            entry["frame"].GetUint64() == 0)
        {
            anError = where + " needs \"frame\", a frame number from 1";
            return false;
        }
        ScriptedInput input;
        input.myFrame = entry["frame"].GetUint64();
        if (entry.HasMember("hold"))
        {
            // The release frame, frame + hold, must not wrap past the last frame number.
            if (!entry["hold"].IsUint64() || entry["hold"].GetUint64() == 0 ||
                entry["hold"].GetUint64() > std::numeric_limits<std::uint64_t>::max() - input.myFrame)
            {
                anError = where + ": \"hold\" must be a number of frames from 1";
                return false;
            }
            input.myHold = entry["hold"].GetUint64();
        }
        auto readPoint = [&](const char* aKey) {
            // entry[aKey] is only called after HasMember has found the key, as rapidjson requires.
            const rapidjson::Value& point = entry[aKey];
            if (!point.IsArray() || point.Size() != 2 || !point[0].IsInt() || !point[1].IsInt())
            {
                anError = where + ": \"" + aKey + "\" must be [x, y] in window pixels";
                return false;
            }
            input.myX = point[0].GetInt();
            input.myY = point[1].GetInt();
            return true;
        };
        auto readName = [&](const char* aKey) {
            if (!entry[aKey].IsString())
            {
                anError = where + ": \"" + aKey + "\" must be a name";
                return false;
            }
            input.myName = entry[aKey].GetString();
            return true;
        };
        if (entry.HasMember("key"))
        {
            input.myKind = Kind::Key;
            if (!readName("key"))
                return false;
            if (SDL_GetScancodeFromName(input.myName.c_str()) == SDL_SCANCODE_UNKNOWN)
            {
                anError = where + ": unknown key '" + input.myName + "'";
                return false;
            }
        }
        else if (entry.HasMember("mouse"))
        {
            input.myKind = Kind::MouseMove;
            if (!readPoint("mouse"))
                return false;
        }
        else if (entry.HasMember("click"))
        {
            input.myKind = Kind::Click;
            if (!readPoint("click"))
                return false;
        }
        else if (entry.HasMember("button"))
        {
            input.myKind = Kind::Button;
            if (!readName("button"))
                return false;
            if (SDL_GameControllerGetButtonFromString(input.myName.c_str()) == SDL_CONTROLLER_BUTTON_INVALID)
            {
                anError = where + ": unknown gamepad button '" + input.myName + "'";
                return false;
            }
        }
        else if (entry.HasMember("axis"))
        {
            input.myKind = Kind::Axis;
            if (!readName("axis"))
                return false;
            if (SDL_GameControllerGetAxisFromString(input.myName.c_str()) == SDL_CONTROLLER_AXIS_INVALID)
            {
                anError = where + ": unknown gamepad axis '" + input.myName + "'";
                return false;
            }
            // Values from -1 to 1 inclusive; integers count as numbers too.
            if (!entry.HasMember("value") || !entry["value"].IsNumber() || std::abs(entry["value"].GetDouble()) > 1.0)
            {
                anError = where + ": \"value\" must be a number from -1 to 1";
                return false;
            }
            input.myValue = static_cast<float>(entry["value"].GetDouble());
        }
        else
        {
            anError = where + " needs one of \"key\", \"mouse\", \"click\", \"button\", \"axis\"";
            return false;
        }
        anOut.push_back(std::move(input));
    }
    // Stable, so entries on the same frame keep their file order, and their events are pushed in
    // that order.
    std::stable_sort(anOut.begin(), anOut.end(), [](const ScriptedInput& aLeft, const ScriptedInput& aRight) {
        return aLeft.myFrame < aRight.myFrame;
    });
    return true;
}

RunOptionHooks::RunOptionHooks(RunOptions someOptions, std::vector<ScriptedInput> someInputs)
    : myOptions(std::move(someOptions)), myInputs(std::move(someInputs)),
      myReportStart(std::chrono::steady_clock::now())
{
}

RunOptionHooks::~RunOptionHooks()
{
    // The SDL_WasInit check skips the detach once SDL's joystick part has been shut down. The
    // instance id, not the stored index, is matched because device indices can shift as devices
    // come and go.
    if (myGamepadIndex >= 0 && SDL_WasInit(SDL_INIT_JOYSTICK))
    {
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
        {
            if (SDL_JoystickGetDeviceInstanceID(index) == myGamepadInstance)
                SDL_JoystickDetachVirtual(index);
        }
    }
}

SDL_Joystick* RunOptionHooks::Gamepad()
{
    // Attached lazily on first use and then reused; a failed attach leaves the index negative, so
    // the next call tries again.
    if (myGamepadIndex < 0)
    {
        // A scripted run's window may never get focus (headless), and SDL drops pad events then.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        myGamepadIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                   SDL_CONTROLLER_BUTTON_MAX, 0);
        if (myGamepadIndex < 0)
        {
            LogGame.Log(LogLevel::Error, "--input: no virtual gamepad ({})", SDL_GetError());
            return nullptr;
        }
        // The instance id stays fixed for the device's life, while the index does not, so later
        // lookups go by the id.
        myGamepadInstance = SDL_JoystickGetDeviceInstanceID(myGamepadIndex);
        // The input system opens it when its added event arrives; this reference keeps it ours.
        SDL_JoystickOpen(myGamepadIndex);
    }
    return SDL_JoystickFromInstanceID(myGamepadInstance);
}

void RunOptionHooks::SendInputs(std::uint64_t aFrame)
{
    SDL_Window* window = GameWindow();
    const Uint32 windowId = window ? SDL_GetWindowID(window) : 0;
    // Each frame scans the whole list. Because hold is at least 1, an input starts and ends on
    // different frames.
    for (const ScriptedInput& input : myInputs)
    {
        const bool starts = input.myFrame == aFrame;
        const bool ends = input.myFrame + input.myHold == aFrame;
        if (!starts && !ends)
            continue;
        switch (input.myKind)
        {
        case ScriptedInput::Kind::Key: {
            SDL_Event event{};
            event.type = starts ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = windowId;
            event.key.state = starts ? SDL_PRESSED : SDL_RELEASED;
            // The key name was checked in ReadFile; sym follows from the scancode under the
            // current keyboard layout.
            event.key.keysym.scancode = SDL_GetScancodeFromName(input.myName.c_str());
            event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
            SDL_PushEvent(&event);
            break;
        }
        case ScriptedInput::Kind::MouseMove:
            // A move only acts on its first frame; its end frame does nothing.
            if (starts && window)
                SDL_WarpMouseInWindow(window, input.myX, input.myY);
            break;
        case ScriptedInput::Kind::Click: {
            // The cursor is warped only on press; the release event still carries the same
            // coordinates.
            if (starts && window)
                SDL_WarpMouseInWindow(window, input.myX, input.myY);
            SDL_Event event{};
            event.type = starts ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = windowId;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = starts ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = input.myX;
            event.button.y = input.myY;
            SDL_PushEvent(&event);
            break;
        }
        case ScriptedInput::Kind::Button:
            // Down on the start frame, up on the frame + hold frame.
            if (SDL_Joystick* pad = Gamepad())
                SDL_JoystickSetVirtualButton(pad, SDL_GameControllerGetButtonFromString(input.myName.c_str()),
                                             starts ? 1 : 0);
            break;
        case ScriptedInput::Kind::Axis:
            // An axis is set once on its start frame and is not reset when its hold ends, so it
            // keeps that value until another axis entry changes it.
            if (starts)
            {
                if (SDL_Joystick* pad = Gamepad())
                {
                    // Scaled separately per sign so both ends reach the Sint16 limits: -1 gives
                    // -32768 and 1 gives 32767.
                    const float scaled = input.myValue < 0.0f ? input.myValue * 32768.0f : input.myValue * 32767.0f;
                    SDL_JoystickSetVirtualAxis(pad, SDL_GameControllerGetAxisFromString(input.myName.c_str()),
                                               static_cast<Sint16>(scaled));
                }
            }
            break;
        }
    }
}

bool RunOptionHooks::CheckScenes(const SceneManager& aScenes, std::string& anError) const
{
    // No --push means nothing to check.
    if (myOptions.myPushScene.empty() || aScenes.IsRegistered(myOptions.myPushScene))
        return true;
    anError = "--push: no scene is registered as '" + myOptions.myPushScene + "'";
    return false;
}

void RunOptionHooks::BeforeFrame(std::uint64_t aFrame)
{
    if (aFrame == 1)
    {
        // A step of 0 leaves the engine on the clock.
        Engine::SetFixedTimeStep(myOptions.myFixedStep);
        // The pad is attached before the first frame, so its added event arrives with it.
        const bool usesGamepad = std::any_of(myInputs.begin(), myInputs.end(), [](const ScriptedInput& anInput) {
            return anInput.myKind == ScriptedInput::Kind::Button || anInput.myKind == ScriptedInput::Kind::Axis;
        });
        if (usesGamepad)
            Gamepad();
        if (myOptions.myGpuTimes)
        {
            // GPU timing is only switched on when a graphics engine with an RHI exists by frame 1.
            if (GraphicsEngine* graphics = GraphicsEngine::Get(); graphics && graphics->GetRHI())
                graphics->GetRHI()->GetGpuTimer().SetEnabled(true);
        }
    }
    SendInputs(aFrame);
    // The limit's frame is the last: the quit arrives among its events.
    if (myOptions.myFrames != 0 && aFrame == myOptions.myFrames)
    {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

bool RunOptionHooks::ShouldRender(std::uint64_t aFrame)
{
    // With --render-every 4, frames 4, 8, 12 … are drawn, plus every screenshot frame, so a
    // screenshot always reads a drawn frame.
    return aFrame % myOptions.myRenderEvery == 0 || myOptions.myScreenshotFrames.count(aFrame) != 0;
}

void RunOptionHooks::AfterFrame(std::uint64_t aFrame)
{
    // The push waits until no VideoScene is on the stack. myPushDone is set before Push, so a
    // failed push is logged once and not retried.
    if (!myPushDone && !myOptions.myPushScene.empty())
    {
        SceneManager* scenes = Engine::Get()->GetSceneManager();
        if (!VideoScene::IsOnStack(*scenes))
        {
            myPushDone = true;
            if (!scenes->Push(myOptions.myPushScene.c_str()))
                LogGame.Log(LogLevel::Error, "--push: no scene is registered as '{}'", myOptions.myPushScene);
        }
    }
    if (myOptions.myScreenshotFrames.count(aFrame) != 0)
    {
        GraphicsEngine* graphics = GraphicsEngine::Get();
        PixelImage image;
        // Frame 12 becomes frame_00012.png in the screenshot folder.
        const std::filesystem::path path = myOptions.myScreenshotFolder / fmt::format("frame_{:05}.png", aFrame);
        std::error_code error;
        // An error creating the folder is ignored here; it shows up as a failed write below.
        std::filesystem::create_directories(myOptions.myScreenshotFolder, error);
        if (!graphics || !graphics->GetRHI() ||
            !image.ReadBackAsShown(*graphics->GetRHI(), *graphics->GetBackBuffer()) || !image.WritePng(path))
        {
            LogGame.Log(LogLevel::Error, "--screenshot: frame {} could not be written to {}", aFrame, path.string());
            myHasFailed = true;
        }
        else
            std::printf("screenshot %s\n", path.string().c_str());
    }
    // Both reports come every 60 frames, after the frame has been presented.
    if (myOptions.myReport && aFrame % 60 == 0)
        Report(aFrame);
    if (myOptions.myGpuTimes && aFrame % 60 == 0)
        ReportGpuTimes(aFrame);
}

void RunOptionHooks::AfterRun(std::uint64_t aFrameCount)
{
    // Skips a second report when the run ended exactly on a reported frame; with --frames 120 the
    // report at 120 is not repeated.
    if (myOptions.myReport && aFrameCount != myReportFrame)
        Report(aFrameCount);
}

void RunOptionHooks::Report(std::uint64_t aFrame)
{
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - myReportStart).count();
    // The rate covers only the frames since the last report: 60 frames over 0.5 seconds give 120
    // fps. The start and frame are then moved on for the next span.
    const double fps = seconds > 0.0 ? static_cast<double>(aFrame - myReportFrame) / seconds : 0.0;
    myReportStart = now;
    myReportFrame = aFrame;
    std::printf("%s\n", MakeReport(aFrame, fps).c_str());
    std::fflush(stdout);
}

void RunOptionHooks::ReportGpuTimes(std::uint64_t aFrame)
{
    GraphicsEngine* graphics = GraphicsEngine::Get();
    if (!graphics || !graphics->GetRHI())
        return;
    RhiGpuTimer& timer = graphics->GetRHI()->GetGpuTimer();
    // The count of frames read is fetched before Take.
    const std::uint64_t frames = timer.GetReadFrameCount();
    const std::vector<RhiSectionTime> times = timer.Take();
    std::printf("%s", MakeGpuTimesReport(aFrame, frames, times).c_str());
    std::fflush(stdout);
}

std::string RunOptionHooks::MakeGpuTimesReport(std::uint64_t aFrame, std::uint64_t aFrameCount,
                                               const std::vector<RhiSectionTime>& someTimes)
{
    double total = 0.0;
    // At least 4, the width of the "pass" heading, so the columns line up under it.
    std::size_t width = 4;
    for (const RhiSectionTime& time : someTimes)
    {
        total += time.myMilliseconds;
        width = std::max(width, time.myName.size());
    }
    std::string text = fmt::format("gpu times, frame {} ({} frames): {:.3f} ms\n", aFrame, aFrameCount, total);
    text += fmt::format("  {:<{}}  {:>9}  {:>6}\n", "pass", width, "ms", "share");
    for (const RhiSectionTime& time : someTimes)
    {
        // Sections of 2 ms and 6 ms give a total of 8 and shares of 25.0% and 75.0%; a zero total
        // gives 0 shares rather than dividing by zero.
        const double share = total > 0.0 ? 100.0 * time.myMilliseconds / total : 0.0;
        text += fmt::format("  {:<{}}  {:>9.3f}  {:>5.1f}%\n", time.myName, width, time.myMilliseconds, share);
    }
    return text;
}

std::string RunOptionHooks::MakeReport(std::uint64_t aFrame, double aFramesPerSecond)
{
    std::string scenes;
    if (Engine* engine = Engine::Get(); engine && engine->GetSceneManager())
    {
        const SceneManager& manager = *engine->GetSceneManager();
        // Walks from the highest index down to 0, skipping null entries; a scene with an empty
        // name is shown by its demangled class name.
        for (std::size_t index = manager.GetStackSize(); index-- > 0;)
        {
            const Scene* scene = manager.GetScene(index);
            if (!scene)
                continue;
            if (!scenes.empty())
                scenes += " > ";
            scenes += scene->GetName().empty() ? ClassName(*scene) : scene->GetName();
        }
    }
    return fmt::format("frame {}, {:.1f} fps, scenes: {}", aFrame, aFramesPerSecond, scenes.empty() ? "none" : scenes);
}
