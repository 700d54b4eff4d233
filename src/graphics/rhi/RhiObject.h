#pragma once
// The base of every object the RHI makes (buffers, textures, samplers, shaders, states). The CPU
// side, debug name included, is complete when a creator returns and may be read on any thread;
// the GL object behind it is made and deleted on the GL thread by the RHI's resource queue.

#include <string>

class RhiObject
{
public:
    RhiObject() = default;
    virtual ~RhiObject() = default;
    RhiObject(const RhiObject&) = delete;
    RhiObject& operator=(const RhiObject&) = delete;

    const std::string& GetDebugName() const { return myDebugName; }

protected:
    friend class RhiResourceQueue;

    // GL thread only. Objects without a GL side keep the empty defaults.
    virtual void CreateGL() {}
    virtual void DestroyGL() {}

    std::string myDebugName;
};
