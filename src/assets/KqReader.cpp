/*
 * Holds the readers' failure texts and the stream reader's reads; span reads stay inline in the
 * header and only call the throw helpers here. A stream read checks readability and the byte
 * budget first, then copies in chunks and advances Position by what actually arrived.
 */
#include "assets/KqReader.h"

#include <istream>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

namespace kqserialize
{
ReadException::ReadException(std::string_view aMessage)
    : myWhat(fmt::format("Failed to read from stream! {}", aMessage))
{
}

namespace Detail
{
void ThrowSpanNotReadable()
{
    throw ReadException("Could not read! Reader was not readable.");
}

void ThrowOverBudget(std::uint64_t aPosition, std::uint64_t aSize, std::uint64_t aMaxSize)
{
    throw std::runtime_error(
        fmt::format("Read exceeded constraint MaxSize! Read '{} -> {}' would exceed constraint '{}'.", aPosition,
                    aPosition + aSize, aMaxSize));
}
} // namespace Detail

SpanReader::SpanReader(const char* aData, std::uint64_t aSize)
{
    Position = 0;
    // All bits set: no budget until a loader lowers MaxSize.
    MaxSize = ~std::uint64_t{0};
    // Never null, so an empty span is still told apart from a stream.
    static const char ourNothing = 0;
    mySpan = aData ? aData : &ourNothing;
    mySpanSize = aData ? aSize : 0;
}

StreamReader::StreamReader(std::istream& aStream) : myStream(&aStream)
{
    Position = 0;
    MaxSize = ~std::uint64_t{0};
}

std::uint64_t StreamReader::Read(char* aDst, std::uint64_t aSize)
{
    if (!IsReadable())
        throw ReadException("Could not read! Reader was not readable.");
    if (!FitsBudget(aSize))
        Detail::ThrowOverBudget(Position, aSize, MaxSize);

    // istream::read takes a streamsize, so a request larger than its maximum is split into chunks
    // of at most that many bytes.
    constexpr auto chunkLimit = static_cast<std::uint64_t>(std::numeric_limits<std::streamsize>::max());
    std::uint64_t delivered = 0;
    // A chunk that comes up short sets failbit and ends the loop, so delivered can stay below
    // aSize; the typed readers report that as a short read.
    while (!myStream->fail() && delivered < aSize)
    {
        const std::uint64_t wanted = aSize - delivered < chunkLimit ? aSize - delivered : chunkLimit;
        myStream->read(aDst + delivered, static_cast<std::streamsize>(wanted));
        delivered += static_cast<std::uint64_t>(myStream->gcount());
    }
    Position += delivered;

    if (Position > MaxSize)
        throw ReadException(fmt::format("Read too much! Read above MaxSize constraint ({}/{}).", Position, MaxSize));
    return delivered;
}

bool StreamReader::IsReadable()
{
    return !myStream->eof() && Position < MaxSize;
}
} // namespace kqserialize
