// The kqserialize encoding: the reader's byte budget, its failure texts, and every encoding read
// back exactly as the writer put it.

#include "BinaryTestSupport.h"

#include "assets/KqSerialize.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

using BinaryTest::Bytes;

namespace
{
// Mixes a fixed-size field with a count-prefixed one; used as an element, a map value and a nested
// record.
struct Inner
{
    std::int32_t Id = 0;
    std::string Label;

    KQSERIALIZE_FIELDS(Inner, KQ_FIELD(Id), KQ_FIELD(Label))
    bool operator==(const Inner&) const = default;
};

// The enum is read and written as its uint8_t underlying value, so the non-contiguous values 1 and
// 7 round-trip as raw bytes.
enum class Colour : std::uint8_t
{
    Red = 1,
    Blue = 7,
};

// One field for each kind of encoding under test: scalars, a bool, floats, an enum, fixed arrays,
// vectors, nested vectors, ordered and unordered maps, and a nested record.
struct Outer
{
    std::uint8_t Small = 0;
    bool Flag = false;
    float Scalar = 0.0f;
    double Wide = 0.0;
    Colour Tint = Colour::Red;
    std::array<std::uint32_t, 3> Triple{};
    std::array<float, 4> Quad{};
    std::vector<Inner> Items;
    std::vector<std::vector<std::uint32_t>> Nested;
    std::map<std::string, Inner> Named;
    std::unordered_map<std::uint32_t, std::vector<std::string>> Buckets;
    Inner Single;

