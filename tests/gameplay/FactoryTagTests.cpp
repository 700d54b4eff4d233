/*
 * Tests the FactoryTags string helpers that factories use to read level tags. They cover prefix
 * tests, values after an underscore, a prefix or a colon, and number parsing. Parsing behaves like
 * the standard conversions but refuses out-of-range ints and non-finite floats. A hand-written
 * key/value scanner is checked against a reference pattern matcher on edge inputs, and key hashing
 * lower-cases its input. The named readers decide which of several tags counts: the last for most
 * values, the first for a checkpoint index.
 */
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

// Turns an optional view into an optional string so gtest can compare and print the text; an empty
// optional stays empty.
std::optional<std::string> Str(std::optional<std::string_view> aView)
{
    return aView ? std::optional<std::string>(std::string(*aView)) : std::nullopt;
}
} // namespace

TEST(FactoryTags, PrefixesMatchCaseSensitivelyAndTakeTheirValuesUntrimmed)
{
    // The match is case-sensitive, and a tag equal to the whole prefix still counts, with an empty
    // value after it.
    EXPECT_TRUE(FactoryTags::HasPrefix("Index_12", "Index_"));
    EXPECT_TRUE(FactoryTags::HasPrefix("Index_", "Index_"));
    EXPECT_FALSE(FactoryTags::HasPrefix("Index", "Index_"));
    EXPECT_FALSE(FactoryTags::HasPrefix("index_12", "Index_"));

    EXPECT_EQ(FactoryTags::AfterFirstUnderscore("Index_12"), "12");
    // The value begins after the first "_", so the type keeps its own underscores.
    EXPECT_EQ(FactoryTags::AfterFirstUnderscore("Type_Platform_B"), "Platform_B");
    EXPECT_EQ(FactoryTags::AfterFirstUnderscore("TriggerIndex_4"), "4");
    // With no underscore the result is an empty string rather than no value, unlike
    // AfterFirstColon below.
    EXPECT_EQ(FactoryTags::AfterFirstUnderscore("NoUnderscore"), "");

    // AfterPrefix cuts exactly the prefix's length and keeps any blank after it, so "Event: X"
    // yields " X".
    EXPECT_EQ(FactoryTags::AfterPrefix("Event: X", "Event:"), " X");
    EXPECT_EQ(FactoryTags::AfterPrefix("CheckpointIndex:4", "CheckpointIndex:"), "4");
    EXPECT_EQ(FactoryTags::AfterPrefix("Event:", "Event:"), "");
}

// No colon gives no value, and a final colon gives an empty one. Any text may stand before the
// colon ("MyScript:X" gives "X"). Only the first colon splits, so "a:b" survives.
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

// Leading whitespace is skipped and trailing text ignored (" 12abc" gives 12), and a sign must
// touch the digits. Base 10 stops at the "x" of "0x10", giving 0. 2147483648 overflows a 32-bit
// int, so it is refused rather than wrapped.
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
    // 1e999 is beyond float range, so it gives no value instead of an infinity.
    EXPECT_EQ(FactoryTags::ParseFloat("1e999"), std::nullopt);
    // std::stof reads these as numbers; no tag means them.
    for (const char* notFinite : {"nan", "NaN", "-nan", " nan(7)", "inf", "-INF", "infinity", "Infinity5"})
        EXPECT_EQ(FactoryTags::ParseFloat(notFinite), std::nullopt) << '"' << notFinite << '"';
}

// The inputs probe case, empty keys and values, several colons, newlines and "\r" in every place,
// a NUL byte, UTF-8 bytes and a trailing newline. The NUL case is built with an explicit length of
// 10 so the NUL and "Value" stay in the string. Only presence, key and value are compared.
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
        // ASSERT here ends the test at the first tag where one side matches and the other does
        // not, so the dereferences below are never reached with an empty side.
        ASSERT_EQ(scanned.has_value(), reference.has_value()) << tag;
        if (scanned)
        {
            EXPECT_EQ(scanned->key, reference->key) << tag;
            EXPECT_EQ(scanned->value, reference->value) << tag;
        }
    }

    // Blanks after the colon are dropped from the value, so "Model: SK_Pickup_01" gives
    // "SK_Pickup_01".
    const std::optional<KeyValue> spaced = FactoryTags::MatchKeyValue("Model: SK_Pickup_01");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->key, "Model");
    EXPECT_EQ(spaced->value, "SK_Pickup_01");
    // The key/value split uses the last colon, unlike AfterFirstColon: "a:b:c" gives key "a:b" and
    // value "c".
    const std::optional<KeyValue> lastColon = FactoryTags::MatchKeyValue("a:b:c");
    ASSERT_TRUE(lastColon);
    EXPECT_EQ(lastColon->key, "a:b");
    EXPECT_EQ(lastColon->value, "c");
}

