/*
 * Exec node that replaces the velocity direction curve of particle emitter settings with the list
 * read from its input pin. ScriptCurveEdit creates the pins and runs the edit.
 */
#include "scripting/nodes/SGNode_ReplaceVelocityDirectionCurve.h"

#include <typeinfo>

#include "scripting/nodes/ScriptCurveEdit.h"

SGNode_ReplaceVelocityDirectionCurve::SGNode_ReplaceVelocityDirectionCurve()
{
    ScriptCurveEdit::CreatePins(*this, "New Velocity Direction Curve List", typeid(std::vector<VelocityDirCurveType>));
}

void SGNode_ReplaceVelocityDirectionCurve::Evaluate(NodeResult& aResult)
{
    // The pin name passed here has to match the one given to CreatePins, or the input list cannot
    // be read.
    ScriptCurveEdit::EditCurves<std::vector<VelocityDirCurveType>>(
        *this, aResult, "New Velocity Direction Curve List", "Couldn't access VelocityDirection curve list",
        [](ParticleEmitterSettings& aSettings, const std::vector<VelocityDirCurveType>& anInput) {
            ScriptCurveEdit::Replace(aSettings.VelocityDirCurve, anInput);
        });
}
