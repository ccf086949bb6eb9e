// Show mode: the loading screen, then the show window as the main window until it closes.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "package/PackageReader.h"
#include "package/UserSettings.h"
#include "package/WorkDirectory.h"
#include "platform/Backend.h"
#include "screensaver/CommandLine.h"
#include "screensaver/RunModeBackend.h"
#include "screensaver/RunModes.h"
#include "show/ScreensaverForm.h"
#include "show/ThreadedPictureDecoder.h"

namespace morvale {

int RunShowMode(const CommandLine& commandLine) {
  // From the first moment a termination signal takes the same way out as Esc, so the work
  // directory goes with the show, also when the signal comes while the package is unpacked.
  bool endRequested = false;
  TScreensaverForm* show = nullptr;
  std::unique_ptr<BackendHold> signals = WatchTerminationSignals(
      [&] {
        endRequested = true;
        if (show) show->EndShow();
      },
      [] {
        // The loop is held up (the toolkit, the display or the players still starting): the show
        // ends from here, at once. Its work directory is all it would leave behind; the windows
        // and the players go with the process.
        try {
          DeleteWorkDirectory(WorkDirectoryPath());
        } catch (...) {
        }
        std::_Exit(0);
      });

  if (std::string whyNot; !InitBackend(&whyNot)) {
    std::fprintf(stderr, "morvalesaver: the show needs an X display, and %s.\n", whyNot.c_str());
    return 1;
  }
  std::unique_ptr<EventLoop> loop = CreateEventLoop();
  // Under xscreensaver the host owns the screen, the cursor and the input.
  const bool embedded = commandLine.HasShowWindow || commandLine.ShowOnRoot;

  // Keys count from the first window on. The loading screen may have them before the show window
  // takes the keyboard: they go to the show, and those that come before the show is there to take
  // them wait for it, so that Esc takes the usual way out, teardown included.
  Window* showWindow = nullptr;
  std::vector<int> earlyKeys;
  auto passEarlyKeys = [&] {
    if (!showWindow || !showWindow->OnKeyDown) return;
    for (int key : std::exchange(earlyKeys, {})) showWindow->OnKeyDown(key);
  };
  std::unique_ptr<BackendHold> loadingScreen;
  if (!embedded)
    loadingScreen = ShowLoadingScreen(*loop, [&](int key) {
      earlyKeys.push_back(key);
      passEarlyKeys();
    });
  loop->ProcessPendingEvents();
  if (endRequested) return 0;

  // A show killed outright left its work directory behind; this one gets its own.
  RemoveStaleWorkDirectories();
  ShowSources sources;
  sources.PackageFile = PackageFilePath(commandLine.PackagePath);
  sources.PackageRequired = !commandLine.PackagePath.empty();
  sources.WorkDirectory = WorkDirectoryPath();
  sources.TestRunFile = TestRunFilePath();
  sources.UserSettingsFile = UserSettingsPath(sources.PackageFile);

  std::unique_ptr<Window> window =
      embedded ? CreateEmbeddedShowWindow(commandLine.ShowOnRoot ? 0 : commandLine.ShowWindow)
               : CreateShowWindow("Screen Saver");
  if (loadingScreen) KeepLoadingScreenAbove(*loadingScreen, *window);
  std::unique_ptr<TextRenderer> text = CreateShowTextRenderer();
  std::unique_ptr<MediaPlayer> musicPlayer = CreateMediaPlayer(*loop);
  std::unique_ptr<MediaPlayer> soundPlayer = CreateMediaPlayer(*loop);
  // Pictures are decoded off the loop's thread, so Esc and the signals are answered meanwhile.
  ThreadedPictureDecoder decoder(*loop);

  window->OnClose = [&loop] { loop->Quit(); };
  showWindow = window.get();
  // The show takes its keys from its first look at the loop on, while it unpacks the package.
  loop->Post(passEarlyKeys);
  auto form = std::make_unique<TScreensaverForm>(ShowEnvironment{
      *loop, *window, text.get(), *musicPlayer, *soundPlayer, sources,
      [&endRequested] { return endRequested; }, [&loadingScreen] { loadingScreen.reset(); }, &decoder});
  show = form.get();
  passEarlyKeys();
  if (endRequested) form->EndShow();

  // The signal watch goes last: on Windows it holds the system off until the teardown is done.
  auto teardown = [&] {
    show = nullptr;
    loadingScreen.reset();
    form.reset();  // shows the cursor, stops the players, removes the work directory
    signals.reset();
  };
  // When the session ends (Windows) the process may go before the loop returns.
  window->OnEndSession = teardown;

  loop->Run();
  teardown();
  if (ThreadedPictureDecoder::AbandonedStillRunning() > 0) {
    // A picture is still decoding, let go: the libraries' static objects must not be destroyed
    // under it. Nothing is left to do.
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return 0;
}

}  // namespace morvale
