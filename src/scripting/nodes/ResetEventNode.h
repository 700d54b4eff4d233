/*
 * Declares the script-graph event node found by the event name "ResetEvent" and listed as "Reset"
 * in the editor.
 */
#pragma once
// Entry point "ResetEvent".

#include <typeinfo>

#include "scripting/ScriptGraphEventNode.h"

class ResetEventNode : public ScriptGraphEventNode
{
public:
    ResetEventNode() : ScriptGraphEventNode(true) {}

    std::string_view GetDisplayName() const override { return "Reset"; }
    std::string_view GetEventName() const override { return "ResetEvent"; }
};
