// vimo_player_trace: runs the player through an input script and prints one line per frame, for
// people tuning the player or replaying what its tests check.
//
// Usage: vimo_player_trace SCRIPT.json (the script's form: PlayerWorld.h). The course, the camera,
// the death screen and the sounds are PlayerWorld's.

#include "PlayerWorld.h"
#include "RunFolder.h"
#include "graphics/particles/ParticleValue.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vimo_player_trace SCRIPT.json\n");
        return 2;
    }
    PlayerWorld::Script script;
    std::string error;
    if (!PlayerWorld::ReadScript(argv[1], script, error))
    {
        std::fprintf(stdout, "%s\n", error.c_str());
        return 1;
    }
    if (!ToolSupport::EnterRunFolder())
    {
        std::fprintf(stderr, "vimo_player_trace: no Settings.json here or in the bin folder beside the tool\n");
        return 1;
    }
    // The effects' random draws (their particles' lifetimes end the emitters the trace lists) start
    // from one seed, so two runs of a script print the same lines.
    ParticleValue::SeedThisThread(1);
    PlayerWorld::World world;
    if (!world.Start(script, error))
    {
        std::fprintf(stdout, "the player world could not start: %s\n", error.c_str());
        return 1;
    }
    std::printf("# frame t state height x y z vx vy vz speed grounded camera hold vhold lock death top sounds\n");
    while (!world.IsDone())
        std::printf("%s\n", PlayerWorld::FormatFrame(world.Step()).c_str());
    return 0;
}
