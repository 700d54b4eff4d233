/*
 * Sends the logging nodes' text either to an installed capture or to stdout. One mutex guards both
 * the capture and the write, so exchanging the capture never overlaps a write.
 */
#include "scripting/nodes/ScriptNodePrint.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace
{
std::mutex locMutex;
ScriptNodePrint::Capture locCapture;
} // namespace

namespace ScriptNodePrint
{
void Write(std::string_view aText, bool aFlush)
{
    std::lock_guard lock(locMutex);
    // When a capture is installed it takes the text instead of stdout, and aFlush is ignored.
    if (locCapture)
    {
        locCapture(aText);
        return;
    }
    std::fwrite(aText.data(), 1, aText.size(), stdout);
    if (aFlush)
        std::fflush(stdout);
}

Capture ExchangeCapture(Capture aCapture)
{
    std::lock_guard lock(locMutex);
    return std::exchange(locCapture, std::move(aCapture));
}
} // namespace ScriptNodePrint
