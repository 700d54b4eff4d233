#pragma once
// "SGNode_IndexedFor" (For loop): runs "Loop Body" for each index from "First Index" to "Last
// Index", both included; the last bound is read again on every pass.

#include <cstdint>

#include "scripting/ScriptGraphFlowControlNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_IndexedFor : public ScriptGraphFlowControlNode
{
public:
    SGNode_IndexedFor();
    static constexpr ScriptNamePin NamePins[] = {{"First Index", ScriptNameKind::Plain},
                                                 {"Last Index", ScriptNameKind::Plain}};

    std::string_view GetDisplayName() const override { return "For loop"; }
    void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed) override;
    void Evaluate(NodeResult& aResult) override;

private:
    std::int32_t myCurrentIndex = 0;
};
