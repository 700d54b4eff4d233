/*
 * Out-of-line destructor of the asset base, and its shared file-name prefix test.
 */
#include "assets/Asset.h"

Asset::~Asset() = default;

bool Asset::FileNameStartsWith(const std::filesystem::path& aPath, std::string_view aPrefix)
{
    const std::string fileName = aPath.filename().string();
    return std::string_view(fileName).starts_with(aPrefix);
}
