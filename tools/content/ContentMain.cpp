// vimo_content <assets-dir> <run-dir>: writes Assets/Generated/ and the run folder's files.

#include "ContentStep.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

namespace Content
{
namespace
{
struct Step
{
    std::string myName;
    int myOrder;
    ContentStepFunction myFunction;
};

std::vector<Step>& Steps()
{
    static std::vector<Step> steps;
    return steps;
}
} // namespace

ContentStepRegistrar::ContentStepRegistrar(const char* aName, int anOrder, ContentStepFunction aFunction)
{
    Steps().push_back({aName, anOrder, std::move(aFunction)});
}

bool WriteFileIfChanged(const std::filesystem::path& aPath, const std::string& someBytes)
{
    std::error_code error;
    std::filesystem::create_directories(aPath.parent_path(), error);
    {
        std::ifstream existing(aPath, std::ios::binary);
        if (existing)
        {
            std::string old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
            if (old == someBytes)
                return true;
        }
    }
    std::ofstream out(aPath, std::ios::binary | std::ios::trunc);
    out.write(someBytes.data(), static_cast<std::streamsize>(someBytes.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "vimo_content: failed to write %s\n", aPath.string().c_str());
        return false;
    }
    return true;
}
} // namespace Content

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: vimo_content <assets-dir> <run-dir>\n");
        return 2;
    }
    Content::ContentContext context;
    context.myAssetsDir = argv[1];
    context.myGeneratedDir = context.myAssetsDir / "Generated";
    context.myRunDir = argv[2];

    auto& steps = Content::Steps();
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.myOrder < b.myOrder; });
    int failed = 0;
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        std::fprintf(stderr, "[content %zu/%zu] %s\n", i + 1, steps.size(), steps[i].myName.c_str());
        bool ok = false;
        try
        {
            ok = steps[i].myFunction(context);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "vimo_content: step %s threw: %s\n", steps[i].myName.c_str(), e.what());
        }
        if (!ok)
        {
            std::fprintf(stderr, "vimo_content: step %s failed\n", steps[i].myName.c_str());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
