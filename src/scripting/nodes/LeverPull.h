/*
 * An event node for entry point "LeverPull" that adds one boolean output, "Toggle", to what its
 * base provides.
 */
#pragma once
// Entry point "LeverPull".

#include <typeinfo>

#include "scripting/ScriptGraphEventNode.h"

class LeverPull : public ScriptGraphEventNode
{
public:
    LeverPull() : ScriptGraphEventNode(true) { CreateDataPin("Toggle", typeid(bool), PinDirection::Output); }

    std::string_view GetDisplayName() const override { return "Lever Pull"; }
    std::string_view GetEventName() const override { return "LeverPull"; }
};
