/*
 * An event node for entry point "BeginEvent", displayed as "Begin"; it creates no pins of its own.
 */
#pragma once
// Entry point "BeginEvent".

#include <typeinfo>

#include "scripting/ScriptGraphEventNode.h"

class BeginEventNode : public ScriptGraphEventNode
{
public:
    BeginEventNode() : ScriptGraphEventNode(true) {}

    std::string_view GetDisplayName() const override { return "Begin"; }
    std::string_view GetEventName() const override { return "BeginEvent"; }
};
