// The play-through between levels: the main menu, the slideshows and the credits passed with the pad.
#include "PlaythroughDriverInternal.h"

#include <fmt/format.h>

#include <cstdio>
#include <string>

namespace Playthrough
{
// ---- Between levels ----

void Driver::DriveMenus()
{
    myOutsideTime += myOptions.myFrameTime;
    if (myOutsideTime > OutsideLimit)
    {
        Fail(fmt::format("{} game seconds without reaching {} (top scene {})", static_cast<int>(OutsideLimit),
                         CurrentLevel() ? "UE_" + CurrentLevel()->myName + "_Level" : std::string("the end"),
                         myLastTopScene));
        return;
    }
    // Menus are passed by their own selection and confirm: a touch of the pad selects the first
    // button, the stick walks the list, south confirms.
    const bool mainMenu = myLastTopScene == "UE_MainMenu_Level";
    const bool slideshowOrCredits = myLastTopScene == "UE_IntroSlideshow_Level" ||
                                    myLastTopScene == "UE_OutroSlideshow_Level" ||
                                    myLastTopScene == "UE_CreditsMenu_Level";
    if (mainMenu)
    {
        if (!myOptions.myFromMenu || myTopSceneTime < SplashWait)
            return;
        // New Game at the start, Quit (the fifth button) at the end.
        const bool quitting = myFinished || myLevelIndex >= myOptions.myLevels.size();
        const int downs = quitting ? 4 : 0;
        const float step = 0.3f; // s between two presses
        const int wanted = static_cast<int>((myTopSceneTime - SplashWait) / step);
        while (myMenuPresses <= wanted && myMenuPresses <= downs + 1)
        {
            // The first touch of the pad selects the first button; the stick walks down the list.
            if (myMenuPresses == 0)
                Tap(Button::Up, 2);
            else if (myMenuPresses <= downs)
                myStickDownFrames = 4;
            else
                Tap(Button::Jump, 2);
            if (myMenuPresses == downs + 1)
            {
                std::printf("main menu: %s\n", quitting ? "Quit" : "New Game");
                myQuitPressed = quitting;
            }
            ++myMenuPresses;
            break;
        }
        return;
    }
    if (slideshowOrCredits)
    {
        const int wanted = static_cast<int>(myTopSceneTime / MenuPressEvery);
        if (wanted > myMenuPresses)
        {
            myMenuPresses = wanted;
            // The credits' Back button is selected first; the slideshows' Next is.
            Tap(myMenuPresses % 2 == 1 && myLastTopScene == "UE_CreditsMenu_Level" ? Button::Up : Button::Jump, 2);
        }
    }
}
} // namespace Playthrough
