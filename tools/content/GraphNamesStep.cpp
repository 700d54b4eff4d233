// The names the script graphs' pins and the camera sequences carry, checked as the game resolves
// them while each level and menu runs its graphs (GraphNames.h): a name that resolves nowhere
// fails the build at the place it is written. It reads the graphs the Graphs step compiled, the
// levels the CompiledLevels step compiled and the layouts the LevelUI step wrote, so it does not run
// once one of them failed.

#include "ContentStep.h"

#include "GraphNames.h"

#include <iostream>

VIMO_CONTENT_STEP_READING_EARLIER(GraphNames, 46)
{
    bool ok = true;
    for (const std::string& report : GraphNames::Check(aContext.myAssetsDir))
    {
        std::cerr << report << '\n';
        ok = false;
    }
    return ok;
}
