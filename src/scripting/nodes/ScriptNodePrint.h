#pragma once
// Standard output of the logging nodes: raw text, not lines, so a text without a line feed runs
// on into the next. Tests install a capture instead.

#include <functional>
#include <string_view>

namespace ScriptNodePrint
{
using Capture = std::function<void(std::string_view aText)>;

void Write(std::string_view aText, bool aFlush);
// Installs a capture and returns the one it replaces; an empty one restores standard output.
Capture ExchangeCapture(Capture aCapture);
} // namespace ScriptNodePrint
