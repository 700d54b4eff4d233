// The tuning assets of the player, the enemies and the game camera, in centimetres, seconds and
// radians per second (angles that the files give in degrees say so). Each file is read back with
// its own asset loader so the step fails when a value would not reach the game.

#include "ContentStep.h"

#include "assets/CameraSettingsAsset.h"
#include "assets/EnemySettingsAsset.h"
#include "assets/PlayerSettingsAsset.h"

#include <cstdio>

namespace
{
// Scene gravity is 1964 cm/s^2: a jump speed v rises v^2 / 3928 cm, so 1000 cm/s clears about
// 255 cm and the jump caps sit just above what the speeds reach.
constexpr const char* PlayerSettingsJson = R"({
    "General": {
        "MaxJumpHeight": 260,           // cm above take-off before the rise is braked
        "MaxPlungeJumpHeight": 420,     // cm
        "SlideTurnCoEfficient": 0.35,   // share of the turn rate while sliding
        "AirKickTurnCoEfficient": 0.6,  // share of the turn rate during an air kick
        "RotationSpeed": 14.0,          // rad/s
        "StepHeight": 35,               // cm
        "LedgeGrab": {
            "MaxAllowedDownwardsVelocity": 1800, // cm/s
            "GrabDistance": 45,         // cm of wall search in front of the capsule
            "LedgeHeight": 200,         // cm above the player where ledge probes start
            "LedgeMinHeight": 100,      // cm: lower edges are stepped or jumped, not grabbed
            "AllowedSlopeAngle": 25,    // degrees
            "GrabPointHeightOffset": -140, // cm: the player hangs this far below the edge
            "JumpForce": 900,           // cm/s up when climbing
            "MaxJumpHeight": 160,       // cm
            "MinAirHeight": 60          // cm of clear air needed below the player
        },
        "FearMultiplier": 0.6,          // ground speed share at full fear
        "MinFearDistance": 300,         // cm: full fear this close to a watcher
        "MaxFearDistance": 1200         // cm: no fear beyond this
    },
    "Timing": {
        "SlideDuration": 0.6,
        "SlideJumpDuration": 0.45,
        "AirKickDuration": 0.35,
        "JumpInputDelay": 0.12,
        "SlideJumpInputDelay": 0.25,
        "PlungeLandingDuration": 0.4,
        "PlungeJumpInputDelay": 0.2,
        "KickAgainDelay": 0.3,
        "PostWallKickDuration": 0.25,
        "BubbleEnterDuration": 0.2,
        "DeadDuration": 1.5,
        "AirborneDelay": 0.12           // grace time to jump after running off an edge
    },
    "MaxVelocity": {
        "WalkMaxVelocity": 650,         // cm/s
        "SlideMaxVelocity": 1100,
        "AirborneMaxVelocity": 700
    },
    "Force": {
        "WalkForce": 2600,              // cm/s per s: full speed in a quarter second
        "AirMovementForce": 1600,
        "JumpForce": 1000,              // cm/s up
        "PlungeJumpForce": 1300,
        "SlideForce": 900,
        "SlideJumpForce": 850,
        "AirKickJumpForce": 550,
        "AirKickHorizontalForce": 900,
        "PlungeForce": 2200,
        "WallKickVerticalForce": 950,
        "WallKickHorizontalForce": 700,
        "BubbleDashHorizontalForce": 1200,
        "BubbleDashVerticalForce": 900
    },
    "Friction": {
        "BreakFriction": -9.0,          // 1/s: without input the speed falls to a tenth in a quarter second
        "MaxJumpBreakCoEfficient": -3000 // cm/s per s added above the jump cap
    }
}
)";

// Watchers walk slower than the player and run a little slower than the player's top speed, so a
// chase can be outrun but not ignored.
constexpr const char* EnemySettingsJson = R"({
    "General": {
        "WalkSpeed": 180,               // cm/s on patrol
        "RunSpeed": 420,                // cm/s when chasing
        "RotatingSpeed": 3.0,           // rad/s
        "DetectionRange": 1400,         // cm
        "DetectionAngle": 100,          // degrees, the whole view cone
        "BehindDetectionRange": 250,    // cm: heard even from behind
        "DeAggroRange": 2200,           // cm: the chase ends beyond this
        "ShootRange": 1100,             // cm
        "ShootInterval": 1.6,           // s
        "ProjectileSpeed": 1500,        // cm/s
        "IdleTime": 2.5                 // s at each patrol stop
    }
}
)";

