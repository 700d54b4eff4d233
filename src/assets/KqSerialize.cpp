/*
 * These are the typed readers' out-of-line failure paths: the throws, and ReadExactlySlow, which
 * answers every read the span fast path cannot deliver whole.
 */
#include "assets/KqSerialize.h"

namespace kqserialize::Detail
{
// Kept out of line so the per-value fast path stays small.
void ThrowNotReadable()
{
    throw std::runtime_error("Reader was not readable!");
}

void ThrowShortRead()
{
    throw ReadException("Reader failed to read!");
}

void ReadExactlySlow(Reader& aReader, void* aDst, std::uint64_t aSize)
{
    const std::uint64_t delivered = aReader.IsSpan() ? aReader.SpanRead(static_cast<char*>(aDst), aSize)
                                                     : aReader.Read(static_cast<char*>(aDst), aSize);
    // A short read from either reader becomes a ReadException; SpanRead has already marked an
    // exhausted span as ended.
    if (delivered < aSize)
        ThrowShortRead();
}

void ThrowStringOverBudget()
{
    throw ReadException("Failed to read string! Size of string whould exceed constraints!");
}
} // namespace kqserialize::Detail
