#pragma once
// "SGNode_ChangeEntityState": asks a player's or enemy's controller for a state.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_ChangeEntityState : public ScriptGraphNode
{
public:
    SGNode_ChangeEntityState();
    static constexpr ScriptObjectPin ObjectPins[] = {{"Player/Enemy", ScriptObjectPart::Controller}};
    // A state the controller takes or, by its own rules, refuses; nothing looked up.
    static constexpr ScriptNamePin NamePins[] = {{"New State", ScriptNameKind::Plain}};

    std::string_view GetDisplayName() const override { return "Change Entity State"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
