#pragma once
// The event node that test graphs start: entry point "TestEvent".

#include "scripting/ScriptGraphEventNode.h"

class TestEventNode : public ScriptGraphEventNode
{
public:
    TestEventNode() : ScriptGraphEventNode(true) {}

    std::string_view GetDisplayName() const override { return "Test Event"; }
    std::string_view GetEventName() const override { return "TestEvent"; }
};
