// The play-through of one level: its start and finish, the route's steps in turn, deaths and the
// resume at the last checkpoint, and the checkpoints as they turn on.
#include "PlaythroughDriverInternal.h"

#include "game/CheckpointManager.h"
#include "game/LevelScene.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "ui/SubtitleManager.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace Playthrough
{
// ---- A level ----

void Driver::StartLevel()
{
    // Resets all per-level progress; it must run with myObservation.myLevel already set, since the
    // announced checkpoint is read from it below. The subtitle line state kept in myShownLine and
    // its companions is left as it is.
    myInLevel = true;
    myLevelDone = false;
    myStepIndex = 0;
    myInOpening = false;
    myOpeningDone = false;
    myStepTime = 0.0f;
    myLevelTime = 0.0f;
    myFinalTime = 0.0f;
    myDeaths = 0;
    myDeathsHere = 0;
    // No resume mark yet, so the first death in the level always counts as the first at its mark
    // (myDeathsHere becomes 1).
    myLastResume = std::numeric_limits<std::size_t>::max();
    myDead = false;
    // Baseline for WatchCheckpoints: only announcements that differ from this value are recorded,
    // so a checkpoint carried over from before the start is not counted.
    myLastAnnounced = myObservation.myLevel->GetLastAnnouncedCheckpoint();
    myCheckpointsSeen.clear();
    // A line still up from the level before is not one this level started.
    myLastSubtitle = SubtitleManager::Get()->GetCurrentLine();
    mySubtitlesMet.clear();
    myCutLines.clear();
    mySubtitlesChecked = 0;
    myPickupScreens = 0;
    myPickupsTriggered = 0;
    myInPickupScreen = false;
    myScreenDismissedAt = -1.0f;
    myVisualTextures.clear();
    myReachedFinalSequence = false;
    myPhase = 0;
    myPhaseTime = 0.0f;
    // Baseline for WatchStates, which reacts only to changes, so the state the level opens in does
    // not count as a pickup or final sequence.
    myLastState = myObservation.myState;
    myOutsideTime = 0.0f;
    std::printf("%s: started, %zu steps\n", CurrentLevel()->myName.c_str(), CurrentLevel()->myRoute.size());
    std::fflush(stdout);
}

void Driver::FinishLevel(const std::string& aNextScene)
{
    // Called when the level hands over to another scene; it checks, in order, route completion,
    // checkpoints, crystals, the final pickup, cut lines and the minute limit. Each check fails
    // the run and returns at the first mismatch, leaving myLevelIndex where it was.
    const LevelPlan& level = *CurrentLevel();
    myInLevel = false;
    if (!myLevelDone)
    {
        Fail(fmt::format("{}: the level was left for '{}' at step {} of {}", level.myName, aNextScene, myStepIndex,
                         level.myRoute.size()));
        return;
    }
    // Every checkpoint of the route, in its order.
    std::vector<int> expected;
    for (const RouteStep& step : level.myRoute)
        if (step.myKind == Kind::Checkpoint && step.myIndex > 0)
            expected.push_back(step.myIndex);
    // Runs of the same index are collapsed before comparing: raw [1, 1, 2] compares as [1, 2].
    // Order still matters, so [2, 1] against an expected [1, 2] fails.
    std::vector<int> seen;
    for (int index : myCheckpointsSeen)
        if (seen.empty() || seen.back() != index)
            seen.push_back(index);
    if (seen != expected)
    {
        Fail(fmt::format("{}: checkpoints announced {}, not {}", level.myName, fmt::join(seen, ", "),
                         fmt::join(expected, ", ")));
        return;
    }
    // Triggers are counted on entering AbilityPickUp and screens on leaving it, so a screen never
    // dismissed shows up as one fewer screen than triggers.
    if (myPickupsTriggered != level.myCrystals || myPickupScreens != level.myCrystals)
    {
        Fail(fmt::format("{}: {} crystal pickups triggered and {} interactions, not {}", level.myName,
                         myPickupsTriggered, myPickupScreens, level.myCrystals));
        return;
    }
    if (level.myHasFinalPickup && !myReachedFinalSequence)
    {
        Fail(level.myName + ": the final pickup's sequence never ran");
        return;
    }
    if (FailOnCutLines())
        return;
    // Truncated to whole seconds for the report: 125.7 s prints as 2:05.
    const int seconds = static_cast<int>(myLevelTime);
    std::printf("%s: finished in %d:%02d game time, %d deaths\n", level.myName.c_str(), seconds / 60, seconds % 60,
                myDeaths);
    std::fflush(stdout);
    // The limit is compared with the untruncated time: a 3 minute limit allows up to 180 s, so
    // 180.2 s fails.
    if (level.myMinuteLimit > 0.0f && myLevelTime > level.myMinuteLimit * 60.0f)
    {
        Fail(fmt::format("{}: {} game seconds, over the {} minutes allowed", level.myName, seconds,
                         level.myMinuteLimit));
        return;
    }
    ++myLevelIndex;
    myOutsideTime = 0.0f;
    // Past the last planned level: either the run ends here, or myFromMenu is set so the menu
    // driving goes on through the outro and credits.
    if (myLevelIndex >= myOptions.myLevels.size())
    {
        // A last level with a final pickup goes on through the outro and credits to the menu.
        const bool toMenu = level.myHasFinalPickup;
        if (!toMenu)
        {
            myFinished = true;
            Quit();
        }
        else
            myOptions.myFromMenu = true;
    }
}

void Driver::AdvanceStep(const char* aResult)
{
    // Precondition: myStepIndex is inside the route, since the step is read before any check.
    const LevelPlan& level = *CurrentLevel();
    const RouteStep& step = level.myRoute[myStepIndex];
    // A step completed while the camera's opening sequence plays means the player moved during the
    // fly-over, so the run fails.
    if (myInOpening)
    {
        Fail(fmt::format("{}: step {} ({}) done at {} while the opening sequence played: the player was not held "
                         "through the fly-over, {}",
                         level.myName, myStepIndex, KindName(step.myKind), Clock(myLevelTime), Where()));
        return;
    }
    // Once a step is done, WatchOpeningSequence stops looking, so a camera sequence later in the
    // level is never taken for the opening.
    myOpeningDone = true;
    std::printf("  %s  step %zu %s: %s, %s, %d deaths\n", Clock(myLevelTime).c_str(), myStepIndex,
                KindName(step.myKind), aResult, Where().c_str(), myDeaths);
    std::fflush(stdout);
    ++myStepIndex;
    myStepTime = 0.0f;
    myPhase = 0;
    myPhaseTime = 0.0f;
    mySawAir = false;
    mySawLever = false;
    mySawClimb = false;
    // After the last step DriveLevel keeps steering at the last step's To point until the level
    // hands over, which it allows for RouteEndLimit seconds.
    if (myStepIndex >= level.myRoute.size())
    {
        myLevelDone = true;
        myFinalTime = 0.0f;
        // A route of its own ends the run here, with no exit and no FinishLevel; the cut-line
        // check is the only end check it gets.
        if (myOptions.myRouteOnly)
        {
            if (FailOnCutLines())
                return;
            std::printf("%s: route finished in %s game time, %d deaths\n", level.myName.c_str(),
                        Clock(myLevelTime).c_str(), myDeaths);
            myFinished = true;
            Quit();
        }
    }
}

void Driver::ResumeAfterDeath()
{
    const LevelPlan& level = *CurrentLevel();
    // Read after the respawn has settled, so the checkpoint decides both where the player should
    // stand and where the route resumes.
    const std::uint32_t active = myObservation.myLevel->GetCheckpointManager().GetActiveCheckpointIndex();
    // A step marked myDies counts the death as its success, provided the player respawned at the
    // right spawn.
    if (myStepIndex < level.myRoute.size() && level.myRoute[myStepIndex].myDies)
    {
        // The step meant to die: the player must stand at the active checkpoint's spawn.
        const auto& spawns = myObservation.myLevel->GetCheckpointManager().GetSpawnpoints();
        // With no active checkpoint the level's start spawn is looked up under key 0. More than
        // 100 cm off on the ground plane, or more than 100 cm in height, counts as a wrong
        // respawn.
        const auto spawn = spawns.find(active == CheckpointManager::NoCheckpoint ? 0u : active);
        if (spawn == spawns.end() || Flat(spawn->second.myPosition, myObservation.myPosition) > 100.0f ||
            std::abs(spawn->second.myPosition.y - myObservation.myPosition.y) > 100.0f)
        {
            Fail(fmt::format("{}: respawned {}, not at checkpoint {}'s spawn", level.myName, Where(),
                             active == CheckpointManager::NoCheckpoint ? 0 : active));
            return;
        }
        AdvanceStep(
            fmt::format("died, respawned at checkpoint {}", active == CheckpointManager::NoCheckpoint ? 0 : active)
                .c_str());
        return;
    }
    // Resume just after the route's Checkpoint step whose index matches the active checkpoint.
    // Example: route [Go, Checkpoint 1, Go, Checkpoint 2, Jump] with checkpoint 2 active gives
    // resume 4. With no match, or no checkpoint, resume is 0, the route's start.
    std::size_t resume = 0;
    if (active != CheckpointManager::NoCheckpoint)
    {
        for (std::size_t index = 0; index < level.myRoute.size(); ++index)
            if (level.myRoute[index].myKind == Kind::Checkpoint &&
                level.myRoute[index].myIndex == static_cast<int>(active))
                resume = index + 1;
    }
    // Counts deaths in a row resuming at the same mark; a different mark restarts the count at 1.
    // With MaxDeathsAtOneMark at 5, the sixth such death fails the run.
    myDeathsHere = resume == myLastResume ? myDeathsHere + 1 : 1;
    myLastResume = resume;
    if (myDeathsHere > MaxDeathsAtOneMark)
    {
        Fail(fmt::format("{}: died {} times since checkpoint {}, the last at step {} ({}), {}", level.myName,
                         myDeathsHere, active == CheckpointManager::NoCheckpoint ? 0u : active, myStepIndex,
                         myStepIndex < level.myRoute.size() ? KindName(level.myRoute[myStepIndex].myKind) : "end",
                         Where()));
        return;
    }
    std::printf("  %s  died at step %zu; resuming at step %zu (checkpoint %u), %s\n", Clock(myLevelTime).c_str(),
                myStepIndex, resume, active == CheckpointManager::NoCheckpoint ? 0u : active, Where().c_str());
    std::fflush(stdout);
    myStepIndex = resume;
    myStepTime = 0.0f;
    myPhase = 0;
    myPhaseTime = 0.0f;
    mySawAir = false;
    mySawLever = false;
    mySawClimb = false;
    // A checkpoint that is the route's last step resumes at the route's end, so the level counts
    // as done and the driver walks on to the exit.
    myLevelDone = myStepIndex >= level.myRoute.size();
}

// The opening sequence is the one the camera plays before the route's first step is done; the
// level's graph holds the player until the camera lets go of it at the end.
void Driver::WatchOpeningSequence()
{
    // Three stages: waiting for a sequence, inside one (myInOpening), and done. The opening ends
    // on the first frame the camera is out of its sequence after having been in one.
    if (myOpeningDone)
        return;
    if (myObservation.myCameraInSequence)
    {
        myInOpening = true;
        return;
    }
    if (!myInOpening)
        return;
    myInOpening = false;
    myOpeningDone = true;
    std::printf("  %s  opening sequence ended, %s\n", Clock(myLevelTime).c_str(), Where().c_str());
    std::fflush(stdout);
}

void Driver::WatchCheckpoints()
{
    const std::uint32_t announced = myObservation.myLevel->GetLastAnnouncedCheckpoint();
    // Only changes are recorded, so each announcement is logged once however many frames it stays
    // the last one.
    if (announced == myLastAnnounced)
        return;
    myLastAnnounced = announced;
    myCheckpointsSeen.push_back(static_cast<int>(announced));
    std::printf("  %s  checkpoint %u announced, %s\n", Clock(myLevelTime).c_str(), announced, Where().c_str());
    std::fflush(stdout);
    // Asks for ShotRun (3) drawn frames before the picture named after the checkpoint, e.g.
    // checkpoint_2.
    myShotName = fmt::format("checkpoint_{}", announced);
    myShotFrames = ShotRun;
}

void Driver::WatchSubtitles()
{
    const SubtitleManager* subtitles = SubtitleManager::Get();
    const std::int32_t line = subtitles->GetCurrentLine();
    // The end marker and the not-yet marker are not lines: they are neither recorded as met nor
    // taken as cutting another line.
    const bool isLine = line != SubtitleManager::LineEnded && line != SubtitleManager::NoLineYet;
    // The same line asked for again starts over: its fade-in is asked anew or its time goes back.
    const bool startedOver =
        line == myShownLine && ((subtitles->IsStarted() && !myShownStarted) || subtitles->GetTimer() < myShownTimer);
    // Must run before myShownLine is updated below, because NoteCutLine judges the line that was
    // up last frame against the one replacing it.
    if (isLine && (line != myShownLine || startedOver))
        NoteCutLine(line);
    myShownLine = line;
    myShownTimer = subtitles->GetTimer();
    myShownStarted = subtitles->IsStarted();

    // A separate track from the cut check: records each start, including a restart of the same
    // line. It is seeded in StartLevel so a line carried over from the level before is skipped.
    if (line == myLastSubtitle && !startedOver)
        return;
    myLastSubtitle = line;
    if (!isLine)
        return;
    mySubtitlesMet.push_back(line);
    std::printf("  %s  subtitle %d (%s) started, %s\n", Clock(myLevelTime).c_str(), line,
                subtitles->FindSequenceOfLine(line).c_str(), Where().c_str());
    std::fflush(stdout);
}

void Driver::NoteCutLine(std::int32_t aCutBy)
{
    const SubtitleManager* subtitles = SubtitleManager::Get();
    // A line with no known length, such as the end marker, cannot have been cut.
    const std::optional<float> seconds = subtitles->FindLineSeconds(myShownLine);
    // Not up, or in its last frame: the manager ends a line in its update, which may come after
    // the new line's start in the same frame.
    if (!seconds || myShownTimer + 1.5f * myOptions.myFrameTime >= *seconds)
        return;
    const std::string cut = subtitles->FindSequenceOfLine(myShownLine);
    const std::string by = subtitles->FindSequenceOfLine(aCutBy);
    // Two levers pulled in quick succession may cut each other's line.
    const auto isLeverLine = [](const std::string& aName) { return aName == "FirstLever" || aName == "SecondLever"; };
    if (isLeverLine(cut) && isLeverLine(by))
        return;
    // The first death's line answers the player at once, whatever was being said: no trigger
    // placement causes that cut, and none could avoid it.
    if (by == "FirstDeath")
        return;
    const std::string report = fmt::format("{} (line {}) cut by {} (line {}) after {:.1f} of its {:.1f} s at {}", cut,
                                           myShownLine, by, aCutBy, myShownTimer, *seconds, Where());
    std::printf("  %s  subtitle %s\n", Clock(myLevelTime).c_str(), report.c_str());
    std::fflush(stdout);
    myCutLines.push_back(report);
}

// Each line a running player meets plays its seconds whole, on a level's route and on a route of
// a test's own alike.
bool Driver::FailOnCutLines()
{
    // Reports every cut line of the level in one failure; the lines stay in myCutLines until
    // StartLevel clears them.
    if (myCutLines.empty())
        return false;
    Fail(fmt::format("{}: {} subtitle line{} cut short: {}", CurrentLevel()->myName, myCutLines.size(),
                     myCutLines.size() == 1 ? "" : "s", fmt::join(myCutLines, "; ")));
    return true;
}

std::string Driver::SubtitlesMet() const
{
    // Comma list of line numbers in start order, e.g. "3, 7, 12", or "none" when no line started.
    std::string met;
    for (const std::int32_t line : mySubtitlesMet)
        met += (met.empty() ? "" : ", ") + std::to_string(line);
    return met.empty() ? "none" : met;
}

void Driver::WatchStates()
{
    const State state = myObservation.myState;
    // Reacts only to transitions; entering and leaving AbilityPickUp cannot both happen in one
    // call, since the state differs from the last one.
    if (state == myLastState)
        return;
    // Snapshot of what is shown as the crystal's sequence begins, kept so the ability screen's own
    // visuals can be told apart from it.
    if (state == State::AbilitySequenceSlide || state == State::AbilitySequenceAirKick ||
        state == State::AbilitySequencePlunge)
        myVisualsAtTouch = ShownVisuals();
    if (state == State::AbilityPickUp)
    {
        myInPickupScreen = true;
        myScreenRead = false;
        // The state before the screen is the crystal's sequence, kept so the screen's words can be
        // checked for that ability.
        myPickupSequence = myLastState;
        ++myPickupsTriggered;
        std::printf("  %s  pickup: ability screen (TriggerPickup), %s\n", Clock(myLevelTime).c_str(), Where().c_str());
    }
    if (myLastState == State::AbilityPickUp && myInPickupScreen)
    {
        myInPickupScreen = false;
        // Timestamp that lets WatchScreenGone check the screen's words go after dismissal.
        myScreenDismissedAt = myLevelTime;
        ++myPickupScreens;
        std::printf("  %s  pickup: screen dismissed (TriggerInteraction)\n", Clock(myLevelTime).c_str());
    }
    // Counted once per level; it ends the route early even if steps remain.
    if (state == State::FinalSequence && !myReachedFinalSequence)
    {
        // The final pickup ends the level: the rest of the route is not needed.
        myReachedFinalSequence = true;
        myLevelDone = true;
        std::printf("  %s  final pickup reached, %s\n", Clock(myLevelTime).c_str(), Where().c_str());
    }
    myLastState = state;
}

// A death counted once; the watchers that had seen the player say who shot.
void Driver::ReportDeath()
{
    // Called once per death, since DriveLevel calls it only while myDead is false. Enemies not
    // Walking or Idle are listed as having seen the player.
    myDead = true;
    ++myDeaths;
    std::string watchers;
    for (GameObject* object : myObservation.myLevel->GetGameObjectManager()->GetGameObjects())
    {
        const EnemyControllerComponent* enemy = object ? object->GetComponent<EnemyControllerComponent>() : nullptr;
        if (enemy && enemy->GetCurrentState() != State::Walking && enemy->GetCurrentState() != State::Idle)
            watchers += fmt::format(", watcher {} {}", enemy->GetEnemyIndex(), StateName(enemy->GetCurrentState()));
    }
    std::printf("  %s  death %d at step %zu, %s%s\n", Clock(myLevelTime).c_str(), myDeaths, myStepIndex,
                Where().c_str(), watchers.c_str());
    if (myInOpening)
        Fail(fmt::format("{}: died while the opening sequence played: the player was not held through the fly-over",
                         CurrentLevel()->myName));
}

void Driver::DriveLevel()
{
    const LevelPlan& level = *CurrentLevel();
    const float dt = myOptions.myFrameTime;
    // Level time includes dead, uncontrollable and pickup-screen frames, unlike myStepTime, which
    // only grows further down.
    myLevelTime += dt;
    if (myLevelTime > LevelHardLimit)
    {
        Fail(fmt::format("{}: still playing after {} game seconds at step {}, {}", level.myName,
                         static_cast<int>(LevelHardLimit), myStepIndex, Where()));
        return;
    }
    // Without a player controller nothing is observed or driven, but game time still counts
    // towards LevelHardLimit.
    if (!myObservation.myController)
        return;
    WatchCheckpoints();
    WatchSubtitles();

    WatchStates();
    WatchOpeningSequence();
    const State state = myObservation.myState;

    // A Hold step keeps the stick forward as a player's thumb does, through a pickup's sequence and
    // screen too; a death while holding fails the run.
    const RouteStep* held = HeldStep();
    // Forced before the death and pickup branches return, so the stick stays forward through them
    // as well.
    if (held)
    {
        myStickX = 0.0f;
        myStickY = 1.0f;
    }
    // Death: wait for the respawn, then resume at the active checkpoint's mark.
    if (state == State::Dead)
    {
        if (!myDead)
        {
            ReportDeath();
            if (held)
                Fail(fmt::format("{}: died at step {} (Hold) after {:.1f} of its {:.1f} s held forward, {}",
                                 level.myName, myStepIndex, myPhase == 1 ? myHoldTime : 0.0f, held->mySeconds,
                                 Where()));
        }
        // Reset on every Dead frame, so the settle time counts from the frame the state leaves
        // Dead.
        myRespawnTime = 0.0f;
        return;
    }
    if (myDead)
    {
        myRespawnTime += dt;
        // RespawnSettle (0.7 s) passes before the route resumes, so the respawn has finished
        // before steps are judged again.
        if (myRespawnTime < RespawnSettle)
            return;
        myDead = false;
        ResumeAfterDeath();
        return;
    }
    WatchScreenGone();
    // Hold time only counts once the step has reached phase 1. The 1e-4 tolerance lets float sums
    // of frame times that land just under mySeconds finish on the expected frame.
    if (held && myPhase == 1)
    {
        myHoldTime += dt;
        if (myHoldTime >= held->mySeconds - 1e-4f)
        {
            const Vector3f facing = myObservation.myPlayer->GetTransform().GetForward();
            AdvanceStep(
                fmt::format("held forward {:.1f} s, facing ({:.2f}, {:.2f})", myHoldTime, facing.x, facing.z).c_str());
            return;
        }
    }
    if (state == State::AbilityPickUp)
    {
        // The screen's words are read once, after its 0.55 s fade-in. Because of the else, the
        // first Interact tap comes on a later frame, after 0.8 s in the state.
        if (!myScreenRead && myObservation.myStateTime > ScreenFadeIn)
        {
            myScreenRead = true;
            ReadAbilityScreen();
        }
        else if (myObservation.myStateTime > PickupScreenWait)
            Tap(Button::Interact);
        // Returning here keeps pickup frames out of the step's time limit.
        return;
    }
    if (!IsControllable())
    {
        // Only a state lasting over StuckLimit (40 s) fails; shorter sequences are simply waited
        // out.
        if (myObservation.myStateTime > StuckLimit)
            Fail(fmt::format("{}: {} s in a state without control at step {}, {}", level.myName,
                             static_cast<int>(StuckLimit), myStepIndex, Where()));
        return;
    }

    if (myLevelDone)
    {
        // The route's last point is the exit: keep walking into it.
        myFinalTime += dt;
        // Reaching the final sequence stops this deadline, since that sequence carries the level
        // to its end itself.
        if (myFinalTime > RouteEndLimit && !myReachedFinalSequence)
        {
            Fail(fmt::format("{}: the route ended but the level did not ({} s later), {}", level.myName,
                             static_cast<int>(RouteEndLimit), Where()));
            return;
        }
        const RouteStep& last = level.myRoute.back();
        if (last.myHasTo)
            SteerTowards(last.myTo);
        return;
    }

    const RouteStep& step = level.myRoute[myStepIndex];
    myStepTime += dt;
    myPhaseTime += dt;
    // Wait and Hold steps get one second of slack past their own length, e.g. a 3 s Wait fails
    // after 4 s; other kinds fail once mySeconds is used up.
    const float limit = step.myKind == Kind::Wait || step.myKind == Kind::Hold ? step.mySeconds + 1.0f : step.mySeconds;
    if (myStepTime > limit)
    {
        std::string watcher;
        // For a failed WaitWatcher step the report adds the awaited watcher's state, position and
        // facing.
        if (step.myKind == Kind::WaitWatcher)
        {
            for (GameObject* object : myObservation.myLevel->GetGameObjectManager()->GetGameObjects())
            {
                const EnemyControllerComponent* enemy =
                    object ? object->GetComponent<EnemyControllerComponent>() : nullptr;
                if (!enemy || enemy->GetEnemyIndex() != step.myIndex)
                    continue;
                const Vector3f at = object->GetTransform().GetPosition();
                const Vector3f forward = object->GetTransform().GetForward();
                watcher =
                    fmt::format("; watcher {} {} at ({:.0f}, {:.0f}, {:.0f}) facing ({:.2f}, {:.2f})", step.myIndex,
                                StateName(enemy->GetCurrentState()), at.x, at.y, at.z, forward.x, forward.z);
            }
        }
        // For a failed Subtitle step the report names the line looked up for the step and every
        // line started so far.
        if (step.myKind == Kind::Subtitle)
            watcher = fmt::format("; the subtitle of {} (line {}) did not start, the lines started: {}", step.myLine,
                                  SubtitleManager::Get()->FindSequence(step.myLine).value_or(0), SubtitlesMet());
        Fail(fmt::format("{}: step {} ({}) took over {} s: {}{}", level.myName, myStepIndex, KindName(step.myKind),
                         step.mySeconds, Where(), watcher));
        return;
    }
    // A landing counted on an edge's rim can slide off it into a hang from that ledge: a step that
    // does not grab or climb ledges climbs back up first, as a player would.
    const bool handlesLedges = step.myKind == Kind::Climb || step.myGrab;
    // A step that neither climbs nor grabs first climbs out of any hang, and its own logic is
    // paused meanwhile; myClimbingBack makes the log line print once per hang.
    if (!handlesLedges && IsHanging())
    {
        if (!myClimbingBack)
            std::printf("  %s  step %zu: hanging from a ledge, climbing up, %s\n", Clock(myLevelTime).c_str(),
                        myStepIndex, Where().c_str());
        myClimbingBack = true;
        ClimbLedge();
        return;
    }
    myClimbingBack = false;
    // A step expecting death must end through ResumeAfterDeath, so finishing it alive fails the
    // run.
    if (PlayStep(step))
    {
        if (step.myDies)
            Fail(fmt::format("{}: step {} ({}) ended without the death it expects, {}", level.myName, myStepIndex,
                             KindName(step.myKind), Where()));
        else
            AdvanceStep("done");
    }
}
} // namespace Playthrough
