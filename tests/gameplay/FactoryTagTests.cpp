#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/StringHash.h"
#include "gameplay/population/FactoryRules.h"
#include "support/TestSupport.h"

namespace
{
using FactoryTags::KeyValue;

std::optional<std::string> Str(std::optional<std::string_view> aView)
{
    return aView ? std::optional<std::string>(std::string(*aView)) : std::nullopt;
}
} // namespace

TEST(FactoryTags, PrefixesMatchCaseSensitivelyAndTakeTheirValuesUntrimmed)
{
    EXPECT_TRUE(FactoryTags::HasPrefix("Index_12", "Index_"));
    EXPECT_TRUE(FactoryTags::HasPrefix("Index_", "Index_"));
    EXPECT_FALSE(FactoryTags::HasPrefix("Index", "Index_"));
    EXPECT_FALSE(FactoryTags::HasPrefix("index_12", "Index_"));

    EXPECT_EQ(FactoryTags::AfterFirstUnderscore("Index_12"), "12");
    // The value begins after the first "_", so the type keeps its own underscores.
    EXPECT_EQ(FactoryTags::AfterFirstUnderscore("Type_Platform_B"), "Platform_B");
    EXPECT_EQ(FactoryTags::AfterFirstUnderscore("TriggerIndex_4"), "4");
    EXPECT_EQ(FactoryTags::AfterFirstUnderscore("NoUnderscore"), "");

    EXPECT_EQ(FactoryTags::AfterPrefix("Event: X", "Event:"), " X");
    EXPECT_EQ(FactoryTags::AfterPrefix("CheckpointIndex:4", "CheckpointIndex:"), "4");
    EXPECT_EQ(FactoryTags::AfterPrefix("Event:", "Event:"), "");
}

TEST(FactoryTags, ScriptAndSkillValuesFollowTheFirstColonWhereverItStands)
{
    const struct
    {
        const char* tag;
        std::optional<std::string> value;
    } cases[] = {
        {"Script:VS_A", "VS_A"}, {"Script", std::nullopt},   {"Script:", ""},       {"Scripted", std::nullopt},
        {"MyScript:X", "X"},     {"Skill: Slide", " Slide"}, {"Script:a:b", "a:b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str(FactoryTags::AfterFirstColon(c.tag)), c.value) << c.tag;
}

TEST(FactoryTags, NumbersReadAsTheStandardConversionsDo)
{
    const struct
    {
        const char* text;
        std::optional<int> value;
    } ints[] = {
        {"12", 12},
        {" 12abc", 12},
        {"-3", -3},
        {"+7", 7},
        {"x", std::nullopt},
        {"", std::nullopt},
        {"0x10", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"\t\n 5", 5},
        {"- 5", std::nullopt},
    };
    for (const auto& c : ints)
        EXPECT_EQ(FactoryTags::ParseInt(c.text), c.value) << '"' << c.text << '"';

    EXPECT_EQ(FactoryTags::ParseFloat("45"), 45.0f);
    EXPECT_EQ(FactoryTags::ParseFloat(" 2000ms"), 2000.0f);
    EXPECT_EQ(FactoryTags::ParseFloat("1.5e2"), 150.0f);
    EXPECT_EQ(FactoryTags::ParseFloat("deg"), std::nullopt);
    EXPECT_EQ(FactoryTags::ParseFloat("1e999"), std::nullopt);
    // std::stof reads these as numbers; no tag means them.
    for (const char* notFinite : {"nan", "NaN", "-nan", " nan(7)", "inf", "-INF", "infinity", "Infinity5"})
        EXPECT_EQ(FactoryTags::ParseFloat(notFinite), std::nullopt) << '"' << notFinite << '"';
}

TEST(FactoryTags, KeyValueScannerAgreesWithThePattern)
{
    const std::vector<std::string> tags = {
        "Model: SK_Pickup_01",
        "MODEL:SK_Pickup_01",
        "model:SK_Pickup_01",
        "Model :  - SK_A",
        "NoColon",
        ":",
        "Key:",
        ":Value",
        "a:b:c",
        "a:b: c",
        "Key:\n Value",
        "Ke\ny:Value",
        "Key:Val\nue",
        "a:b\n:c",
        "a:\r:b",
        "Key:   ",
        "Key:!!x!!",
        std::string("Key:\0Value", 10),
        "K\xc3\xa9y:\xc3\xa9t\xc3\xa9",
        "Factory: AnimatedObject",
        "Looping: TRUE",
        "x:y\n",
        "\n:y",
    };
    for (const std::string& tag : tags)
    {
        const std::optional<KeyValue> scanned = FactoryTags::MatchKeyValue(tag);
        const std::optional<KeyValue> reference = FactoryTags::MatchKeyValuePattern(tag);
        ASSERT_EQ(scanned.has_value(), reference.has_value()) << tag;
        if (scanned)
        {
            EXPECT_EQ(scanned->key, reference->key) << tag;
            EXPECT_EQ(scanned->value, reference->value) << tag;
        }
    }

    const std::optional<KeyValue> spaced = FactoryTags::MatchKeyValue("Model: SK_Pickup_01");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->key, "Model");
    EXPECT_EQ(spaced->value, "SK_Pickup_01");
    const std::optional<KeyValue> lastColon = FactoryTags::MatchKeyValue("a:b:c");
    ASSERT_TRUE(lastColon);
    EXPECT_EQ(lastColon->key, "a:b");
    EXPECT_EQ(lastColon->value, "c");
}

TEST(FactoryTags, KeyValueScannerTakesTagsTooLongForThePattern)
{
    const std::string key(100000, 'k');
    const std::optional<KeyValue> match = FactoryTags::MatchKeyValue(key + ": " + std::string(100000, 'v'));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->key.size(), 100000u);
    EXPECT_EQ(match->value.size(), 100000u);
}

TEST(FactoryTags, KeysHashLowerCasedFromEitherStart)
{
    for (const char* key : {"Model", "MODEL", "model"})
        EXPECT_EQ(FactoryTags::HashKey(key, 0xFFFFFFFFu), 0x286A8D26u) << key;
    EXPECT_EQ(FactoryTags::HashKey("Animation", 0xFFFFFFFFu), 0x72AD7B23u);
    EXPECT_EQ(FactoryTags::HashKey("Material", 0xFFFFFFFFu), 0x83418A6Au);
    // Started from 0 it is the name id of the lower-cased key.
    EXPECT_EQ(FactoryTags::HashKey("FACTORY", 0), 0x665AC187u);
    EXPECT_EQ(FactoryTags::HashKey("factory", 0), CommonUtilities::TStringHash<char>("factory").myHash);
}
