#pragma once
// The media player on Windows' Media Control Interface: one MCI device per open file, the
// device Windows picks by the file's extension (WAV, MP3, MIDI, WMA as the system plays them).
// The end of a file comes as the notify message to a message-only window of the UI thread. A
// file the system will not open or play counts as ended, with the reason on stderr; and since
// some devices never report an end (MIDI without a synthesizer, as under Wine), a file also
// ends a little after its own length if no report has come by then.
#include "backends/win32/Win32.h"

#include <mmsystem.h>

#include <cstdint>
#include <string>

#include "platform/EventLoop.h"
#include "platform/MediaPlayer.h"

namespace morvale {

class MciMediaPlayer final : public MediaPlayer {
 public:
  // Throws std::runtime_error when the notify window cannot be made.
  explicit MciMediaPlayer(EventLoop& loop);
  ~MciMediaPlayer() override;
  MciMediaPlayer(const MciMediaPlayer&) = delete;
  MciMediaPlayer& operator=(const MciMediaPlayer&) = delete;

  void SetFileName(const std::string& path) override;
  const std::string& FileName() const override { return fileName_; }
  void Play() override;
  void Stop() override;

  // Why the last file played could not be played; empty when it played to its end.
  const std::string& LastError() const { return lastError_; }

 private:
  static LRESULT CALLBACK NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Notified(WPARAM status, MCIDEVICEID device);
  void Close();
  // Raises OnEndOfStream for the file Play started, once.
  void EndOfFile();
  // The file counts as ended, from the loop, after the caller has returned.
  void Reject(const std::string& reason);
  // Keeps the reason as LastError and puts it on stderr.
  void Report(const std::string& reason);
  void CancelTimers();

  EventLoop& loop_;
  HWND notify_ = nullptr;
  MCIDEVICEID device_ = 0;
  std::int64_t lengthMs_ = 0;  // 0: the device does not know
  std::string fileName_;
  std::string lastError_;
  std::string openError_;  // why fileName_ has no device, if it has none
  bool awaitingEnd_ = false;
  EventLoop::TimerId lengthTimer_ = 0;
  EventLoop::TimerId rejection_ = 0;
};

}  // namespace morvale
