#include "scripting/NodeGraphObject.h"

#include <atomic>

namespace
{
// Graphs are built on pool workers while others run on the main thread.
std::atomic<std::int32_t> locNextId{0};
} // namespace

NodeGraphObject::NodeGraphObject() : myId(locNextId.fetch_add(1, std::memory_order_relaxed))
{
}

NodeGraphObject::NodeGraphObject(NodeGraphObject&& aOther) noexcept : myId(aOther.myId)
{
    aOther.myId = -1;
}
