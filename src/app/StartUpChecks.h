#pragma once
// What the game needs of its run folder and its asset root before it loads anything, each refused
// as one std::runtime_error that says what is wrong and what makes it right, so the start-up ends
// in one line instead of an error for every asset that is not there.

#include <filesystem>
#include <string>

namespace StartUpChecks
{
// The command that makes the content for aRunFolder: the build tree's own when the folder is the
// "bin" folder of one (where its content step writes Settings.json), else the README's.
std::string ContentCommand(const std::filesystem::path& aRunFolder);

// aWorkingFolder's Settings.json, when there is nothing of that name at all: where the game looks
// for it, and where to start the game or how to make the file. Anything else of that name is the
// asset registry's to judge.
void CheckSettingsFile(const std::filesystem::path& aWorkingFolder, const std::filesystem::path& anExecutableFolder);

// The asset root (a folder that can be read) that aSettingsFile names holds content the content
// step finished: the generated folder is there and holds the mark the step leaves last. A root that
// holds neither it nor the sources the step reads is named as the wrong folder, with the key.
void CheckContent(const std::filesystem::path& aRoot, const std::filesystem::path& aSettingsFile);
} // namespace StartUpChecks
