#pragma once
// GPU time per named section of the frame, from GL timer queries. A section runs from its mark
// in a command list (GraphicsCommandList::MarkSection) or a Begin here to the next mark, the end
// of the list or End. Results are read a few frames later, only once the driver says they are
// there, so timing never makes the CPU wait for the GPU. GL thread only.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct RhiSectionTime
{
    std::string myName;
    double myMilliseconds = 0.0; // mean per frame over the frames read
};

class RhiGpuTimer
{
public:
    RhiGpuTimer() = default;
    ~RhiGpuTimer();
    RhiGpuTimer(const RhiGpuTimer&) = delete;
    RhiGpuTimer& operator=(const RhiGpuTimer&) = delete;

    // Off: Begin, End and EndFrame do nothing and lists record no marks.
    void SetEnabled(bool anEnabled);
    bool IsEnabled() const { return myIsEnabled; }

    // Ends the open section and opens one named aName.
    void Begin(std::string_view aName);
    void End();
    // Ends the open section, closes the frame and reads every earlier frame whose results are in.
    void EndFrame();

    // Frames read since the last Take.
    std::uint64_t GetReadFrameCount() const { return myReadFrames; }
    // The mean time per frame of each section over the frames read since the last Take, in the
    // order the sections first ran; starts a new span.
    std::vector<RhiSectionTime> Take();
    // What the last Take returned.
    const std::vector<RhiSectionTime>& GetLast() const { return myLast; }
    // Drops every query (the context is going).
    void Release();

private:
    struct Section
    {
        std::uint32_t myQuery = 0;
        std::uint32_t myName = 0; // index into myNames
    };
    using Frame = std::vector<Section>;

    std::uint32_t NameIndex(std::string_view aName);
    std::uint32_t NewQuery();
    // True when every query of the frame has its result; then adds them and frees the queries.
    bool TryRead(Frame& aFrame);

    bool myIsEnabled = false;
    bool myIsOpen = false;
    Frame myFrame;
    std::deque<Frame> myPending;
    std::vector<std::uint32_t> myFreeQueries;
    std::vector<std::string> myNames;
    std::vector<std::uint64_t> myNanoseconds; // by name index, since the last Take
    std::vector<std::uint64_t> myRuns;        // by name index, since the last Take
    std::uint64_t myReadFrames = 0;
    std::vector<RhiSectionTime> myLast;
};
