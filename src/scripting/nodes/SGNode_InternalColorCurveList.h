#pragma once
// "SGNode_InternalColorCurveList" (Internal Color Curve List): builds a list of its elements step by step.

#include "graphics/particles/ParticleCurveTypes.h"
#include "scripting/nodes/ScriptListBuilder.h"

class SGNode_InternalColorCurveList : public ScriptListBuilder<ColorCurveType>
{
public:
    SGNode_InternalColorCurveList()
        : ScriptListBuilder("Internal Color Curve List", "Unable to find Vec3f to add!",
                            "Unable to set output Vec3f list!")
    {
    }
};
