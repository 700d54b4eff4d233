#pragma once
// The state of a command list: its name, the pipeline-state override and what has been
// recorded. Recording makes no GL call; the main thread replays a finished list on the GL
// context. A list keeps a counted reference to every object it uses until it is reset, so
// something released right after its draw lives until the list has executed.

#include "graphics/rhi/ByteArena.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/RhiCommand.h"
#include "graphics/rhi/RhiObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RHICommandList
{
public:
    RHICommandList() = default;
    virtual ~RHICommandList();
    RHICommandList(const RHICommandList&) = delete;
    RHICommandList& operator=(const RHICommandList&) = delete;

    const std::string& GetName() const { return myName; }
    bool IsCreated() const { return myIsCreated; }
    // True between Finish and Reset.
    bool IsFinished() const { return myIsFinished; }
    std::size_t GetCommandCount() const { return myCommands.size(); }
    // What was recorded, in order: tests and tools count draws and read their arguments.
    const std::vector<RhiCommand>& GetCommands() const { return myCommands; }

protected:
    friend class RHI;
    friend class RhiReplayer;

    void ClearRecording();

    bool myIsCreated = false;
    PipelineStateObject myOverride;
    std::uint32_t myOverrideMask = 0; // PSOOverrideFlags
    std::string myName;
    bool myIsFinished = false;

    std::vector<RhiCommand> myCommands;
    std::vector<std::shared_ptr<RhiObject>> myRefs;
    ByteArena myArena;
};
