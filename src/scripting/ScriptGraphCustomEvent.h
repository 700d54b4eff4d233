#pragma once
// An event whose name comes from the graph file; registered as "INTERNAL_CustomEvent".

#include <string>
#include <string_view>

#include "scripting/ScriptGraphEventNode.h"

class ScriptGraphCustomEvent : public ScriptGraphEventNode
{
public:
    ScriptGraphCustomEvent() : ScriptGraphEventNode(true) {}

    std::string_view GetDisplayName() const override { return myEventName; }
    std::string_view GetEventName() const override { return myEventName; }
    std::int32_t GetNodeKind() const override { return KindCustomEvent; }

    void SetEventName(std::string_view aName) { myEventName = aName; }

private:
    std::string myEventName;
};
