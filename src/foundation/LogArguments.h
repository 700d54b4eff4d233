#pragma once
// How a log call's arguments travel to the writer without being formatted on the caller's
// thread: numbers as their bytes, texts as a length and their bytes. Any other argument type
// (a type with a formatter of its own may read state that changes after the call) is formatted
// by the caller, as before.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include <fmt/core.h>

namespace Logger::Detail
{
template <typename T>
struct StoredArgument
{
    static constexpr bool IsStored = false;
};

template <typename T>
    requires std::is_arithmetic_v<T>
struct StoredArgument<T>
{
    static constexpr bool IsStored = true;
    using View = T;
    static bool CanStore(const T&) { return true; }
    static std::size_t Size(const T&) { return sizeof(T); }
    static std::byte* Store(std::byte* aCursor, const T& aValue)
    {
        std::memcpy(aCursor, &aValue, sizeof(T));
        return aCursor + sizeof(T);
    }
    static View Load(const std::byte*& aCursor)
    {
        T value;
        std::memcpy(&value, aCursor, sizeof(T));
        aCursor += sizeof(T);
        return value;
    }
};

// Texts: a 32-bit length, then the bytes.
struct StoredText
{
    static constexpr bool IsStored = true;
    using View = std::string_view;
    static std::size_t Size(std::string_view aText) { return sizeof(std::uint32_t) + aText.size(); }
    static std::byte* Store(std::byte* aCursor, std::string_view aText)
    {
        const auto size = static_cast<std::uint32_t>(aText.size());
        std::memcpy(aCursor, &size, sizeof(size));
        std::memcpy(aCursor + sizeof(size), aText.data(), aText.size());
        return aCursor + sizeof(size) + aText.size();
    }
    static View Load(const std::byte*& aCursor)
    {
        std::uint32_t size = 0;
        std::memcpy(&size, aCursor, sizeof(size));
        const auto* text = reinterpret_cast<const char*>(aCursor + sizeof(size));
        aCursor += sizeof(size) + size;
        return {text, size};
    }
};

template <>
struct StoredArgument<std::string> : StoredText
{
    static bool CanStore(const std::string& aText) { return aText.size() <= 0xffffffffu; }
};
template <>
struct StoredArgument<std::string_view> : StoredText
{
    static bool CanStore(std::string_view aText) { return aText.size() <= 0xffffffffu; }
};
// A null pointer is fmt's error to report, so the caller formats it.
template <>
struct StoredArgument<const char*> : StoredText
{
    static bool CanStore(const char* aText) { return aText != nullptr; }
    static std::size_t Size(const char* aText) { return StoredText::Size(std::string_view(aText)); }
    static std::byte* Store(std::byte* aCursor, const char* aText) { return StoredText::Store(aCursor, aText); }
};
template <>
struct StoredArgument<char*> : StoredArgument<const char*>
{
};
template <std::size_t N>
struct StoredArgument<char[N]> : StoredArgument<const char*>
{
};
template <std::size_t N>
struct StoredArgument<const char[N]> : StoredArgument<const char*>
{
};

template <typename T>
using Stored = StoredArgument<std::remove_cvref_t<T>>;

template <typename... Args>
inline constexpr bool AreAllStored = (Stored<Args>::IsStored && ...);

// The writer's side: reads the arguments back in order and formats them.
template <typename... Args>
void FormatStored(std::string& anOut, std::string_view aFormat, const std::byte* someArguments)
{
    const std::byte* cursor = someArguments;
    // Braced initialisation reads the arguments left to right.
    std::tuple<typename Stored<Args>::View...> values{Stored<Args>::Load(cursor)...};
    std::apply(
        [&](const auto&... someValues) {
            fmt::vformat_to(std::back_inserter(anOut), fmt::string_view(aFormat.data(), aFormat.size()),
                            fmt::make_format_args(someValues...));
        },
        values);
}
} // namespace Logger::Detail
