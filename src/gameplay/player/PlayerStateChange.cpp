// The one place a state change happens: the states ask for one here, and it runs the entry and exit
// work through the table the controller was built with, naming no state's code itself.

#include "gameplay/player/PlayerControllerComponent.h"

#include "gameplay/player/PlayerMovementComponent.h"

using State = EntityStateType;

const PlayerControllerComponent::StateRow& PlayerControllerComponent::RowOf(EntityStateType aState) const
{
    // A value from outside the enumeration (a script's number) has no work, as a state without a row.
    static const StateRow none;
    const auto index = static_cast<std::size_t>(aState);
    return index < myStates->size() ? (*myStates)[index] : none;
}

bool PlayerControllerComponent::HandleInputOf(EntityStateType aState, const PlayerInput& anInput)
{
    const StateRow& row = RowOf(aState);
    return row.myInput && (this->*row.myInput)(anInput);
}

void PlayerControllerComponent::SetState(EntityStateType aState)
{
    SetState(aState, "set by another component");
}

void PlayerControllerComponent::SetState(EntityStateType aState, const char* aReason)
{
    if (aState == myCurrentState)
    {
        myPreviousState = aState;
        return;
    }
    if (aState == State::EMPTY || aState == State::Running || aState == State::Shooting || aState == State::COUNT)
        return;

    const State old = myCurrentState;
    myStateTime = 0.0f;
    myLetGoLedge = nullptr;
    if (aState == State::AirKick && myAirKickCharges < 1)
    {
        SetState(State::Airborne, "no air-kick charges left");
        return;
    }
    // The new state's enter actions run before the old state's exit actions, as the game's
    // transitions always have: an exit that undoes part of an entry (the trail between a slide and
    // its jump, the look-ahead lock of a plunge into a bubble) must see the entry done.
    if (const auto enter = RowOf(aState).myEnter)
        (this->*enter)(aState, old);
    if (const auto exit = RowOf(old).myExit)
        (this->*exit)(old, aState);
    myPreviousState = old;
    myCurrentState = aState;
    myTransitionReason = aReason;
    myStateChanged = true;
    // The movement moves by the state's row from now on; it knows no controller.
    if (myMovement)
        myMovement->SetMode(RowOf(aState).myMovement);
}
