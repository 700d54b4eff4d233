// The names the game's own code resolves in content (its input actions, UI objects and sound
// bank names, CodeNames.h), checked against the sources that give them: a renamed or removed one
// fails the build at the place it was, instead of an action, fade or sound that never comes. It
// does not run once an earlier step failed: a bank whose events could not be made, say, is that
// step's report, not one more per event here.

#include "ContentStep.h"

#include "CodeNames.h"

#include <iostream>

VIMO_CONTENT_STEP_READING_EARLIER(CodeNames, 47)
{
    bool ok = true;
    for (const std::string& report : CodeNames::Check(aContext.myAssetsDir))
    {
        std::cerr << report << '\n';
        ok = false;
    }
    return ok;
}

// The assets the code loads by names it writes, once the steps that write assets have run.
VIMO_CONTENT_STEP_READING_EARLIER(CodeAssets, 48)
{
    bool ok = true;
    for (const std::string& report : CodeNames::CheckAssets(aContext.myAssetsDir))
    {
        std::cerr << report << '\n';
        ok = false;
    }
    return ok;
}
