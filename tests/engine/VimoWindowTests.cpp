/*
 * Exercises VimoWindow against a real SDL video driver: creation flags and defaults, the start-up
 * calls and their log lines, title and window-mode changes, cursor handling and destruction. Most
 * tests build one window and read its state back through SDL calls on GetSDLWindow. LogCapture
 * collects the log text, and ScopedVerbosity raises LogWindow so that lower-priority lines get
 * written. The cursor and pointer tests skip themselves when the current driver cannot make
 * cursors or move the pointer. One test leaves out the fixture and forces an unknown driver to see
 * window creation fail.
 */
#include "EngineTestSupport.h"

#include "assets/CursorAsset.h"
#include "engine/VimoWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

using EngineTest::LogCapture;
using EngineTest::ScopedVerbosity;

namespace
{
// Gives the window tests their own suite name and inherits everything else from
// EngineTest::SdlTest.
class VimoWindowTest : public EngineTest::SdlTest
{
};

// Cursor bitmaps can only become cursors on a driver that has a pointer (not offscreen).
std::shared_ptr<CursorAsset> LoadCursorOrNull(const EngineTest::TempDir& aDir, const std::string& aFileName)
{
    // Builds an 8x8, 32-bit surface filled with one value and writes it as a BMP into the temp
    // directory, so the cursor asset is loaded from a real file.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, 0xFFFFFFFFu);
    const std::filesystem::path path = aDir.Path() / aFileName;
    SDL_SaveBMP(surface, path.string().c_str());
    SDL_FreeSurface(surface);
    auto cursor = std::make_shared<CursorAsset>();
    // The name is the file name without its extension; for example, "CUR_First_0_0.bmp" gives
    // "CUR_First_0_0".
    cursor->myName = path.stem().string();
    // A failed Load returns nullptr, and callers read that as a driver that cannot make cursors.
    return cursor->Load(path) ? cursor : nullptr;
}
} // namespace

TEST_F(VimoWindowTest, IsCreatedHiddenWindowedAt1280x720ForOpenGL)
{
    // Verbosity 5 is needed for the VERBOSE construction line to reach the capture.
    ScopedVerbosity verbose(LogWindow, 5);
    LogCapture log;
    VimoWindow window;

    ASSERT_NE(window.GetSDLWindow(), nullptr);
    // In this build the handle accessor is expected to return the same pointer as the SDL
    // accessor.
    EXPECT_EQ(window.GetHWND(), window.GetSDLWindow());
    const Uint32 flags = SDL_GetWindowFlags(window.GetSDLWindow());
    EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(window.GetSize(), (CommonUtilities::Vector2<int>(1280, 720)));
    // Mode 0 is the windowed mode, the one the fullscreen test returns to.
    EXPECT_EQ(window.GetWindowMode(), 0);
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetSDLWindow()), "Vimo Window");
    EXPECT_TRUE(log.Contains("[ VERBOSE ] [Window] Vimo Window successfully constructed."));
}

TEST_F(VimoWindowTest, StartUpSequenceSizesCentresTitlesAndShowsWithItsMessages)
{
    // Level 4 lets the LOG-level lines for resize, title, show and hide be written.
    ScopedVerbosity verbose(LogWindow, 4);
    LogCapture log;
    VimoWindow window;

    window.SetSize({1024u, 576u});
    window.CenterWindowPos();
    window.SetTitle("Drennick Tolvane");
    window.Show(true);

    EXPECT_EQ(window.GetSize(), (CommonUtilities::Vector2<int>(1024, 576)));
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window.GetSDLWindow()), &display), 0);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window.GetSDLWindow(), &x, &y);
    // Centring is measured against the display the window is on; for example, a 1920x1080 display
    // at (0,0) expects x = (1920-1024)/2 = 448 and y = (1080-576)/2 = 252.
    EXPECT_EQ(x, display.x + (display.w - 1024) / 2);
    EXPECT_EQ(y, display.y + (display.h - 576) / 2);
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetSDLWindow()), "Drennick Tolvane");
    EXPECT_TRUE(SDL_GetWindowFlags(window.GetSDLWindow()) & SDL_WINDOW_SHOWN);

    // Hiding the window again produces the last of the four messages checked below.
    window.Show(false);
    EXPECT_TRUE(SDL_GetWindowFlags(window.GetSDLWindow()) & SDL_WINDOW_HIDDEN);

    const std::string& text = log.Text();
    const auto resized = text.find("[   LOG   ] [Window] Vimo Window resized. Client size: (x:1024 y:576)");
    const auto titled = text.find("Vimo Window Title set to 'Drennick Tolvane'.");
    const auto shown = text.find("Vimo Window shown.");
    const auto hidden = text.find("Vimo Window hidden.");
    ASSERT_NE(resized, std::string::npos);
    ASSERT_NE(titled, std::string::npos);
    ASSERT_NE(shown, std::string::npos);
    ASSERT_NE(hidden, std::string::npos);
    // Comparing the find offsets pairwise proves the messages were logged in call order: resize,
    // title, show, hide.
    EXPECT_LT(resized, titled);
    EXPECT_LT(titled, shown);
    EXPECT_LT(shown, hidden);
}