// Like the player and enemy texts, this raw string keeps its // notes and writes them into the
// file as they stand, so the step succeeds only while CameraSettingsAsset loads a file that
// carries them. The values follow the notes' units: the two min angles in degrees, the mouse
// coefficient per count and the pad coefficient per second at full stick.
constexpr const char* CameraSettingsJson = R"({
    "General": {
        // The camera looks level at the pivot: 80 cm up, 600 cm back, the 126 cm figure stands
        // from a third below the picture's middle to a little above it at 16:9 (65 degrees
        // across), clear of the caption band at the bottom.
        "OffsetHeight": 80,             // cm of pivot above the player's origin
        "PlayerDistance": 600,          // cm behind the pivot
        "RotationSpeed": 1.0,
        "MouseCoEfficient": 0.003,      // radians per mouse count at rotation speed 1
        "GamePadCoEfficient": 3.2,      // rad/s at full stick
        "UpperMinAngle": 25,            // degrees kept between the view and straight down
        "LowerMinAngle": 40,            // degrees kept between the view and straight up
        "TransitionDuration": 0.6,      // s
        "TransitionRotationDuration": 0.35, // s
        "VerticalPanSpeed": 700,        // cm/s: a climb's height is followed within a second
        "VerticalPanCoEfficient": 60,   // cm: divides the height error when a big drop speeds the pan up
        "HorizontalPanSpeed": 180,      // cm/s
        "HorizontalReturnSpeed": 240,   // cm/s
        "MaxHorizontalOffset": 120      // cm of look-ahead
    }
}
)";

// Writes one settings text and reads it straight back through AssetType's own path check and
// loader, so a value the game would not take fails here, beside the file that holds it. AssetType
// needs a default constructor, and a ValidatePath and a Load that take the path and return false
// when they refuse it.
template <typename AssetType>
bool WriteAndCheck(const std::filesystem::path& aPath, const char* someJson)
{
    // A failed write ends the check before any load, so the loader never reads a file left from an
    // earlier run and passes it in place of the new text. An unchanged file is still loaded and
    // checked each time the step runs.
    if (!Content::WriteFileIfChanged(aPath, someJson))
        return false;
    // A fresh asset for each file, so nothing a previous load set carries into this one.
    AssetType asset;
    // ValidatePath runs first and its failure skips Load. A path the asset type refuses and a text
    // it cannot load give the same message, so the reader should check both the file name and its
    // contents.
    if (!asset.ValidatePath(aPath) || !asset.Load(aPath))
    {
        // Reported on stderr with the full path. The caller still goes on to the remaining files.
        std::fprintf(stderr, "vimo_content: %s does not load as its asset type\n", aPath.string().c_str());
        return false;
    }
    return true;
}
} // namespace

// Registered at order 10, after the JsonAssets gate at 2 and before the steps at 20. It reads only
// the texts compiled in above, so it registers as a plain step.
VIMO_CONTENT_STEP(GameplaySettings, 10)
{
    const std::filesystem::path folder = aContext.myGeneratedDir / "Settings";
    // Each later call comes before "&& ok", so it always runs. A player file that fails to load
    // leaves ok false, yet the enemy and camera files are still written and checked, and every
    // failure is printed in one run. Written as "ok && WriteAndCheck(...)", the first failure
    // would skip the rest.
    bool ok = WriteAndCheck<PlayerSettingsAsset>(folder / "PSET_PlayerSettings.json", PlayerSettingsJson);
    ok = WriteAndCheck<EnemySettingsAsset>(folder / "ESET_EnemySettings.json", EnemySettingsJson) && ok;
    // Player failing and enemy passing give ok = true && false, still false, and the camera file
    // is checked all the same.
    ok = WriteAndCheck<CameraSettingsAsset>(folder / "CSET_CameraSettings.json", CameraSettingsJson) && ok;
    // True only when all three files were written and loaded back.
    return ok;
}
