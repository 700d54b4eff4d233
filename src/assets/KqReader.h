#pragma once
// Byte sources of the binary asset readers. A reader delivers bytes in order and never more than
// MaxSize bytes counted from its start, so a damaged count in a file cannot run away with memory.

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kqserialize
{
// Every text starts with "Failed to read from stream! " so log readers can tell reader failures
// from the loaders' own checks.
class ReadException : public std::exception
{
public:
    explicit ReadException(std::string_view aMessage);
    const char* what() const noexcept override { return myWhat.c_str(); }

private:
    std::string myWhat;
};

class Reader
{
public:
    // Byte budget: no byte at or beyond this offset from the start is ever delivered.
    std::uint64_t MaxSize = ~std::uint64_t{0};
    // Bytes delivered so far.
    std::uint64_t Position = 0;

    virtual std::uint64_t Read(char* aDst, std::uint64_t aSize) = 0;
    virtual bool IsReadable() = 0;

    std::uint64_t GetPosition() const { return Position; }

    // True when aSize more bytes would stay within the budget (written so it cannot overflow).
    bool FitsBudget(std::uint64_t aSize) const { return Position <= MaxSize && aSize <= MaxSize - Position; }

    // The bytes left to deliver when the reader knows them (a span), else the largest value.
    std::uint64_t KnownRemaining() const
    {
        return mySpan ? (Position < mySpanSize ? mySpanSize - Position : 0) : ~std::uint64_t{0};
    }

    // A span reader's Read and IsReadable without the virtual call; the typed readers use these.
    bool IsSpan() const { return mySpan != nullptr; }
    bool SpanIsReadable() const { return !mySpanEnded && Position < MaxSize; }
    std::uint64_t SpanRead(char* aDst, std::uint64_t aSize);
    // The common case of SpanRead, all of aSize inside the span and the budget; false (nothing
    // read) for everything else, which SpanRead then answers.
    bool SpanReadWhole(void* aDst, std::uint64_t aSize)
    {
        const char* bytes = SpanTakeWhole(aSize);
        if (!bytes)
            return false;
        __builtin_memcpy(aDst, bytes, aSize);
        return true;
    }
    // The same read without the copy: where the aSize bytes lie in the span (delivered, as a
    // read would), or null with nothing delivered.
    const char* SpanTakeWhole(std::uint64_t aSize)
    {
        if (mySpanEnded || Position >= MaxSize || aSize > mySpanSize - Position || aSize > MaxSize - Position)
            return nullptr;
        const char* bytes = mySpan + Position;
        Position += aSize;
        return bytes;
    }

protected:
    friend class SpanCursor;

    // Readers are plain stack objects of the loader that uses them; never deleted through a base.
    Reader() = default;
    Reader(const Reader&) = default;
    Reader& operator=(const Reader&) = default;
    ~Reader() = default;

    // Set by SpanReader only.
    const char* mySpan = nullptr;
    std::uint64_t mySpanSize = 0;
    bool mySpanEnded = false; // a read asked for more than was left, as a stream's end-of-file
};

// Reads from a stream the caller opened in binary mode and keeps alive.
class StreamReader final : public Reader
{
public:
    explicit StreamReader(std::istream& aStream);

    std::uint64_t Read(char* aDst, std::uint64_t aSize) override;
    // Only the end-of-file flag counts: a stream that failed elsewhere stays "readable" and its
    // next Read delivers nothing, which the typed readers report as a short read.
    bool IsReadable() override;

private:
    std::istream* myStream;
};

// Reads from bytes in memory that the caller keeps alive, answering exactly as a StreamReader
// over the same bytes would: a read that asks for more than is left delivers the rest and ends
// the reader.
class SpanReader final : public Reader
{
public:
    SpanReader(const char* aData, std::uint64_t aSize);

    std::uint64_t Read(char* aDst, std::uint64_t aSize) override { return SpanRead(aDst, aSize); }
    bool IsReadable() override { return SpanIsReadable(); }
};

// A span reader's bytes walked with a pointer and a limit held in registers, for loaders that read
// many small values. The cursor answers only reads it can deliver whole (inside the span and the
// budget, the reader not ended); anything else is the reader's to answer, with its own failure
// text: hand the position back with Sync, read through the reader, then Resume. A stream reader
// gives an empty cursor, so every read goes to the reader.
class SpanCursor
{
public:
    explicit SpanCursor(const Reader& aReader) { Resume(aReader); }

    void Resume(const Reader& aReader)
    {
        myStartPosition = aReader.Position;
        myPos = myLimit = myStart = nullptr;
        if (!aReader.mySpan || aReader.mySpanEnded)
            return;
        const std::uint64_t end = aReader.mySpanSize < aReader.MaxSize ? aReader.mySpanSize : aReader.MaxSize;
        if (aReader.Position >= end)
            return;
        myStart = myPos = aReader.mySpan + aReader.Position;
        myLimit = aReader.mySpan + end;
    }
    void Sync(Reader& aReader) const
    {
        aReader.Position = myStartPosition + static_cast<std::uint64_t>(myPos - myStart);
    }

    std::uint64_t Left() const { return static_cast<std::uint64_t>(myLimit - myPos); }
    const char* Here() const { return myPos; }
    void Advance(std::uint64_t aSize) { myPos += aSize; } // aSize <= Left()

    bool Take(void* aDst, std::uint64_t aSize)
    {
        if (aSize > Left())
            return false;
        __builtin_memcpy(aDst, myPos, aSize);
        myPos += aSize;
        return true;
    }

private:
    const char* myPos = nullptr;
    const char* myLimit = nullptr;
    const char* myStart = nullptr;
    std::uint64_t myStartPosition = 0;
};

namespace Detail
{
[[noreturn]] void ThrowSpanNotReadable();
[[noreturn]] void ThrowOverBudget(std::uint64_t aPosition, std::uint64_t aSize, std::uint64_t aMaxSize);
} // namespace Detail

inline std::uint64_t Reader::SpanRead(char* aDst, std::uint64_t aSize)
{
    if (!SpanIsReadable())
        Detail::ThrowSpanNotReadable();
    if (!FitsBudget(aSize))
        Detail::ThrowOverBudget(Position, aSize, MaxSize);
    const std::uint64_t left = Position < mySpanSize ? mySpanSize - Position : 0;
    std::uint64_t delivered = aSize;
    if (aSize > left)
    {
        delivered = left;
        mySpanEnded = true;
    }
    if (delivered > 0)
        __builtin_memcpy(aDst, mySpan + Position, delivered);
    Position += delivered;
    return delivered;
}
} // namespace kqserialize
