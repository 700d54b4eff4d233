#pragma once
// The text input the ten curve nodes share: the name their owner's emitters are picked by.

#include "scripting/ScriptNamePins.h"

namespace ScriptCurveEdit
{
inline constexpr ScriptNamePin NamePins[] = {{"Emitter Name", ScriptNameKind::EmitterName}};
} // namespace ScriptCurveEdit
