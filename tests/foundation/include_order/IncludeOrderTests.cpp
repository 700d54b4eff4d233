// The include-order check itself, on small trees that keep or break the order on purpose.

#include "IncludeOrder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// graphics/rhi comes before graphics, so a nested library sits lower than its parent.
const std::vector<std::string> Order{"foundation", "assets", "graphics/rhi", "graphics", "scene", "app"};

// Each test starts from a fresh TempFolder and writes only the files it needs; included files need
// not exist, as the check reads include text alone.
class IncludeOrderCheck : public ::testing::Test
{
protected:
    std::vector<std::string> Check() const { return IncludeOrder::FindViolations(myTree.Path(), Order); }

    TestSupport::TempFolder myTree;
};
} // namespace

TEST_F(IncludeOrderCheck, DownwardAndOwnIncludesPass)
{
    myTree.Write("foundation/Vector.h", "#pragma once\n#include <vector>\n");
    myTree.Write("assets/Asset.h", "#pragma once\n#include \"foundation/Vector.h\"\n#include \"assets/Other.h\"\n");
    // The indented "  #  include" exercises the regex's allowance for spaces, and the bare
    // "Local.h" matches no library and so passes.
    myTree.Write("graphics/Model.cpp",
                 "#include \"graphics/rhi/Device.h\"\n  #  include \"assets/Asset.h\"\n#include \"Local.h\"\n");
    myTree.Write("app/Main.cpp", "#include \"scene/Scene.h\"\n#include \"graphics/Model.h\"\n");

    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(IncludeOrderCheck, AnUpwardIncludeFailsNamingFileAndLine)
{
    myTree.Write("assets/Fine.h", "#include \"foundation/Vector.h\"\n");
    myTree.Write("assets/NavMeshAsset.cpp", "#include \"assets/Asset.h\"\n\n#include \"scene/NavMesh.h\"\n");
    // A nested library comes before its parent: rhi may not include graphics.
    myTree.Write("graphics/rhi/Device.h", "#pragma once\n#include \"graphics/Model.h\"\n");

    const std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_TRUE(
        problems[0].starts_with("assets/NavMeshAsset.cpp:3: assets includes \"scene/NavMesh.h\" of scene, which comes "
                                "after it in the library order"))
        << problems[0];
    EXPECT_TRUE(
        problems[1].starts_with("graphics/rhi/Device.h:2: graphics/rhi includes \"graphics/Model.h\" of graphics"))
        << problems[1];
}

TEST_F(IncludeOrderCheck, CommentedOutIncludesAndOtherFilesAreIgnored)
{
    // Neither the line comment nor the quoted path in a block comment matches the anchored regex.
    myTree.Write("foundation/Log.h", "// #include \"scene/Scene.h\"\n/* see \"app/Main.cpp\" */\n");
    // Files without a source extension are never read, so these app includes go unseen.
    myTree.Write("foundation/CMakeLists.txt", "#include \"app/Main.h\"\n");
    myTree.Write("foundation/Notes.md", "#include \"app/Main.h\"\n");

    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(IncludeOrderCheck, ASourceFolderOutsideTheOrderIsAProblem)
{
    // editor is in no library, so the file gets one line-1 problem before its include is read.
    myTree.Write("editor/Panel.cpp", "#include \"foundation/Vector.h\"\n");

    const std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].starts_with("editor/Panel.cpp:1: the folder is not a library of the order")) << problems[0];
}
