#pragma once
// Where the script runtime writes its lines (node errors, missing entry points): standard output,
// one line each, unless a sink is installed (tests, tools).

#include <functional>
#include <string_view>

namespace ScriptGraphOutput
{
using Sink = std::function<void(std::string_view aLine)>;

void Write(std::string_view aLine);
// An empty sink restores standard output.
void SetSink(Sink aSink);
// Installs a sink and returns the one it replaces.
Sink ExchangeSink(Sink aSink);
} // namespace ScriptGraphOutput