TEST_F(VimoWindowTest, SizeMessageUsesTheVectorFormatter)
{
    ScopedVerbosity verbose(LogWindow, 4);
    LogCapture log;
    VimoWindow window;
    window.SetSize({1280u, 720u});
    // The trailing newline checks that the line ends right after the formatted vector.
    EXPECT_TRUE(log.Contains("Vimo Window resized. Client size: (x:1280 y:720)\n"));
}

TEST_F(VimoWindowTest, LogLinesOfLevelLogAreNotWrittenAtTheDefaultVerbosity)
{
    LogCapture log;
    VimoWindow window;
    window.SetSize({800u, 600u});
    window.Show(true);
    // At the default verbosity none of the construction, resize or show messages is written, so no
    // captured line mentions the window.
    EXPECT_FALSE(log.Contains("Vimo Window"));
}

TEST_F(VimoWindowTest, TitleViewNeedNotBeTerminated)
{
    VimoWindow window;
    const std::string text = "Vimo Window Extra";
    // substr gives a view of the first four characters with no terminator after them, so the title
    // must respect the view's length and not read on to the rest of the string.
    window.SetTitle(std::string_view(text).substr(0, 4));
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetSDLWindow()), "Vimo");
}

TEST_F(VimoWindowTest, WindowModeSwitchesFullscreenAndBackAndRefusesOtherModes)
{
    VimoWindow window;
    window.Show(true);

    EXPECT_TRUE(window.SetWindowMode(1));
    EXPECT_EQ(window.GetWindowMode(), 1);
    // The mask covers every bit of SDL_WINDOW_FULLSCREEN_DESKTOP, so mode 1 must set the desktop
    // variant and not plain fullscreen.
    EXPECT_EQ(SDL_GetWindowFlags(window.GetSDLWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));

    // An unsupported mode must throw runtime_error with this exact message; reaching ADD_FAILURE
    // means the call returned instead of throwing.
    try
    {
        window.SetWindowMode(2);
        ADD_FAILURE() << "mode 2 was accepted";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "VimoWindow::SetWindowMode: Unimplemented WindowMode!");
    }
    // The refused request leaves both the stored mode and the fullscreen flag unchanged.
    EXPECT_EQ(window.GetWindowMode(), 1);
    EXPECT_TRUE(SDL_GetWindowFlags(window.GetSDLWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);

    EXPECT_TRUE(window.SetWindowMode(0));
    EXPECT_EQ(window.GetWindowMode(), 0);
    EXPECT_FALSE(SDL_GetWindowFlags(window.GetSDLWindow()) & SDL_WINDOW_FULLSCREEN);
}

