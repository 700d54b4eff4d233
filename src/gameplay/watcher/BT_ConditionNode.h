#pragma once
// A leaf that asks the watcher one of its questions: Success for yes, Failure for no.

#include "gameplay/watcher/BT_Node.h"
#include "gameplay/watcher/WatcherAgent.h"

const char* GetQuestionName(WatcherQuestion aQuestion);

class BT_ConditionNode : public BT_Node
{
public:
    explicit BT_ConditionNode(WatcherQuestion aQuestion) : myQuestion(aQuestion) {}

    BT_Status Update(WatcherAgent& aContext) override;
    BT_NodeType GetType() const override { return BT_NodeType::Condition; }
    std::vector<BT_Node*> GetChildren() const override { return {}; }
    const char* GetName() const override { return GetQuestionName(myQuestion); }

    WatcherQuestion GetQuestion() const { return myQuestion; }

private:
    WatcherQuestion myQuestion;
};