TEST(FactoryTags, KeyValueScannerTakesTagsTooLongForThePattern)
{
    // The tag is 200002 characters long. The scanner must return both 100000-character halves
    // whole, and no reference match is made here.
    const std::string key(100000, 'k');
    const std::optional<KeyValue> match = FactoryTags::MatchKeyValue(key + ": " + std::string(100000, 'v'));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->key.size(), 100000u);
    EXPECT_EQ(match->value.size(), 100000u);
}

TEST(FactoryTags, KeysHashLowerCasedFromEitherStart)
{
    // The second argument is the hash's start value. The key is lower-cased first, so all three
    // spellings give the same expected hash.
    for (const char* key : {"Model", "MODEL", "model"})
        EXPECT_EQ(FactoryTags::HashKey(key, 0xFFFFFFFFu), 0x286A8D26u) << key;
    EXPECT_EQ(FactoryTags::HashKey("Animation", 0xFFFFFFFFu), 0x72AD7B23u);
    EXPECT_EQ(FactoryTags::HashKey("Material", 0xFFFFFFFFu), 0x83418A6Au);
    // Started from 0 it is the name id of the lower-cased key.
    EXPECT_EQ(FactoryTags::HashKey("FACTORY", 0), 0x665AC187u);
    EXPECT_EQ(FactoryTags::HashKey("factory", 0), CommonUtilities::TStringHash<char>("factory").myHash);
}

// The readings the factories and the level compiler share: each gives the value the factory
// uses, the tag it came from, and which of several tags counts.
TEST(FactoryTags, NamedValuesAreTakenAsTheFactoriesTakeThem)
{
    using Tags = std::vector<std::string_view>;
    // Renders a reading as "value|source tag", or "none", so one string comparison checks both
    // parts.
    const auto text = [](const std::optional<FactoryTags::TagValue>& aValue) {
        return aValue ? std::string(aValue->myValue) + "|" + std::string(aValue->myTag) : std::string("none");
    };

    // Every emitter tag, in order, untrimmed; a longer key is no emitter tag.
    std::string emitters;
    for (const FactoryTags::TagValue& name :
         FactoryTags::EmitterNames(Tags{"Factory: ParticleSystem", "EmitterName:A", "EmitterName: B", "Emitter:C",
                                        "EmitterNames:D", "EmitterName:A"}))
        emitters += "[" + std::string(name.myValue) + "]";
    EXPECT_EQ(emitters, "[A][ B][A]");

    // AudioSourceEvent and LastType take the last matching tag. AudioTriggerSound takes its value
    // from position 8, the length of "2DSound:", so "2DSond:Guards" gives "uards" and "2D" gives
    // an empty value. "type_Platform" fails the case-sensitive "Type_" test, and "Event" has no
    // colon, so neither gives a value.
    const struct
    {
        Tags tags;
        std::string source; // AudioSourceEvent
        std::string sound;  // AudioTriggerSound
        std::string type;   // LastType
    } cases[] = {
        {{"Event:Chime", "TriggerIndex_1", "Event: Bell"}, " Bell|Event: Bell", "none", "none"},
        {{"2DSound:Guards", "2DSound: Level1Intro"}, "none", " Level1Intro|2DSound: Level1Intro", "none"},
        // Only the "2D" of the first eight characters is compared.
        {{"2DSond:Guards"}, "none", "uards|2DSond:Guards", "none"},
        {{"2DSound:Guards", "2D"}, "none", "|2D", "none"},
        {{"Type_Platform", "Index_1", "Type_Camera_B"}, "none", "none", "Camera_B|Type_Camera_B"},
        {{"type_Platform", "Event"}, "none", "none", "none"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.tags.front()));
        EXPECT_EQ(text(FactoryTags::AudioSourceEvent(c.tags)), c.source);
        EXPECT_EQ(text(FactoryTags::AudioTriggerSound(c.tags)), c.sound);
        EXPECT_EQ(text(FactoryTags::LastType(c.tags)), c.type);
    }
}

