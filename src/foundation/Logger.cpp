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

bool LogCategoryBase::PassesCategoryFilter(const LogCategoryBase& aCategory)
{
    return LogManager::Get().PassesFilter(aCategory);
}

std::byte* LogCategoryBase::BeginDeferredRecord(const LogCategoryBase& aCategory, LogLevel aLevel,
                                                std::string_view aFormat, std::size_t anArgumentBytes,
                                                LogFormatFunction aFormatFunction)
{
    return LogManager::Get().BeginDeferred(aCategory, aLevel, aFormat, anArgumentBytes, aFormatFunction);
}

void LogCategoryBase::EndRecord(LogLevel aLevel)
{
    LogManager::Get().EndRecord(aLevel);
}

void AppendSanitizedForTerminal(std::string& anOut, std::string_view aText)
{
    // Most lines hold nothing to remove: those are copied whole.
    std::size_t clean = 0;
    while (clean < aText.size())
    {
        const auto u = static_cast<unsigned char>(aText[clean]);
        if ((u < 0x20 && u != '\t') || u == 0x7F || u == 0xC2)
            break;
        ++clean;
    }
    anOut.append(aText.data(), clean);
    for (std::size_t i = clean; i < aText.size(); ++i)
    {
        const char c = aText[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            anOut.push_back(' '); // a newline from a file must not start a line that looks like ours
        else if ((u < 0x20 && c != '\t') || u == 0x7F)
            continue;
        else if (u == 0xC2 && i + 1 < aText.size() && static_cast<unsigned char>(aText[i + 1]) >= 0x80 &&
                 static_cast<unsigned char>(aText[i + 1]) <= 0x9F)
            ++i; // U+0080-U+009F, the C1 controls in UTF-8 (C2 9B is a CSI on terminals that honour it)
        else
            anOut.push_back(c);
    }
}

std::string SanitizeForTerminal(std::string_view aText)
{
    std::string out;
    out.reserve(aText.size());
    AppendSanitizedForTerminal(out, aText);
    return out;
}
} // namespace Logger
