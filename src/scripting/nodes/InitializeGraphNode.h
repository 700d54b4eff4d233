/*
 * An event node for entry point "InitializeEvent", displayed as "Init"; its constructor creates no
 * pins of its own.
 */
#pragma once
// Entry point "InitializeEvent".

#include <typeinfo>

#include "scripting/ScriptGraphEventNode.h"

class InitializeGraphNode : public ScriptGraphEventNode
{
public:
    InitializeGraphNode() : ScriptGraphEventNode(true) {}

    std::string_view GetDisplayName() const override { return "Init"; }
    std::string_view GetEventName() const override { return "InitializeEvent"; }
};
