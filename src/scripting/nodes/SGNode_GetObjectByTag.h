#pragma once
// "GetObjectByTag": an object of the owner's scene by tag, optionally by its name's "_<index>" suffix.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_GetObjectByTag : public ScriptGraphNode
{
public:
    SGNode_GetObjectByTag();
    static constexpr ScriptNamePin NamePins[] = {
        {.myPin = "Tag", .myKind = ScriptNameKind::ObjectTag, .myIndexPin = "Index", .myIndexWhenPin = "Use index"}};

    std::string_view GetDisplayName() const override { return "Get Object by Tag"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
