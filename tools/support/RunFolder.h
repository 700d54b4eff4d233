#pragma once
// The tools run from the game's working directory, which holds Settings.json.

namespace ToolSupport
{
// Stays here when it holds Settings.json, else moves to build/bin beside the tool's own folder
// (build/tools), else to the run folder the build was configured with (a sanitizer tree's is
// build/'s). False when none holds it.
bool EnterRunFolder();
} // namespace ToolSupport
