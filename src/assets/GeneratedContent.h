#pragma once
// What the content step leaves below the asset root, as the game's start-up looks for it: the
// folder of everything it makes, and a mark it writes there last, once every step has finished.
// A folder without the mark is content made in part: a run that failed or was stopped.

namespace GeneratedContent
{
inline constexpr const char* Folder = "Generated";
// A name without an extension: the asset scan passes it over without a word.
inline constexpr const char* FinishedMark = ".finished";
} // namespace GeneratedContent
