#pragma once
// A media player for tests: plays nothing, records every call with the loop's time, and ends
// a file when the test says so (or after a set time on the loop, like a file of that length).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/MediaPlayer.h"

namespace morvale::test {

class FakeMediaPlayer : public MediaPlayer {
 public:
  struct Call {
    std::string op;   // "FileName", "Play" or "Stop"
    std::string arg;  // the path given to FileName; the open file for Play and Stop
    std::int64_t atMs = 0;
    bool operator==(const Call&) const = default;
  };

  // The loop stamps the calls and runs the automatic ends; without one every stamp is 0.
  explicit FakeMediaPlayer(EventLoop* loop = nullptr);
  ~FakeMediaPlayer() override;

  void SetFileName(const std::string& path) override;
  const std::string& FileName() const override { return fileName_; }
  void Play() override;
  void Stop() override;

  // Ends the playing file as the real player does: playing stops, OnEndOfStream is raised.
  // Does nothing when nothing plays.
  void EndOfStream();
  // From now on every Play ends by itself lengthMs later (needs the loop); 0 turns it off.
  void EndEachFileAfter(std::int64_t lengthMs);

  bool IsPlaying() const { return playing_; }
  const std::vector<Call>& Calls() const { return calls_; }
  // The file open at each Play, in order.
  std::vector<std::string> PlayedFiles() const;
  // The times of those Play calls.
  std::vector<std::int64_t> PlayTimes() const;
  void ClearCalls() { calls_.clear(); }
  // Called with each call as it is recorded, to look at the world at that moment.
  std::function<void(const Call&)> OnCall;

 private:
  void Record(const char* op, const std::string& arg);
  void CancelAutoEnd();

  EventLoop* loop_;
  std::string fileName_;
  bool playing_ = false;
  std::vector<Call> calls_;
  std::int64_t autoEndMs_ = 0;
  EventLoop::TimerId autoEnd_ = 0;
};

}  // namespace morvale::test
