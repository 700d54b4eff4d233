/*
 * Tests ParticleEmitterAsset's file-name rule and its JSON Load: which fields are required, which
 * fall back or are tolerated, and the exact warning and error text each case logs. A fixture
 * writes each document to a temporary folder as PES_Test.json and loads it into a fresh asset
 * while capturing the log. It then counts messages formatted with that file's path. Most documents
 * start from EmitterFile, a complete burst emitter, and a test splices extra members in or cuts a
 * fragment out to reach each failure or fallback. Values take three forms: a plain number
 * (Constant), a RandomFloatMin/Max pair or a RandomIntMin/Max pair.
 */
#include "graphics/assets/ParticleEmitterAsset.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fmt/format.h>

#include <string>

using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace
{
// Every required key of a burst emitter; aExtra is spliced in as further members.
std::string EmitterFile(const std::string& aExtra = "",
                        const std::string& aType = R"("Type": "Burst", "SpawnAmount": 10)",
                        const std::string& aLifeTime = "1.5")
{
    // Doubled braces are literal JSON braces. The four placeholders take aType, aLifeTime and then
    // aExtra, and aExtra is prefixed with ",\n" only when it is non-empty so the object never ends
    // in a stray comma. The defaults produce a burst of 10 with a LifeTime of 1.5.
    return fmt::format(R"({{
        "Name": "Sparks", "Version": 2, "MaterialName": "M_Sparks", {},
        "LifeTime": {},
        "ChannelMask": {{"R": 1, "G": 0, "B": 0, "A": 1}},
        "SpawnOffset": {{"X": 0, "Y": {{"RandomFloatMin": -5, "RandomFloatMax": 5}}, "Z": 0}},
        "BoundingSphere": {{"X": 0, "Y": 50, "Z": 0, "Radius": 150}},
        "ConstantGravity": {{"X": 0, "Y": -980, "Z": 0}}{}
    }})",
                       aType, aLifeTime, aExtra.empty() ? "" : ",\n" + aExtra);
}

// Matched byte for byte, including its tab runs. It is logged when a value object fails both
// random-pair forms, and it appears before the field's "could not be parsed" error.
constexpr const char* LongWarning =
    "Failed to get a field in Particle Emitter json-file. Reason: Was not a number or an Object! I assume "
    "\t\t\t\t\t\tyou meant to write RandomFloatMin/RandomFloatMax or similar but something went wrong. Please verify "
    "spelling and syntax! \t\t\t\t\t\tNote that for RandomIntMin/Max you absolutely can not use decimal values! Only "
    "Integer values!";

class ParticleEmitterAssetTest : public ::testing::Test
{
protected:
    // Loads aText as PES_Test.json into a fresh asset; the log of the load is in myLog.
    bool Load(const std::string& aText)
    {
        // Every call rewrites the same file and replaces myAsset, so within one test only the
        // latest load's asset and log can be inspected.
        myPath = myFolder.Write("PES_Test.json", aText);
        myAsset = std::make_unique<ParticleEmitterAsset>();
        TestSupport::LogCapture log;
        bool loaded = false;
        // A throw counts as a test failure and leaves loaded false, so the caller's own check
        // fails too.
        EXPECT_NO_THROW(loaded = myAsset->Load(myPath));
        myLog = log.Text();
        return loaded;
    }
    std::size_t Count(const std::string& aText) const
    {
        std::size_t count = 0;
        // The search restarts one character past each match start, so overlapping occurrences are
        // counted as well.
        for (auto at = myLog.find(aText); at != std::string::npos; at = myLog.find(aText, at + 1))
            ++count;
        return count;
    }
    bool Logged(const std::string& aText) const { return Count(aText) > 0; }
    // The number of warning and error lines.
    std::size_t Complaints() const { return Count("[ WARNING ]") + Count("[  ERROR  ]"); }
    // The message as the logger writes it: a line break becomes a blank.
    std::string Message(std::string aFormat) const
    {
        for (char& c : aFormat)
        {
            if (c == '\n')
                c = ' ';
        }
        return fmt::format(fmt::runtime(aFormat), myPath.string());
    }
    // Text logged when a required field is absent. Unparsed below is the text for one that is
    // present but unreadable; both name the field as a slash path such as "Color/A".
    std::string Misspelled(const char* aKey) const
    {
        return fmt::format("Failed to get required field '{}' in Particle Emitter json-file at '{}'. Is it missing or "
                           "was it misspelled?",
                           aKey, myPath.string());
    }
    std::string Unparsed(const char* aKey) const
    {
        return fmt::format("Failed to get required field '{}' in Particle Emitter json-file at '{}' It was found but "
                           "could not be parsed!",
                           aKey, myPath.string());
    }

