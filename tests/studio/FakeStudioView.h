/*
 * Stands in for the Studio's view in tests. Each override stores what the logic shows in a public
 * field that the test reads afterwards. The two questions the logic asks return whatever the test
 * put in `answer` and `chosenPath` beforehand. The preview is a 64 by 36 fake window.
 */
#pragma once
// The Studio's view for tests: records what the logic shows and answers its questions as the
// test scripts them.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "studio/StudioView.h"
#include "support/FakeWindow.h"

namespace morvale::studio::test {

class FakeStudioView : public StudioView {
 public:
  void SetTitle(const std::string& t) override { title = t; }
  // Dropping the thumbnails here means a test sees only those set after the latest picture list.
  void SetPictures(const std::vector<PictureRow>& r) override {
    rows = r;
    thumbnails.clear();
  }
  void SetThumbnail(std::size_t index, const Bitmap& thumbnail) override { thumbnails[index] = thumbnail; }
  void SetSelection(const std::vector<std::size_t>& s) override { selection = s; }
  void RefreshSettings() override { ++settingsRefreshes; }
  void SetCommands(const CommandState& s) override { commands = s; }
  void SetProblems(const std::vector<Problem>& p) override { problems = p; }
  void ShowMessage(const std::string& text) override { message = text; }
  // Only known fractions are kept, so `progress` is the sequence of fractions shown; an update
  // without a fraction changes only the text.
  void SetBuildProgress(std::optional<double> fraction, const std::string& text) override {
    if (fraction) progress.push_back(*fraction);
    progressText = text;
  }
  // Every question is logged by name, so tests can count how often someone would have been asked.
  SaveQuestion AskToSaveChanges(const std::string& name) override {
    asked.push_back(name);
    return answer;
  }
  std::optional<std::string> ChooseProjectPath() override { return chosenPath; }
  Window& PreviewWindow() override { return preview; }
  void StartPlayer(const std::string& dir) override { playerStartedIn.push_back(dir); }

  std::string title, message, progressText;
  std::vector<PictureRow> rows;
  std::map<std::size_t, Bitmap> thumbnails;
  std::vector<std::size_t> selection;
  int settingsRefreshes = 0;
  CommandState commands;
  std::vector<Problem> problems;
  std::vector<double> progress;
  std::vector<std::string> asked, playerStartedIn;
  // An unscripted question is answered with Cancel.
  SaveQuestion answer = SaveQuestion::Cancel;
  std::optional<std::string> chosenPath;
  FakeWindow preview{64, 36};
};

}  // namespace morvale::studio::test
