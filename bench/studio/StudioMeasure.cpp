// Measures the Studio's window on a real X server: a folder of photos opened (the strip filled,
// the first thumbnail shown, all thumbnails made, the longest time the main loop was kept from
// its events), and the preview pane's CPU while it loops a transition. Run by
// bench/studio/measure.sh, which makes the photos and starts an X server.
//   morvale_studio_measure PHOTO_DIR PREVIEW_OLD PREVIEW_NEW
#include <glib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/Backend.h"
#include "platform/FileSystem.h"
#include "backends/gtkstudio/FreedesktopThumbnails.h"
#include "backends/gtkstudio/StudioWindow.h"
#include "studio/Studio.h"

using namespace morvale;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The window, with the moments thumbnails reach it noted.
class NotingView final : public studio::StudioView {
 public:
  explicit NotingView(StudioWindow& w) : w_(w) {}
  void SetTitle(const std::string& t) override { w_.SetTitle(t); }
  void SetPictures(const std::vector<studio::PictureRow>& r) override {
    if (!r.empty() && !stripFilled) stripFilled = Clock::now();
    w_.SetPictures(r);
  }
  void SetThumbnail(std::size_t i, const Bitmap& b) override {
    if (!firstThumbnail) firstThumbnail = Clock::now();
    ++thumbnails;
    w_.SetThumbnail(i, b);
  }
  void SetSelection(const std::vector<std::size_t>& s) override { w_.SetSelection(s); }
  void RefreshSettings() override { w_.RefreshSettings(); }
  void SetCommands(const studio::CommandState& s) override { w_.SetCommands(s); }
  void SetProblems(const std::vector<studio::Problem>& p) override { w_.SetProblems(p); }
  void ShowMessage(const std::string& t) override { w_.ShowMessage(t); }
  void SetBuildProgress(std::optional<double> f, const std::string& t) override { w_.SetBuildProgress(f, t); }
  studio::SaveQuestion AskToSaveChanges(const std::string& n) override { return w_.AskToSaveChanges(n); }
  std::optional<std::string> ChooseProjectPath() override { return w_.ChooseProjectPath(); }
  Window& PreviewWindow() override { return w_.PreviewWindow(); }
  void StartPlayer(const std::string& d) override { w_.StartPlayer(d); }

  std::optional<Clock::time_point> stripFilled, firstThumbnail;
  std::size_t thumbnails = 0;

 private:
  StudioWindow& w_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || !InitBackend()) {
    std::fprintf(stderr, "usage (with a display): %s PHOTO_DIR PREVIEW_OLD PREVIEW_NEW\n", argv[0]);
    return 2;
  }
  setvbuf(stdout, nullptr, _IOLBF, 0);
  auto loop = CreateEventLoop();
  auto text = CreateTextRenderer();
  FreedesktopThumbnails thumbnails;
  studio::StudioPlaces places;
  places.playDirectory = PrivateDirectory() + "studio-measure";
  StudioWindow window("", PrivateDirectory() + "studio-measure.ini");
  NotingView view(window);
  studio::Studio studio(view, *loop, text.get(), thumbnails, places);
  window.Attach(studio);
  // The preview pane at about 640 wide, as the figures are asked for.
  gtk_window_resize(window.Toplevel(), 990, 820);

  // The longest the loop went without serving a 5 ms heartbeat, beyond its 5 ms.
  double longestStall = 0;
  Clock::time_point last = Clock::now();
  g_timeout_add(5, [](gpointer data) -> gboolean {
    auto* state = static_cast<std::pair<double*, Clock::time_point*>*>(data);
    const Clock::time_point now = Clock::now();
    *state->first = std::max(*state->first, Ms(now - *state->second) - 5);
    *state->second = now;
    return G_SOURCE_CONTINUE;
  }, new std::pair<double*, Clock::time_point*>(&longestStall, &last));
  const auto runUntil = [&](auto done, double seconds) {
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!done() && Clock::now() < end) g_main_context_iteration(nullptr, TRUE);
  };
  runUntil([] { return false; }, 1.0);  // the window on the screen
  longestStall = 0;

  const Clock::time_point start = Clock::now();
  last = start;
  studio.AddFolder(argv[1]);
  runUntil([&] { return !studio.Busy() && view.thumbnails >= studio.Content().pictures.size() && view.thumbnails > 0; }, 1800);
  const Clock::time_point done = Clock::now();
  std::printf("pictures: %zu\n", studio.Content().pictures.size());
  std::printf("strip filled: %.0f ms\n", view.stripFilled ? Ms(*view.stripFilled - start) : -1.0);
  std::printf("first thumbnail: %.0f ms\n", view.firstThumbnail ? Ms(*view.firstThumbnail - start) : -1.0);
  std::printf("all thumbnails: %.0f ms (%zu)\n", Ms(done - start), view.thumbnails);
  std::printf("longest main-loop stall: %.0f ms\n", longestStall);

  studio.SaveTo(PrivateDirectory() + "studio-measure-project.ini");  // New would ask first
  studio.New();
  studio.AddFiles({argv[2], argv[3]});
  runUntil([&] { return !studio.Busy(); }, 60);
  studio.Select({1});
  studio.SetPictureValue(studio::kTransition, "118");
  runUntil([&] { return studio.Preview().Runs() > 0 && studio.Preview().Style() == 118; }, 60);
  const double cpu0 = CpuSeconds();
  const Clock::time_point t0 = Clock::now();
  runUntil([] { return false; }, 10.0);
  std::printf("preview pane %dx%d, style 118 looping: %.1f%% of one core (%llu runs in %.1f s)\n",
              window.PreviewWindow().ClientWidth(), window.PreviewWindow().ClientHeight(),
              100 * (CpuSeconds() - cpu0) / (Ms(Clock::now() - t0) / 1000), static_cast<unsigned long long>(studio.Preview().Runs()),
              Ms(Clock::now() - t0) / 1000);
  return 0;
}
