#pragma once
// "PlaySoundAndWait" (Play Sound and Wait): goes on through "Output", and a worker resumes the
// node at once (at a fixed step the node itself), which fires "On Sound Finished" at the owner's
// next update. No sound is played.

#include <cstdint>

#include "scripting/ScriptGraphNode.h"

class SGNode_PlaySoundAndWait : public ScriptGraphNode
{
public:
    SGNode_PlaySoundAndWait();

    std::string_view GetDisplayName() const override { return "Play Sound and Wait"; }
    std::string_view GetCategory() const override { return "Sound"; }
    void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed) override;
    void Evaluate(NodeResult& aResult) override;
};
