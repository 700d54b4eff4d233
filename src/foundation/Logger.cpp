#include "foundation/Logger.h"

#include "foundation/LogManager.h"

#include <atomic>

namespace Logger
{
namespace
{
// The program's fixed categories take ids 0..35; any other category counts on from there.
std::uint32_t globalNextCategoryId = 36;
} // namespace

LogCategoryBase::LogCategoryBase(std::string aName, std::uint8_t aVerbosity)
    : myName(std::move(aName)), myVerbosity(aVerbosity), myId(globalNextCategoryId++)
{
}

LogCategoryBase::LogCategoryBase(std::string aName, std::uint8_t aVerbosity, std::uint32_t aFixedId)
    : myName(std::move(aName)), myVerbosity(aVerbosity), myId(aFixedId)
{
}

void LogCategoryBase::Log(LogLevel aLevel, const char* aMessage) const
{
    if (!Passes(aLevel))
        return;
    Queue(aLevel, std::string(aMessage ? aMessage : ""));
}

void LogCategoryBase::Queue(LogLevel aLevel, std::string aText) const
{
    LogManager& manager = LogManager::Get();
    if (!manager.PassesFilter(*this))
        return;
    manager.Enqueue(*this, aLevel, std::move(aText));
}

std::string SanitizeForTerminal(std::string_view aText)
{
    std::string out;
    out.reserve(aText.size());
    for (std::size_t i = 0; i < aText.size(); ++i)
    {
        const char c = aText[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            out.push_back(' '); // a newline from a file must not start a line that looks like ours
        else if ((u < 0x20 && c != '\t') || u == 0x7F)
            continue;
        else if (u == 0xC2 && i + 1 < aText.size() && static_cast<unsigned char>(aText[i + 1]) >= 0x80 &&
                 static_cast<unsigned char>(aText[i + 1]) <= 0x9F)
            ++i; // U+0080-U+009F, the C1 controls in UTF-8 (C2 9B is a CSI on terminals that honour it)
        else
            out.push_back(c);
    }
    return out;
}
} // namespace Logger
