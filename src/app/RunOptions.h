#pragma once
// The command line's run options and the loop hooks that carry them out: a frame limit, a fixed
// time step, drawing only every Nth frame, a scene pushed once the splash has gone, a report of the
// frame rate and the scene stack, the GPU time of each pass, screenshots of chosen frames and scripted input.

#include "app/GameRunHooks.h"
#include "graphics/rhi/RhiGpuTimer.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

class SceneManager;

struct RunOptions
{
    std::uint64_t myFrames = 0;      // 0: no limit
    float myFixedStep = 0.0f;        // seconds; 0: the clock
    std::uint64_t myRenderEvery = 1; // frames
    std::string myPushScene;
    bool myReport = false;
    bool myGpuTimes = false;
    std::filesystem::path myScreenshotFolder;
    std::set<std::uint64_t> myScreenshotFrames;
    std::filesystem::path myInputFile;

    // False with anError naming the option and what is wrong.
    static bool Parse(int anArgc, char** someArgv, RunOptions& anOut, std::string& anError);
    // The options as the README lists them.
    static const char* Usage();
};

// One scripted input: at a frame, a key (by SDL key name), a mouse move or click (window pixels),
// or a virtual gamepad's button or axis.
struct ScriptedInput
{
    enum class Kind : std::uint8_t
    {
        Key,
        MouseMove,
        Click,
        Button,
        Axis,
    };
    std::uint64_t myFrame = 0;
    Kind myKind = Kind::Key;
    std::string myName; // key, button or axis name
    int myX = 0;
    int myY = 0;
    float myValue = 0.0f;     // axis, -1 … 1
    std::uint64_t myHold = 1; // frames a key, click or button stays down

    // A json array of {"frame": F, and one of "key": NAME, "mouse": [X, Y], "click": [X, Y],
    // "button": NAME, "axis": NAME with "value": V; optional "hold": frames}. False with anError
    // naming the file and the entry.
    static bool ReadFile(const std::filesystem::path& aPath, std::vector<ScriptedInput>& anOut, std::string& anError);
};

class RunOptionHooks : public GameRunHooks
{
public:
    explicit RunOptionHooks(RunOptions someOptions, std::vector<ScriptedInput> someInputs = {});
    ~RunOptionHooks() override;

    void BeforeFrame(std::uint64_t aFrame) override;
    bool ShouldRender(std::uint64_t aFrame) override;
    void AfterFrame(std::uint64_t aFrame) override;
    void AfterRun(std::uint64_t aFrameCount) override;

    // "frame F, X fps, scenes: A > B", the top scene first.
    static std::string MakeReport(std::uint64_t aFrame, double aFramesPerSecond);
    // Before the first frame, on the started game: false, with anError naming the option, when
    // --push names a scene that no creator is registered under.
    bool CheckScenes(const SceneManager& aScenes, std::string& anError) const;
    // "gpu times, frame F (N frames): T ms", then a line per section: name, ms per frame, share
    // of the total.
    static std::string MakeGpuTimesReport(std::uint64_t aFrame, std::uint64_t aFrameCount,
                                          const std::vector<RhiSectionTime>& someTimes);
    // False when a screenshot could not be written.
    bool HasFailed() const { return myHasFailed; }

private:
    void SendInputs(std::uint64_t aFrame);
    void Report(std::uint64_t aFrame);
    void ReportGpuTimes(std::uint64_t aFrame);
    SDL_Joystick* Gamepad();

    RunOptions myOptions;
    std::vector<ScriptedInput> myInputs;
    std::chrono::steady_clock::time_point myReportStart;
    std::uint64_t myReportFrame = 0;
    int myGamepadIndex = -1;
    SDL_JoystickID myGamepadInstance = -1;
    bool myHasFailed = false;
    bool myPushDone = false;
};
