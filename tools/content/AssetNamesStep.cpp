// The names and values in the json assets that select what the game does, checked against the
// game's tables and the assets tree once every step that writes assets has run: a layout or a
// material may name a texture, a model or a shader that those steps make, a button the sound bank's
// events; and no two files of the tree, written or the tool's, share a name the registry finds one
// of. It does not run once one of them failed: it would read what that step left stale.

#include "ContentStep.h"

#include "JsonAssetCheck.h"

#include <iostream>

VIMO_CONTENT_STEP_READING_EARLIER(AssetNames, 45)
{
    const JsonAssetCheck::AssetNames assets(aContext.myAssetsDir);
    bool ok = true;
    for (const std::string& error : JsonAssetCheck::RepeatedFileNames(aContext.myAssetsDir))
    {
        std::cerr << error << '\n';
        ok = false;
    }
    for (const std::filesystem::path& file : JsonAssetCheck::FilesToCheck(aContext.myAssetsDir))
    {
        for (const std::string& error : JsonAssetCheck::CheckNames(file, assets))
        {
            std::cerr << error << '\n';
            ok = false;
        }
    }
    return ok;
}
