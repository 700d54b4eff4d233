#pragma once
// Byte sinks for the content tools that produce binary asset files. They mirror the readers:
// what kqserialize::Write puts into a writer, kqserialize::Read takes back out.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace kqserialize
{
class Writer
{
public:
    // Bytes accepted so far.
    std::uint64_t Position = 0;

    virtual void Write(const char* aSrc, std::uint64_t aSize) = 0;

    std::uint64_t GetPosition() const { return Position; }

protected:
    Writer() = default;
    Writer(const Writer&) = default;
    Writer& operator=(const Writer&) = default;
    ~Writer() = default;
};

// Collects the bytes in memory, so a tool can compare them with a file before rewriting it.
class StringWriter final : public Writer
{
public:
    void Write(const char* aSrc, std::uint64_t aSize) override;

    const std::string& GetBytes() const { return myBytes; }
    std::string TakeBytes() { return std::move(myBytes); }

private:
    std::string myBytes;
};

// Writes to a stream the caller opened in binary mode; a stream error shows on the stream.
class StreamWriter final : public Writer
{
public:
    explicit StreamWriter(std::ostream& aStream) : myStream(&aStream) {}

    void Write(const char* aSrc, std::uint64_t aSize) override;

private:
    std::ostream* myStream;
};
} // namespace kqserialize
