/*
 * Sets up and runs a node whose pins and evaluation come from the shared curve-edit helpers. It
 * appends its input key to the colour curve of matched emitters and changes nothing else in their
 * settings.
 */
#include "scripting/nodes/SGNode_AddToColorCurve.h"

#include <typeinfo>

#include "scripting/nodes/ScriptCurveEdit.h"

SGNode_AddToColorCurve::SGNode_AddToColorCurve()
{
    // This pin name must equal the one Evaluate passes to EditCurves.
    ScriptCurveEdit::CreatePins(*this, "New Color Curve", typeid(ColorCurveType));
}

void SGNode_AddToColorCurve::Evaluate(NodeResult& aResult)
{
    ScriptCurveEdit::EditCurves<ColorCurveType>(*this, aResult, "New Color Curve", "Couldn't access color curve list",
                                                [](ParticleEmitterSettings& aSettings, const ColorCurveType& anInput) {
                                                    ScriptCurveEdit::Add(aSettings.ColorCurve, anInput);
                                                });
}
