/*
 * Sends the runtime's output lines either to an installed sink or to standard output, under one
 * mutex. The sink is called while that mutex is held, so a sink must not call Write, SetSink or
 * ExchangeSink itself.
 */
#include "scripting/ScriptGraphOutput.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace
{
std::mutex locMutex;
ScriptGraphOutput::Sink locSink;
} // namespace

namespace ScriptGraphOutput
{
void Write(std::string_view aLine)
{
    std::lock_guard lock(locMutex);
    if (locSink)
    {
        locSink(aLine);
        return;
    }
    // The newline goes onto a copy so that the line and its end leave in one fwrite, and the flush
    // makes each line visible at once.
    std::string line(aLine);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void SetSink(Sink aSink)
{
    // The replaced sink is discarded here; ExchangeSink returns it instead.
    ExchangeSink(std::move(aSink));
}

Sink ExchangeSink(Sink aSink)
{
    std::lock_guard lock(locMutex);
    return std::exchange(locSink, std::move(aSink));
}
} // namespace ScriptGraphOutput
