#pragma once
// A build of the Studio's project, off the window's thread: the same plan and package writing
// as `morvale-pack build`, one screen saver a target, with progress and Cancel. A cancelled or
// failed build leaves no file half-written.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authoring/BuildPlan.h"
#include "authoring/PackageWriter.h"
#include "platform/EventLoop.h"
#include "studio/WorkQueue.h"

namespace morvale::studio {

struct BuildRequest {
  std::string sourceText;
  std::string folder;  // relative paths are taken from here
  std::vector<pack::PackageTarget> targets;
};

struct BuildOutcome {
  enum Result { Built, Stopped, Cancelled, Failed } result = Built;
  pack::SourceFindings findings;  // Stopped: the plan's errors kept it from writing
  std::string message;            // Failed: what went wrong
  std::vector<std::string> written;
};

class BuildJob {
 public:
  explicit BuildJob(EventLoop& loop) : work_(loop, 1) {}

  // onProgress (fraction 0 to 1, what is being done) and onDone run on the loop's thread.
  // One build at a time: false while another runs.
  bool Start(BuildRequest request, std::function<void(double, const std::string&)> onProgress,
             std::function<void(BuildOutcome)> onDone);
  // The build stops at its next look (between pictures, or pieces of a few megabytes).
  void Cancel() { cancel_->store(true); }
  bool Running() const { return running_; }

 private:
  bool running_ = false;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  WorkQueue work_;
};

}  // namespace morvale::studio
