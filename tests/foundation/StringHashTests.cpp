/*
 * Tests TStringHash and the hash helpers beside it. Named strings hash to fixed ids from both
 * const char* and std::string, and a constexpr hash matches the run-time one. Hashes compare,
 * order and bucket by myHash, and Fnv1a64 matches known values. The eight-byte run-time Crc must
 * agree with CrcBytewise for every length and alignment.
 */
#include "foundation/StringHash.h"

#include <gtest/gtest.h>

using CommonUtilities::TStringHash;

TEST(StringHashTest, KnownNamesHashToTheirIds)
{
    const struct
    {
        const char* name;
        std::uint32_t hash;
    } cases[] = {
        {"Pressed", 0x49855e98u},         {"PUSH_SCENE", 0x384b2d1fu},
        {"EXIT_GAME", 0xdaf38f4eu},       {"CHECKPOINT_TRIGGER", 0x178ca13cu},
        {"SPAWN_SUBTITLES", 0x59c49290u}, {"", 0u},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TStringHash<char>(c.name).myHash, c.hash) << c.name;
        // Both constructors must give the same id, or a key built from a literal would miss the
        // same name read at run time.
        EXPECT_EQ(TStringHash<char>(std::string(c.name)).myHash, c.hash) << c.name;
    }
}

TEST(StringHashTest, CompileTimeHashEqualsRunTimeHash)
{
    constexpr TStringHash<char> atCompileTime("PUSH_SCENE");
    static_assert(atCompileTime.myHash == 0x384b2d1fu);
    static_assert(CommonUtilities::Detail::CrcTable[1] == 0x77073096u);
    static_assert(CommonUtilities::Detail::CrcTable[128] == 0xEDB88320u);
    volatile char name[] = "PUSH_SCENE"; // defeats constant folding
    std::string runtime(const_cast<const char*>(name));
    EXPECT_EQ(TStringHash<char>(runtime), atCompileTime);
}

TEST(StringHashTest, HashesCompareAndBucketByTheirId)
{
    EXPECT_TRUE(TStringHash<char>("a") == TStringHash<char>(std::string("a")));
    // The std::hash specialization yields myHash itself, so unordered containers bucket by the id.
    EXPECT_EQ(std::hash<TStringHash<char>>()(TStringHash<char>("Pressed")), 0x49855e98u);
    EXPECT_EQ(TStringHash<char>("a") < TStringHash<char>("b"),
              TStringHash<char>("a").myHash < TStringHash<char>("b").myHash);
}

TEST(StringHashTest, Fnv1aMatchesTheStandard64BitValues)
{
    EXPECT_EQ(CommonUtilities::Fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(CommonUtilities::Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(CommonUtilities::Fnv1a64("foobar"), 0x85944171f73967e8ull);
}

TEST(StringHashTest, LongTextsHashAsByteByByte)
{
    // Run-time hashing takes eight bytes a step; every length and alignment must agree with the
    // plain byte loop.
    std::string text;
    // The odd factor 37 reaches all 256 byte values within the first 256 positions, including
    // bytes above 0x7F, which are negative where char is signed.
    for (int i = 0; i < 300; ++i)
        text.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    // Offsets 0 to 7 start the text at each alignment modulo 8. Lengths step by 7, so they pass
    // through every remainder modulo 8 (7 leaves 7, 14 leaves 6, 21 leaves 5), which exercises
    // each tail size left after the eight-byte steps.
    for (std::size_t offset = 0; offset < 8; ++offset)
        for (std::size_t length = 0; length + offset <= text.size(); length += 7)
            EXPECT_EQ(CommonUtilities::Detail::Crc(text.data() + offset, length),
                      CommonUtilities::Detail::CrcBytewise(0, text.data() + offset, length))
                << offset << " " << length;
}
