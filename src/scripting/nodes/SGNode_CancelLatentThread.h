#pragma once
// "CancelLatentThread": cancels the latent work of "Handle" and of every added handle input.

#include <cstdint>
#include <set>

#include "scripting/ScriptGraphFlowControlNode.h"

class SGNode_CancelLatentThread : public ScriptGraphFlowControlNode
{
public:
    SGNode_CancelLatentThread();

    std::string_view GetDisplayName() const override { return "Cancel Latent Thread"; }
    void Evaluate(NodeResult& aResult) override;
    void OnDynamicPinAdded(ScriptGraphPin& aPin) override;
    void OnDynamicPinRemoved(ScriptGraphPin& aPin) override;

private:
    bool CancelFrom(ScriptGraphPin* aSource);

    std::set<std::int32_t> myDynamicInputs;
};
