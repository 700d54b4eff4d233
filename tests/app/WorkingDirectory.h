#pragma once
// The process's working directory moved for one scope: start-up reads Settings.json from there.

#include <filesystem>

namespace AppTest
{
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const std::filesystem::path& aPath) : myOld(std::filesystem::current_path())
    {
        std::filesystem::current_path(aPath);
    }
    ~WorkingDirectory() { std::filesystem::current_path(myOld); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path myOld;
};
} // namespace AppTest
