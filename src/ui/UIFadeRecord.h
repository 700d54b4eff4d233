#pragma once
// One running fade of a visual's tint alpha.

struct UIFadeRecord
{
    // False: fading in.
    bool myIsFadingOut = false;
    float myDuration = 0.0f; // seconds
    float myElapsed = 0.0f;  // seconds
};
