#pragma once
// The programs the integration tests run: the player itself, as the display control panel or
// xscreensaver starts it, and what runs beside it (a private X server). Each is a child process
// with some environment variables of the test's own and, if asked, its output in a log file or
// a pipe.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace morvale::test {

// A child process; asked to end, and killed if that does not do, when it is still running as
// the object goes. Asking first lets an X server take its lock and socket with it, and a show
// its work directory.
class ChildProcess {
 public:
  // argv[0] is looked up on PATH; env is set over the test's own environment; with a logPath,
  // stdout and stderr go to that file.
  ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::string& logPath = {});
  // The same with stdout into the descriptor outputFd; stderr stays the test's.
  ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, int outputFd);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool Running();
  // Sends signal to the process while it runs; whether it was sent.
  bool Signal(int signal);
  // The exit code, or -1 when the process did not end within timeout (or ended by a signal).
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Polls condition every 20 ms until it holds or timeout passes.
  static bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

 private:
  void Poll();

  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
};

// An Xvfb server of the test's own, for what the shared display cannot give: a window manager,
// or no window manager when the shared display gets one; or a display no other test's window
// takes the focus from. Started through cmake/private-xvfb, which the scripts use too: one
// screen of size ("WxH") at 24 bits; xvfbArgs go to Xvfb as they are (-auth FILE, ...); with a
// logPath, the server's output goes to that file. The server ends with the object, or with the
// thread that made it.
class PrivateXServer {
 public:
  explicit PrivateXServer(const std::string& size = "800x600", const std::vector<std::string>& xvfbArgs = {},
                          const std::string& logPath = {});
  // Whether the server answers; Display() names it (":N").
  bool Ready() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }

 private:
  std::unique_ptr<ChildProcess> keeper_;
  std::string display_;
};

// The morvalesaver program of this build, given args.
class PlayerProcess : public ChildProcess {
 public:
  PlayerProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                const std::string& logPath = {});
};

// The files process pid holds open now (from /proc).
std::vector<std::string> OpenFiles(pid_t pid);

}  // namespace morvale::test
