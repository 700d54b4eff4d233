#pragma once
// "SGNode_InternalVelocitySpeedCurveList" (Internal Velocity Speed Curve List): builds a list of its elements step by step.

#include "graphics/particles/ParticleCurveTypes.h"
#include "scripting/nodes/ScriptListBuilder.h"

class SGNode_InternalVelocitySpeedCurveList : public ScriptListBuilder<VelocitySpeedCurveType>
{
public:
    SGNode_InternalVelocitySpeedCurveList()
        : ScriptListBuilder("Internal Velocity Speed Curve List", "Unable to find Vec3f to add!",
                            "Unable to set output Vec3f list!")
    {
    }
};
