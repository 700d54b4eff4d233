#pragma once
// Everything written to standard error while it lives, the logger's lines included (they are
// flushed at both ends, so lines queued before stay out and lines queued during come in).
// Tools use it to report what the engine's loaders logged about one input.

#include <filesystem>
#include <string>

class StderrCapture
{
public:
    // aTag names the temporary file, so two tools running at once do not share one.
    explicit StderrCapture(const std::string& aTag);
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture and returns what was written; empty if the file could not be made.
    std::string Finish();

private:
    void Restore();

    std::filesystem::path myPath;
    int mySaved = -1;
};
