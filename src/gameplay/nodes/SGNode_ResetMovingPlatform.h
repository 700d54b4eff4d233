/*
 * Declares the platform reset node; its ObjectPins entry tags the "MovingPlatform" pin with the
 * Resettable part alone, with no lever or platform part.
 */
#pragma once
// "SGNode_ResetMovingPlatform": puts a moving platform back where it started.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_ResetMovingPlatform : public ScriptGraphNode
{
public:
    SGNode_ResetMovingPlatform();
    static constexpr ScriptObjectPin ObjectPins[] = {{"MovingPlatform", ScriptObjectPart::Resettable}};

    std::string_view GetDisplayName() const override { return "Reset MovingPlatform"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