    // The temporary folder lives as long as the fixture, so the written file outlives each Load
    // within a test.
    TestSupport::TempFolder myFolder;
    std::unique_ptr<ParticleEmitterAsset> myAsset;
    std::filesystem::path myPath;
    std::string myLog;
};
} // namespace

TEST_F(ParticleEmitterAssetTest, NamingRule)
{
    ParticleEmitterAsset asset;
    // The prefix is case-sensitive and the part after "PES_" may be empty. A bare "PES" or any
    // other prefix fails, whatever folder the file is in.
    EXPECT_TRUE(asset.ValidatePath("Assets/Particles/PES_Dust.json"));
    EXPECT_TRUE(asset.ValidatePath("PES_.json"));
    EXPECT_FALSE(asset.ValidatePath("pes_Dust.json"));
    EXPECT_FALSE(asset.ValidatePath("PES"));
    EXPECT_FALSE(asset.ValidatePath("Particles/M_Dust.json"));
}

TEST_F(ParticleEmitterAssetTest, AWholeBurstEmitterLoadsEveryField)
{
    // One member of each value form: plain numbers set myMin as constants, RandomFloat pairs set
    // myMin and myMax as floats, and the RandomInt pair stores into myInt.
    ASSERT_TRUE(
        Load(EmitterFile(R"("Color": {"R": 1, "G": 0.5, "B": {"RandomFloatMin": 0, "RandomFloatMax": 0.25}, "A": 1},
        "VelocityDir": {"X": 0, "Y": 1, "Z": 0},
        "VelocitySpeed": {"RandomIntMin": 100, "RandomIntMax": 300},
        "Size": {"X": 12, "Y": 12},
        "AngleRad": {"RandomFloatMin": 0, "RandomFloatMax": 6.2831853})")));
    EXPECT_EQ(Complaints(), 0u) << myLog;

    const ParticleEmitterAsset& asset = *myAsset;
    EXPECT_EQ(asset.Name, "Sparks");
    EXPECT_EQ(asset.MaterialName, "M_Sparks");
    EXPECT_EQ(asset.Type, ParticleEmitterSettings::Burst);
    EXPECT_EQ(asset.SpawnAmount, 10);
    EXPECT_EQ(asset.LifeTime.myMin.myFloat, 1.5f);
    EXPECT_EQ(asset.ChannelMask.G.myMin.myFloat, 0.0f);
    EXPECT_EQ(asset.SpawnOffset.Y.myType, ParticleValue::RandomFloat);
    EXPECT_EQ(asset.SpawnOffset.Y.myMin.myFloat, -5.0f);
    EXPECT_EQ(asset.SpawnOffset.Y.myMax.myFloat, 5.0f);
    EXPECT_EQ(asset.Color.G.myMin.myFloat, 0.5f);
    EXPECT_EQ(asset.Color.B.myMax.myFloat, 0.25f);
    EXPECT_EQ(asset.VelocityDir.Y.myMin.myFloat, 1.0f);
    EXPECT_EQ(asset.VelocitySpeed.myType, ParticleValue::RandomInt);
    EXPECT_EQ(asset.VelocitySpeed.myMax.myInt, 300);
    EXPECT_EQ(asset.Size.X.myMin.myFloat, 12.0f);
    EXPECT_EQ(asset.AngleRad.myMax.myFloat, 6.2831853f);
    // No curve array is present, so every Use...Curve flag stays off.
    EXPECT_FALSE(asset.UseColorCurve || asset.UseVelocityDirCurve || asset.UseVelocitySpeedCurve ||
                 asset.UseSizeCurve || asset.UseAngleRadCurve);
    EXPECT_EQ(asset.BoundingSphere.Y, 50.0f);
    EXPECT_EQ(asset.BoundingSphere.Radius, 150.0f);
    EXPECT_EQ(asset.ConstantGravity.Y, -980.0f);
}

TEST_F(ParticleEmitterAssetTest, HeaderAndTypeRules)
{
    struct Case
    {
        const char* mySituation;
        std::string myText;
        bool myLoads;
        const char* myMessage; // formatted with the file's path
    };
    const std::string noName = R"({"Version": 2, "MaterialName": "M", "Type": "Burst", "SpawnAmount": 1})";
    // Each document holds only the header keys up to the one meant to fail, so a failure past that
    // point would show as a message that was not expected. The "version 3" document has no
    // MaterialName, for instance, yet only the version complaint is expected.
    const Case cases[] = {
        {"burst with a fractional amount", EmitterFile("", R"("Type": "Burst", "SpawnAmount": 10.5)"), false,
         "Failed to get required number field 'SpawnAmount' in 'Burst' Particle Emitter json-file at path '{}'!"},
        {"continuous without a rate", EmitterFile("", R"("Type": "Continuous")"), false,
         "Failed to get required number field 'SpawnRate' in 'Continuous' Particle Emitter json-file at path '{}'!"},
        {"type in the wrong case", EmitterFile("", R"("Type": "burst", "SpawnAmount": 10)"), false,
         "Invalid Type for Particle Emitter json-file at path '{}'!"},
        {"type not a string", EmitterFile("", R"("Type": 1, "SpawnAmount": 10)"), false,
         "Failed to get required number field 'Type' in Particle Emitter json-file at path '{}'!"},
        {"no name", noName, false,
         "Failed to get required text field 'Name' in Particle Emitter json-file at path '{}'!"},
        {"version with a fraction", R"({"Name": "A", "Version": 2.0})", false,
         "Failed to get required number field 'Version' in Particle Emitter json-file at path '{}'!"},
        {"version 3", R"({"Name": "A", "Version": 3})", false,
         "Version number was not '2' for Particle Emitter json-file at path '{}'! This means it is not up-to-date "
         "with current Vimo standards!"},
        {"no material name", R"({"Name": "A", "Version": 2, "MaterialName": 4})", false,
         "Failed to get required number field 'MaterialName' in Particle Emitter json-file at path '{}'!"},
        {"not json", "{ nope", false, "Could not open Particle Emitter json-file at path '{}'"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Load(c.myText), c.myLoads) << c.mySituation;
        // Exactly one matching message: the load stops at its first header failure and does not
        // report it twice.
        EXPECT_EQ(Count(Message(c.myMessage)), 1u) << c.mySituation << "\n" << myLog;
    }

    ASSERT_TRUE(Load(EmitterFile("", R"("Type": "Continuous", "SpawnRate": 12.5)")));
    EXPECT_EQ(myAsset->Type, ParticleEmitterSettings::Continuous);
    EXPECT_EQ(myAsset->SpawnRate, 12.5f);
}

TEST_F(ParticleEmitterAssetTest, StartValueForms)
{
    ASSERT_TRUE(
        Load(EmitterFile("", R"("Type": "Burst", "SpawnAmount": 1)", R"({"RandomIntMin": 1, "RandomIntMax": 3})")));
    EXPECT_EQ(myAsset->LifeTime.myType, ParticleValue::RandomInt);
    EXPECT_EQ(myAsset->LifeTime.myMin.myInt, 1);
    EXPECT_EQ(myAsset->LifeTime.myMax.myInt, 3);

    // The float pair is tried first; a broken float pair falls back to the integer pair.
    ASSERT_TRUE(
        Load(EmitterFile("", R"("Type": "Burst", "SpawnAmount": 1)",
                         R"({"RandomFloatMin": 1, "RandomFloatMax": "x", "RandomIntMin": 2, "RandomIntMax": 4})")));
    EXPECT_EQ(myAsset->LifeTime.myType, ParticleValue::RandomInt);
    EXPECT_EQ(myAsset->LifeTime.myMin.myInt, 2);

    EXPECT_FALSE(
        Load(EmitterFile("", R"("Type": "Burst", "SpawnAmount": 1)", R"({"RandomIntMin": 1.5, "RandomIntMax": 3})")));
    // A fractional RandomIntMin fails the integer form, which logs the long warning first and then
    // the field's parse error.
    EXPECT_EQ(Count(LongWarning), 1u) << myLog;
    EXPECT_EQ(Count(Unparsed("LifeTime")), 1u) << myLog;
    EXPECT_LT(myLog.find(LongWarning), myLog.find(Unparsed("LifeTime")));

    // A bare string is neither a number nor an object, so only the parse error is logged, with no
    // long warning.
    EXPECT_FALSE(Load(EmitterFile("", R"("Type": "Burst", "SpawnAmount": 1)", R"("x")")));
    EXPECT_EQ(Count(LongWarning), 0u);
    EXPECT_EQ(Count(Unparsed("LifeTime")), 1u) << myLog;
    EXPECT_EQ(Complaints(), 1u);
}

TEST_F(ParticleEmitterAssetTest, RequiredStartValuesAreReadInOrderAndTheFirstMissingOneStops)
{
    std::string text = EmitterFile();
    // Cuts the 8 characters "B": 0, out of ChannelMask, leaving R, G and A.
    text.replace(text.find(R"("B": 0, )"), 8, "");
    EXPECT_FALSE(Load(text));
    EXPECT_EQ(Count(Misspelled("ChannelMask/B")), 1u) << myLog;
    // Reading stops at the first missing required value, so only one complaint is logged and later
    // fields are never reached.
    EXPECT_EQ(Complaints(), 1u);
    // Values before the failure were written as read.
    EXPECT_EQ(myAsset->ChannelMask.G.myMin.myFloat, 0.0f);
    EXPECT_EQ(myAsset->LifeTime.myMin.myFloat, 1.5f);
    // The material name is stored only by a load that succeeds.
    EXPECT_EQ(myAsset->MaterialName, "");
}

TEST_F(ParticleEmitterAssetTest, ColorCurveStopsAtATimeOutsideTheUnitRange)
{
    // The key at 0.5 names only R and G, so B and A become 0. The key at 1.5 logs a skip and ends
    // the curve, so the key at 1 after it is never added.
    ASSERT_TRUE(Load(EmitterFile(R"("Color": {"R": 1, "G": 1, "B": 1, "A": 1},
        "ColorCurve": [
            {"Time": 0, "Color": {"R": 1, "G": 0.5, "B": 0.25, "A": 1}},
            {"Time": 0.5, "Color": {"R": 0, "G": 1}},
            {"Time": 1.5, "Color": {"R": 9, "G": 9, "B": 9, "A": 9}},
            {"Time": 1, "Color": {"R": 9, "G": 9, "B": 9, "A": 9}}
        ])")));
    EXPECT_EQ(myAsset->ColorCurve,
              (ParticleCurve<Vector4<float>>{{0u, {1.0f, 0.5f, 0.25f, 1.0f}}, {50000u, {0.0f, 1.0f, 0.0f, 0.0f}}}));
    EXPECT_TRUE(myAsset->UseColorCurve);
    // The curve wins over the constant group, which is not read.
    EXPECT_EQ(myAsset->Color.R.myMin.myFloat, 0.0f);
    EXPECT_EQ(Count(Message("Field 'Time' in ColorCurve field was not between '0' and '1' in Particle Emitter json - "
                            "file at path '{}'! Skipping.")),
              1u)
        << myLog;
    EXPECT_EQ(Complaints(), 1u);
}

TEST_F(ParticleEmitterAssetTest, CurveKeysAndTheirFallbacks)
{
    // Shows the fallbacks inside curve keys. A key missing VelocitySpeed gives 0, and a
    // non-numeric "Speed" does not block "VelocitySpeed". An object "Dir" is taken over
    // "VelocityDir", while a non-object "Dir" falls back to it, and missing components are 0. A
    // non-object "Size" gives (0, 0), and 0.3000015 truncates to key 30000. None of this is logged
    // as a complaint.
    ASSERT_TRUE(Load(EmitterFile(R"("VelocitySpeedCurve": [
            {"Time": 0},
            {"Time": 0.5, "VelocitySpeed": 40},
            {"Time": 1, "Speed": "fast", "VelocitySpeed": 80}
        ],
        "VelocityDirCurve": [
            {"Time": 0, "VelocityDir": {"X": 1, "Y": 2, "Z": 3}},
            {"Time": 1, "Dir": 5, "VelocityDir": {"Y": 4}},
            {"Time": 0.3, "Dir": {"X": 7}, "VelocityDir": {"X": 9}}
        ],
        "SizeCurve": [{"Time": 0.25, "Size": {"X": 5}}, {"Time": 0.3000015, "Size": 3}],
        "AngleRadCurve": [],
        "AngleRad": 2)")));
    EXPECT_EQ(Complaints(), 0u) << myLog;
    EXPECT_EQ(myAsset->VelocitySpeedCurve, (ParticleCurve<float>{{0u, 0.0f}, {50000u, 40.0f}, {100000u, 80.0f}}));
    EXPECT_EQ(myAsset->VelocityDirCurve,
              (ParticleCurve<Vector3<float>>{
                  {0u, {1.0f, 2.0f, 3.0f}}, {30000u, {7.0f, 0.0f, 0.0f}}, {100000u, {0.0f, 4.0f, 0.0f}}}));
    EXPECT_EQ(myAsset->SizeCurve,
              (ParticleCurve<CommonUtilities::Vector2<float>>{{25000u, {5.0f, 0.0f}}, {30000u, {0.0f, 0.0f}}}));
    // An empty array still turns the curve on; the constant is then not read.
    EXPECT_TRUE(myAsset->UseAngleRadCurve);
    EXPECT_TRUE(myAsset->AngleRadCurve.empty());
    EXPECT_EQ(myAsset->AngleRad.myMin.myFloat, 0.0f);
    EXPECT_TRUE(myAsset->UseVelocitySpeedCurve && myAsset->UseVelocityDirCurve && myAsset->UseSizeCurve);
    EXPECT_FALSE(myAsset->UseColorCurve);
}

TEST_F(ParticleEmitterAssetTest, CurveElementsWithoutAUsableTimeEndTheirCurve)
{
    // An element whose Time is missing, that is not an object (7), or whose Time is not a number
    // ("soon") ends its curve with one skip message. SizeCurve keeps only the 0.1 key,
    // AngleRadCurve only the 0 key, and VelocityDirCurve none, yet all three flags stay on.
    ASSERT_TRUE(Load(EmitterFile(R"("SizeCurve": [{"Time": 0.1, "Size": {"X": 1, "Y": 1}}, {"Size": {"X": 2}},
                                                 {"Time": 0.9, "Size": {"X": 3}}],
        "AngleRadCurve": [{"Time": 0, "AngleRad": 1}, 7, {"Time": 1, "AngleRad": 2}],
        "VelocityDirCurve": [{"Time": "soon"}])")));
    EXPECT_EQ(myAsset->SizeCurve.size(), 1u);
    EXPECT_EQ(myAsset->AngleRadCurve, (ParticleCurve<float>{{0u, 1.0f}}));
    EXPECT_TRUE(myAsset->VelocityDirCurve.empty());
    EXPECT_TRUE(myAsset->UseSizeCurve && myAsset->UseAngleRadCurve && myAsset->UseVelocityDirCurve);
    for (const char* curve : {"SizeCurve", "AngleRadCurve", "VelocityDirCurve"})
    {
        EXPECT_EQ(Count(Message(std::string("Failed to get ") + curve +
                                " 'Time' field in Particle Emitter json-file at path '{}'! Skipping.")),
                  1u)
            << curve << "\n"
            << myLog;
    }
    EXPECT_EQ(Complaints(), 3u);
}

TEST_F(ParticleEmitterAssetTest, ACurveThatIsNotAnArrayFailsTheLoadWithoutThrowing)
{
    // A curve given as an object instead of an array fails the whole load; this test checks that
    // Load returns false rather than throwing.
    EXPECT_FALSE(Load(EmitterFile(R"("ColorCurve": {"Time": 0})")));
    EXPECT_EQ(Count(Message("Field 'ColorCurve' in Particle Emitter json-file at path '{}' is not an array of curve "
                            "keys!")),
              1u)
        << myLog;
}

TEST_F(ParticleEmitterAssetTest, ConstantGroupsNeedEveryMemberAndTurnTheirCurveOff)
{
    // Neither the group nor its curve: defaults stay, no complaint.
    ASSERT_TRUE(Load(EmitterFile()));
    EXPECT_EQ(myAsset->Color.R.myMin.myFloat, 0.0f);
    EXPECT_EQ(myAsset->Color.A.myType, ParticleValue::Constant);
    EXPECT_FALSE(myAsset->UseColorCurve);
    EXPECT_EQ(Complaints(), 0u);

    // A partial group fails the load and names the first missing member as "Color/A".
    EXPECT_FALSE(Load(EmitterFile(R"("Color": {"R": 1, "G": 1, "B": 1})")));
    EXPECT_EQ(Count(Misspelled("Color/A")), 1u) << myLog;

    // An array is not a value form, so Size/Y is reported as found but not parsed.
    EXPECT_FALSE(Load(EmitterFile(R"("Size": {"X": 1, "Y": [2]})")));
    EXPECT_EQ(Count(Unparsed("Size/Y")), 1u) << myLog;

    // A lone RandomFloatMin fails the float pair, and with no integer pair to fall back on the
    // long warning and the parse error both follow.
    EXPECT_FALSE(Load(EmitterFile(R"("VelocitySpeed": {"RandomFloatMin": 1})")));
    EXPECT_EQ(Count(LongWarning), 1u);
    EXPECT_EQ(Count(Unparsed("VelocitySpeed")), 1u) << myLog;
}

TEST_F(ParticleEmitterAssetTest, MissingBoundsAndGravityAreReportedAndTolerated)
{
    std::string text = EmitterFile();
    // Removing the whole BoundingSphere member is tolerated. The radius becomes 300, the centre
    // stays at zero, and one error line is logged, but the load still succeeds and stores
    // MaterialName.
    text.replace(text.find(R"("BoundingSphere")"),
                 std::string(R"("BoundingSphere": {"X": 0, "Y": 50, "Z": 0, "Radius": 150},)").size(), "");
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(myAsset->BoundingSphere.Radius, 300.0f);
    EXPECT_EQ(Vector3<float>(myAsset->BoundingSphere.X, myAsset->BoundingSphere.Y, myAsset->BoundingSphere.Z),
              Vector3<float>());
    EXPECT_EQ(Count("[  ERROR  ]"), 1u);
    EXPECT_EQ(Count(Message("Missing SphereBounds for Particle Emitter at '{}'!")), 1u) << myLog;
    EXPECT_EQ(myAsset->MaterialName, "M_Sparks");

    // Present members are kept; a missing radius becomes 300.
    text = EmitterFile();
    // Cuts the 15 characters , "Radius": 150. The remaining members are kept (Y stays 50), the
    // radius again becomes 300, and the same message is logged.
    text.replace(text.find(R"(, "Radius": 150)"), 15, "");
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(myAsset->BoundingSphere.Y, 50.0f);
    EXPECT_EQ(myAsset->BoundingSphere.Radius, 300.0f);
    EXPECT_EQ(Count(Message("Missing SphereBounds for Particle Emitter at '{}'!")), 1u);

    text = EmitterFile();
    // Drops "Z" from ConstantGravity by replacing the 17-character "Y": -980, "Z": 0 with "Y":
    // -980. This logs one warning rather than an error, and Y keeps its -980.
    text.replace(text.find(R"("Y": -980, "Z": 0)"), 17, R"("Y": -980)");
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(myAsset->ConstantGravity.Y, -980.0f);
    EXPECT_EQ(Count("[ WARNING ]"), 1u);
    EXPECT_EQ(Count(Message("Missing ConstantGravity for Particle Emitter at '{}'!")), 1u) << myLog;
}