TEST_F(VimoWindowTest, DestructionDestroysTheSdlWindow)
{
    Uint32 id = 0;
    {
        VimoWindow window;
        id = SDL_GetWindowID(window.GetSDLWindow());
        ASSERT_NE(SDL_GetWindowFromID(id), nullptr);
    }
    // Once the scope ends the id no longer resolves, which shows the destructor destroyed the SDL
    // window.
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

TEST_F(VimoWindowTest, CursorRequestsWithoutACursorAreRefused)
{
    VimoWindow window;
    LogCapture log;
    // Both a null pointer and an asset that never loaded are refused with false. The SDL reason
    // text varies, so only the start of that log line is matched.
    EXPECT_FALSE(window.SetCursor(nullptr));
    // An asset that never loaded holds no SDL cursor.
    EXPECT_FALSE(window.SetCursor(std::make_shared<CursorAsset>()));
    // Called while no cursor has been accepted.
    window.ReapplyCursor();
    EXPECT_TRUE(log.Contains("[  ERROR  ] [Window] Failed to SetCursor! Cursor asset was nullptr!"));
    EXPECT_TRUE(log.Contains("[  ERROR  ] [Window] Failed to set Cursor! Reason: '"));
}

TEST_F(VimoWindowTest, SecondCursorReplacesTheFirstAndReleasesIt)
{
    EngineTest::TempDir dir;
    std::shared_ptr<CursorAsset> first = LoadCursorOrNull(dir, "CUR_First_0_0.bmp");
    if (!first)
        GTEST_SKIP() << "the video driver '" << SDL_GetCurrentVideoDriver() << "' makes no cursors";
    std::shared_ptr<CursorAsset> second = LoadCursorOrNull(dir, "CUR_Second_1_1.bmp");
    ASSERT_NE(second, nullptr);

    VimoWindow window;
    // The weak_ptr watches the first asset without owning it, so its expiry shows when the window
    // lets go of it.
    const std::weak_ptr<CursorAsset> firstWatch = first;
    EXPECT_TRUE(window.SetCursor(first));
    EXPECT_EQ(SDL_GetCursor(), first->GetCursor());
    first.reset();
    EXPECT_FALSE(firstWatch.expired()); // the window keeps the cursor in use alive

    EXPECT_TRUE(window.SetCursor(second));
    EXPECT_EQ(SDL_GetCursor(), second->GetCursor());
    // The test already dropped its own pointer, so replacing the cursor releases the window's hold
    // and frees the first asset.
    EXPECT_TRUE(firstWatch.expired());

    // SDL is switched to its default cursor outside the window; ReapplyCursor must then restore
    // the window's stored cursor.
    SDL_SetCursor(SDL_GetDefaultCursor());
    window.ReapplyCursor();
    EXPECT_EQ(SDL_GetCursor(), second->GetCursor());
}

// Runs without the SDL fixture because it sets SDL_VIDEODRIVER itself. The old value is restored
// afterwards, and SDL_Quit clears whatever the failed start left behind.
TEST(VimoWindowWithoutVideo, FailedCreationIsLoggedAndLeavesNoWindow)
{
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // The value is copied because the pointer getenv returned need not stay valid once setenv
    // changes the variable.
    const std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
    {
        LogCapture log;
        VimoWindow window;
        EXPECT_EQ(window.GetSDLWindow(), nullptr);
        EXPECT_EQ(window.GetHWND(), nullptr);
        // A window that failed to create reports a size of (0,0).
        EXPECT_EQ(window.GetSize(), (CommonUtilities::Vector2<int>(0, 0)));
        EXPECT_TRUE(log.Contains("[  ERROR  ] [Window] Failed to create Window! Reason: '"));
    }
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    SDL_Quit();
}

TEST_F(VimoWindowTest, FullscreenAndBackKeepsThePointerWhereItWas)
{
    VimoWindow window;
    window.Show(true);
    // Tests are skipped on drivers that cannot warp the pointer, since there the position would
    // not be comparable.
    if (SDL_WarpMouseGlobal(200, 150) != 0)
        GTEST_SKIP() << "the video driver '" << SDL_GetCurrentVideoDriver() << "' cannot move the pointer";
    SDL_PumpEvents();
    int x = 0;
    int y = 0;
    // The baseline is the position the driver reports after the warp and event pump, not the
    // requested (200,150).
    SDL_GetGlobalMouseState(&x, &y);

    // Events are pumped after each mode change so SDL's global mouse state is up to date before it
    // is read back.
    window.SetWindowMode(1);
    SDL_PumpEvents();
    window.SetWindowMode(0);
    SDL_PumpEvents();

    int afterX = 0;
    int afterY = 0;
    SDL_GetGlobalMouseState(&afterX, &afterY);
    EXPECT_EQ(afterX, x);
    EXPECT_EQ(afterY, y);
}
