/*
 * A linear scan on every call: when several models carry the name, their order in the frame's
 * animated list decides which one is returned.
 */
#include "graphics/PlayerInstance.h"

#include "graphics/AnimatedMeshInstance.h"
#include "graphics/AnimatedModel.h"
#include "graphics/records/FrameRenderLists.h"

const AnimatedMeshInstance* FindPlayerInstance(const FrameRenderLists& someLists)
{
    for (const AnimatedMeshInstance& instance : someLists.myAnimatedMeshInstances)
    {
        const AnimatedModel* model = instance.GetModel();
        if (model && model->GetName().find("SK_Player") != std::string::npos)
            return &instance;
    }
    return nullptr;
}
