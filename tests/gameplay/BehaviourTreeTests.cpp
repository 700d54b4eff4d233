/*
 * Checks the behaviour-tree nodes one at a time, then the tree that the watcher tree object
 * builds. ScriptedNode and JournalAction are test doubles that write each Reset, Update, Enter and
 * Execute call into the fixture's journal vector, so a test can assert the exact order of calls
 * across several ticks. AnsweringWatcher overrides Answer to read from a table and records each
 * question it is asked. The fixture's EnemyControllerComponent is only passed as the context and
 * is never started.
 */
#include "gameplay/watcher/BT_ActionNode.h"
#include "gameplay/watcher/BT_ConditionNode.h"
#include "gameplay/watcher/BT_PatrolNode.h"
#include "gameplay/watcher/BT_SelectorNode.h"
#include "gameplay/watcher/BT_SequenceNode.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "gameplay/watcher/WatcherBehaviourTree.h"

#include <gtest/gtest.h>

#include <array>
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
    BT_Status Update(WatcherAgent&) override
    {
        myJournal.push_back(myName + ":update");
        // Clamping the index makes the last answer repeat once the list runs out. For example,
        // {Running, Running, Success} answers those three on updates one to three and Success on
        // every later update. The list must hold at least one answer.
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
    // Refers to the fixture's journal, so a node must not outlive the fixture that owns it.
    std::vector<std::string>& myJournal;
};

class JournalAction : public BT_ActionNode
{
public:
    JournalAction(BT_Status anEnterAnswer, std::vector<std::string>& aJournal)
        : myEnterAnswer(anEnterAnswer), myJournal(aJournal)
    {
    }
    // Logging the reset lets the tests show when Tick resets an action and when it does not.
    void Reset() override { myJournal.push_back("reset"); }
    const char* GetName() const override { return "Journal"; }
    BT_Status Enter(WatcherAgent&) override
    {
        myJournal.push_back("enter");
        return myEnterAnswer;
    }
    BT_Status Execute(WatcherAgent&) override
    {
        myJournal.push_back("execute");
        return BT_Status::Running;
    }

private:
    BT_Status myEnterAnswer;
    std::vector<std::string>& myJournal;
};

// A watcher never started whose questions are answered from a table.
class AnsweringWatcher : public EnemyControllerComponent
{
public:
    bool Answer(WatcherQuestion aQuestion) const override
    {
        myAsked.push_back(aQuestion);
        // The array is indexed by the question's underlying value, so a value of 3 or more throws
        // from at(). myAsked is mutable because Answer is const.
        return myAnswers.at(static_cast<std::size_t>(aQuestion));
    }
    std::array<bool, 3> myAnswers = {};
    mutable std::vector<WatcherQuestion> myAsked;
};

class BehaviourTreeTest : public ::testing::Test
{
protected:
    // Never started: the nodes here do not look at their context.
    EnemyControllerComponent myEnemy;
    std::vector<std::string> myJournal;
};
} // namespace

// With no children, a selector fails and a sequence succeeds. The last status reads Invalid until
// the first tick and then holds that tick's result.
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

    // First tick: a fails, so the selector moves on to b, which runs. Each child is reset just
    // before its first update.
    EXPECT_EQ(selector.Tick(myEnemy), BT_Status::Running);
    EXPECT_EQ(selector.GetRunningChild(), 1);
    EXPECT_EQ(myJournal, (std::vector<std::string>{"a:reset", "a:update", "b:reset", "b:update"}));

    myJournal.clear();
    // Second tick: the selector resumes straight at child 1, so a is skipped and b is not reset.
    EXPECT_EQ(selector.Tick(myEnemy), BT_Status::Running);
    // Neither the first child nor a reset of the running one.
    EXPECT_EQ(myJournal, (std::vector<std::string>{"b:update"}));

    myJournal.clear();
    // b's third scripted answer is Success, so the selector succeeds.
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

    // First tick: a succeeds and b runs, so the sequence is running on child 1.
    EXPECT_EQ(sequence.Tick(myEnemy), BT_Status::Running);
    myJournal.clear();
    EXPECT_EQ(sequence.Tick(myEnemy), BT_Status::Failure);
    // b was running: no reset before its update.
    EXPECT_EQ(myJournal, (std::vector<std::string>{"b:update"}));

    myJournal.clear();
    // Third tick: the failure ended the run, so both children are reset again. b's third answer,
    // Running, leaves child 1 running.
    EXPECT_EQ(sequence.Tick(myEnemy), BT_Status::Running);
    EXPECT_EQ(myJournal, (std::vector<std::string>{"a:reset", "a:update", "b:reset", "b:update"}));
    EXPECT_EQ(sequence.GetRunningChild(), 1);
}

