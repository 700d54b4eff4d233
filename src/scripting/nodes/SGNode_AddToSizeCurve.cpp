/*
 * Sets up and runs a node whose pins and evaluation come from the shared curve-edit helpers. It
 * appends its input key to the size curve of matched emitters and changes nothing else in their
 * settings.
 */
#include "scripting/nodes/SGNode_AddToSizeCurve.h"

#include <typeinfo>

#include "scripting/nodes/ScriptCurveEdit.h"

SGNode_AddToSizeCurve::SGNode_AddToSizeCurve()
{
    // This pin name must equal the one Evaluate passes to EditCurves.
    ScriptCurveEdit::CreatePins(*this, "New Size Curve", typeid(SizeCurveType));
}

void SGNode_AddToSizeCurve::Evaluate(NodeResult& aResult)
{
    ScriptCurveEdit::EditCurves<SizeCurveType>(*this, aResult, "New Size Curve", "Couldn't access Size curve list",
                                               [](ParticleEmitterSettings& aSettings, const SizeCurveType& anInput) {
                                                   ScriptCurveEdit::Add(aSettings.SizeCurve, anInput);
                                               });
}
