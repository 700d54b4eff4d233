#pragma once
// "SGNode_InternalVelocityDirectionCurveList" (Internal Velocity Direction Curve List): builds a list of its elements step by step.

#include "graphics/particles/ParticleCurveTypes.h"
#include "scripting/nodes/ScriptListBuilder.h"

class SGNode_InternalVelocityDirectionCurveList : public ScriptListBuilder<VelocityDirCurveType>
{
public:
    SGNode_InternalVelocityDirectionCurveList()
        : ScriptListBuilder("Internal Velocity Direction Curve List", "Unable to find Vec3f to add!",
                            "Unable to set output Vec3f list!")
    {
    }
};
