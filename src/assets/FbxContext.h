#pragma once
// The process-wide model-import context, made with the asset registry and released with it.
// Nothing reads FBX files: meshes and animations come from the engine's own binary formats, so the
// context holds only the import settings and axis convention that an importer would be given.

#include <string>

class FbxContext
{
public:
    // Axis conventions an importer converts to; the engine's is DirectX's left-handed, Y up.
    enum class AxisSystem : int
    {
        DirectX = 5,
    };

    // Makes the context; does nothing when it exists.
    static void Create();
    // Releases the context; does nothing when there is none.
    static void Destroy();
    // Null when there is no context.
    static const FbxContext* Get() { return ourInstance; }

    bool myImportTextures = false;
    bool myExtractEmbeddedData = false;
    AxisSystem myAxisSystem = AxisSystem::DirectX;
    std::string myName;

private:
    FbxContext() = default;
    inline static FbxContext* ourInstance = nullptr;
};
