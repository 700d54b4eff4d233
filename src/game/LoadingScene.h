#pragma once
// A loading screen that builds a scene on the thread pool, shows the progress population reports
// with a bar and a spinning widget, and swaps itself for the scene once it is ready and the bar
// has been drawn with the last progress that arrived while the screen was shown. While it is drawn
// the build keeps pace with it (PopulateProgressGate), so the bar is seen to fill. In a run at a
// fixed step its update waits for the build, so the run repeats whatever the machine's load.

#include "foundation/Event.h"
#include "foundation/ThreadPool.h"
#include "scene/Scene.h"

#include <memory>

class PopulateProgressGate;
class UI_Button;
class UI_Object2D;

class LoadingScene : public Scene
{
public:
    LoadingScene();
    // A build not yet handed over goes to the scene manager, which deletes its scene on the main
    // thread.
    ~LoadingScene() override;

    void OnPushed() override;
    // On top again (or for the first time): what arrived meanwhile was never drawn.
    void OnActivate(bool aFirstTime) override;
    // Covered or leaving: the build no longer waits for this screen.
    void OnDeactivate(bool aFirstTime) override;
    bool OnUpdate(float aDeltaTime) override;

    // Builds the named scene on the engine's thread pool; replaces any earlier build.
    void LoadScene(const char* aSceneName);

    UI_Object2D* GetProgressBar() const { return myProgressBar; }
    UI_Button* GetSpinner() const { return mySpinner; }
    float GetBarFullWidth() const { return myBarFullWidth; }
    float GetBarFullHeight() const { return myBarFullHeight; }
    bool IsBuildReady() const { return myPendingBuild.IsReady(); }

private:
    CommonUtilities::TEventListener myEventListener;
    // Ready and empty until a build starts.
    CommonUtilities::Task<std::unique_ptr<Scene>> myPendingBuild;
    // Shared with the current build, which keeps pace with the progress this screen draws.
    std::shared_ptr<PopulateProgressGate> myGate;
    UI_Object2D* myProgressBar = nullptr;
    float myBarFullWidth = 0.0f;  // screen fraction
    float myBarFullHeight = 0.0f; // screen fraction
    UI_Button* mySpinner = nullptr;
    // Whether the frame before this update drew the loading screen, and found the build ready.
    bool myWasDrawn = false;
    bool mySawReady = false;
    // On top of the stack: its frames are drawn.
    bool myIsActive = false;

    // The build waits for this screen only while the screen is drawn and its frames do not wait
    // for the build (a fixed-step run's do).
    void UpdatePacing();
};
