#pragma once
// A player of music files and sounds, with just the operations the show uses.
#include <functional>
#include <string>

namespace morvale {

class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;
  // Opens the file; the empty string releases whatever was open.
  virtual void SetFileName(const std::string& path) = 0;
  virtual const std::string& FileName() const = 0;
  // Starts from the beginning and returns at once.
  virtual void Play() = 0;
  // Harmless when idle.
  virtual void Stop() = 0;

  // Raised once per played file when it ends (or is rejected), on the UI thread.
  std::function<void()> OnEndOfStream;
};

}  // namespace morvale
