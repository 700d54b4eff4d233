/*
 * Sets up and runs a node whose pins and evaluation come from the shared curve-edit helpers. It
 * appends its input key to the direction curve of matched emitters and changes nothing else in
 * their settings.
 */
#include "scripting/nodes/SGNode_AddToVelocityDirectionCurve.h"

#include <typeinfo>

#include "scripting/nodes/ScriptCurveEdit.h"

SGNode_AddToVelocityDirectionCurve::SGNode_AddToVelocityDirectionCurve()
{
    // This pin name must equal the one Evaluate passes to EditCurves.
    ScriptCurveEdit::CreatePins(*this, "New Velocity Direction Curve", typeid(VelocityDirCurveType));
}

void SGNode_AddToVelocityDirectionCurve::Evaluate(NodeResult& aResult)
{
    ScriptCurveEdit::EditCurves<VelocityDirCurveType>(
        *this, aResult, "New Velocity Direction Curve", "Couldn't access Velocity Direction curve list",
        [](ParticleEmitterSettings& aSettings, const VelocityDirCurveType& anInput) {
            ScriptCurveEdit::Add(aSettings.VelocityDirCurve, anInput);
        });
}
