// Each player state's work by phase: on entry, each frame, on exit, with the frame's input, and
// the movement component's mode in it (none where the row does not name one).
//
// How the player's files lie, each calling only those below it:
//   PlayerControllerFrame.cpp      the start and the frame: runs the current row's update, then
//   PlayerControllerContacts.cpp   the contacts (which may kill, draw into a bubble, start a pickup);
//   PlayerStateTable.cpp           this table, the one place that names every state's functions;
//   Player<Family>States.cpp       the states by family (ground, air, ledge, bubble, slide and
//                                  plunge, death, sequences), each state's four phases together; a
//                                  state borrows another's input handler through the table;
//   PlayerMoves.cpp                the moves more than one family makes (jump, slide start, air kick,
//                                  landing, wall kick, ledge catch);
//   PlayerStateChange.cpp          SetState, the one place a state changes: it runs the entry and
//                                  exit of the rows it was given at construction, naming no state;
//   PlayerControllerComponent.cpp  settings and helpers (velocity, capsule, steering, sounds,
//                                  effects, probes), which call no state's code.
// A state asking for a change thus reaches another state's entry only through this table, at run
// time, never by a call back up.

#include "gameplay/player/PlayerControllerComponent.h"

using State = EntityStateType;

const PlayerControllerComponent::StateTable& PlayerControllerComponent::States()
{
    using C = PlayerControllerComponent;
    using M = PlayerMovementMode;
    static const StateTable table = [] {
        StateTable rows{};
        auto row = [&rows](State aState) -> StateRow& { return rows[static_cast<std::size_t>(aState)]; };
        // Ground.
        row(State::Idle) = {&C::EnterIdle, &C::UpdateIdle, nullptr, &C::HandleIdleInput, M::Ground};
        row(State::Walking) = {&C::EnterWalking, &C::UpdateWalking, nullptr, &C::HandleWalkingInput, M::Ground};
        row(State::Landing) = {&C::EnterLanding, &C::UpdateLanding, nullptr, &C::HandleLandingInput, M::Ground};
        row(State::HitLever) = {&C::EnterHitLever, &C::UpdateClipThenIdle, nullptr, nullptr};
        row(State::Emote) = {nullptr, &C::UpdateClipThenIdle, nullptr, nullptr};
        // Air.
        row(State::Airborne) = {&C::EnterAirborne, &C::UpdateAirborne, &C::ExitAirborne, &C::HandleAirInput, M::Air};
        row(State::Jump) = {&C::EnterJump, &C::UpdateJump, nullptr, &C::HandleJumpInput, M::Air};
        row(State::AirKick) = {&C::EnterAirKick, &C::UpdateAirKick, nullptr, &C::HandleAirKickInput, M::AirKick};
        row(State::KickedWall) = {&C::EnterKickedWall, &C::UpdateKickedWall, &C::ExitKickedWall,
                                  &C::HandleKickedWallInput};
        // Ledge.
        row(State::LedgeGrabBegin) = {&C::EnterLedgeGrabBegin, &C::UpdateLedgeGrabBegin, &C::ExitLedgeGrabBegin,
                                      &C::HandleLedgeInput};
        row(State::LedgeGrab) = {&C::EnterLedgeGrab, &C::UpdateLedgeGrab, nullptr, &C::HandleLedgeInput};
        row(State::LedgeClimb) = {&C::EnterLedgeClimb, &C::UpdateLedgeClimb, &C::ExitLedgeClimb, &C::HandleAirInput,
                                  M::Air};
        // Bubble.
        row(State::BubbleEnter) = {&C::EnterBubbleEnter, &C::UpdateBubbleEnter, nullptr, nullptr, M::BubbleEnter};
        row(State::BubbleStasis) = {&C::EnterBubbleStasis, &C::UpdateBubbleStasis, &C::ExitBubbleStasis,
                                    &C::HandleBubbleInput, M::BubbleTurn};
        row(State::BubbleJump) = {&C::EnterBubbleJump, &C::UpdateBubbleJump, &C::ExitBubbleJump,
                                  &C::HandleBubbleJumpInput, M::Air};
        // Slide and plunge.
        row(State::Sliding) = {&C::EnterSliding, &C::UpdateSliding, &C::ExitSliding, &C::HandleSlideInput, M::Slide};
        row(State::SlideJump) = {&C::EnterSlideJump, &C::UpdateSlideJump, &C::ExitSlideJump, &C::HandleSlideJumpInput,
                                 M::SlideJump};
        row(State::PlungeChannel) = {&C::EnterPlungeChannel, &C::UpdatePlungeChannel, nullptr, nullptr};
        row(State::Plunge) = {&C::EnterPlunge, &C::UpdatePlunge, &C::ExitPlunge, nullptr};
        row(State::PlungeFinish) = {&C::EnterPlungeFinish, &C::UpdatePlungeFinish, nullptr, &C::HandlePlungeFinishInput,
                                    M::Stop};
        row(State::PlungeJump) = {&C::EnterPlungeJump, &C::UpdatePlungeJump, &C::ExitPlungeJump, &C::HandleAirInput,
                                  M::Air};
        // Death.
        row(State::Dead) = {&C::EnterDead, &C::UpdateDead, nullptr, nullptr};
        // Sequences.
        for (State sequence :
             {State::AbilitySequenceSlide, State::AbilitySequenceAirKick, State::AbilitySequencePlunge})
            row(sequence) = {&C::EnterAbilitySequence, &C::UpdateAbilitySequence, nullptr, nullptr};
        row(State::AbilityPickUp) = {&C::EnterAbilityPickUp, &C::UpdateAbilityPickUp, &C::ExitAbilityPickUp,
                                     &C::HandleAbilityPickUpInput};
        row(State::FinalSequence) = {&C::EnterFinalSequence, &C::UpdateFinalSequence, nullptr, nullptr};
        row(State::Inactive) = {&C::EnterInactive, nullptr, nullptr, nullptr};
        return rows;
    }();
    return table;
}
