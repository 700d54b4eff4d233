#pragma once
// "SGNode_InternalAngleRadCurveList" (Internal Angle Radian Curve List): builds a list of its elements step by step.

#include "graphics/particles/ParticleCurveTypes.h"
#include "scripting/nodes/ScriptListBuilder.h"

class SGNode_InternalAngleRadCurveList : public ScriptListBuilder<AngleRadCurveType>
{
public:
    SGNode_InternalAngleRadCurveList()
        : ScriptListBuilder("Internal Angle Radian Curve List", "Unable to find Vec3f to add!",
                            "Unable to set output Vec3f list!")
    {
    }
};
