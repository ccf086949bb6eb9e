/*
 * Starts and watches the child processes of the integration tests through posix_spawnp. Each
 * constructor sets up the child's descriptors as spawn file actions, builds argv and an
 * environment with the test's overrides, and keeps the pid. Running, Signal and WaitForExit all
 * reach Poll, which reaps the child once with waitpid and keeps its status. The destructor asks
 * with SIGTERM, waits up to 3 s, then kills. PrivateXServer takes its display name from the first
 * line its launcher prints.
 */
#include "integration/PlayerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace morvale::test {
namespace {

// Keeps each inherited entry whose name (the text before the first '=') is not in env, then
// appends env's entries, so an override replaces the inherited value: HOME=/x with env {HOME: /y}
// gives only HOME=/y. An entry without '=' is compared whole, since find gives npos and substr
// then takes all of it.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& env) {
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    if (!env.count(entry.substr(0, entry.find('=')))) entries.push_back(entry);
  }
  for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers point into strings, so strings must outlive the result and must not be resized
// meanwhile. The trailing nullptr ends the list as exec expects.
std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts argv with env over the test's environment and the descriptors arranged by actions; the
// pid, or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const posix_spawn_file_actions_t& actions) {
  std::vector<std::string> argStrings = argv;
  std::vector<std::string> envStrings = EnvironmentWith(env);
  std::vector<char*> args = NullTerminated(argStrings);
  std::vector<char*> envp = NullTerminated(envStrings);
  pid_t pid = -1;
  // An empty argv leaves args[0] null; testing it first keeps posix_spawnp from getting a null
  // file name. On any failure pid stays -1.
  if (args[0] == nullptr || ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
    return -1;
  return pid;
}

// The first line fd gives (without its newline), or what came before its end or timeout.
std::string ReadLine(int fd, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string line;
  char c = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // poll gets the time left plus 1 ms, so a remainder rounded down to 0 ms still waits instead
    // of spinning. A timeout or an error goes back to the deadline check.
    if (::poll(&ready, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    // A read of 0 (the writer closed its end) or an error ends the line, just as a newline does.
    if (::read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

std::vector<std::string> PlayerCommand(const std::vector<std::string>& args) {
  std::vector<std::string> argv{std::string(MORVALE_BIN_DIR) + "/morvalesaver"};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                           const std::string& logPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!logPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Descriptor 2 becomes a copy of the log opened on 1, so stdout and stderr share one open
    // file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_ = Spawn(argv, env, actions);
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                           int outputFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on descriptor 1 does not carry the close-on-exec flag, so stdout survives the exec
  // even when outputFd has it set, as PrivateXServer's pipe does.
  posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  pid_ = Spawn(argv, env, actions);
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  // Signal is false for a child that never started or is already reaped, so the destructor does
  // nothing then.
  if (!Signal(SIGTERM)) return;
  // -1 with exited_ false means the child outlived the 3 s; -1 with exited_ true only means a
  // signal ended it, and it needs no kill.
  if (WaitForExit(std::chrono::seconds(3)) == -1 && !exited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool ChildProcess::Running() {
  Poll();
  return Started() && !exited_;
}

bool ChildProcess::Signal(int signal) { return Running() && ::kill(pid_, signal) == 0; }

int ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (!Started() || !WaitUntil([this] { return !Running(); }, timeout)) return -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

bool ChildProcess::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    // The condition is tried at least once, even with a zero timeout.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void ChildProcess::Poll() {
  if (pid_ <= 0 || exited_) return;
  // With WNOHANG, waitpid gives 0 while the child runs. Once it returns pid_, the child is reaped
  // and status_ is filled, and exited_ stops any later waitpid on a pid that may be reused.
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
}

PrivateXServer::PrivateXServer(const std::string& size, const std::vector<std::string>& xvfbArgs,
                               const std::string& logPath) {
  int output[2];
  // If the pipe cannot be made, display_ stays empty, so Ready is false.
  if (::pipe2(output, O_CLOEXEC) != 0) return;
  std::vector<std::string> argv{std::string(MORVALE_SOURCE_DIR) + "/cmake/private-xvfb", "--size", size};
  if (!logPath.empty()) argv.insert(argv.end(), {"--log", logPath});
  argv.insert(argv.end(), xvfbArgs.begin(), xvfbArgs.end());
  keeper_ = std::make_unique<ChildProcess>(argv, std::map<std::string, std::string>{}, output[1]);
  ::close(output[1]);
  // "DISPLAY SERVER_PID" once the server takes connections; the launcher gives up after 20 s,
  // saying why on stderr, and ends its output.
  std::istringstream fields(ReadLine(output[0], std::chrono::seconds(30)));
  ::close(output[0]);
  std::string display;
  // Only a first field starting with ':' counts: ":42 1234" gives ":42". An empty line or any
  // other text leaves display_ empty.
  if (keeper_->Started() && fields >> display && display.rfind(':', 0) == 0) display_ = display;
}

PlayerProcess::PlayerProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                             const std::string& logPath)
    : ChildProcess(PlayerCommand(args), env, logPath) {}

std::vector<std::string> OpenFiles(pid_t pid) {
  std::vector<std::string> files;
  std::error_code ec;
  // Through ec, a missing /proc entry (the process is gone) gives an empty list instead of an
  // exception. Descriptors whose link cannot be read are skipped.
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::error_code linkError;
    const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), linkError);
    if (!linkError) files.push_back(target.string());
  }
  return files;
}

}  // namespace morvale::test
