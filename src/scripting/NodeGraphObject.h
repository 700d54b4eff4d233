#pragma once
// Root of every node, pin, edge and graph: an id from one process-wide counter that starts at 0.

#include <cstdint>

class NodeGraphObject
{
public:
    NodeGraphObject();
    // Takes the source's id; the source is left with -1, so a pin or edge moved into its table
    // keeps the id taken for it.
    NodeGraphObject(NodeGraphObject&& aOther) noexcept;
    NodeGraphObject& operator=(NodeGraphObject&&) = delete;
    NodeGraphObject(const NodeGraphObject&) = delete;
    NodeGraphObject& operator=(const NodeGraphObject&) = delete;
    virtual ~NodeGraphObject() = default;

    std::int32_t GetId() const { return myId; }

private:
    std::int32_t myId;
};