TEST_F(BehaviourTreeTest, ConditionsAskTheirOwnQuestionAndAreNamedByIt)
{
    struct Row
    {
        WatcherQuestion myQuestion;
        const char* myName;
    };
    // Each question is paired with the name its condition node reports.
    const Row rows[] = {{WatcherQuestion::PlayerWithinRange, "Within Detection Range"},
                        {WatcherQuestion::PlayerWithinView, "Within Detection Angle"},
                        {WatcherQuestion::PlayerWithinShootRange, "Within Shooting Range"}};
    for (const Row& row : rows)
    {
        // A fresh watcher answers false to everything. Setting only this row's answer proves that
        // the node reads its own question. myAsked then shows that exactly that question was
        // asked, once per tick.
        AnsweringWatcher watcher;
        BT_ConditionNode condition(row.myQuestion);
        EXPECT_STREQ(condition.GetName(), row.myName);
        EXPECT_EQ(condition.GetType(), BT_NodeType::Condition);
        EXPECT_EQ(condition.Tick(watcher), BT_Status::Failure) << row.myName;
        watcher.myAnswers[static_cast<std::size_t>(row.myQuestion)] = true;
        EXPECT_EQ(condition.Tick(watcher), BT_Status::Success) << row.myName;
        EXPECT_EQ(watcher.myAsked, (std::vector<WatcherQuestion>{row.myQuestion, row.myQuestion})) << row.myName;
    }
    // A watcher with no player about answers no to each.
    for (const Row& row : rows)
        EXPECT_EQ(BT_ConditionNode(row.myQuestion).Tick(myEnemy), BT_Status::Failure) << row.myName;
}

TEST_F(BehaviourTreeTest, ActionsEnterEveryTickAndExecuteUnlessEnterFailed)
{
    JournalAction accepting(BT_Status::Success, myJournal);
    // Enter succeeds, so Execute runs and its Running becomes the tick's result. On the second
    // tick the previous status is Running, so no reset happens.
    EXPECT_EQ(accepting.Tick(myEnemy), BT_Status::Running);
    EXPECT_EQ(accepting.Tick(myEnemy), BT_Status::Running);
    // The first tick resets (Invalid before), the running one does not.
    EXPECT_EQ(myJournal, (std::vector<std::string>{"reset", "enter", "execute", "enter", "execute"}));

    myJournal.clear();
    JournalAction refusing(BT_Status::Failure, myJournal);
    // A failed Enter ends the tick with Failure, and Execute never runs.
    EXPECT_EQ(refusing.Tick(myEnemy), BT_Status::Failure);
    EXPECT_EQ(myJournal, (std::vector<std::string>{"reset", "enter"}));
    EXPECT_EQ(refusing.GetType(), BT_NodeType::Action);
    EXPECT_TRUE(refusing.GetChildren().empty());
}

TEST_F(BehaviourTreeTest, TreeObjectBuildsTheCalmBranchByRouteAndMode)
{
    struct Row
    {
        bool myHasRoute;
        BT_PatrolNode::Mode myMode;
        const char* myFirstCalm;
    };
    // With a route, the mode picks which patrol node comes first in the calm branch. Without a
    // route, the mode is ignored and the watcher moves to a position instead.
    const Row rows[] = {{true, BT_PatrolNode::Mode::Loop, "Cyclic Patrol Action Node"},
                        {true, BT_PatrolNode::Mode::BackAndForth, "NonCyclic Patrol Action Node"},
                        {false, BT_PatrolNode::Mode::Loop, "Move to Position Action Node"}};
    for (const Row& row : rows)
    {
        WatcherBehaviourTree tree(row.myHasRoute, row.myMode);
        ASSERT_NE(tree.GetRoot(), nullptr);
        EXPECT_EQ(tree.GetRoot()->GetType(), BT_NodeType::Selector);
        const std::vector<BT_Node*> branches = tree.GetRoot()->GetChildren();
        ASSERT_EQ(branches.size(), 2u);
        std::vector<std::string> engage;
        // The first branch must hold the six engage steps in this order: two checks, spot, move, a
        // range check, then shoot.
        for (BT_Node* node : branches[0]->GetChildren())
            engage.push_back(node->GetName());
        EXPECT_EQ(engage, (std::vector<std::string>{"Within Detection Range", "Within Detection Angle",
                                                    "Spot Player Action", "Move to Player Action Node",
                                                    "Within Shooting Range", "Shoot Player Action"}));
        const std::vector<BT_Node*> calm = branches[1]->GetChildren();
        ASSERT_EQ(calm.size(), 2u);
        EXPECT_STREQ(calm[0]->GetName(), row.myFirstCalm);
        EXPECT_STREQ(calm[1]->GetName(), "Idle Action");
    }
}
