/*
 * Answers a condition node from the watcher and gives each question a display name.
 */
#include "gameplay/watcher/BT_ConditionNode.h"

BT_Status BT_ConditionNode::Update(WatcherAgent& aContext)
{
    return aContext.Answer(myQuestion) ? BT_Status::Success : BT_Status::Failure;
}

const char* GetQuestionName(WatcherQuestion aQuestion)
{
    switch (aQuestion)
    {
    case WatcherQuestion::PlayerWithinRange:
        return "Within Detection Range";
    case WatcherQuestion::PlayerWithinView:
        return "Within Detection Angle";
    case WatcherQuestion::PlayerWithinShootRange:
        return "Within Shooting Range";
    }
    // Any value outside the listed questions gets this fallback name.
    return "No name or Invalid";
}
