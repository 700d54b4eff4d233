// The play-through's route steps: walking, sliding, jumps and plunge jumps, wall kicks up a shaft,
// dash bubbles, climbs, interactions and the waits.
#include "PlaythroughDriverInternal.h"

#include "game/CheckpointManager.h"
#include "game/LevelScene.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "ui/SubtitleManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Playthrough
{
// Each call plays aStep against the latest observation in myObservation and returns true once the
// step is met, false to be called again. Jumps, bubbles and wall kicks go to their own methods,
// which share myPhase, myPhaseTime and mySawAir with the Climb, Interact, Hold and Subtitle cases.
bool Driver::PlayStep(const RouteStep& aStep)
{
    const Observation& seen = myObservation;
    switch (aStep.myKind)
    {
    case Kind::Go:
        if (Flat(seen.myPosition, aStep.myTo) < ArriveDistance)
            return true;
        SteerTowards(aStep.myTo);
        return false;
    case Kind::Jump:
        return PlayJump(aStep, false);
    case Kind::PlungeJump:
        return PlayJump(aStep, true);
    case Kind::Slide:
        // Slide is met within 1.5 times ArriveDistance, a looser radius than Go's.
        if (Flat(seen.myPosition, aStep.myTo) < ArriveDistance * 1.5f)
            return true;
        SteerTowards(aStep.myTo);
        // A slide is tapped only from walking or running faster than 300, as Flat measures the
        // velocity, so a slide that ended short starts again once the player has picked up speed.
        if ((seen.myState == State::Walking || seen.myState == State::Running) &&
            Flat(Vector3f(), seen.myVelocity) > 300.0f)
            Tap(Button::Slide);
        return false;
    case Kind::Climb:
        // mySawClimb stays set after the state leaves LedgeClimb, so the ending test below still
        // knows a climb happened.
        if (seen.myState == State::LedgeClimb)
            mySawClimb = true;
        if (aStep.myHasTo)
            SteerTowards(aStep.myTo);
        if (IsHanging())
        {
            ClimbLedge(!aStep.myHasTo);
            return false;
        }
        // With no "To", the stick keeps pushing along the player's own facing.
        if (!aStep.myHasTo && seen.myPlayer)
        {
            const Vector3f forward = seen.myPlayer->GetTransform().GetForward();
            SteerAlong(forward.x, forward.z);
        }
        // The step ends on the ground once a climb was seen, or after 0.3 s of phase time without
        // one, so a Climb step whose player never hangs still ends.
        return IsGrounded() && (mySawClimb || myPhaseTime > 0.3f);
    case Kind::Bubble:
        return PlayBubble(aStep);
    case Kind::WallKicks:
        return PlayWallKicks(aStep);
    case Kind::Interact:
        if (seen.myState == State::HitLever)
            mySawLever = true;
        // Phase 0 waits for the ground, taps Interact once and restarts the phase clock for phase
        // 1's waits.
        if (myPhase == 0)
        {
            if (!IsGrounded())
                return false;
            Tap(Button::Interact);
            myPhase = 1;
            myPhaseTime = 0.0f;
            return false;
        }
        // Once a lever pull was seen, the step waits for it to end on the ground; without one it
        // ends after InteractWait.
        if (mySawLever)
            return seen.myState != State::HitLever && IsGrounded();
        return myPhaseTime > InteractWait;
    case Kind::WaitState:
        return StateName(seen.myState) == aStep.myState;
    case Kind::Wait:
        // The tolerance lets summed frame times that fall just short of mySeconds still count.
        return myPhaseTime >= aStep.mySeconds - 1e-4f;
    case Kind::WaitWatcher: {
        // Until the watcher walks with its back to the player (over 120 degrees off its facing).
        for (GameObject* object : seen.myLevel->GetGameObjectManager()->GetGameObjects())
        {
            const EnemyControllerComponent* enemy = object ? object->GetComponent<EnemyControllerComponent>() : nullptr;
            if (!enemy || enemy->GetEnemyIndex() != aStep.myIndex)
                continue;
            Vector3f toPlayer = seen.myPosition - object->GetTransform().GetPosition();
            Vector3f forward = object->GetTransform().GetForward();
            toPlayer.y = 0.0f;
            forward.y = 0.0f;
            // The player too close, or a facing with no flat part, gives no angle to judge, so the
            // step waits.
            if (toPlayer.Length() < 1.0f || forward.Length() < 1e-3f)
                return false;
            const bool walking = enemy->GetCurrentState() == State::Walking;
            // A dot product under -0.5 means more than 120 degrees, since cos 120° = -0.5. Only
            // the first watcher with this index is judged.
            return walking && toPlayer.GetNormalized().Dot(forward.GetNormalized()) < -0.5f;
        }
        // Reached only when no object carries a watcher of this index.
        Fail(fmt::format("{}: step {} waits for watcher {}, which the level does not have", CurrentLevel()->myName,
                         myStepIndex, aStep.myIndex));
        return false;
    }
    case Kind::WaitPlatform: {
        // Index 3, for example, looks up the tag "MovingPlatform_3".
        const std::string tag = "MovingPlatform_" + std::to_string(aStep.myIndex);
        const GameObject* platform = seen.myLevel->GetGameObjectManager()->FindGameObjectWithTag(tag.c_str());
        if (!platform)
        {
            Fail(fmt::format("{}: step {} waits for moving platform {}, which the level does not have",
                             CurrentLevel()->myName, myStepIndex, aStep.myIndex));
            return false;
        }
        return Flat(platform->GetTransform().GetPosition(), aStep.myTo) < PlatformNear;
    }
    case Kind::Hold:
        // Its clock starts once the player can move and runs on in every state (DriveLevel).
        if (myPhase == 0)
        {
            myPhase = 1;
            myHoldTime = 0.0f;
            std::printf("  %s  step %zu Hold: forward is the camera's way, (%.2f, %.2f), %s\n",
                        Clock(myLevelTime).c_str(), myStepIndex, seen.myCameraForward.x, seen.myCameraForward.z,
                        Where().c_str());
        }
        return false;
    case Kind::Checkpoint:
        return true;
    case Kind::Subtitle: {
        const SubtitleManager* subtitles = SubtitleManager::Get();
        // A line the manager cannot find is looked for as sequence 0.
        const std::int32_t wanted = subtitles->FindSequence(aStep.myLine).value_or(0);
        // The search starts past the last meeting a Subtitle step used, so each step needs a
        // meeting of its own. With met {4, 7, 4}, a first step for 4 takes index 0 and sets
        // mySubtitlesChecked to 1, and a second takes index 2.
        const auto begin = mySubtitlesMet.begin() + static_cast<std::ptrdiff_t>(mySubtitlesChecked);
        const auto found = std::find(begin, mySubtitlesMet.end(), wanted);
        if (found == mySubtitlesMet.end())
            return false;
        // While it is up, a picture once its visual has faded in (0.5 s).
        if (myPhase == 0 && subtitles->GetCurrentLine() == wanted)
        {
            // The screenshot is taken only if the line is still up; once it is gone, the step ends
            // without one.
            if (subtitles->GetTimer() < SubtitleFadeIn)
                return false;
            myShotName = "subtitle_" + aStep.myLine;
            myShotFrames = ShotRun;
            myPhase = 1;
        }
        mySubtitlesChecked = static_cast<std::size_t>(found - mySubtitlesMet.begin()) + 1;
        std::printf("  %s  subtitle of %s met\n", Clock(myLevelTime).c_str(), aStep.myLine.c_str());
        return true;
    }
    }
    return true;
}

// Phase 0 walks to "From" and leaves the ground there; true once the player is in the air.
bool Driver::TakeOff(const RouteStep& aStep)
{
    // While airborne it returns mySawAir, so only a jump this method pressed counts as a take-off.
    const Observation& seen = myObservation;
    if (!IsGrounded())
        return mySawAir;
    if (mySawAir)
    {
        // Pressed and still on the ground: give the press its time, then again.
        if (myPhaseTime < 0.3f)
            return false;
        mySawAir = false;
    }
    // The jump's heading runs from "From", or from the player without one, to "To", flattened.
    // Under 1 unit it falls back to +z.
    Vector3f direction = aStep.myTo - (aStep.myHasFrom ? aStep.myFrom : seen.myPosition);
    direction.y = 0.0f;
    if (direction.Length() < 1.0f)
        direction = Vector3f(0.0f, 0.0f, 1.0f);
    direction = direction.GetNormalized();
    if (aStep.myHasFrom)
    {
        const Vector3f offset = seen.myPosition - aStep.myFrom;
        // along is the player's offset from "From" projected onto the heading. More than
        // TakeOffLead behind "From", the player walks there first; anywhere ahead of that, it
        // jumps at once.
        const float along = offset.x * direction.x + offset.z * direction.z;
        if (along < -TakeOffLead)
        {
            SteerTowards(aStep.myFrom);
            return false;
        }
    }
    SteerAlong(direction.x, direction.z);
    Tap(Button::Jump, 2);
    mySawAir = true;
    myTakeOffHeight = seen.myPosition.y;
    myPhaseTime = 0.0f;
    return false;
}

// myPhase 0 takes off, 10 and 11 add a plunge and its jump, and any other phase is the flight
// towards "To", ended by a steady landing or, with Grab, a ledge grab.
bool Driver::PlayJump(const RouteStep& aStep, bool aPlunge)
{
    const Observation& seen = myObservation;
    const float toTarget = Flat(seen.myPosition, aStep.myTo);
    switch (myPhase)
    {
    case 0: // to the take-off
        if (TakeOff(aStep))
        {
            myPhase = aPlunge ? 10 : 1;
            myPhaseTime = 0.0f;
            // myLastKick starts at -KickSpacing, so the spacing never holds back the first air
            // kick.
            myKicksLeft = aStep.myKicks;
            myLastKick = -KickSpacing;
        }
        // After the press, the jump is held for a higher rise, and a plain jump steers at once.
        if (mySawAir)
            Hold(Button::Jump, true);
        if (mySawAir && !aPlunge)
            SteerTowards(aStep.myTo);
        return false;
    case 10: // the plunge's hop: straight up, then plunge
        if (seen.myState == State::Jump)
            Hold(Button::Jump, true);
        if (seen.myState == State::Jump || seen.myState == State::Airborne)
        {
            // After 0.15 s of the hop, tapping Slide starts the plunge.
            if (myPhaseTime > 0.15f)
            {
                Tap(Button::Slide);
                myPhase = 11;
                myPhaseTime = 0.0f;
            }
        }
        else if (IsGrounded() && myPhaseTime > 0.5f)
        {
            myPhase = 0;
            mySawAir = false;
        }
        return false;
    case 11: // plunging down onto "From", then the plunge jump
        if (seen.myState == State::PlungeFinish)
        {
            // The plunge jump is pressed on every call in PlungeFinish until the state turns to
            // PlungeJump.
            SteerTowards(aStep.myTo);
            Tap(Button::Jump, 2);
            Hold(Button::Jump, true);
        }
        else if (seen.myState == State::PlungeJump)
        {
            myPhase = 1;
            myPhaseTime = 0.0f;
            myKicksLeft = aStep.myKicks;
            myLastKick = -KickSpacing;
        }
        else if (IsGrounded() && myPhaseTime > 0.8f)
        {
            myPhase = 0;
            mySawAir = false;
        }
        return false;
    default: // in the air
        break;
    }
    if (aStep.myGrab && (seen.myState == State::LedgeGrab || seen.myState == State::LedgeGrabBegin ||
                         seen.myState == State::LedgeClimb))
        return true;
    // myGroundTime counts only unbroken time on the ground and restarts on any airborne call.
    if (!IsGrounded())
        myGroundTime = 0.0f;
    else
        myGroundTime += myOptions.myFrameTime;
    // A landing counts once the player stands: a foot on an edge slides off.
    if (IsGrounded() && myPhaseTime > 0.1f && myGroundTime >= SteadyLanding)
    {
        if (toTarget < LandDistance && std::abs(seen.myPosition.y - aStep.myTo.y) < LandHeight)
            return true;
        // Landed elsewhere: walk back and try again.
        std::printf("  %s  step %zu landed short, %s; again\n", Clock(myLevelTime).c_str(), myStepIndex,
                    Where().c_str());
        // After a short landing, phase 0 walks back to "From".
        myPhase = 0;
        myPhaseTime = 0.0f;
        mySawAir = false;
        return false;
    }
    // Hold the jump for the full rise (a release cuts it); let the stick go over the target.
    if (myPhaseTime < FullRise && myKicksLeft == aStep.myKicks &&
        (seen.myState == State::Jump || seen.myState == State::PlungeJump))
        Hold(Button::Jump, true);
    if (toTarget > AirStopDistance)
        SteerTowards(aStep.myTo);
    // Air kicks come after the full rise, at least KickSpacing apart, and only from Airborne or
    // Jump.
    if (myKicksLeft > 0 && myPhaseTime > FullRise && myPhaseTime - myLastKick > KickSpacing &&
        (seen.myState == State::Airborne || seen.myState == State::Jump))
    {
        Tap(Button::Jump, 2);
        --myKicksLeft;
        myLastKick = myPhaseTime;
    }
    return false;
}

// A shaft climbed by wall kicks: from "From" jump at one wall, and each time the player is
// pressed against a wall in the air, air-kick into it, which kicks it off towards the other wall.
// After "Kicks" of them it steers onto "To". The first wall is the one towards "To" when the kicks
// are even (the last kick then sends the player to "To"'s side), the other one when odd.
bool Driver::PlayWallKicks(const RouteStep& aStep)
{
    const Observation& seen = myObservation;
    Vector3f across = aStep.myTo - aStep.myFrom;
    across.y = 0.0f;
    // "across" falls back to +x when "From" and "To" are under 1 unit apart.
    across = across.Length() > 1.0f ? across.GetNormalized() : Vector3f(1.0f, 0.0f, 0.0f);
    if (aStep.myKicks % 2 == 1)
        across = across * -1.0f;
    if (myPhase == 0)
    {
        if (!IsGrounded())
            return false;
        // The take-off needs the player within half of ArriveDistance of "From".
        if (Flat(seen.myPosition, aStep.myFrom) > ArriveDistance * 0.5f)
        {
            SteerTowards(aStep.myFrom);
            return false;
        }
        SteerAlong(across.x, across.z);
        Tap(Button::Jump, 2);
        myPhase = 1;
        myPhaseTime = 0.0f;
        myWallKicks = 0;
        myWasKicked = false;
        myLastKick = 0.0f;
        myAlongPeak = 0.0f;
        return false;
    }
    if (aStep.myGrab && (seen.myState == State::LedgeGrab || seen.myState == State::LedgeGrabBegin ||
                         seen.myState == State::LedgeClimb))
        return true;
    const bool kicked = seen.myState == State::KickedWall;
    // Only the call on which KickedWall begins counts, so a kick spanning several calls counts
    // once.
    if (kicked && !myWasKicked)
    {
        ++myWallKicks;
        myLastKick = myPhaseTime;
        myAlongPeak = 0.0f;
    }
    myWasKicked = kicked;
    if (!IsGrounded())
        myGroundTime = 0.0f;
    else
        myGroundTime += myOptions.myFrameTime;
    if (IsGrounded() && myPhaseTime > 0.2f && myGroundTime >= SteadyLanding)
    {
        // Up there with fewer kicks would be no shaft: that counts as short too.
        if (Flat(seen.myPosition, aStep.myTo) < LandDistance &&
            std::abs(seen.myPosition.y - aStep.myTo.y) < LandHeight && myWallKicks >= aStep.myKicks)
        {
            std::printf("  %s  step %zu wall-kicked %d times\n", Clock(myLevelTime).c_str(), myStepIndex, myWallKicks);
            return true;
        }
        std::printf("  %s  step %zu wall-kicked %d times and landed short, %s; again\n", Clock(myLevelTime).c_str(),
                    myStepIndex, myWallKicks, Where().c_str());
        myPhase = 0;
        myPhaseTime = 0.0f;
        return false;
    }
    if (myWallKicks >= aStep.myKicks)
    {
        SteerTowards(aStep.myTo);
        return false;
    }
    // Towards the next wall; pressed against it (no speed left along the way), kick.
    const Vector3f wall = myWallKicks % 2 == 0 ? across : across * -1.0f;
    SteerAlong(wall.x, wall.z);
    if (myWallKicks == 0 && myPhaseTime < FullRise)
        Hold(Button::Jump, true);
    // along is the velocity towards the wall, and myAlongPeak its highest since the last kick. A
    // peak of 350 followed by 20 means the player is pressed against the wall, so it kicks.
    const float along = seen.myVelocity.x * wall.x + seen.myVelocity.z * wall.z;
    myAlongPeak = std::max(myAlongPeak, along);
    if (myAlongPeak > 200.0f && along < 60.0f && myPhaseTime - myLastKick > KickSpacing && !kicked &&
        seen.myState != State::AirKick)
        Tap(Button::Jump, 2);
    return false;
}

// Returns the active bubble nearest ahead on the flat line towards "To", more than 50 along it,
// skipping the controller's current bubble; nullptr if there is none.
GameObject* Driver::NextBubble(const RouteStep& aStep) const
{
    const Observation& seen = myObservation;
    Vector3f direction = aStep.myTo - seen.myPosition;
    direction.y = 0.0f;
    direction = direction.Length() > 1.0f ? direction.GetNormalized() : Vector3f(0.0f, 0.0f, 1.0f);
    GameObject* best = nullptr;
    float bestAlong = std::numeric_limits<float>::max();
    for (GameObject* object : seen.myLevel->GetGameObjectManager()->GetGameObjects())
    {
        const DashBubbleComponent* bubble = object ? object->GetComponent<DashBubbleComponent>() : nullptr;
        if (!bubble || !bubble->IsActive() || object == seen.myController->GetDashBubble())
            continue;
        const Vector3f offset = object->GetTransform().GetPosition() - seen.myPosition;
        const float along = offset.x * direction.x + offset.z * direction.z;
        if (along > 50.0f && along < bestAlong)
        {
            bestAlong = along;
            best = object;
        }
    }
    return best;
}

bool Driver::PlayBubble(const RouteStep& aStep)
{
    const Observation& seen = myObservation;
    if (myPhase == 0)
    {
        if (TakeOff(aStep))
        {
            myPhase = 1;
            myPhaseTime = 0.0f;
        }
        if (mySawAir)
            Hold(Button::Jump, true);
        return false;
    }
    // Landing within 300 of "To", at its height, ends the step; anywhere else the take-off starts
    // over.
    if (IsGrounded() && myPhaseTime > 0.1f)
    {
        if (Flat(seen.myPosition, aStep.myTo) < 300.0f && std::abs(seen.myPosition.y - aStep.myTo.y) < LandHeight)
            return true;
        std::printf("  %s  step %zu landed short of the bubbles' end, %s; again\n", Clock(myLevelTime).c_str(),
                    myStepIndex, Where().c_str());
        myPhase = 0;
        myPhaseTime = 0.0f;
        mySawAir = false;
        return false;
    }
    GameObject* next = NextBubble(aStep);
    const Vector3f target = next ? next->GetTransform().GetPosition() : aStep.myTo;
    // In a bubble's stasis, the player aims at the next bubble, or at "To" if there is none, and
    // dashes once 0.05 s have passed in that state.
    if (seen.myState == State::BubbleStasis)
    {
        SteerTowards(target);
        if (seen.myStateTime > 0.05f)
            Tap(Button::Jump, 2);
        return false;
    }
    if (myPhaseTime < FullRise && seen.myState == State::Jump)
        Hold(Button::Jump, true);
    if (Flat(seen.myPosition, target) > AirStopDistance)
        SteerTowards(target);
    return false;
}
} // namespace Playthrough
