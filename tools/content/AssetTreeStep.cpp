// The asset folder tree: the folders that code derives from the asset root and walks, so a fresh
// clone runs before any content of that kind exists.

#include "ContentStep.h"

#include <cstdio>
#include <system_error>

VIMO_CONTENT_STEP(AssetTree, 0)
{
    const std::filesystem::path folders[] = {
        aContext.myGeneratedDir,
        aContext.myAssetsDir / "CameraSequences",     // walked by the camera-sequence catalogue
        aContext.myAssetsDir / "Audio" / "Desktop",   // sound banks
        aContext.myAssetsDir / "Shaders" / "Buffers", // shader include search folders
        aContext.myAssetsDir / "Shaders" / "HLSLI",
        aContext.myAssetsDir / "Shaders" / "Shaders",
        aContext.myRunDir,
    };
    bool ok = true;
    for (const std::filesystem::path& folder : folders)
    {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !std::filesystem::is_directory(folder))
        {
            std::fprintf(stderr, "vimo_content: cannot create folder %s: %s\n", folder.string().c_str(),
                         error.message().c_str());
            ok = false;
        }
        else
            Content::NoteOutput(folder);
    }
    return ok;
}
