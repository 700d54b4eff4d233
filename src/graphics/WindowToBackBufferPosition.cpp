/*
 * Maps a window client position to back-buffer pixels by scaling each axis by back-buffer size
 * over client size, flipping y unless aKeepY is set. Gives (0, 0) without a graphics engine or
 * when either size has a zero side.
 */
#include "engine/Engine.h"
#include "graphics/GraphicsEngine.h"

CommonUtilities::Vector2<float> Engine::WindowToBackBufferPosition(const CommonUtilities::Vector2<float>& aPosition,
                                                                   bool aKeepY)
{
    const GraphicsEngine* graphics = GraphicsEngine::Get();
    if (!graphics)
        return {0.0f, 0.0f};
    const CommonUtilities::Vector2<unsigned> back = graphics->GetResolution();
    const CommonUtilities::Vector2<unsigned> client = graphics->GetClientSize();
    // A minimised window has no client area: nothing to divide by.
    if (back.x == 0 || back.y == 0 || client.x == 0 || client.y == 0)
        return {0.0f, 0.0f};
    const float clientWidth = static_cast<float>(client.x);
    const float clientHeight = static_cast<float>(client.y);
    const float y = aKeepY ? aPosition.y : clientHeight - aPosition.y;
    // Example: client 800×600, back buffer 1600×1200, point (100, 100), y flipped to 500, gives
    // (200, 1000).
    return {static_cast<float>(back.x) * aPosition.x / clientWidth, y * static_cast<float>(back.y) / clientHeight};
}
