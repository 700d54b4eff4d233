#pragma once
// "MoveToPosition": puts a point moving from "From" to "To" over a time on "Current", a step per "Tick".

#include "foundation/Vector.h"
#include "scripting/ScriptGraphNode.h"

class SGNode_MoveToPosition : public ScriptGraphNode
{
public:
    SGNode_MoveToPosition();
    ~SGNode_MoveToPosition() override;

    std::string_view GetDisplayName() const override { return "Move To Position"; }
    std::string_view GetCategory() const override { return "Movement"; }
    void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed) override;
    void Evaluate(NodeResult& aResult) override;

private:
    void Tick(NodeResult& aResult);

    float myElapsed = 0.0f; // seconds
    bool myActive = false;
    CommonUtilities::Vector3<float> myStart;
};
