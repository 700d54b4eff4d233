// Every json asset of Assets/ read as the game reads it (its json reader, then its asset type's
// loader), and the tool's own json sources through the same reader, before any step uses one. A
// file the game would refuse or half load stops the tool here, each error reported once, so the
// later steps that read the same file do not report it again.

#include "ContentStep.h"

#include "JsonAssetCheck.h"

#include <iostream>

VIMO_CONTENT_GATE(JsonAssets, 2)
{
    bool ok = true;
    for (const std::string& error : JsonAssetCheck::RepeatedAssetNames(aContext.myAssetsDir))
    {
        std::cerr << error << '\n';
        ok = false;
    }
    for (const std::filesystem::path& file : JsonAssetCheck::FilesToCheck(aContext.myAssetsDir))
    {
        for (const std::string& error : JsonAssetCheck::CheckFile(file))
        {
            std::cerr << error << '\n';
            ok = false;
        }
    }
    return ok;
}
