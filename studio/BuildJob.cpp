/*
 * Runs a screen saver build on a worker: it plans from the source text and folder, then writes one
 * package per target. It reports progress and finally an outcome. Progress goes back through
 * work_.PostResult. The worker returns a closure that clears running_ and calls onDone, so another
 * Start is refused until that closure has run.
 */
#include "studio/BuildJob.h"

#include <utility>

#include "platform/IniFile.h"

namespace morvale::studio {

namespace {

// Looking at the pictures takes the first half of the bar, writing the screen savers the rest.
constexpr double kPlanShare = 0.5;

}  // namespace

bool BuildJob::Start(BuildRequest request, std::function<void(double, const std::string&)> onProgress,
                     std::function<void(BuildOutcome)> onDone) {
  if (running_) return false;
  running_ = true;
  // A fresh flag each run, shared with the queued work and handed to both the picture callback and
  // WritePackage.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  auto report = [this, onProgress](double fraction, std::string text) {
    work_.PostResult([onProgress, fraction, text = std::move(text)] { onProgress(fraction, text); });
  };
  work_.Push([this, request = std::move(request), report, onDone, cancel = cancel_]() -> std::function<void()> {
    BuildOutcome outcome;
    try {
      const auto onPicture = [&](std::size_t done, std::size_t total) {
        if (cancel->load()) throw pack::BuildCancelled();
        report(kPlanShare * double(done) / double(total),
               "Looking at picture " + std::to_string(done + 1) + " of " + std::to_string(total));
      };
      const pack::BuildPlan plan = pack::PlanBuild(ProfileText(request.sourceText), request.folder, {}, onPicture);
      outcome.findings = plan.findings;
      // Any planning error stops the build before a package is written; the findings go back
      // either way.
      if (!plan.findings.errors.empty()) {
        outcome.result = BuildOutcome::Stopped;
      } else {
        // The second half of the bar is split evenly between targets; with two targets each gets
        // 0.25, and the second runs from 0.75 to 1.0.
        const double share = (1 - kPlanShare) / double(request.targets.size());
        for (std::size_t t = 0; t < request.targets.size(); ++t) {
          const pack::PackageTarget& target = request.targets[t];
          const double base = kPlanShare + share * double(t);
          pack::WritePackage(
              plan, target,
              [&](std::int64_t done, std::int64_t total) {
                report(base + share * double(done) / double(total), "Writing " + target.outPath);
              },
              cancel.get());
          // Recorded only once its package is written, so a cancel or failure lists only the
          // finished targets.
          outcome.written.push_back(target.outPath);
        }
      }
    } catch (const pack::BuildCancelled&) {
      outcome.result = BuildOutcome::Cancelled;
    } catch (const std::exception& e) {
      outcome.result = BuildOutcome::Failed;
      outcome.message = e.what();
    }
    return [this, onDone, outcome = std::move(outcome)] {
      running_ = false;
      onDone(outcome);
    };
  });
  return true;
}

}  // namespace morvale::studio
