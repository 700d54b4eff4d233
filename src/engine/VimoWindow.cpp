#include "engine/VimoWindow.h"

#include "assets/CursorAsset.h"
#include "engine/VectorFormatter.h"
#include "foundation/EngineLogCategories.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

using Logger::LogLevel;

VimoWindow::VimoWindow()
{
    // The renderer creates a 4.5 core context on this window; the attributes must be set before
    // the window exists, since some drivers pick the framebuffer format at creation.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    mySDLWindow = SDL_CreateWindow("Vimo Window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!mySDLWindow)
    {
        LogWindow.Log(LogLevel::Error, "Failed to create Window! Reason: '{}'", SDL_GetError());
        return;
    }
    myHWND = mySDLWindow;
    LogWindow.Log(LogLevel::Verbose, "Vimo Window successfully constructed.");
}

VimoWindow::~VimoWindow()
{
    if (mySDLWindow)
    {
        SDL_HideWindow(mySDLWindow);
        SDL_DestroyWindow(mySDLWindow);
    }
    mySDLWindow = nullptr;
    myHWND = nullptr;
    myCursor.reset();
}

void VimoWindow::SetSize(CommonUtilities::Vector2<unsigned int> aSize)
{
    SDL_SetWindowSize(mySDLWindow, static_cast<int>(aSize.x), static_cast<int>(aSize.y));
    LogWindow.Log(LogLevel::Log, "Vimo Window resized. Client size: {}", aSize);
}

CommonUtilities::Vector2<int> VimoWindow::GetSize() const
{
    int width = 0;
    int height = 0;
    if (mySDLWindow)
        SDL_GetWindowSize(mySDLWindow, &width, &height);
    return {width, height};
}

void VimoWindow::CenterWindowPos()
{
    // SDL2 numbers displays from 0 and reports failure as a negative index.
    const int display = SDL_GetWindowDisplayIndex(mySDLWindow);
    if (display < 0)
    {
        LogWindow.Log(LogLevel::Error,
                      "VimoWindow::CenterWindowPos: Failed to get Display for Vimo Window. Reason: '{}'",
                      SDL_GetError());
        return;
    }
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(static_cast<unsigned>(display)));
    SDL_SetWindowPosition(mySDLWindow, centred, centred);
}

void VimoWindow::SetTitle(std::string_view aTitle)
{
    // A view need not be terminated; SDL wants a C string.
    const std::string title(aTitle);
    SDL_SetWindowTitle(mySDLWindow, title.c_str());
    LogWindow.Log(LogLevel::Log, "Vimo Window Title set to '{}'.", title);
}

void VimoWindow::Show(bool aShow)
{
    if (aShow)
    {
        SDL_ShowWindow(mySDLWindow);
        LogWindow.Log(LogLevel::Log, "Vimo Window shown.");
    }
    else
    {
        SDL_HideWindow(mySDLWindow);
        LogWindow.Log(LogLevel::Log, "Vimo Window hidden.");
    }
}

bool VimoWindow::SetWindowMode(std::uint8_t aMode)
{
    int mouseX = 0;
    int mouseY = 0;
    SDL_GetGlobalMouseState(&mouseX, &mouseY);

    switch (aMode)
    {
    case 0:
        SDL_SetWindowFullscreen(mySDLWindow, 0);
        break;
    case 1:
        // Borderless at the desktop's size, without a display-mode switch.
        SDL_SetWindowFullscreen(mySDLWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
    default:
        throw std::runtime_error("VimoWindow::SetWindowMode: Unimplemented WindowMode!");
    }

    // The window moves under the pointer; keep the pointer where it was on the screen.
    SDL_WarpMouseGlobal(mouseX, mouseY);
    myWindowMode = aMode;
    return true;
}

bool VimoWindow::SetCursor(std::shared_ptr<CursorAsset> aCursor)
{
    if (!aCursor)
    {
        LogWindow.Log(LogLevel::Error, "Failed to SetCursor! Cursor asset was nullptr!");
        return false;
    }
    // SDL2's SDL_SetCursor cannot fail; the one refusal left is an asset without a cursor, which
    // SDL would take as "redraw the current one".
    SDL_Cursor* cursor = aCursor->GetCursor();
    if (!cursor)
    {
        LogWindow.Log(LogLevel::Error, "Failed to set Cursor! Reason: '{}'", "the cursor asset holds no cursor");
        return false;
    }
    SDL_SetCursor(cursor);
    LogWindow.Log(LogLevel::Log, "Successfully set Cursor!");
    myCursor = std::move(aCursor);
    return true;
}

void VimoWindow::ReapplyCursor()
{
    if (myCursor && myCursor->GetCursor())
        SDL_SetCursor(myCursor->GetCursor());
}
