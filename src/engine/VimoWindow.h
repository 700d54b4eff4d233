#pragma once
// The engine's one top-level window: a thin owner of an SDL window made for an OpenGL 4.5 core
// context. Created hidden; Game sizes, centres, titles and shows it. Main thread only.

#include <cstdint>
#include <memory>
#include <string_view>

#include "foundation/Vector.h"

struct SDL_Window;
class CursorAsset;

class VimoWindow
{
public:
    VimoWindow();
    ~VimoWindow();

    VimoWindow(const VimoWindow&) = delete;
    VimoWindow& operator=(const VimoWindow&) = delete;

    // Client size in pixels.
    void SetSize(CommonUtilities::Vector2<unsigned int> aSize);
    CommonUtilities::Vector2<int> GetSize() const;

    void CenterWindowPos();
    void SetTitle(std::string_view aTitle);
    void Show(bool aShow);

    // 0 windowed, 1 fullscreen (desktop-sized); throws std::runtime_error for any other mode
    // before anything changes.
    bool SetWindowMode(std::uint8_t aMode);
    std::uint8_t GetWindowMode() const { return myWindowMode; }

    SDL_Window* GetSDLWindow() const { return mySDLWindow; }
    // What the renderer creates its GL context on: the SDL window itself.
    SDL_Window* GetHWND() const { return myHWND; }

    bool SetCursor(std::shared_ptr<CursorAsset> aCursor);
    // The overlay sets its own cursor every frame; this puts ours back before drawing.
    void ReapplyCursor();

private:
    SDL_Window* mySDLWindow = nullptr;
    SDL_Window* myHWND = nullptr;
    std::uint8_t myWindowMode = 0;
    std::shared_ptr<CursorAsset> myCursor;
};
