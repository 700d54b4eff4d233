#pragma once
// The library-order rule over a source tree: a file may include ("library/File.h") only from its
// own library or one before it in the order. A file's library is the longest entry of the order
// that is a folder holding it (graphics/rhi/Device.h is in graphics/rhi, not graphics).

#include <filesystem>
#include <string>
#include <vector>

namespace IncludeOrder
{
// One line per problem, "<file>:<line>: <what is wrong>" with the file relative to aRoot, in
// path and line order; empty when every include under aRoot keeps the order. A source file in no
// library of the order is a problem too, so that a new folder cannot slip past the rule.
std::vector<std::string> FindViolations(const std::filesystem::path& aRoot,
                                        const std::vector<std::string>& someLibraries);
} // namespace IncludeOrder
