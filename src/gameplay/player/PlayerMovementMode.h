#pragma once
// How the movement turns a state's steering into velocity: a column of the controller's state
// table (PlayerStateTable.cpp), so a state names its movement where it names its work. The
// controller hands the new state's mode to PlayerMovementComponent at each change of state.

enum class PlayerMovementMode
{
    None,        // the state moves the player itself, or holds it (ledge, plunge, death, sequences)
    Ground,      // accelerate to the walking cap, brake without input, keep to the ground
    Air,         // air steering to the airborne cap, the brake above the jump cap
    AirKick,     // pushes weighted by the turn, the harder brake above the cap
    Slide,       // the forward push along the ground, turning slowly
    SlideJump,   // the forward push kept in the air, sideways steering
    BubbleEnter, // drawn into the dash bubble
    BubbleTurn,  // turning only, inside the bubble
    Stop,        // held still (the plunge's slam)
};
