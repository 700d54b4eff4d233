/*
 * Exec node that replaces the velocity speed curve of particle emitter settings with the list read
 * from its input pin. ScriptCurveEdit creates the pins and runs the edit.
 */
#include "scripting/nodes/SGNode_ReplaceVelocitySpeedCurve.h"

#include <typeinfo>

#include "scripting/nodes/ScriptCurveEdit.h"

SGNode_ReplaceVelocitySpeedCurve::SGNode_ReplaceVelocitySpeedCurve()
{
    ScriptCurveEdit::CreatePins(*this, "New VelocitySpeed Curve List", typeid(std::vector<VelocitySpeedCurveType>));
}

void SGNode_ReplaceVelocitySpeedCurve::Evaluate(NodeResult& aResult)
{
    // The pin name passed here has to match the one given to CreatePins, or the input list cannot
    // be read.
    ScriptCurveEdit::EditCurves<std::vector<VelocitySpeedCurveType>>(
        *this, aResult, "New VelocitySpeed Curve List", "Couldn't access VelocitySpeed curve list",
        [](ParticleEmitterSettings& aSettings, const std::vector<VelocitySpeedCurveType>& anInput) {
            ScriptCurveEdit::Replace(aSettings.VelocitySpeedCurve, anInput);
        });
}
