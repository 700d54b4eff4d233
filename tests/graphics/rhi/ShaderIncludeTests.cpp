#include "ShaderTestSupport.h"

#include "graphics/rhi/ShaderIncludeHandler.h"

#include <string>

using namespace ShaderTests;
using TestSupport::LogCapture;
using TestSupport::TempFolder;

namespace
{
// Takes the length as given, so embedded zero bytes and CR/LF pairs survive; a string built from
// the char pointer alone would stop at the first zero.
std::string Contents(const void* aData, std::uint32_t aSize)
{
    return std::string(static_cast<const char*>(aData), aSize);
}

// Open on a handler whose local directory is <temp>/local and whose folders are <temp>/first and
// <temp>/second.
class IncludeHandlerTest : public ::testing::Test
{
protected:
    // myTemp is declared before myHandler, so it is built first and its Path is ready here.
    IncludeHandlerTest() : myHandler(myTemp.Path() / "local", {myTemp.Path() / "first", myTemp.Path() / "second"}) {}

    // Returns "<not found>" when Open fails; otherwise copies the bytes before Close, so each call
    // leaves no buffer open.
    std::string OpenText(const char* aName, const void* aParent = nullptr)
    {
        const void* data = nullptr;
        std::uint32_t size = 0;
        if (myHandler.Open(ShaderIncludeType::Local, aName, aParent, &data, &size) != HResult::S_Ok)
            return "<not found>";
        std::string text = Contents(data, size);
        myHandler.Close(data);
        return text;
    }

    TempFolder myTemp;
    ShaderIncludeHandler myHandler;
};

TEST_F(IncludeHandlerTest, SearchesTheLocalFolderThenEachFolderInOrder)
{
    // Files are added from the lowest-priority folder upward, so each write must change the
    // result: second alone, then first shadows it, then local shadows both; a later write being
    // seen also shows no earlier result is kept.
    myTemp.Write("second/Only.hlsli", "second only");
    EXPECT_EQ(OpenText("Only.hlsli"), "second only");
    myTemp.Write("first/Only.hlsli", "first");
    EXPECT_EQ(OpenText("Only.hlsli"), "first");
    myTemp.Write("local/Only.hlsli", "local");
    EXPECT_EQ(OpenText("Only.hlsli"), "local");
    EXPECT_EQ(OpenText("Missing.hlsli"), "<not found>");
}

TEST_F(IncludeHandlerTest, ANestedIncludeIsFoundNextToItsIncluderFirst)
{
    // Outer and Inner sit together in first/Sub, while local holds a second Inner as a decoy.
    myTemp.Write("first/Sub/Outer.hlsli", "#include \"Inner.hlsli\"");
    myTemp.Write("first/Sub/Inner.hlsli", "next to the includer");
    myTemp.Write("local/Inner.hlsli", "in the shader's folder");

    const void* outer = nullptr;
    std::uint32_t outerSize = 0;
    ASSERT_EQ(myHandler.Open(ShaderIncludeType::Local, "Sub/Outer.hlsli", nullptr, &outer, &outerSize), HResult::S_Ok);
    // FindOpenFile maps a buffer returned by Open back to the full path it was read from.
    ASSERT_NE(myHandler.FindOpenFile(outer), nullptr);
    EXPECT_EQ(*myHandler.FindOpenFile(outer), myTemp.Path() / "first/Sub/Outer.hlsli");

    EXPECT_EQ(OpenText("Inner.hlsli", outer), "next to the includer");
    // Without a parent, or with a pointer the handler never handed out, the local folder wins.
    EXPECT_EQ(OpenText("Inner.hlsli"), "in the shader's folder");
    // A pointer Open never returned must be ignored as a parent, so the search falls back to the
    // local folder.
    const char foreign[] = "not a buffer of the handler";
    EXPECT_EQ(OpenText("Inner.hlsli", foreign), "in the shader's folder");

    EXPECT_EQ(myHandler.Close(outer), HResult::S_Ok);
    // After Close the buffer is no longer known, so a stale parent pointer cannot steer a later
    // search.
    EXPECT_EQ(myHandler.FindOpenFile(outer), nullptr);
}

TEST_F(IncludeHandlerTest, BuffersHoldTheBytesExactlyAndBackslashesSeparateFolders)
{
    // The explicit length of 30 keeps the zero: 8 + 2 + 8 bytes, then the zero at 18, then 11
    // more.
    const std::string bytes = std::string("line one\r\nline two\0with a zero", 30);
    myTemp.Write("first/Deep/Bytes.hlsli", bytes);
    myTemp.Write("first/Empty.hlsli", "");

    const void* data = nullptr;
    std::uint32_t size = 0;
    // With System type, and no such file in local, the backslash splits Deep\Bytes.hlsli into a
    // folder and a file found under first.
    ASSERT_EQ(myHandler.Open(ShaderIncludeType::System, "Deep\\Bytes.hlsli", nullptr, &data, &size), HResult::S_Ok);
    EXPECT_EQ(Contents(data, size), bytes);
    myHandler.Close(data);

    ASSERT_EQ(myHandler.Open(ShaderIncludeType::System, "Empty.hlsli", nullptr, &data, &size), HResult::S_Ok);
    // An empty file still opens, with size 0.
    EXPECT_EQ(size, 0u);
    myHandler.Close(data);
}

TEST_F(IncludeHandlerTest, AnAbsoluteNameStandsForItself)
{
    const std::filesystem::path elsewhere = myTemp.Write("elsewhere/Absolute.hlsli", "absolute");
    // Write returns an absolute path; the decoy sits where that path would land if it were joined
    // under local, so only an as-is open returns "absolute".
    myTemp.Write("local" + elsewhere.string(), "joined to the local folder");
    EXPECT_EQ(OpenText(elsewhere.c_str()), "absolute");
}

// The compiler end to end, with include folders relative to the working directory as the game has
// them: <temp>/run/bin is the working directory, so "../../Assets/Shaders/..." is below <temp>.
class IncludeCompileTest : public ::testing::Test
{
protected:
    std::filesystem::path WriteShader(const std::string& aRelative, const std::string& aSource)
    {
        return myTemp.Write(aRelative, aSource);
    }
    bool Compile(const std::filesystem::path& aPath)
    {
        ScopedWorkingDirectory runFolder(myTemp.Path() / "run" / "bin");
        // The shader is named by its file stem, the name the missing-include test finds in the
        // failure text.
        return RHI::CompileShader(aPath.stem().string(), ShaderType::Pixel, ReadText(aPath), aPath.string(), myShader);
    }

