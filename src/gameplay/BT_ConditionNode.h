#pragma once
// A leaf that asks a question of the enemy: Success for yes, Failure for no (and for no question).

#include "gameplay/BT_Node.h"

#include <functional>

class BT_ConditionNode : public BT_Node
{
public:
    using Condition = std::function<bool(const EnemyControllerComponent&)>;

    BT_Status Update(EnemyControllerComponent& aContext) override;
    BT_NodeType GetType() const override { return BT_NodeType::Condition; }
    std::vector<BT_Node*> GetChildren() const override { return {}; }
    const char* GetName() const override;

    void SetCondition(Condition aCondition, int anIndex)
    {
        myCondition = std::move(aCondition);
        myIndex = anIndex;
    }
    int GetIndex() const { return myIndex; }

private:
    Condition myCondition;
    int myIndex = 0;
};