TEST(FactoryTags, NumbersKeepTheLastThatConvertsACheckpointTheFirst)
{
    using Tags = std::vector<std::string_view>;
    // "Index_" reads Index_3, refuses "Index_x", reads "Index_+7" as 7 and refuses the empty
    // "Index_", so 7 is kept. "MaxAngle_nan" is refused, leaving 45.5.
    const Tags tags = {"Index_3", "Index_x",           "MaxAngle_45.5",      "Index_+7",         "MaxAngle_nan",
                       "Index_",  "CheckpointIndex:x", "CheckpointIndex: 4", "CheckpointIndex:7"};
    const std::optional<FactoryTags::Number<int>> index = FactoryTags::LastInt(tags, "Index_");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->myValue, 7);
    EXPECT_EQ(index->myTag, "Index_+7");
    const std::optional<FactoryTags::Number<float>> angle = FactoryTags::LastFloat(tags, "MaxAngle_");
    ASSERT_TRUE(angle);
    EXPECT_EQ(angle->myValue, 45.5f);
    EXPECT_FALSE(FactoryTags::LastInt(tags, "QueueIndex_"));

    // The checkpoint index takes the first tag that converts. " 4" parses as 4 because leading
    // blanks are skipped, so "CheckpointIndex:7" is ignored. "x" stood before it and is listed as
    // not a number.
    const FactoryTags::CheckpointIndex checkpoint = FactoryTags::ReadCheckpointIndex(tags);
    EXPECT_EQ(checkpoint.myIndex, 4);
    EXPECT_EQ(checkpoint.myTag, "CheckpointIndex: 4");
    EXPECT_EQ(checkpoint.myNotNumbers, std::vector<std::string_view>{"CheckpointIndex:x"});
    // An empty value counts as not a number; "Index_1" is no checkpoint tag, so no index is found.
    const FactoryTags::CheckpointIndex none = FactoryTags::ReadCheckpointIndex(Tags{"CheckpointIndex:", "Index_1"});
    EXPECT_FALSE(none.myIndex);
    EXPECT_EQ(none.myNotNumbers.size(), 1u);
}

TEST(FactoryTags, AnExitReadsItsLastSceneKeyInAnyCase)
{
    const std::vector<std::string_view> tags = {"Factory: LevelExit", "SceneID: Level2Loading", "Speed: 3", "NoColon",
                                                "sceneid:\t-Level3Loading"};
    // The key compares in any case and the last SceneID tag wins. "Speed: 3" goes to myOtherKeys
    // and "NoColon" to mySkipped, while the factory tag appears in neither list.
    const FactoryTags::ExitTags exit = FactoryTags::ReadExitTags(tags);
    ASSERT_TRUE(exit.myScene);
    // The blanks and other non-word characters after the colon are no part of the name.
    EXPECT_EQ(exit.myScene->myValue, "Level3Loading");
    EXPECT_EQ(exit.myScene->myTag, "sceneid:\t-Level3Loading");
    EXPECT_EQ(exit.myOtherKeys, std::vector<std::string_view>{"Speed: 3"});
    EXPECT_EQ(exit.mySkipped, std::vector<std::string_view>{"NoColon"});
    // A trailing blank stays, as the game then looks the scene up.
    EXPECT_EQ(FactoryTags::ReadExitTags(std::vector<std::string_view>{"SceneID: Level2Loading "}).myScene->myValue,
              "Level2Loading ");
    // Without a SceneID tag, myScene is empty.
    EXPECT_FALSE(FactoryTags::ReadExitTags(std::vector<std::string_view>{"Factory: LevelExit"}).myScene);
    // The exit's key, lower-cased and hashed from 0.
    EXPECT_EQ(FactoryTags::HashKey(FactoryTags::SceneIdKey, 0), 0x6937B32Bu);
}
