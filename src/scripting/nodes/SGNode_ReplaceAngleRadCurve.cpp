/*
 * Exec node that replaces the AngleRad curve of particle emitter settings with the list read from
 * its input pin. ScriptCurveEdit creates the pins and runs the edit.
 */
#include "scripting/nodes/SGNode_ReplaceAngleRadCurve.h"

#include <typeinfo>

#include "scripting/nodes/ScriptCurveEdit.h"

SGNode_ReplaceAngleRadCurve::SGNode_ReplaceAngleRadCurve()
{
    ScriptCurveEdit::CreatePins(*this, "New AngleRad Curve List", typeid(std::vector<AngleRadCurveType>));
}

void SGNode_ReplaceAngleRadCurve::Evaluate(NodeResult& aResult)
{
    // EditCurves gets the input pin name, the text used when access fails, and a lambda that
    // receives emitter settings and the input list.
    ScriptCurveEdit::EditCurves<std::vector<AngleRadCurveType>>(
        *this, aResult, "New AngleRad Curve List", "Couldn't access AngleRad curve list",
        [](ParticleEmitterSettings& aSettings, const std::vector<AngleRadCurveType>& anInput) {
            ScriptCurveEdit::Replace(aSettings.AngleRadCurve, anInput);
        });
}
