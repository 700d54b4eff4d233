#pragma once
// One spoken line's subtitle: the layout visual that shows it and how long it stays up.

#include <string>

struct SubtitleLine
{
    std::string myVisualName;
    float myDuration = 0.0f; // seconds
};
