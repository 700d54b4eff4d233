/*
 * An event node that answers to "TickEvent" and is shown as "Tick". Its one output pin carries the
 * float "Delta Time".
 */
#pragma once
// Entry point "TickEvent".

#include <typeinfo>

#include "scripting/ScriptGraphEventNode.h"

class TickEventNode : public ScriptGraphEventNode
{
public:
    TickEventNode() : ScriptGraphEventNode(true) { CreateDataPin("Delta Time", typeid(float), PinDirection::Output); }

    std::string_view GetDisplayName() const override { return "Tick"; }
    std::string_view GetEventName() const override { return "TickEvent"; }
};
