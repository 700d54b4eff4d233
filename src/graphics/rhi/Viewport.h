#pragma once
// A render area in pixels with its depth range, row 0 at the top.

struct Viewport
{
    float myTopLeftX = 0.0f;
    float myTopLeftY = 0.0f;
    float myWidth = 0.0f;  // pixels
    float myHeight = 0.0f; // pixels
    float myMinDepth = 0.0f;
    float myMaxDepth = 1.0f;
};
