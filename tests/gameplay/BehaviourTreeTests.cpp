#include "gameplay/BT_ActionNode.h"
#include "gameplay/BT_ConditionNode.h"
#include "gameplay/BT_SelectorNode.h"
#include "gameplay/BT_SequenceNode.h"
#include "gameplay/EnemyControllerComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Answers the statuses it is given in turn (the last one for ever) and writes what it was asked
// to do into a shared journal: "name:reset", "name:update".
class ScriptedNode : public BT_Node
{
public:
    ScriptedNode(std::string aName, std::vector<BT_Status> someAnswers, std::vector<std::string>& aJournal)
        : myName(std::move(aName)), myAnswers(std::move(someAnswers)), myJournal(aJournal)
    {
    }
    void Reset() override { myJournal.push_back(myName + ":reset"); }
    BT_Status Update(EnemyControllerComponent&) override
    {
        myJournal.push_back(myName + ":update");
        const BT_Status status = myAnswers[std::min(myNext, myAnswers.size() - 1)];
        ++myNext;
        return status;
    }
    BT_NodeType GetType() const override { return BT_NodeType::Action; }
    std::vector<BT_Node*> GetChildren() const override { return {}; }
    const char* GetName() const override { return myName.c_str(); }

private:
    std::string myName;
    std::vector<BT_Status> myAnswers;
    std::size_t myNext = 0;
    std::vector<std::string>& myJournal;
};

class JournalAction : public BT_ActionNode
{
public:
    JournalAction(BT_Status anEnterAnswer, std::vector<std::string>& aJournal) : myEnterAnswer(anEnterAnswer), myJournal(aJournal) {}
    void Reset() override { myJournal.push_back("reset"); }
    const char* GetName() const override { return "Journal"; }
    BT_Status Enter(EnemyControllerComponent&) override
    {
        myJournal.push_back("enter");
        return myEnterAnswer;
    }
    BT_Status Execute(EnemyControllerComponent&) override
    {
        myJournal.push_back("execute");
        return BT_Status::Running;
    }

private:
    BT_Status myEnterAnswer;
    std::vector<std::string>& myJournal;
};

class BehaviourTreeTest : public ::testing::Test
{
protected:
    // Never started: the nodes here do not look at their context.
    EnemyControllerComponent myEnemy;
    std::vector<std::string> myJournal;
};
} // namespace

TEST_F(BehaviourTreeTest, EmptyCompositesAnswerByTheirKind)
{
    BT_SelectorNode selector;
    BT_SequenceNode sequence;
    EXPECT_EQ(selector.GetLastStatus(), BT_Status::Invalid);
    EXPECT_EQ(selector.Tick(myEnemy), BT_Status::Failure);
    EXPECT_EQ(sequence.Tick(myEnemy), BT_Status::Success);
    EXPECT_EQ(selector.GetLastStatus(), BT_Status::Failure);
    EXPECT_EQ(selector.GetType(), BT_NodeType::Selector);
    EXPECT_EQ(sequence.GetType(), BT_NodeType::Sequence);
    EXPECT_STREQ(selector.GetName(), "");
}

TEST_F(BehaviourTreeTest, RunningSelectorResumesAtItsRunningChildOnly)
{
    ScriptedNode failing("a", {BT_Status::Failure}, myJournal);
    ScriptedNode running("b", {BT_Status::Running, BT_Status::Running, BT_Status::Success}, myJournal);
    BT_SelectorNode selector;
    selector.AddChild(&failing);
    selector.AddChild(&running);

    EXPECT_EQ(selector.Tick(myEnemy), BT_Status::Running);
    EXPECT_EQ(selector.GetRunningChild(), 1);
    EXPECT_EQ(myJournal, (std::vector<std::string>{"a:reset", "a:update", "b:reset", "b:update"}));

    myJournal.clear();
    EXPECT_EQ(selector.Tick(myEnemy), BT_Status::Running);
    // Neither the first child nor a reset of the running one.
    EXPECT_EQ(myJournal, (std::vector<std::string>{"b:update"}));

    myJournal.clear();
    EXPECT_EQ(selector.Tick(myEnemy), BT_Status::Success);
    EXPECT_EQ(myJournal, (std::vector<std::string>{"b:update"}));

    // Finished: the next tick starts over at the first child.
    myJournal.clear();
    selector.Tick(myEnemy);
    ASSERT_FALSE(myJournal.empty());
    EXPECT_EQ(myJournal.front(), "a:reset");
}

TEST_F(BehaviourTreeTest, FailedSequenceRestartsAtItsFirstChildResettingTheFinishedOnes)
{
    ScriptedNode first("a", {BT_Status::Success}, myJournal);
    ScriptedNode second("b", {BT_Status::Running, BT_Status::Failure, BT_Status::Running}, myJournal);
    BT_SequenceNode sequence;
    sequence.AddChild(&first);
    sequence.AddChild(&second);

    EXPECT_EQ(sequence.Tick(myEnemy), BT_Status::Running);
    myJournal.clear();
    EXPECT_EQ(sequence.Tick(myEnemy), BT_Status::Failure);
    // b was running: no reset before its update.
    EXPECT_EQ(myJournal, (std::vector<std::string>{"b:update"}));

    myJournal.clear();
    EXPECT_EQ(sequence.Tick(myEnemy), BT_Status::Running);
    EXPECT_EQ(myJournal, (std::vector<std::string>{"a:reset", "a:update", "b:reset", "b:update"}));
    EXPECT_EQ(sequence.GetRunningChild(), 1);
}

TEST_F(BehaviourTreeTest, ConditionsAnswerTheirQuestionAndAreNamedByIndex)
{
    BT_ConditionNode condition;
    EXPECT_EQ(condition.Tick(myEnemy), BT_Status::Failure) << "no question asked: no";
    bool answer = true;
    condition.SetCondition([&](const EnemyControllerComponent&) { return answer; }, 2);
    EXPECT_EQ(condition.Tick(myEnemy), BT_Status::Success);
    answer = false;
    EXPECT_EQ(condition.Tick(myEnemy), BT_Status::Failure);

    const std::vector<std::pair<int, const char*>> names = {
        {0, "Within Detection Range"}, {1, "Within Detection Angle"}, {2, "Within Shooting Range"},
        {3, "Player Inside NavMesh"},  {4, "No name or Invalid"},     {-1, "No name or Invalid"}};
    for (const auto& [index, name] : names)
    {
        condition.SetCondition({}, index);
        EXPECT_STREQ(condition.GetName(), name) << index;
    }
    EXPECT_EQ(condition.GetType(), BT_NodeType::Condition);
}

TEST_F(BehaviourTreeTest, ActionsEnterEveryTickAndExecuteUnlessEnterFailed)
{
    JournalAction accepting(BT_Status::Success, myJournal);
    EXPECT_EQ(accepting.Tick(myEnemy), BT_Status::Running);
    EXPECT_EQ(accepting.Tick(myEnemy), BT_Status::Running);
    // The first tick resets (Invalid before), the running one does not.
    EXPECT_EQ(myJournal, (std::vector<std::string>{"reset", "enter", "execute", "enter", "execute"}));

    myJournal.clear();
    JournalAction refusing(BT_Status::Failure, myJournal);
    EXPECT_EQ(refusing.Tick(myEnemy), BT_Status::Failure);
    EXPECT_EQ(myJournal, (std::vector<std::string>{"reset", "enter"}));
    EXPECT_EQ(refusing.GetType(), BT_NodeType::Action);
    EXPECT_TRUE(refusing.GetChildren().empty());
}
