/*
 * Sets up and runs a node whose pins and evaluation come from the shared curve-edit helpers. It
 * appends its input key to the angle curve of matched emitters and switches that curve on.
 */
#include "scripting/nodes/SGNode_AddToAngleRadCurve.h"

#include <typeinfo>

#include "scripting/nodes/ScriptCurveEdit.h"

SGNode_AddToAngleRadCurve::SGNode_AddToAngleRadCurve()
{
    // This pin name must equal the one Evaluate passes to EditCurves.
    ScriptCurveEdit::CreatePins(*this, "New Angle Radian Curve", typeid(AngleRadCurveType));
}

void SGNode_AddToAngleRadCurve::Evaluate(NodeResult& aResult)
{
    ScriptCurveEdit::EditCurves<AngleRadCurveType>(
        *this, aResult, "New Angle Radian Curve", "Couldn't access AngleRad curve list",
        [](ParticleEmitterSettings& aSettings, const AngleRadCurveType& anInput) {
            aSettings.UseAngleRadCurve = true;
            ScriptCurveEdit::Add(aSettings.AngleRadCurve, anInput);
        });
}
