#include "VideoTestSupport.h"

#include "foundation/VideoLogCategories.h"
#include "video/WaveOut.h"

#include <chrono>
#include <cstdlib>

using namespace VideoTestSupport;

namespace
{
class WaveOutTest : public ::testing::Test
{
protected:
    WaveOut& Sink()
    {
        if (!mySink)
            mySink = std::make_unique<WaveOut>(std::make_unique<FakeDevice>(myRecord), 16, 4096);
        return *mySink;
    }
    void Write(std::size_t aCount, std::uint8_t aValue = 1)
    {
        std::vector<std::uint8_t> bytes(aCount, aValue);
        Sink().Write(bytes.data(), bytes.size());
    }

    FakeDevice::Record myRecord;
    std::unique_ptr<WaveOut> mySink;
};
} // namespace

TEST_F(WaveOutTest, WritesFillTheCurrentBufferAndSubmitItWhenFull)
{
    Write(6000);
    EXPECT_EQ(myRecord.mySubmissions, std::vector<std::size_t>{4096});
    EXPECT_EQ(Sink().GetCurrentBuffer(), 1);
    EXPECT_EQ(Sink().GetFill(1), 1904);
    EXPECT_TRUE(Sink().IsQueued(0));
    EXPECT_FALSE(Sink().IsQueued(1));
    Write(0);
    EXPECT_EQ(myRecord.mySubmissions.size(), 1u);
    EXPECT_EQ(Sink().GetFill(1), 1904);
    Write(2192); // exactly fills buffer 1
    EXPECT_EQ(myRecord.mySubmissions.size(), 2u);
    EXPECT_EQ(Sink().GetCurrentBuffer(), 2);
    EXPECT_EQ(Sink().GetFill(1), 0);
}

TEST_F(WaveOutTest, RingReusesTheFirstBufferOnceTheDeviceGaveItBack)
{
    Write(16 * 4096);
    EXPECT_EQ(myRecord.mySubmissions.size(), 16u);
    EXPECT_EQ(Sink().GetCurrentBuffer(), 0);
    // Nothing given back: the bytes are dropped and counted, once warned.
    TestSupport::LogCapture log;
    Write(100);
    Write(50);
    EXPECT_EQ(Sink().GetDroppedBytes(), 150u);
    EXPECT_EQ(Sink().GetFill(0), 0);
    EXPECT_EQ(log.Count("[ WARNING ] [videoAudio] WaveOut::Write:"), 1u) << log.Text();
    EXPECT_TRUE(log.Contains("100 bytes of sound dropped")) << log.Text();
    // The device plays buffer 0: it takes the next bytes.
    myRecord.myConsumed = 4096;
    Write(10, 7);
    EXPECT_EQ(Sink().GetFill(0), 10);
    EXPECT_FALSE(Sink().IsQueued(0));
    EXPECT_TRUE(Sink().IsQueued(1));
    EXPECT_EQ(Sink().GetDroppedBytes(), 150u);
}

TEST_F(WaveOutTest, DestructionStopsTheDeviceAndDropsThePartFilledBuffer)
{
    Write(5000);
    mySink.reset();
    EXPECT_EQ(myRecord.myResets, 1);
    EXPECT_EQ(myRecord.myBytes.size(), 4096u); // the 904 bytes of buffer 1 were never played
}

TEST_F(WaveOutTest, RingWithoutMemoryWarnsThatTheBufferIsTooSmall)
{
    WaveOut sink(std::make_unique<FakeDevice>(myRecord), 16, 0);
    TestSupport::LogCapture log;
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    sink.Write(bytes, 4);
    EXPECT_TRUE(log.Contains("[ WARNING ] [videoAudio] WaveOut::Write: buffer too small")) << log.Text();
    EXPECT_TRUE(myRecord.myBytes.empty());
}

TEST(WaveOutSdlTest, SdlQueueConsumesWhatItIsGiven)
{
    // The dummy driver plays in real time, so 20 buffers at once overrun the ring of 16.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WaveFormat format;
    WaveOut sink(format, 16, 4096);
    std::vector<std::uint8_t> bytes(20 * 4096, 0);
    const auto start = std::chrono::steady_clock::now();
    sink.Write(bytes.data(), bytes.size());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Whole buffers only, never fewer than the ring holds. The device's thread may take the first
    // buffer the moment it starts, and a buffer lasts 23 ms, so each one that played out while a
    // loaded machine stalled the write may have made room for another.
    const auto played = static_cast<std::size_t>(elapsed / std::chrono::microseconds(23220));
    EXPECT_EQ(sink.GetSubmittedBytes() % 4096u, 0u);
    EXPECT_GE(sink.GetSubmittedBytes(), 16u * 4096u);
    EXPECT_LE(sink.GetSubmittedBytes(), (16u + 1u + played) * 4096u);
}
