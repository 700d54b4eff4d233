#pragma once
// One thread's queue of log records on their way to the writer: a fixed byte ring with one
// producer (the logging thread) and one consumer (the log writer). Records are contiguous,
// 8-byte aligned and start with a LogRecordHeader; a record that would cross the end of the
// buffer starts again at its beginning behind a padding mark.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Logger
{
struct LogCategoryBase;
enum class LogLevel : std::uint8_t;

// The writer's half of a deferred record: formats the stored arguments with the stored format.
using LogFormatFunction = void (*)(std::string& anOut, std::string_view aFormat, const std::byte* someArguments);

enum class LogRecordKind : std::uint8_t
{
    Padding,  // the rest of the buffer is unused: the next record is at its start
    Deferred, // format text and arguments, formatted by the writer
    Text,     // the finished text
    HeapText, // a std::string* owned by the record, for texts too long for the ring
};

struct LogRecordHeader
{
    std::uint32_t mySize = 0; // bytes of the whole record, header included
    LogRecordKind myKind = LogRecordKind::Padding;
    LogLevel myLevel{};
    std::uint64_t mySequence = 0; // the process-wide order of log calls
    const LogCategoryBase* myCategory = nullptr;
    LogFormatFunction myFormat = nullptr;
    std::uint32_t myFormatSize = 0; // Deferred: bytes of format text before the arguments
    std::uint32_t myTextSize = 0;   // Text: bytes of text; Deferred: bytes of arguments

    std::byte* Payload() { return reinterpret_cast<std::byte*>(this + 1); }
    const std::byte* Payload() const { return reinterpret_cast<const std::byte*>(this + 1); }
};

class LogRecordRing
{
public:
    static constexpr std::size_t Capacity = std::size_t{1} << 18;
    // Larger records go through the heap (LogRecordKind::HeapText).
    static constexpr std::size_t LargestRecord = Capacity / 16;

    LogRecordRing();

    static constexpr std::size_t RecordSize(std::size_t aPayloadSize)
    {
        return (sizeof(LogRecordHeader) + aPayloadSize + 7) & ~std::size_t{7};
    }

    // Producer: room for a record of aSize bytes (RecordSize), or null while the ring is too full.
    LogRecordHeader* Reserve(std::size_t aSize);
    // Producer: hands the reserved record to the consumer.
    void Publish();
    // Producer: more than half of the ring is in use (as of the last Reserve): time the consumer
    // came, rather than when the ring is full.
    bool IsFilling() const { return myReservedEnd - myCachedHead > Capacity / 2; }

    // Consumer: the oldest record, or null when there is none.
    const LogRecordHeader* Peek();
    // Consumer: done with the record Peek returned; its room goes back to the producer at the
    // next Release (handing it back record by record would bounce the line between the cores).
    void Pop();
    void Release() { myHead.store(myConsumed, std::memory_order_release); }

    // The thread that fed the ring has ended: once empty, the ring can go.
    void MarkOrphaned() { myIsOrphaned.store(true, std::memory_order_release); }
    bool IsOrphaned() const { return myIsOrphaned.load(std::memory_order_acquire); }

private:
    std::unique_ptr<std::byte[]> myBuffer;
    alignas(64) std::atomic<std::uint64_t> myTail{0}; // written by the producer
    std::uint64_t myCachedHead = 0;                   // the producer's last look at myHead
    std::uint64_t myReservedEnd = 0;                  // the producer's record being filled
    alignas(64) std::atomic<std::uint64_t> myHead{0}; // written by the consumer
    std::uint64_t myCachedTail = 0;                   // the consumer's last look at myTail
    std::uint64_t myConsumed = 0;                     // the consumer's position, ahead of myHead
    std::atomic<bool> myIsOrphaned{false};
};
} // namespace Logger
