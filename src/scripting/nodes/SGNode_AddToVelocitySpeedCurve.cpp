/*
 * Sets up and runs a node whose pins and evaluation come from the shared curve-edit helpers. It
 * appends its input key to the speed curve of matched emitters and changes nothing else in their
 * settings.
 */
#include "scripting/nodes/SGNode_AddToVelocitySpeedCurve.h"

#include <typeinfo>

#include "scripting/nodes/ScriptCurveEdit.h"

SGNode_AddToVelocitySpeedCurve::SGNode_AddToVelocitySpeedCurve()
{
    // This pin name must equal the one Evaluate passes to EditCurves.
    ScriptCurveEdit::CreatePins(*this, "New VelocitySpeed Curve", typeid(VelocitySpeedCurveType));
}

void SGNode_AddToVelocitySpeedCurve::Evaluate(NodeResult& aResult)
{
    ScriptCurveEdit::EditCurves<VelocitySpeedCurveType>(
        *this, aResult, "New VelocitySpeed Curve", "Couldn't access VelocitySpeed curve list",
        [](ParticleEmitterSettings& aSettings, const VelocitySpeedCurveType& anInput) {
            ScriptCurveEdit::Add(aSettings.VelocitySpeedCurve, anInput);
        });
}
