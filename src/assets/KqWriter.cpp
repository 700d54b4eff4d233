/*
 * Both writers add every size they are given to Position; the stream writer leaves any write error
 * on the stream itself.
 */
#include "assets/KqWriter.h"

#include <ostream>

namespace kqserialize
{
void StringWriter::Write(const char* aSrc, std::uint64_t aSize)
{
    myBytes.append(aSrc, static_cast<std::size_t>(aSize));
    Position += aSize;
}

void StreamWriter::Write(const char* aSrc, std::uint64_t aSize)
{
    myStream->write(aSrc, static_cast<std::streamsize>(aSize));
    Position += aSize;
}
} // namespace kqserialize
