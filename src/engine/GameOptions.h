#pragma once
// The player's options as the game keeps them: Game owns the record, follows the option events
// and publishes it through Engine::SetGameOptions; menus and the game camera read it through
// Engine::GetGameOptions.

struct GameOptions
{
    bool myCameraShake = true;
    bool myFullscreen = false;
    bool myVSync = false;
    float myCameraSensitivity = 1.0f;
};