    TempFolder myTemp;
    Shader myShader;
};

// The includes, then a main that reads VALUE.
std::string WithMain(std::string_view someIncludes)
{
    std::string source(someIncludes);
    // main reads VALUE, so the compile fails unless an include defined it.
    source.append("\nfloat4 main() : SV_Target { return float4(VALUE, 0, 0, 1); }\n");
    return source;
}

TEST_F(IncludeCompileTest, ANestedIncludeResolvesNextToItsIncluderBeforeTheShadersFolder)
{
    const auto shader = WriteShader("Assets/Levels/Nested_PS.hlsl", WithMain("#include \"Sub/Outer.hlsli\""));
    WriteShader("Assets/Levels/Sub/Outer.hlsli", "#include \"Inner.hlsli\"\n");
    WriteShader("Assets/Levels/Sub/Inner.hlsli", "#define VALUE 0.5\n");
    WriteShader("Assets/Levels/Inner.hlsli", "#error the shader's folder was searched before the includer's\n");
    LogCapture log;
    EXPECT_TRUE(Compile(shader)) << log.Text();
}

TEST_F(IncludeCompileTest, TheHlsliFolderIsSearchedBeforeTheShadersFolderAndBuffersBeforeBoth)
{
    // Common must come from HLSLI ahead of Shaders, and Frame from Buffers ahead of HLSLI; each
    // losing copy holds #error.
    const auto shader =
        WriteShader("Assets/Levels/Order_PS.hlsl", WithMain("#include \"Common.hlsli\"\n#include \"Frame.hlsli\""));
    WriteShader("Assets/Shaders/HLSLI/Common.hlsli", "#define VALUE 0.25\n");
    WriteShader("Assets/Shaders/Shaders/Common.hlsli", "#error the Shaders folder was searched before HLSLI\n");
    WriteShader("Assets/Shaders/Buffers/Frame.hlsli", "#define FRAME 1\n");
    WriteShader("Assets/Shaders/HLSLI/Frame.hlsli", "#error the HLSLI folder was searched before Buffers\n");
    LogCapture log;
    EXPECT_TRUE(Compile(shader)) << log.Text();
}

TEST_F(IncludeCompileTest, AMissingIncludeIsNamedInTheCompilerText)
{
    const auto shader = WriteShader("Assets/Levels/Missing_PS.hlsl", WithMain("#include \"Nowhere.hlsli\""));
    LogCapture log;
    EXPECT_FALSE(Compile(shader));
    EXPECT_TRUE(log.Contains("Failed to compile Shader 'Missing_PS'!")) << log.Text();
    const std::string& text = log.Text();
    // The second search starts after "D3D Error:", so the file name must be in the compiler's own
    // text; if that marker is absent, the search starts at npos and fails.
    EXPECT_NE(text.find("Nowhere.hlsli", text.find("D3D Error:")), std::string::npos) << text;
}
} // namespace

namespace
{
TEST_F(IncludeCompileTest, PragmaOnceIncludesAFileOnlyOnceAsDirect3DDoes)
{
    // A function defined twice would not compile.
    const auto shader = WriteShader("Assets/Levels/Once_PS.hlsl",
                                    WithMain("#include \"Common.hlsli\"\n#include \"Sub/Again.hlsli\"\n"));
    WriteShader("Assets/Levels/Common.hlsli",
                "  #  pragma once // shared\nfloat Half() { return 0.5; }\n#define VALUE Half()\n");
    WriteShader("Assets/Levels/Sub/Again.hlsli", "#include \"../Common.hlsli\"\n");
    LogCapture log;
    EXPECT_TRUE(Compile(shader)) << log.Text();
}
} // namespace
