/*
 * Finds the folder holding Settings.json and makes it the working directory: the current one, else
 * "bin" beside the executable's parent folder, else VIMO_RUN_FOLDER. The executable is found
 * through the Linux "/proc/self/exe" link.
 */
#include "RunFolder.h"

#include <filesystem>
#include <system_error>

namespace ToolSupport
{
bool EnterRunFolder()
{
    std::error_code error;
    if (std::filesystem::exists("Settings.json", error))
        return true;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return false;
    // For an executable at "/x/build/tools/tool" this is "/x/build/bin".
    std::filesystem::path bin = self.parent_path().parent_path() / "bin";
    if (!std::filesystem::exists(bin / "Settings.json", error))
        bin = VIMO_RUN_FOLDER;
    if (!std::filesystem::exists(bin / "Settings.json", error))
        return false;
    std::filesystem::current_path(bin, error);
    return !error;
}
} // namespace ToolSupport
