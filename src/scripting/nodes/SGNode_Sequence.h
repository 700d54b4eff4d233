#pragma once
// "SGNode_Sequence": runs the chains of "Then 0", "Then 1", … in order within one run. Added
// outputs continue the numbering; removing one renumbers those after it.

#include <cstdint>
#include <unordered_map>

#include "scripting/ScriptGraphFlowControlNode.h"

class SGNode_Sequence : public ScriptGraphFlowControlNode
{
public:
    SGNode_Sequence();

    std::string_view GetDisplayName() const override { return "Sequence"; }
    void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed) override;
    void Evaluate(NodeResult& aResult) override;
    void OnDynamicPinAdded(ScriptGraphPin& aPin) override;
    void OnDynamicPinRemoved(ScriptGraphPin& aPin) override;

private:
    std::uint32_t myCounter = 0;
    std::uint32_t myLastIndex = 1;
    std::unordered_map<std::int32_t, std::uint32_t> myIndexByPin;
};
