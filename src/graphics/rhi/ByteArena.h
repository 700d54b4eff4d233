#pragma once
// The bytes a command list keeps for its uploads. It grows without filling what it adds (every
// byte handed out is written by the recording before the list is replayed: a level's frame
// writes its megabyte of instance matrices once, not after a zero fill) and keeps its memory when
// cleared, so a frame of the level's size allocates nothing. Growing moves the bytes kept so far
// with one copy; offsets stay valid, pointers into the bytes do not.

#include <cstddef>
#include <memory>

class ByteArena
{
public:
    // The start of the bytes is aligned for any scalar type (alignof(std::max_align_t)).
    std::byte* data() { return myBytes.get(); }
    const std::byte* data() const { return myBytes.get(); }
    std::size_t size() const { return mySize; }
    std::size_t capacity() const { return myCapacity; }

    // Adds aByteCount bytes at the end, their contents unspecified until written, and returns
    // their offset.
    std::size_t Append(std::size_t aByteCount);
    // Forgets the bytes; the memory stays for the next recording.
    void clear() { mySize = 0; }

private:
    std::unique_ptr<std::byte[]> myBytes;
    std::size_t mySize = 0;
    std::size_t myCapacity = 0;
};
