#pragma once
// Sprites are drawn lower layer first, so higher layers cover them. Strict, so the unstable sort
// may draw sprites of one layer in either order.

#include "graphics/Sprite2D.h"

struct LowerLayerFirst
{
    bool operator()(const Sprite2D& aFirst, const Sprite2D& aSecond) const
    {
        return aFirst.GetLayer() < aSecond.GetLayer();
    }
};
