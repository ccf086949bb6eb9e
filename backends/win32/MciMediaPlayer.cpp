#include "backends/win32/MciMediaPlayer.h"

#include <cstdio>
#include <stdexcept>

#include "backends/win32/WideText.h"

namespace morvale {

namespace {

constexpr wchar_t kNotifyClass[] = L"MorvaleSaverMciNotify";
// How long after its own length a file that has not reported its end counts as ended.
constexpr std::int64_t kEndGraceMs = 1000;

std::string MciError(MCIERROR error) {
  wchar_t text[256] = L"";
  if (!mciGetErrorStringW(error, text, 256) || !*text) return "MCI error " + std::to_string(error);
  return ToUtf8(text);
}

void RegisterNotifyClass(WNDPROC proc) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kNotifyClass;
  // The second player finds the class there already.
  if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw std::runtime_error("cannot register the media player's window class");
}

// An MCI driver reports the end of a play from a thread of its own, which runs on in the
// driver's code for a moment after the report. Closing the last device of a driver unloads it,
// so a playlist that closes a file as soon as it has ended could pull the code away under that
// thread; under Wine the program then crashed now and then. Once a driver has served a device
// it stays loaded for the life of the process, as it would for the next file anyway.
void KeepMciDriversLoaded() {
  for (const wchar_t* driver : {L"mciwave.dll", L"mciseq.dll", L"mciqtz32.dll", L"mciavi32.dll"}) {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, driver, &module);  // fails when not loaded
  }
}

}  // namespace

MciMediaPlayer::MciMediaPlayer(EventLoop& loop) : loop_(loop) {
  RegisterNotifyClass(NotifyProc);
  notify_ = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
  if (!notify_) throw std::runtime_error("cannot make the media player's notify window");
  SetWindowLongPtrW(notify_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MciMediaPlayer::~MciMediaPlayer() {
  CancelTimers();
  Close();
  DestroyWindow(notify_);
}

void MciMediaPlayer::CancelTimers() {
  if (lengthTimer_) loop_.Cancel(lengthTimer_);
  if (rejection_) loop_.Cancel(rejection_);
  lengthTimer_ = rejection_ = 0;
}

void MciMediaPlayer::Close() {
  if (device_) mciSendCommandW(device_, MCI_CLOSE, MCI_WAIT, 0);
  device_ = 0;
  lengthMs_ = 0;
}

void MciMediaPlayer::SetFileName(const std::string& path) {
  Stop();
  Close();
  fileName_ = path;
  openError_.clear();
  if (path.empty()) return;
  // The device comes from the file's extension, as the system maps it.
  const std::wstring wide = ToWide(path);
  MCI_OPEN_PARMSW open{};
  open.lpstrElementName = wide.c_str();
  if (MCIERROR error = mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open))) {
    openError_ = MciError(error);
    return;
  }
  device_ = open.wDeviceID;
  KeepMciDriversLoaded();
  MCI_SET_PARMS format{};
  format.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  mciSendCommandW(device_, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&format));
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_LENGTH;
  if (mciSendCommandW(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status)) == 0)
    lengthMs_ = std::int64_t(status.dwReturn);
}

void MciMediaPlayer::Play() {
  Stop();
  lastError_.clear();
  awaitingEnd_ = true;
  if (!device_) {
    Reject(fileName_.empty() ? "no file to play" : openError_);
    return;
  }
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(notify_);
  play.dwFrom = 0;
  if (MCIERROR error = mciSendCommandW(device_, MCI_PLAY, MCI_NOTIFY | MCI_FROM, reinterpret_cast<DWORD_PTR>(&play))) {
    Reject(MciError(error));
    return;
  }
  if (lengthMs_ > 0)
    lengthTimer_ = loop_.CallAfter(lengthMs_ + kEndGraceMs, [this] {
      lengthTimer_ = 0;
      EndOfFile();
    });
}

void MciMediaPlayer::Stop() {
  awaitingEnd_ = false;
  CancelTimers();
  // A stop aborts the play's notification; the device stays open for the next Play.
  if (device_) mciSendCommandW(device_, MCI_STOP, MCI_WAIT, 0);
}

// The show makes no provision for a file the player rejects: it counts as ended, so the
// playlist goes on; the reason goes to stderr.
void MciMediaPlayer::Reject(const std::string& reason) {
  Report(reason);
  rejection_ = loop_.CallAfter(0, [this] {
    rejection_ = 0;
    EndOfFile();
  });
}

void MciMediaPlayer::Report(const std::string& reason) {
  lastError_ = reason;
  std::fprintf(stderr, "morvalesaver: cannot play \"%s\": %s\n", fileName_.c_str(), reason.c_str());
}

void MciMediaPlayer::EndOfFile() {
  if (!awaitingEnd_) return;
  awaitingEnd_ = false;
  CancelTimers();
  if (OnEndOfStream) OnEndOfStream();
}

void MciMediaPlayer::Notified(WPARAM status, MCIDEVICEID device) {
  // Aborted and superseded plays were ended by Stop or a new Play; only the current one counts.
  if (device != device_ || !awaitingEnd_) return;
  if (status == MCI_NOTIFY_SUCCESSFUL) {
    EndOfFile();
  } else if (status == MCI_NOTIFY_FAILURE) {
    Report("the device failed while playing");
    EndOfFile();
  }
}

LRESULT CALLBACK MciMediaPlayer::NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MM_MCINOTIFY) {
    if (auto* self = reinterpret_cast<MciMediaPlayer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
      self->Notified(wParam, MCIDEVICEID(lParam));
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace morvale
