#pragma once
// "SGNode_InternalSizeCurveList" (Internal Size Curve List): builds a list of its elements step by step.

#include "graphics/particles/ParticleCurveTypes.h"
#include "scripting/nodes/ScriptListBuilder.h"

class SGNode_InternalSizeCurveList : public ScriptListBuilder<SizeCurveType>
{
public:
    SGNode_InternalSizeCurveList()
        : ScriptListBuilder("Internal Size Curve List", "Unable to find Vec3f to add!",
                            "Unable to set output Vec3f list!")
    {
    }
};
