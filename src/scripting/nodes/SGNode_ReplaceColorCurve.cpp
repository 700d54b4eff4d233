/*
 * Exec node that replaces the colour curve of particle emitter settings with the list read from
 * its input pin. Pins and the edit come from ScriptCurveEdit.
 */
#include "scripting/nodes/SGNode_ReplaceColorCurve.h"

#include <typeinfo>

#include "scripting/nodes/ScriptCurveEdit.h"

SGNode_ReplaceColorCurve::SGNode_ReplaceColorCurve()
{
    ScriptCurveEdit::CreatePins(*this, "New Color Curve List", typeid(std::vector<ColorCurveType>));
}

void SGNode_ReplaceColorCurve::Evaluate(NodeResult& aResult)
{
    // The lambda applies the edit to one settings object, using the input list read from "New
    // Color Curve List".
    ScriptCurveEdit::EditCurves<std::vector<ColorCurveType>>(
        *this, aResult, "New Color Curve List", "Couldn't access color curve list",
        [](ParticleEmitterSettings& aSettings, const std::vector<ColorCurveType>& anInput) {
            ScriptCurveEdit::Replace(aSettings.ColorCurve, anInput);
        });
}
