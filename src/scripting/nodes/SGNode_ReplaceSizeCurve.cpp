/*
 * Exec node that replaces the size curve of particle emitter settings with the list read from its
 * input pin. Pins and the edit come from ScriptCurveEdit.
 */
#include "scripting/nodes/SGNode_ReplaceSizeCurve.h"

#include <typeinfo>

#include "scripting/nodes/ScriptCurveEdit.h"

SGNode_ReplaceSizeCurve::SGNode_ReplaceSizeCurve()
{
    ScriptCurveEdit::CreatePins(*this, "New Size Curve List", typeid(std::vector<SizeCurveType>));
}

void SGNode_ReplaceSizeCurve::Evaluate(NodeResult& aResult)
{
    // The lambda applies the edit to one settings object, using the input list read from "New Size
    // Curve List".
    ScriptCurveEdit::EditCurves<std::vector<SizeCurveType>>(
        *this, aResult, "New Size Curve List", "Couldn't access size curve list",
        [](ParticleEmitterSettings& aSettings, const std::vector<SizeCurveType>& anInput) {
            ScriptCurveEdit::Replace(aSettings.SizeCurve, anInput);
        });
}
