// The program's decoder: the decode runs on a thread of its own, its result comes back through
// the loop, and a decode that is abandoned (or whose decoder goes) is never waited for and
// never delivered.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "show/ThreadedPictureDecoder.h"
#include "tests/support/VirtualEventLoop.h"

namespace morvale {
namespace {

using namespace std::chrono_literals;

// A gate a job waits at until the test opens it.
class Gate {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

Picture Solid(int width) { return Picture::FromBitmap(Bitmap(width, 2)); }

// Serves the loop until done holds, for at most two seconds of real time.
bool ServeUntil(VirtualEventLoop& loop, const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + 2s;
  while (!done() && std::chrono::steady_clock::now() < giveUp) {
    loop.ProcessPendingEvents();
    std::this_thread::sleep_for(1ms);
  }
  return done();
}

TEST(ThreadedPictureDecoder, DecodesOffTheLoopsThreadAndHandsTheResultBackOnIt) {
  VirtualEventLoop loop;
  ThreadedPictureDecoder decoder(loop);
  const auto loopThread = std::this_thread::get_id();
  std::thread::id jobThread, doneThread;
  std::unique_ptr<DecodedPicture> result;
  Gate gate;
  decoder.Start([&] {
    jobThread = std::this_thread::get_id();
    gate.Wait();  // the loop's thread is free meanwhile: Start has returned
    return Solid(7);
  }, [&](DecodedPicture decoded) {
    doneThread = std::this_thread::get_id();
    result = std::make_unique<DecodedPicture>(std::move(decoded));
  });
  EXPECT_TRUE(decoder.Busy());
  gate.Open();
  ASSERT_TRUE(ServeUntil(loop, [&] { return result != nullptr; }));
  EXPECT_NE(jobThread, loopThread);
  EXPECT_EQ(doneThread, loopThread);
  EXPECT_TRUE(result->Ok);
  EXPECT_EQ(result->Image.Width(), 7);
  EXPECT_FALSE(decoder.Busy());

  // A decode that fails says why.
  result.reset();
  decoder.Start([]() -> Picture { throw std::runtime_error("not a picture"); },
                [&](DecodedPicture decoded) { result = std::make_unique<DecodedPicture>(std::move(decoded)); });
  ASSERT_TRUE(ServeUntil(loop, [&] { return result != nullptr; }));
  EXPECT_FALSE(result->Ok);
  EXPECT_EQ(result->Error, "not a picture");
}

TEST(ThreadedPictureDecoder, AnAbandonedDecodeIsNeitherWaitedForNorDelivered) {
  enum class How { Abandon, NewDecode, DecoderGoes };
  for (How how : {How::Abandon, How::NewDecode, How::DecoderGoes}) {
    SCOPED_TRACE(int(how));
    VirtualEventLoop loop;
    auto decoder = std::make_unique<ThreadedPictureDecoder>(loop);
    auto gate = std::make_shared<Gate>();
    auto jobEnded = std::make_shared<std::atomic<bool>>(false);
    int delivered = 0, newDelivered = 0;
    // The job holds its own share of what it uses: it runs on after the test has let it go.
    decoder->Start([gate, jobEnded] {
      gate->Wait();
      *jobEnded = true;
      return Solid(3);
    }, [&](DecodedPicture) { ++delivered; });
    const int runningBefore = ThreadedPictureDecoder::AbandonedStillRunning();
    const auto before = std::chrono::steady_clock::now();
    if (how == How::Abandon) decoder->Abandon();
    if (how == How::NewDecode) decoder->Start([] { return Solid(5); }, [&](DecodedPicture d) { newDelivered += d.Ok; });
    if (how == How::DecoderGoes) decoder.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s) << "it waited for the decode";
    EXPECT_FALSE(*jobEnded);
    // Counted, so that an ending program does not destroy the libraries' statics under it.
    EXPECT_EQ(ThreadedPictureDecoder::AbandonedStillRunning(), runningBefore + 1);
    if (decoder && how == How::Abandon) {
      EXPECT_FALSE(decoder->Busy());
    }
    gate->Open();
    ASSERT_TRUE(ServeUntil(loop, [&] { return jobEnded->load() && (how != How::NewDecode || newDelivered == 1); }));
    // What the abandoned thread does after its job is done: look, find it dropped, end.
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(5ms);
      loop.ProcessPendingEvents();
    }
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(ThreadedPictureDecoder::AbandonedStillRunning(), runningBefore);
    EXPECT_EQ(newDelivered, how == How::NewDecode ? 1 : 0);
  }
}

}  // namespace
}  // namespace morvale
