#pragma once
// The binary asset encoding, stated once for reading and writing.
//
//   raw values      exactly as they lie in memory (little-endian), no tag, no padding
//   std::string     uint64 byte count, then the bytes
//   std::vector     uint64 element count, then the elements
//   std::map and
//   unordered_map   uint64 entry count, then key, value, key, value ...
//   records         their fields in declaration order, nothing around them
//
// A record lists its fields once with KQSERIALIZE_FIELDS; kqserialize::Read, kqserialize::Write
// and kqserialize::ForEachField all walk that one list, so a reader and a writer cannot disagree
// about a layout:
//
//   struct BinaryFileLogEntry
//   {
//       std::uint8_t Severity = 0;
//       std::string Text;
//       KQSERIALIZE_FIELDS(BinaryFileLogEntry, KQ_FIELD(Severity), KQ_FIELD(Text))
//   };
//
// A type with a layout of its own specialises kqserialize::Serializer<T> (static Read and Write).
// Plain structs that are stored as one raw block (math types) opt in with KQSERIALIZE_RAW(Type).

#include "assets/KqReader.h"
#include "assets/KqWriter.h"

#include <array>
#include <bit>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kqserialize
{
static_assert(std::endian::native == std::endian::little, "The binary asset files are little-endian.");

// ---- Classification -------------------------------------------------------------------------

// Values stored as their raw bytes. bool is handled on its own: a byte other than 0 or 1 must not
// end up inside a bool.
template <typename T>
struct IsRaw : std::bool_constant<(std::is_arithmetic_v<T> || std::is_enum_v<T>)&&!std::is_same_v<T, bool>>
{
};
template <typename T, std::size_t N>
struct IsRaw<std::array<T, N>> : IsRaw<T>
{
};
template <typename T>
inline constexpr bool IsRawV = IsRaw<T>::value;

template <typename Owner, typename Member>
struct Field
{
    const char* myName;
    Member Owner::*myMember;
};

template <typename Owner, typename Member>
constexpr Field<Owner, Member> MakeField(const char* aName, Member Owner::*aMember)
{
    return {aName, aMember};
}

template <typename T>
concept Record = requires
{
    std::tuple_size<decltype(std::remove_cvref_t<T>::KqFields())>::value;
};

// ---- Entry points ---------------------------------------------------------------------------

template <typename T>
struct Serializer; // specialised below and by types with a layout of their own

// Reads one value; returns the bytes consumed. Throws ReadException or another std::exception.
template <typename T>
std::uint64_t Read(T& aValue, Reader& aReader)
{
    return Serializer<T>::Read(aValue, aReader);
}

// Writes one value; returns the bytes produced.
template <typename T>
std::uint64_t Write(const T& aValue, Writer& aWriter)
{
    return Serializer<T>::Write(aValue, aWriter);
}

// Calls aVisit(name, field) for every field of a record, in file order.
template <Record T, typename Visitor>
void ForEachField(T& aRecord, Visitor&& aVisit)
{
    std::apply([&](const auto&... someFields) { (aVisit(someFields.myName, aRecord.*(someFields.myMember)), ...); },
               std::remove_cvref_t<T>::KqFields());
}

// Reads a whole record and turns any failure into false plus the failure's text in aError.
// aError keeps the caught exception's text (a plain copy into std::exception would drop it).
template <typename T>
bool TryDeserialize(std::unique_ptr<std::exception>& aError, T& aValue, Reader& aReader,
                    std::uint64_t* aBytesRead = nullptr) noexcept
{
    const char* failure = nullptr;
    try
    {
        const std::uint64_t bytes = Read(aValue, aReader);
        if (aBytesRead)
            *aBytesRead = bytes;
        return true;
    }
    catch (const std::exception& e)
    {
        failure = e.what();
        try
        {
            aError = std::make_unique<std::runtime_error>(failure);
        }
        catch (...)
        {
            // Out of memory even for the message: the holder keeps what it had.
        }
    }
    catch (...)
    {
        try
        {
            aError = std::make_unique<std::runtime_error>("Unknown exception while reading.");
        }
        catch (...)
        {
        }
    }
    return false;
}

// ---- Implementation -------------------------------------------------------------------------

namespace Detail
{
[[noreturn]] void ThrowNotReadable();
[[noreturn]] void ThrowShortRead();
[[noreturn]] void ThrowStringOverBudget();

inline void CheckReadable(Reader& aReader)
{
    if (!(aReader.IsSpan() ? aReader.SpanIsReadable() : aReader.IsReadable()))
        ThrowNotReadable();
}

void ReadExactlySlow(Reader& aReader, void* aDst, std::uint64_t aSize);

inline void ReadExactly(Reader& aReader, void* aDst, std::uint64_t aSize)
{
    if (aReader.IsSpan() && aReader.SpanReadWhole(aDst, aSize)) [[likely]]
        return;
    ReadExactlySlow(aReader, aDst, aSize);
}

inline std::uint64_t ReadCount(Reader& aReader)
{
    CheckReadable(aReader);
    std::uint64_t count = 0;
    ReadExactly(aReader, &count, sizeof(count));
    return count;
}

inline std::uint64_t WriteCount(std::uint64_t aCount, Writer& aWriter)
{
    aWriter.Write(reinterpret_cast<const char*>(&aCount), sizeof(aCount));
    return sizeof(aCount);
}
} // namespace Detail

template <typename T>
    requires IsRawV<T>
struct Serializer<T>
{
    static std::uint64_t Read(T& aValue, Reader& aReader)
    {
        Detail::CheckReadable(aReader);
        Detail::ReadExactly(aReader, &aValue, sizeof(T));
        return sizeof(T);
    }
    static std::uint64_t Write(const T& aValue, Writer& aWriter)
    {
        aWriter.Write(reinterpret_cast<const char*>(&aValue), sizeof(T));
        return sizeof(T);
    }
};

template <>
struct Serializer<bool>
{
    static std::uint64_t Read(bool& aValue, Reader& aReader)
    {
        std::uint8_t byte = 0;
        Serializer<std::uint8_t>::Read(byte, aReader);
        aValue = byte != 0;
        return 1;
    }
    static std::uint64_t Write(const bool& aValue, Writer& aWriter)
    {
        return Serializer<std::uint8_t>::Write(static_cast<std::uint8_t>(aValue ? 1 : 0), aWriter);
    }
};

template <>
struct Serializer<std::string>
{
    static std::uint64_t Read(std::string& aValue, Reader& aReader)
    {
        const std::uint64_t count = Detail::ReadCount(aReader);
        if (count == 0)
            return sizeof(count);
        // Checked before anything is allocated, so a damaged count costs nothing.
        if (!aReader.FitsBudget(count))
            Detail::ThrowStringOverBudget();
        Detail::CheckReadable(aReader);
        // From memory the text is taken straight from the bytes, without filling it first.
        if (const char* bytes = aReader.IsSpan() ? aReader.SpanTakeWhole(count) : nullptr) [[likely]]
        {
            aValue.assign(bytes, static_cast<std::size_t>(count));
            return sizeof(count) + count;
        }
        aValue.resize(count);
        Detail::ReadExactly(aReader, aValue.data(), count);
        return sizeof(count) + count;
    }
    static std::uint64_t Write(const std::string& aValue, Writer& aWriter)
    {
        const std::uint64_t bytes = Detail::WriteCount(aValue.size(), aWriter);
        aWriter.Write(aValue.data(), aValue.size());
        return bytes + aValue.size();
    }
};

namespace Detail
{
template <typename T>
constexpr std::uint64_t MinBytes();

template <typename FieldType>
struct MemberOf;
template <typename Owner, typename Member>
struct MemberOf<Field<Owner, Member>>
{
    using Type = Member;
};

template <typename T>
constexpr std::uint64_t MinBytesOfFields()
{
    return std::apply(
        [](const auto&... someFields) {
            return (std::uint64_t{0} + ... +
                    MinBytes<typename MemberOf<std::remove_cvref_t<decltype(someFields)>>::Type>());
        },
        T::KqFields());
}

template <typename T>
struct IsCountedSequence : std::false_type
{
};
template <typename T, typename A>
struct IsCountedSequence<std::vector<T, A>> : std::true_type
{
};
template <typename K, typename V, typename C, typename A>
struct IsCountedSequence<std::map<K, V, C, A>> : std::true_type
{
};
template <typename K, typename V, typename H, typename E, typename A>
struct IsCountedSequence<std::unordered_map<K, V, H, E, A>> : std::true_type
{
};

// The fewest bytes one value takes in a file; 0 for a type with a layout of its own (unknown).
template <typename T>
constexpr std::uint64_t MinBytes()
{
    if constexpr (IsRawV<T>)
        return sizeof(T);
    else if constexpr (std::is_same_v<T, bool>)
        return 1;
    else if constexpr (std::is_same_v<T, std::string> || IsCountedSequence<T>::value)
        return sizeof(std::uint64_t);
    else if constexpr (Record<T>)
        return MinBytesOfFields<T>();
    else
        return 0;
}
} // namespace Detail

// Elements are appended one at a time. The count reserves room only when the reader knows how many
// bytes are left and they can hold that many elements: a wrong count costs at most the reads up to
// the first failure.
template <typename T, typename Allocator>
struct Serializer<std::vector<T, Allocator>>
{
    static std::uint64_t Read(std::vector<T, Allocator>& aValue, Reader& aReader)
    {
        const std::uint64_t count = Detail::ReadCount(aReader);
        std::uint64_t bytes = sizeof(count);
        constexpr std::uint64_t elementBytes = Detail::MinBytes<T>();
        if constexpr (elementBytes > 0)
        {
            if (count > 0 && aReader.IsSpan() && count <= aReader.KnownRemaining() / elementBytes)
                aValue.reserve(aValue.size() + static_cast<std::size_t>(count));
        }
        for (std::uint64_t i = 0; i < count; ++i)
        {
            // Read in place; an element that fails part way is not kept.
            T& element = aValue.emplace_back();
            try
            {
                bytes += kqserialize::Read(element, aReader);
            }
            catch (...)
            {
                aValue.pop_back();
                throw;
            }
        }
        return bytes;
    }
    static std::uint64_t Write(const std::vector<T, Allocator>& aValue, Writer& aWriter)
    {
        std::uint64_t bytes = Detail::WriteCount(aValue.size(), aWriter);
        for (const T& element : aValue)
            bytes += kqserialize::Write(element, aWriter);
        return bytes;
    }
};

namespace Detail
{
// Of two entries with the same key the first is kept; the later one is still read.
template <typename Map>
std::uint64_t ReadMap(Map& aValue, Reader& aReader)
{
    const std::uint64_t count = ReadCount(aReader);
    std::uint64_t bytes = sizeof(count);
    for (std::uint64_t i = 0; i < count; ++i)
    {
        typename Map::key_type key{};
        typename Map::mapped_type value{};
        bytes += kqserialize::Read(key, aReader);
        bytes += kqserialize::Read(value, aReader);
        aValue.try_emplace(std::move(key), std::move(value));
    }
    return bytes;
}

template <typename Map>
std::uint64_t WriteMap(const Map& aValue, Writer& aWriter)
{
    std::uint64_t bytes = WriteCount(aValue.size(), aWriter);
    for (const auto& [key, value] : aValue)
    {
        bytes += kqserialize::Write(key, aWriter);
        bytes += kqserialize::Write(value, aWriter);
    }
    return bytes;
}
} // namespace Detail

template <typename K, typename V, typename Compare, typename Allocator>
struct Serializer<std::map<K, V, Compare, Allocator>>
{
    using Map = std::map<K, V, Compare, Allocator>;
    static std::uint64_t Read(Map& aValue, Reader& aReader) { return Detail::ReadMap(aValue, aReader); }
    static std::uint64_t Write(const Map& aValue, Writer& aWriter) { return Detail::WriteMap(aValue, aWriter); }
};

template <typename K, typename V, typename Hash, typename Equal, typename Allocator>
struct Serializer<std::unordered_map<K, V, Hash, Equal, Allocator>>
{
    using Map = std::unordered_map<K, V, Hash, Equal, Allocator>;
    static std::uint64_t Read(Map& aValue, Reader& aReader) { return Detail::ReadMap(aValue, aReader); }
    static std::uint64_t Write(const Map& aValue, Writer& aWriter) { return Detail::WriteMap(aValue, aWriter); }
};

template <Record T>
struct Serializer<T>
{
    static std::uint64_t Read(T& aValue, Reader& aReader)
    {
        std::uint64_t bytes = 0;
        // A comma fold runs left to right: fields are read in declaration order.
        ForEachField(aValue, [&](const char*, auto& aField) { bytes += kqserialize::Read(aField, aReader); });
        return bytes;
    }
    static std::uint64_t Write(const T& aValue, Writer& aWriter)
    {
        std::uint64_t bytes = 0;
        ForEachField(aValue, [&](const char*, const auto& aField) { bytes += kqserialize::Write(aField, aWriter); });
        return bytes;
    }
};
} // namespace kqserialize

// Inside a record: the record's fields in file order, each as KQ_FIELD(Member).
#define KQSERIALIZE_FIELDS(Owner, ...)                                                                                 \
    static constexpr auto KqFields()                                                                                   \
    {                                                                                                                  \
        using KqSelf = Owner;                                                                                          \
        return std::make_tuple(__VA_ARGS__);                                                                           \
    }
#define KQ_FIELD(Member) ::kqserialize::MakeField(#Member, &KqSelf::Member)

// At namespace scope: Type is stored as its raw bytes (it must be trivially copyable).
#define KQSERIALIZE_RAW(...)                                                                                           \
    static_assert(std::is_trivially_copyable_v<__VA_ARGS__>, "A raw value must be trivially copyable.");               \
    template <>                                                                                                        \
    struct kqserialize::IsRaw<__VA_ARGS__> : std::true_type                                                            \
    {                                                                                                                  \
    }
