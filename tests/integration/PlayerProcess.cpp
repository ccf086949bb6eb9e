#include "integration/PlayerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

extern char** environ;

namespace morvale::test {
namespace {

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& env) {
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    if (!env.count(entry.substr(0, entry.find('=')))) entries.push_back(entry);
  }
  for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> PlayerCommand(const std::vector<std::string>& args) {
  std::vector<std::string> argv{std::string(MORVALE_BIN_DIR) + "/morvalesaver"};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                           const std::string& logPath) {
  std::vector<std::string> argStrings = argv;
  std::vector<std::string> envStrings = EnvironmentWith(env);
  std::vector<char*> args = NullTerminated(argStrings);
  std::vector<char*> envp = NullTerminated(envStrings);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!logPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (args[0] == nullptr || ::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (!Signal(SIGTERM)) return;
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
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void ChildProcess::Poll() {
  if (pid_ <= 0 || exited_) return;
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
}

PrivateXServer::PrivateXServer(const std::vector<std::string>& screenArgs) {
  // Display numbers well above the shared test display's, spread by process so that test
  // programs running side by side seldom try the same one.
  for (int attempt = 0; attempt < 20 && !ready_; ++attempt) {
    const int n = 200 + (::getpid() * 7 + attempt) % 300;
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (::access(socket.c_str(), F_OK) == 0 ||
        ::access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0)
      continue;
    std::vector<std::string> argv{"Xvfb", ":" + std::to_string(n), "-nolisten", "tcp"};
    argv.insert(argv.end(), screenArgs.begin(), screenArgs.end());
    server_ = std::make_unique<ChildProcess>(argv, std::map<std::string, std::string>{}, "/dev/null");
    ready_ = ChildProcess::WaitUntil([&] { return ::access(socket.c_str(), F_OK) == 0 || !server_->Running(); },
                       std::chrono::seconds(10)) &&
             server_->Running();
    if (ready_) display_ = ":" + std::to_string(n);
  }
}

PlayerProcess::PlayerProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                             const std::string& logPath)
    : ChildProcess(PlayerCommand(args), env, logPath) {}

std::vector<std::string> OpenFiles(pid_t pid) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::error_code linkError;
    const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), linkError);
    if (!linkError) files.push_back(target.string());
  }
  return files;
}

}  // namespace morvale::test
