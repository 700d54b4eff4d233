#pragma once
// Keeps a level's build behind a loading screen in step with the screen's frames, so a player sees
// the bar fill. Population posts its progress through PopulateProgressGate::Post; on a build thread
// with a gate (PopulateProgressGate::Scope), the first progress at or past each quarter waits until
// the screen has drawn the progress posted before it. Population alone takes a few tens of
// milliseconds while a loading frame takes a hundred or more, so unpaced all its progress lands in
// one frame and the bar jumps from empty to full. The screen stops the pacing while it is not drawn
// (covered, going away, or in a fixed-step run whose frame waits for the build), and a wait gives
// up once the screen has drawn no frame for LongestWait.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

class PopulateProgressGate
{
public:
    // A safety net only: a drawn screen shows what was posted within two frames, and a screen that
    // is not drawn stops the pacing. Counted from the screen's last frame, not from the start of the
    // wait. On a loaded machine the frame that makes a level's first programs took up to 2.5 s
    // (llvmpipe, 8 cores at a load of 30), so the net is well above that.
    static constexpr std::chrono::milliseconds LongestWait{10000};

    explicit PopulateProgressGate(std::chrono::milliseconds aLongestWait = LongestWait);
    // The fractions at which the build waits: every quarter below the whole.
    static constexpr float PauseEvery = 0.25f;

    // Main thread: the progress the screen draws from this frame on.
    void Shown(float aFraction);
    // Main thread: the screen draws a frame; a waiting build keeps waiting while frames come.
    void Frame();
    // Main thread: while false the build never waits, and a build waiting now goes on. Starts false.
    void SetPaced(bool aPaced);

    // Build thread, before aFraction is posted: when it is the first at or past the next pause,
    // waits (while paced) until the screen has drawn the progress posted before it. True when it
    // waited and the screen drew it; false when it did not wait or gave up after the longest wait
    // without a frame.
    bool BeforePost(float aFraction);

    // Queues the progress event on the global event manager; on a build thread with a gate, paced.
    static void Post(float aFraction);

    // Makes aGate this thread's gate for the scope's extent (a build's), then the one before.
    class Scope
    {
    public:
        explicit Scope(std::shared_ptr<PopulateProgressGate> aGate);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<PopulateProgressGate> myGate;
        PopulateProgressGate* myPrevious;
    };

private:
    std::mutex myMutex;
    std::condition_variable myShownChanged;
    const std::chrono::milliseconds myLongestWait;
    std::chrono::steady_clock::time_point myLastFrame{};
    float myShown = 0.0f;
    float myPosted = 0.0f;
    float myNextPause = PauseEvery;
    bool myIsPaced = false;
};