    // The listed order is the encoding order; reordering it changes the bytes.
    KQSERIALIZE_FIELDS(Outer, KQ_FIELD(Small), KQ_FIELD(Flag), KQ_FIELD(Scalar), KQ_FIELD(Wide), KQ_FIELD(Tint),
                       KQ_FIELD(Triple), KQ_FIELD(Quad), KQ_FIELD(Items), KQ_FIELD(Nested), KQ_FIELD(Named),
                       KQ_FIELD(Buckets), KQ_FIELD(Single))
    bool operator==(const Outer&) const = default;
};

// A reader over a byte string, as the loaders have it over a file.
struct StreamOver
{
    // myReader is built over myStream, which works because members are initialised in declaration
    // order and myStream is declared first.
    explicit StreamOver(std::string someBytes) : myStream(std::move(someBytes)), myReader(myStream) {}
    std::istringstream myStream;
    kqserialize::StreamReader myReader;
};

// Runs aRead and returns the text of what it throws ("" when nothing is thrown).
template <typename Function>
std::string FailureOf(Function&& aRead)
{
    try
    {
        aRead();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return {};
}

// Thrown when the stream delivers fewer bytes than asked for.
constexpr const char* kShortRead = "Failed to read from stream! Reader failed to read!";
// Thrown when a typed read starts on a reader that has already hit the end or its budget.
constexpr const char* kNotReadable = "Reader was not readable!";
} // namespace

TEST(BinaryReader, EveryEncodingRoundTripsThroughTheWriter)
{
    Outer original;
    original.Small = 200;
    original.Flag = true;
    original.Scalar = -1.5f;
    original.Wide = 1e300;
    original.Tint = Colour::Blue;
    original.Triple = {1u, 0xFFFFFFFFu, 3u};
    // The edge values include UINT32_MAX, infinity, negative zero, an empty string, an embedded
    // NUL (9 bytes with a '\0' in the middle), an empty inner vector and an empty bucket.
    original.Quad = {0.25f, std::numeric_limits<float>::infinity(), -0.0f, 4.0f};
    original.Items = {{1, "one"}, {-2, ""}, {3, std::string("with\0zero", 9)}};
    original.Nested = {{}, {5u, 6u}, {7u}};
    original.Named = {{"b", {2, "bee"}}, {"a", {1, "ay"}}};
    original.Buckets = {{9u, {"x", "y"}}, {4u, {}}};
    original.Single = {42, "single"};

    kqserialize::StringWriter writer;
    // Write returns the number of bytes it produced; Read must return the same count and leave the
    // position exactly at the end.
    const std::uint64_t written = kqserialize::Write(original, writer);
    EXPECT_EQ(written, writer.GetBytes().size());

    StreamOver source(writer.GetBytes());
    Outer copy;
    const std::uint64_t read = kqserialize::Read(copy, source.myReader);
    EXPECT_EQ(read, written);
    EXPECT_EQ(source.myReader.GetPosition(), written);
    EXPECT_EQ(copy, original);
}

TEST(BinaryReader, RecordsAreTheirFieldsWithNothingAround)
{
    // Count-prefixed strings, raw little-endian values, no padding between a 1-byte and a 4-byte value.
    struct Packed
    {
        std::uint8_t A = 0;
        std::uint32_t B = 0;
        std::string C;
        std::vector<std::uint16_t> D;
        KQSERIALIZE_FIELDS(Packed, KQ_FIELD(A), KQ_FIELD(B), KQ_FIELD(C), KQ_FIELD(D))
    };
    // Traced: 0xAB is 1 byte; 0x01020304 is 04 03 02 01; "hi" is an 8-byte count of 2 plus 2
    // bytes; the vector is an 8-byte count of 1 plus 06 05. That makes 25 bytes.
    const Packed value{0xAB, 0x01020304u, "hi", {0x0506}};
    const std::string expected("\xAB"
                               "\x04\x03\x02\x01"
                               "\x02\0\0\0\0\0\0\0hi"
                               "\x01\0\0\0\0\0\0\0\x06\x05",
                               1 + 4 + 8 + 2 + 8 + 2);
    EXPECT_EQ(Bytes(value), expected);
}

TEST(BinaryReader, EmptyStringAndEmptySequenceTakeEightBytesEach)
{
    // Written back to back: an empty string, an empty vector and a single byte 9.
    StreamOver source(Bytes(std::string(), std::vector<Inner>(), std::uint8_t{9}));
    std::string text = "kept";
    std::vector<Inner> items;
    EXPECT_EQ(kqserialize::Read(text, source.myReader), 8u);
    // Reading a zero count does not clear the target string.
    EXPECT_EQ(text, "kept") << "a zero count leaves the string as it was";
    EXPECT_EQ(kqserialize::Read(items, source.myReader), 8u);
    EXPECT_TRUE(items.empty());
    std::uint8_t last = 0;
    // The byte 9 starts right after the two 8-byte counts, so nothing else was written for the
    // empty values.
    kqserialize::Read(last, source.myReader);
    EXPECT_EQ(last, 9);
}

TEST(BinaryReader, AValueEndingExactlyAtTheFileEndReadsAndTheNextIsAShortRead)
{
    // Exactly four bytes, so the first read ends precisely at the stream end.
    StreamOver source(Bytes(std::uint32_t{77}));
    std::uint32_t value = 0;
    EXPECT_EQ(kqserialize::Read(value, source.myReader), 4u);
    EXPECT_EQ(value, 77u);
    // The end-of-file flag is only set by the read that runs into the end.
    EXPECT_TRUE(source.myReader.IsReadable());
    EXPECT_EQ(FailureOf([&] { kqserialize::Read(value, source.myReader); }), kShortRead);
    // From then on the reader is no longer readable.
    EXPECT_EQ(FailureOf([&] { kqserialize::Read(value, source.myReader); }), kNotReadable);
}

TEST(BinaryReader, ATruncatedValueIsAShortRead)
{
    // Two bytes for a four-byte value.
    StreamOver source(std::string("\x01\x02", 2));
    std::uint32_t value = 0;
    EXPECT_EQ(FailureOf([&] { kqserialize::Read(value, source.myReader); }), kShortRead);
}

TEST(BinaryReader, AReadCrossingTheBudgetFailsWithoutConsuming)
{
    StreamOver source(std::string(32, '\0'));
    // A budget of 10 bytes; the first four-byte read stays inside it.
    source.myReader.MaxSize = 10;
    std::uint32_t four = 0;
    kqserialize::Read(four, source.myReader);
    ASSERT_EQ(source.myReader.GetPosition(), 4u);

    std::array<float, 3> twelve{};
    // 12 bytes from position 4 would reach 16, past 10. The read is refused before touching the
    // stream, so the position stays at 4.
    EXPECT_EQ(FailureOf([&] { kqserialize::Read(twelve, source.myReader); }),
              "Read exceeded constraint MaxSize! Read '4 -> 16' would exceed constraint '10'.");
    EXPECT_EQ(source.myReader.GetPosition(), 4u);
}

TEST(BinaryReader, AtTheBudgetTheNextTypedReadIsNotReadable)
{
    StreamOver source(std::string(32, '\0'));
    // The uint64 read uses exactly the budget of 8, so the reader stops being readable even though
    // 24 bytes remain.
    source.myReader.MaxSize = 8;
    std::uint64_t value = 0;
    kqserialize::Read(value, source.myReader);
    EXPECT_FALSE(source.myReader.IsReadable());
    EXPECT_EQ(FailureOf([&] { kqserialize::Read(value, source.myReader); }), kNotReadable);
    char byte = 0;
    // A raw Read on a reader that is not readable throws its own text, distinct from the typed
    // read's.
    EXPECT_EQ(FailureOf([&] { source.myReader.Read(&byte, 1); }),
              "Failed to read from stream! Could not read! Reader was not readable.");
}

TEST(BinaryReader, AStringOverTheBudgetFailsBeforeItIsRead)
{
    struct Case
    {
        const char* myName;
        std::uint64_t myCount;
    };
    // The last two counts would wrap around when added to the position.
    for (const Case& c : {Case{"one past the budget", 93}, Case{"huge", std::uint64_t{1} << 62},
                          Case{"wraps", ~std::uint64_t{0}}, Case{"wraps to the budget", ~std::uint64_t{0} - 5}})
    {
        SCOPED_TRACE(c.myName);
        // The 8-byte count leaves room for 92 string bytes under a budget of 100; each count here
        // exceeds that.
        StreamOver source(Bytes(c.myCount) + std::string(200, 'x'));
        source.myReader.MaxSize = 100;
        std::string text;
        EXPECT_EQ(FailureOf([&] { kqserialize::Read(text, source.myReader); }),
                  "Failed to read from stream! Failed to read string! Size of string whould exceed constraints!");
        // The count itself is consumed, but no string bytes are read.
        EXPECT_EQ(source.myReader.GetPosition(), 8u) << "only the count was read";
        EXPECT_TRUE(text.empty());
    }
    // Exactly up to the budget is fine.
    StreamOver source(Bytes(std::uint64_t{92}) + std::string(92, 'x'));
    source.myReader.MaxSize = 100;
    std::string text;
    EXPECT_EQ(kqserialize::Read(text, source.myReader), 100u);
    EXPECT_EQ(text, std::string(92, 'x'));
}

TEST(BinaryReader, AStringLongerThanTheFileIsAShortRead)
{
    // The count says 10 but only 3 bytes follow, and no budget is set, so this is an ordinary
    // short read.
    StreamOver source(Bytes(std::uint64_t{10}) + "abc");
    std::string text;
    EXPECT_EQ(FailureOf([&] { kqserialize::Read(text, source.myReader); }), kShortRead);
}

TEST(BinaryReader, ASequenceLongerThanItsDataKeepsTheElementsReadSoFar)
{
    // The count says 5, followed by two whole elements and only 2 of the 4 bytes of a third Id.
    StreamOver source(Bytes(std::uint64_t{5}, Inner{1, "a"}, Inner{2, "b"}) + std::string("\x03\0", 2));
    std::vector<Inner> items;
    EXPECT_EQ(FailureOf([&] { kqserialize::Read(items, source.myReader); }), kShortRead);
    // The two complete elements stay in the vector; the partial third one is not added.
    EXPECT_EQ(items, (std::vector<Inner>{{1, "a"}, {2, "b"}}));
}

TEST(BinaryReader, AHugeSequenceCountCostsOnlyTheReadsUpToTheEnd)
{
    // The count is UINT64_MAX but only two values follow; the read fails the same way as any other
    // short read.
    StreamOver source(Bytes(~std::uint64_t{0}, std::uint32_t{1}, std::uint32_t{2}));
    std::vector<std::uint32_t> values;
    EXPECT_EQ(FailureOf([&] { kqserialize::Read(values, source.myReader); }), kShortRead);
    EXPECT_EQ(values, (std::vector<std::uint32_t>{1u, 2u}));
}

TEST(BinaryReader, ARepeatedMapKeyKeepsTheFirstValue)
{
    // Three entries with "k" repeated, followed by a marker byte 0xEE.
    const std::string bytes = Bytes(std::uint64_t{3}, std::string("k"), Inner{1, "first"}, std::string("other"),
                                    Inner{2, "x"}, std::string("k"), Inner{3, "second"}, std::uint8_t{0xEE});
    {
        StreamOver source(bytes);
        std::map<std::string, Inner> map;
        kqserialize::Read(map, source.myReader);
        EXPECT_EQ(map.size(), 2u);
        // The later value for "k" does not overwrite the first.
        EXPECT_EQ(map["k"], (Inner{1, "first"}));
        // The dropped entry was still consumed.
        std::uint8_t after = 0;
        kqserialize::Read(after, source.myReader);
        EXPECT_EQ(after, 0xEE);
    }
    {
        StreamOver source(bytes);
        std::unordered_map<std::string, Inner> map;
        kqserialize::Read(map, source.myReader);
        EXPECT_EQ(map.size(), 2u);
        EXPECT_EQ(map["k"], (Inner{1, "first"}));
    }
}

TEST(BinaryReader, ABoolIsOneByteAndAnyNonZeroByteIsTrue)
{
    StreamOver source(std::string("\x00\x01\x02", 3));
    // Prefilled with the opposite values, so each result must come from the read.
    bool values[3] = {true, false, false};
    for (bool& value : values)
        EXPECT_EQ(kqserialize::Read(value, source.myReader), 1u);
    EXPECT_FALSE(values[0]);
    EXPECT_TRUE(values[1]);
    EXPECT_TRUE(values[2]);
    EXPECT_EQ(Bytes(true, false), std::string("\x01\x00", 2));
}

TEST(BinaryReader, AFailedStreamThatDidNotEndStaysReadableButDeliversNothing)
{
    StreamOver source(Bytes(std::uint32_t{1}));
    // Only the failbit is set, not eofbit; the reader still reports readable, which shows it looks
    // at end of file rather than at failure in general.
    source.myStream.setstate(std::ios::failbit);
    EXPECT_TRUE(source.myReader.IsReadable());
    std::uint32_t value = 0;
    EXPECT_EQ(FailureOf([&] { kqserialize::Read(value, source.myReader); }), kShortRead);
    EXPECT_EQ(source.myReader.GetPosition(), 0u);
}

TEST(BinaryReader, TryDeserializeKeepsTheTextOfEitherKindOfFailure)
{
    struct Case
    {
        const char* myName;
        std::string myBytes;
        std::uint64_t myMaxSize;
        std::string myText;
    };
    // In the budget case the Id takes bytes 0 to 4, then the 8-byte string count would reach 12,
    // past the budget of 6.
    const std::vector<Case> cases = {
        {"short read", Bytes(std::int32_t{1}), ~std::uint64_t{0}, kShortRead},
        {"budget", Bytes(std::int32_t{1}, std::uint64_t{3}, std::string("abc")), 6,
         "Read exceeded constraint MaxSize! Read '4 -> 12' would exceed constraint '6'."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.myName);
        StreamOver source(c.myBytes);
        source.myReader.MaxSize = c.myMaxSize;
        // Already non-null, so the text comparison below is what shows the error was replaced with
        // the reader's exception.
        std::unique_ptr<std::exception> error = std::make_unique<std::exception>();
        Inner value;
        std::uint64_t bytes = 12345;
        EXPECT_FALSE(kqserialize::TryDeserialize(error, value, source.myReader, &bytes));
        ASSERT_TRUE(error);
        EXPECT_EQ(std::string(error->what()), c.myText);
        EXPECT_EQ(bytes, 12345u) << "no byte count on failure";
        EXPECT_EQ(value.Id, 1) << "the value is left as far as it got";
    }
}

TEST(BinaryReader, TryDeserializeReportsTheBytesOfASuccessfulRead)
{
    const Inner original{5, "five"};
    StreamOver source(Bytes(original));
    std::unique_ptr<std::exception> error = std::make_unique<std::exception>();
    Inner value;
    std::uint64_t bytes = 0;
    EXPECT_TRUE(kqserialize::TryDeserialize(error, value, source.myReader, &bytes));
    // 4 for Id, 8 for the count of "five", 4 for its bytes.
    EXPECT_EQ(bytes, 4u + 8u + 4u);
    EXPECT_EQ(value, original);
    // The stream is now at its end, so a second read fails.
    EXPECT_TRUE(kqserialize::TryDeserialize(error, value, source.myReader) == false);
}

TEST(BinaryReader, ForEachFieldNamesTheFieldsInFileOrder)
{
    Inner value{3, "x"};
    std::vector<std::string> names;
    // Fields are visited in their KQSERIALIZE_FIELDS order, which is also the order they are read
    // from the file.
    kqserialize::ForEachField(value, [&](const char* aName, const auto&) { names.emplace_back(aName); });
    EXPECT_EQ(names, (std::vector<std::string>{"Id", "Label"}));
}

// Loaders parse levels from the file's bytes in memory: every answer of the memory reader (bytes
// delivered, position, readability, failure text) matches the stream reader over the same bytes,
// read after read, budgets and ends included.
TEST(BinaryReader, MemoryReaderAnswersAsTheStreamReaderDoes)
{
    const struct
    {
        const char* mySituation;
        std::size_t myBytes;
        std::uint64_t myMaxSize;
        // Raw read sizes applied one after another, zero-size reads included, so state carries
        // over from read to read.
        std::vector<std::uint64_t> myReads;
    } cases[] = {
        {"reads inside the bytes", 32, ~std::uint64_t{0}, {4, 8, 0, 16}},
        {"a read ending at the end, then more", 12, ~std::uint64_t{0}, {4, 8, 4, 4}},
        {"a read crossing the end", 10, ~std::uint64_t{0}, {4, 8, 1, 0}},
        {"nothing at all", 0, ~std::uint64_t{0}, {0, 1, 1}},
        {"a read crossing the budget", 32, 10, {4, 8, 6, 1}},
        {"reads up to the budget", 32, 8, {8, 0, 1}},
        {"a budget past the end", 6, 100, {4, 4, 4}},
    };
    for (const auto& c : cases)
    {
        std::string bytes(c.myBytes, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 37 + 1);
        StreamOver stream(bytes);
        kqserialize::SpanReader span(bytes.data(), bytes.size());
        stream.myReader.MaxSize = c.myMaxSize;
        span.MaxSize = c.myMaxSize;
        for (std::size_t r = 0; r < c.myReads.size(); ++r)
        {
            const std::uint64_t size = c.myReads[r];
            // Prefilled with 'x', so bytes a failed or short read left untouched compare equal
            // only if both readers left the same ones.
            std::string fromStream(size, 'x');
            std::string fromSpan(size, 'x');
            std::uint64_t streamDelivered = 0;
            std::uint64_t spanDelivered = 0;
            // Readability is compared before each read as well as after the last one.
            const bool streamReadable = stream.myReader.IsReadable();
            EXPECT_EQ(span.IsReadable(), streamReadable) << c.mySituation << ", read " << r;
            const std::string streamFailure =
                FailureOf([&] { streamDelivered = stream.myReader.Read(fromStream.data(), size); });
            const std::string spanFailure = FailureOf([&] { spanDelivered = span.Read(fromSpan.data(), size); });
            EXPECT_EQ(spanFailure, streamFailure) << c.mySituation << ", read " << r;
            EXPECT_EQ(spanDelivered, streamDelivered) << c.mySituation << ", read " << r;
            EXPECT_EQ(fromSpan, fromStream) << c.mySituation << ", read " << r;
            EXPECT_EQ(span.GetPosition(), stream.myReader.GetPosition()) << c.mySituation << ", read " << r;
        }
        EXPECT_EQ(span.IsReadable(), stream.myReader.IsReadable()) << c.mySituation;
    }

    // The typed readers through both, on every cut of a list (reserved from its count when the
    // bytes can hold it) and on a damaged count far beyond the bytes: the same values and failures.
    const std::vector<Inner> written = {{42, "label"}, {-1, ""}, {7, "seven"}};
    const std::string encoded = Bytes(written);
    // A count of 2^40 followed by a single element, far more than the bytes can hold.
    const std::string damaged = Bytes(std::uint64_t{1} << 40, Inner{1, "one"});
    std::vector<std::string> inputs = {damaged};
    // Every cut from 0 bytes up to and including the full encoding.
    for (std::size_t cut = 0; cut <= encoded.size(); ++cut)
        inputs.push_back(encoded.substr(0, cut));
    for (const std::string& input : inputs)
    {
        StreamOver stream(input);
        kqserialize::SpanReader span(input.data(), input.size());
        std::vector<Inner> fromStream;
        std::vector<Inner> fromSpan;
        // Both readers start from empty vectors, so the failure text and the elements kept must
        // match for each input.
        EXPECT_EQ(FailureOf([&] { kqserialize::Read(fromSpan, span); }),
                  FailureOf([&] { kqserialize::Read(fromStream, stream.myReader); }))
            << input.size() << " bytes";
        EXPECT_EQ(fromSpan, fromStream) << input.size() << " bytes";
    }
}
