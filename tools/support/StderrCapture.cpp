/*
 * Redirects descriptor 2 into a temporary file named by tag and process id, then reads it back.
 * Finish or the destructor restores the saved descriptor through Restore, which acts only once
 * because it clears mySaved; the file is removed either way.
 */
#include "StderrCapture.h"

#include "foundation/LogManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

StderrCapture::StderrCapture(const std::string& aTag)
    : myPath(std::filesystem::temp_directory_path() / (aTag + "_" + std::to_string(::getpid()) + ".log"))
{
    Logger::LogManager::Get().Flush();
    std::fflush(stderr);
    mySaved = ::dup(STDERR_FILENO);
    const int file = ::open(myPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    // If open fails, standard error stays where it was and Finish returns an empty string.
    if (file >= 0)
    {
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
}

StderrCapture::~StderrCapture()
{
    Restore();
    std::error_code error;
    std::filesystem::remove(myPath, error);
}

std::string StderrCapture::Finish()
{
    Logger::LogManager::Get().Flush();
    Restore();
    std::ifstream in(myPath, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::error_code error;
    std::filesystem::remove(myPath, error);
    return text;
}

void StderrCapture::Restore()
{
    if (mySaved < 0)
        return;
    // Flushed first so buffered output reaches the file, not the restored stream.
    std::fflush(stderr);
    ::dup2(mySaved, STDERR_FILENO);
    ::close(mySaved);
    mySaved = -1;
}
