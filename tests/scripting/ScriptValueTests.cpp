/*
 * Checks the value types the script graph schema registers: each record's default bytes, pin
 * colour and pointer flag, how values turn into byte arrays and back, and how malformed input is
 * refused. Values come either from PinValue::CreateOf or straight from a record's myCreate,
 * myToBytes, myFromBytes, myCopy and myDestroy, which RawValue pairs up. Every test calls
 * ScriptTest::Schema() first so the records exist before any lookup. Fixed-size values encode as
 * their raw bytes, strings as their characters alone, and lists as an eight-byte count followed by
 * the elements, each string element led by its own eight-byte length.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ScriptTestNodes.h"
#include "foundation/Matrix4x4.h"
#include "graphics/particles/ParticleCurveTypes.h"
#include "scripting/PinValue.h"
#include "scripting/ScriptGraphSchema.h"

namespace
{
using Bytes = std::vector<std::uint8_t>;
using Color = CommonUtilities::Vector4<float>;

Bytes Zeros(std::size_t aCount)
{
    return Bytes(aCount, 0);
}

// Copies the floats' in-memory bytes, four per value, so the result follows the host's byte order.
Bytes FloatBytes(std::initializer_list<float> someValues)
{
    Bytes bytes(someValues.size() * 4);
    std::memcpy(bytes.data(), someValues.begin(), bytes.size());
    return bytes;
}

Bytes IdentityBytes()
{
    return FloatBytes({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// The output starts non-empty, so the comparisons below pass only when myToBytes replaces the
// buffer's contents rather than appending to them.
Bytes Encode(const ScriptGraphTypeRecord& aRecord, const void* aValue)
{
    Bytes bytes{0xEE};
    aRecord.myToBytes(aValue, bytes);
    return bytes;
}

// A fresh default value of a record's own type (for "Any" too, whose values otherwise carry the
// "Null" record).
struct RawValue
{
    // Each RawValue owns one instance from myCreate and returns it to the same record's myDestroy;
    // copying is deleted so no instance is destroyed twice.
    explicit RawValue(const ScriptGraphTypeRecord& aRecord) : myRecord(aRecord), myInstance(aRecord.myCreate()) {}
    ~RawValue() { myRecord.myDestroy(myInstance); }
    RawValue(const RawValue&) = delete;
    RawValue& operator=(const RawValue&) = delete;

    const ScriptGraphTypeRecord& myRecord;
    void* myInstance;
};

// Throws instead of returning null, so a missing record fails the test with its name rather than
// crashing on a dereference.
const ScriptGraphTypeRecord& Record(const char* aName)
{
    const ScriptGraphTypeRecord* record = ScriptTest::Schema().FindTypeRecord(aName);
    if (record == nullptr)
        throw std::runtime_error(std::string("no record named ") + aName);
    return *record;
}

// One expected row: myPointer is the expected myIsPointer flag, or -1 when the type must have no
// pin type at all.
struct ValueRow
{
    const char* myName;
    Bytes myDefaultEncoding;
    Color myColor;
    int myPointer;
};
} // namespace

TEST(ScriptValueTest, EveryTypeHasItsDefaultEncodingColourAndPointerFlag)
{
    // Colours shared by every list, curve and vector row.
    const Color list(0, 164, 170, 255);
    const Color curve(245, 124, 0, 255);
    const Color vector(250, 200, 35, 255);
    const std::vector<ValueRow> rows = {
        {"Null", Zeros(8), Color(), -1},
        {"Any", Zeros(8), Color(32, 32, 32, 255), 1},
        {"Latent Handle", Zeros(4), Color(0, 64, 245, 255), 0},
        {"CustomEventPtr", Zeros(8), Color(255, 0, 0, 255), 1},
        {"InputEventPtr", Zeros(8), Color(255, 0, 0, 255), 1},
        {"Boolean", Zeros(1), Color(255, 48, 0, 255), 0},
        {"Character", Zeros(1), Color(232, 137, 223, 255), 0},
        {"Integer", Zeros(4), Color(0, 246, 140, 255), 0},
        {"Unsigned int", Zeros(4), Color(0, 246, 140, 255), 0},
        {"Float", Zeros(4), Color(156, 246, 60, 255), 0},
        {"String", Bytes(), Color(250, 0, 208, 255), 0},
        {"Vector4f", Zeros(16), vector, 0},
        {"Vector3f", Zeros(12), vector, 0},
        {"Vector2f", Zeros(8), vector, 0},
        {"Matrix4x4f", IdentityBytes(), Color(12, 105, 13, 255), 0},
        {"ColorCurve", Zeros(20), curve, 0},
        {"SizeCurve", Zeros(12), curve, 0},
        {"VelocitySpeedCurve", Zeros(8), curve, 0},
        {"VelocityDirectionCurve", Zeros(16), curve, 0},
        {"AngleRadCurve", Zeros(8), curve, 0},
        {"GameObject*", Zeros(8), Color(132, 3, 252, 255), 1},
        {"Transform*", Zeros(8), Color(0, 255, 255, 255), 1},
        {"RigidDynamicComponent*", Zeros(8), Color(132, 3, 252, 255), 1},
        {"CharList", Zeros(8), list, 0},
        {"FloatList", Zeros(8), list, 0},
        {"IntList", Zeros(8), list, 0},
        {"Vec2fList", Zeros(8), list, 0},
        {"Vec3fList", Zeros(8), list, 0},
        {"Vec4fList", Zeros(8), list, 0},
        {"ColorCurveList", Zeros(8), list, 0},
        {"SizeCurveList", Zeros(8), list, 0},
        {"VelocitySpeedCurveList", Zeros(8), list, 0},
        {"VelocityDirectionCurveList", Zeros(8), list, 0},
        {"AngleRadCurveList", Zeros(8), list, 0},
        {"Matrix4x4fList", Zeros(8), list, 0},
        {"StringList", Zeros(8), list, 0},
    };
    ASSERT_EQ(rows.size(), 36u);
    // Rows 0 to 4 are not checked for position; rows[5], Boolean, must be at table index 8 and
    // rows[35], StringList, at 38.
    ScriptGraphSchema& schema = ScriptTest::Schema();
    // The library's value types follow the runtime's eight records in table order.
    for (std::size_t i = 5; i < rows.size(); ++i)
        EXPECT_EQ(schema.GetTypeRecordAt(i + 3).myName, rows[i].myName);
    for (const ValueRow& row : rows)
    {
        SCOPED_TRACE(row.myName);
        const ScriptGraphTypeRecord& record = Record(row.myName);
        RawValue value(record);
        // A freshly created value and the record's prototype must both encode to the row's bytes,
        // so the prototype holds the default too; for Matrix4x4f that default is the identity.
        EXPECT_EQ(Encode(record, value.myInstance), row.myDefaultEncoding);
        EXPECT_EQ(Encode(record, record.myPrototype), row.myDefaultEncoding);
        const ScriptGraphPinType* pinType = schema.FindPinType(row.myName);
        // Only the Null row has -1, so Null is the one record with no pin type.
        if (row.myPointer < 0)
        {
            EXPECT_EQ(pinType, nullptr);
            continue;
        }
        ASSERT_NE(pinType, nullptr);
        EXPECT_EQ(pinType->myType, record.myType);
        EXPECT_EQ(pinType->myIsPointer, row.myPointer);
        EXPECT_EQ(pinType->myUserWord, 0u);
        EXPECT_EQ(pinType->myColor.x, row.myColor.x);
        EXPECT_EQ(pinType->myColor.y, row.myColor.y);
        EXPECT_EQ(pinType->myColor.z, row.myColor.z);
        EXPECT_EQ(pinType->myColor.w, row.myColor.w);
    }
}

TEST(ScriptValueTest, InMemoryTypesAreTheEngineTypes)
{
    ScriptGraphSchema& schema = ScriptTest::Schema();
    // Lookups by typeid map the C++ type stored in a value to its record, so FloatList values are
    // std::vector<float> and Unsigned int values are std::uint32_t.
    EXPECT_EQ(schema.GetTypeRecord(typeid(std::vector<float>)).myName, "FloatList");
    EXPECT_EQ(schema.GetTypeRecord(typeid(std::vector<std::string>)).myName, "StringList");
    EXPECT_EQ(schema.GetTypeRecord(typeid(CommonUtilities::Matrix4x4<float>)).myName, "Matrix4x4f");
    EXPECT_EQ(schema.GetTypeRecord(typeid(std::vector<VelocityDirCurveType>)).myName, "VelocityDirectionCurveList");
    EXPECT_EQ(schema.GetTypeRecord(typeid(std::uint32_t)).myName, "Unsigned int");
    EXPECT_EQ(schema.GetTypeRecord(typeid(char)).myName, "Character");
}

TEST(ScriptValueTest, WorkedExamplesEncodeByteForByte)
{
    ScriptTest::Schema();
    // Expected bytes: the count 2 in eight bytes, then 1.0f as 00 00 80 3F and -2.5f as 00 00 20
    // C0.
    PinValue floats = PinValue::CreateOf<std::vector<float>>();
    *floats.Get<std::vector<float>>() = {1.0f, -2.5f};
    Bytes bytes;
    ASSERT_TRUE(floats.ToBytes(bytes));
    EXPECT_EQ(bytes, (Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0}));

    PinValue text = PinValue::CreateOf<std::string>();
    *text.Get<std::string>() = "ab";
    // The buffer is reused: ToBytes replaces the sixteen list bytes, and a string encodes as its
    // characters with no length or terminator.
    ASSERT_TRUE(text.ToBytes(bytes));
    EXPECT_EQ(bytes, (Bytes{0x61, 0x62}));

    PinValue texts = PinValue::CreateOf<std::vector<std::string>>();
    *texts.Get<std::vector<std::string>>() = {"ab", ""};
    // 26 bytes: count 2, then "ab" as length 2 plus its two bytes, then "" as length 0 with
    // nothing after it.
    ASSERT_TRUE(texts.ToBytes(bytes));
    EXPECT_EQ(bytes, (Bytes{2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0x61, 0x62, 0, 0, 0, 0, 0, 0, 0, 0}));

    PinValue decoded = PinValue::CreateOf<std::vector<std::string>>();
    EXPECT_TRUE(decoded.FromBytes(bytes));
    EXPECT_EQ(*decoded.Get<std::vector<std::string>>(), (std::vector<std::string>{"ab", ""}));
}

TEST(ScriptValueTest, ShortFixedArraysReplaceOnlyTheLeadingBytes)
{
    ScriptTest::Schema();
    PinValue value = PinValue::CreateOf<float>();
    *value.Get<float>() = 1.0f; // 00 00 80 3F
    // Empty input returns true and leaves the float unchanged, whereas empty input clears a
    // string.
    EXPECT_TRUE(value.FromBytes(Bytes{}));
    EXPECT_EQ(*value.Get<float>(), 1.0f);

    *value.Get<float>() = -2.5f; // 00 00 20 C0
    const float before = *value.Get<float>();
    std::uint8_t beforeBytes[4];
    std::memcpy(beforeBytes, &before, 4);
    beforeBytes[0] = 0;
    beforeBytes[1] = 0;
    // Two bytes overwrite only bytes 0 and 1; bytes 2 and 3 of the old value stay, which the
    // expected array reproduces from the value read before.
    EXPECT_TRUE(value.FromBytes(Bytes{0, 0}));
    EXPECT_EQ(std::memcmp(value.GetInstance(), beforeBytes, 4), 0);

    *value.Get<float>() = 1.0f;
    // 1.0f is 00 00 80 3F; writing FF FF over its first two bytes gives FF FF 80 3F.
    EXPECT_TRUE(value.FromBytes(Bytes{0xFF, 0xFF}));
    const Bytes expected{0xFF, 0xFF, 0x80, 0x3F};
    EXPECT_EQ(std::memcmp(value.GetInstance(), expected.data(), 4), 0);
}

TEST(ScriptValueTest, MatricesStartAsIdentityAndDecodeWhole)
{
    ScriptTest::Schema();
    PinValue matrix = PinValue::CreateOf<CommonUtilities::Matrix4x4<float>>();
    // A new matrix equals a default-constructed one, which the default-encoding test shows is the
    // identity.
    EXPECT_EQ(*matrix.Get<CommonUtilities::Matrix4x4<float>>(), CommonUtilities::Matrix4x4<float>());
    Bytes bytes(64);
    for (std::size_t i = 0; i < 16; ++i)
    {
        const float element = static_cast<float>(i) + 0.5f;
        std::memcpy(bytes.data() + i * 4, &element, 4);
    }
    // Exactly 64 bytes replace all sixteen elements; element i holds i + 0.5.
    EXPECT_TRUE(matrix.FromBytes(bytes));
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ((*matrix.Get<CommonUtilities::Matrix4x4<float>>())[i], static_cast<float>(i) + 0.5f);
    // Row-major: element (1, 2) is at offset 24.
    EXPECT_EQ((*matrix.Get<CommonUtilities::Matrix4x4<float>>())(1, 2), 6.5f);

    PinValue list = PinValue::CreateOf<std::vector<CommonUtilities::Matrix4x4<float>>>();
    // The reference is taken before decoding and still sees the results, so FromBytes fills the
    // same vector in place.
    auto& matrices = *list.Get<std::vector<CommonUtilities::Matrix4x4<float>>>();
    matrices.resize(3);
    // A count of zero with no body succeeds and clears the three default matrices.
    EXPECT_TRUE(list.FromBytes(Zeros(8)));
    EXPECT_TRUE(matrices.empty());
    // One matrix is the count 1 in eight bytes followed by the 64 bytes decoded above, 72 in all.
    Bytes one = {1, 0, 0, 0, 0, 0, 0, 0};
    one.insert(one.end(), bytes.begin(), bytes.end());
    EXPECT_TRUE(list.FromBytes(one));
    ASSERT_EQ(matrices.size(), 1u);
    EXPECT_EQ(matrices[0], *matrix.Get<CommonUtilities::Matrix4x4<float>>());
}

TEST(ScriptValueTest, StringsKeepInnerZeroBytes)
{
    ScriptTest::Schema();
    PinValue text = PinValue::CreateOf<std::string>();
    // All three bytes become the string, inner zero included, so its length is 3, not 1.
    EXPECT_TRUE(text.FromBytes(Bytes{'a', 0, 'b'}));
    EXPECT_EQ(*text.Get<std::string>(), std::string("a\0b", 3));
    EXPECT_TRUE(text.FromBytes(Bytes{}));
    EXPECT_TRUE(text.Get<std::string>()->empty());
}

TEST(ScriptValueTest, PointersAlwaysDecodeAsNull)
{
    ScriptTest::Schema();
    for (const char* name : {"GameObject*", "Transform*", "RigidDynamicComponent*", "CustomEventPtr", "InputEventPtr"})
    {
        SCOPED_TRACE(name);
        const ScriptGraphTypeRecord& record = Record(name);
        RawValue value(record);
        // A non-null value is written first, so the check below shows that decoding resets the
        // pointer rather than leaving what was there.
        const std::uintptr_t junk = 0x1234;
        std::memcpy(value.myInstance, &junk, sizeof(junk));
        // Eight arbitrary bytes are accepted but never become an address: the value re-encodes as
        // eight zero bytes.
        EXPECT_TRUE(record.myFromBytes(Bytes{1, 2, 3, 4, 5, 6, 7, 8}, value.myInstance));
        EXPECT_EQ(Encode(record, value.myInstance), Zeros(8));
    }
}

TEST(ScriptValueTest, BooleansDecodeAnyNonZeroByteAsTrue)
{
    ScriptTest::Schema();
    PinValue flag = PinValue::CreateOf<bool>();
    // A non-zero byte other than 1 reads as true, and true encodes back as the single byte 1.
    EXPECT_TRUE(flag.FromBytes(Bytes{2}));
    EXPECT_TRUE(*flag.Get<bool>());
    Bytes bytes;
    flag.ToBytes(bytes);
    EXPECT_EQ(bytes, Bytes{1});
    EXPECT_TRUE(flag.FromBytes(Bytes{0}));
    EXPECT_FALSE(*flag.Get<bool>());
}

namespace
{
// A well-formed encoding of a random value of the named type.
Bytes RandomEncoding(const std::string& aName, std::mt19937& aRandom)
{
    // Each draw from the generator is truncated to its low byte.
    auto randomBytes = [&aRandom](std::size_t aCount) {
        Bytes bytes(aCount);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(aRandom());
        return bytes;
    };
    // Writes a count as eight bytes in host order, the form list and string lengths take.
    auto count = [](std::uint64_t aCount) {
        Bytes bytes(8);
        std::memcpy(bytes.data(), &aCount, 8);
        return bytes;
    };
    // Drawn on every call before the type is matched, so the sequence of draws depends only on the
    // seed and the order of calls; it ranges from 0 to 4.
    const std::size_t elements = aRandom() % 5;
    static const std::vector<std::pair<std::string, std::size_t>> fixed = {
        {"Character", 1},    {"Integer", 4},    {"Unsigned int", 4},       {"Float", 4},
        {"Vector4f", 16},    {"Vector3f", 12},  {"Vector2f", 8},           {"Matrix4x4f", 64},
        {"ColorCurve", 20},  {"SizeCurve", 12}, {"VelocitySpeedCurve", 8}, {"VelocityDirectionCurve", 16},
        {"AngleRadCurve", 8}};
    static const std::vector<std::pair<std::string, std::size_t>> lists = {{"CharList", 1},
                                                                           {"FloatList", 4},
                                                                           {"IntList", 4},
                                                                           {"Vec2fList", 8},
                                                                           {"Vec3fList", 12},
                                                                           {"Vec4fList", 16},
                                                                           {"ColorCurveList", 20},
                                                                           {"SizeCurveList", 12},
                                                                           {"VelocitySpeedCurveList", 8},
                                                                           {"VelocityDirectionCurveList", 16},
                                                                           {"AngleRadCurveList", 8},
                                                                           {"Matrix4x4fList", 64}};
    // Only 0 or 1: any other non-zero byte would decode to true and re-encode as 1, so the bytes
    // would not survive the round trip.
    if (aName == "Boolean")
        return Bytes{static_cast<std::uint8_t>(aRandom() % 2)};
    // From 0 to 11 arbitrary bytes, since strings keep every byte, zeros included.
    if (aName == "String")
        return randomBytes(aRandom() % 12);
    // Fixed types get exactly their full width; shorter input would keep trailing bytes of the old
    // value, and longer input is refused.
    for (const auto& [name, width] : fixed)
        if (name == aName)
            return randomBytes(width);
    // A list of 3 Vec3fList elements, for example, is the count 3 in eight bytes followed by 36
    // random bytes, 44 in all.
    for (const auto& [name, width] : lists)
        if (name == aName)
        {
            Bytes bytes = count(elements);
            const Bytes body = randomBytes(elements * width);
            bytes.insert(bytes.end(), body.begin(), body.end());
            return bytes;
        }
    if (aName == "StringList")
    {
        // Each string gets an eight-byte length from 0 to 5 and then that many random bytes.
        Bytes bytes = count(elements);
        for (std::size_t i = 0; i < elements; ++i)
        {
            const Bytes text = randomBytes(aRandom() % 6);
            const Bytes length = count(text.size());
            bytes.insert(bytes.end(), length.begin(), length.end());
            bytes.insert(bytes.end(), text.begin(), text.end());
        }
        return bytes;
    }
    // Names without an encoding fail loudly instead of yielding an empty array.
    throw std::runtime_error("no encoding for " + aName);
}
} // namespace

TEST(ScriptValueTest, RandomValuesOfEveryTypeSurviveEncodeDecodeEncode)
{
    ScriptTest::Schema();
    // Pointer types are not listed, since they decode as null and would not give back their random
    // bytes.
    const char* const names[] = {"Boolean",
                                 "Character",
                                 "Integer",
                                 "Unsigned int",
                                 "Float",
                                 "String",
                                 "Vector4f",
                                 "Vector3f",
                                 "Vector2f",
                                 "Matrix4x4f",
                                 "ColorCurve",
                                 "SizeCurve",
                                 "VelocitySpeedCurve",
                                 "VelocityDirectionCurve",
                                 "AngleRadCurve",
                                 "CharList",
                                 "FloatList",
                                 "IntList",
                                 "Vec2fList",
                                 "Vec3fList",
                                 "Vec4fList",
                                 "ColorCurveList",
                                 "SizeCurveList",
                                 "VelocitySpeedCurveList",
                                 "VelocityDirectionCurveList",
                                 "AngleRadCurveList",
                                 "Matrix4x4fList",
                                 "StringList"};
    // A fixed seed makes every round, and so any failing round named in the trace, reproducible.
    std::mt19937 random(1234);
    for (const char* name : names)
        for (int round = 0; round < 20; ++round)
        {
            SCOPED_TRACE(std::string(name) + " round " + std::to_string(round));
            const ScriptGraphTypeRecord& record = Record(name);
            const Bytes original = RandomEncoding(name, random);
            RawValue first(record);
            // Each decode and the copy must reproduce the original bytes exactly; comparing bytes
            // rather than values keeps floats out of equality checks.
            ASSERT_TRUE(record.myFromBytes(original, first.myInstance));
            const Bytes encoded = Encode(record, first.myInstance);
            EXPECT_EQ(encoded, original);
            RawValue second(record);
            ASSERT_TRUE(record.myFromBytes(encoded, second.myInstance));
            EXPECT_EQ(Encode(record, second.myInstance), original);
            // A copy holds the same contents.
            RawValue copy(record);
            record.myCopy(first.myInstance, copy.myInstance);
            EXPECT_EQ(Encode(record, copy.myInstance), original);
        }
}

TEST(ScriptValueTest, MalformedArraysAreRefusedWithoutReadingOrAllocatingPastThem)
{
    ScriptTest::Schema();
    // More bytes than a fixed-size value holds: all zero.
    PinValue matrix = PinValue::CreateOf<CommonUtilities::Matrix4x4<float>>();
    // 65 bytes is one more than the 64 a matrix holds: the decode fails and leaves all sixteen
    // elements zero, neither the identity nor the old contents.
    EXPECT_FALSE(matrix.FromBytes(Zeros(65)));
    EXPECT_EQ(*matrix.Get<CommonUtilities::Matrix4x4<float>>(),
              CommonUtilities::Matrix4x4<float>(std::array<float, 16>{}));
    PinValue integer = PinValue::CreateOf<std::int32_t>();
    *integer.Get<std::int32_t>() = 5;
    // Five bytes for a four-byte integer fail the same way and reset 5 to 0.
    EXPECT_FALSE(integer.FromBytes(Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(*integer.Get<std::int32_t>(), 0);

    PinValue floats = PinValue::CreateOf<std::vector<float>>();
    auto& list = *floats.Get<std::vector<float>>();
    // Builds an eight-byte count followed by aBodyBytes zero bytes, so the count can disagree with
    // the body.
    const auto withCount = [](std::uint64_t aCount, std::size_t aBodyBytes) {
        Bytes bytes(8 + aBodyBytes);
        std::memcpy(bytes.data(), &aCount, 8);
        return bytes;
    };
    struct Case
    {
        const char* myWhat;
        Bytes myBytes;
    };
    // Each case claims more than it holds: 3 floats need 12 body bytes but have 8, and the largest
    // count needs more bytes than any buffer can hold.
    const Case cases[] = {
        {"under 8 bytes", Bytes{1, 0, 0}},
        {"count past the end", withCount(3, 8)},
        // 2^62 floats are 2^64 bytes: a check that multiplies sees 0.
        {"count whose byte size overflows 64 bits", withCount(std::uint64_t(1) << 62, 8)},
        {"largest count", withCount(std::numeric_limits<std::uint64_t>::max(), 8)},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.myWhat);
        // Each case starts from a filled list, so the empty check shows that a refused decode
        // clears the list instead of keeping its old elements.
        list = {1.0f, 2.0f};
        EXPECT_FALSE(floats.FromBytes(item.myBytes));
        EXPECT_TRUE(list.empty());
    }

    PinValue texts = PinValue::CreateOf<std::vector<std::string>>();
    auto& strings = *texts.Get<std::vector<std::string>>();
    // Count 1, then an eight-byte length of 5, then only two bytes of text.
    Bytes pastEnd = withCount(1, 8 + 2);
    const std::uint64_t length = 5;
    std::memcpy(pastEnd.data() + 8, &length, 8);
    // Each string needs at least its eight-byte length, so 2^61 strings need 2^64 bytes, which
    // wraps to 0 in 64 bits; a four-byte body cannot hold even one length.
    const Case stringCases[] = {
        {"string past the end", pastEnd},
        {"length field cut short", withCount(1, 4)},
        {"count of 2^61 strings", withCount(std::uint64_t(1) << 61, 8)},
        {"under 8 bytes", Bytes{}},
    };
    for (const Case& item : stringCases)
    {
        SCOPED_TRACE(item.myWhat);
        // The list is refilled before each case so that the emptiness check applies to that case's
        // failed decode alone.
        strings = {"kept?"};
        EXPECT_FALSE(texts.FromBytes(item.myBytes));
        EXPECT_TRUE(strings.empty());
    }
}
