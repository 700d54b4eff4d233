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

protected:
    // Readers are plain stack objects of the loader that uses them; never deleted through a base.
    Reader() = default;
    Reader(const Reader&) = default;
    Reader& operator=(const Reader&) = default;
    ~Reader() = default;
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
} // namespace kqserialize
