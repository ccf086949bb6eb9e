#pragma once
// What the Studio's logic (studio/Studio) sees of its window: the strip of pictures with their
// thumbnails, the selected pictures' settings, the show's settings, the list of problems, a
// message bar, the build's progress, the questions it asks and the preview pane. The GTK window
// and the tests' fake implement it; a Windows window can follow.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "raster/Bitmap.h"

namespace morvale::studio {

// One picture of the strip.
struct PictureRow {
  std::string name;    // the file name
  std::string detail;  // "6 s · 118 Fade"
};

// A problem the checks found; picture -1: the show as a whole.
struct Problem {
  std::string text;
  int picture = -1;
  bool error = false;  // an error stops a build; a warning does not
  bool operator==(const Problem&) const = default;
};

enum class SaveQuestion { Save, Discard, Cancel };

struct CommandState {
  std::string undoName, redoName;  // "" when there is nothing to undo (redo)
  bool haveSelection = false;
  bool havePictures = false;
  bool building = false;
};

class StudioView {
 public:
  virtual ~StudioView() = default;

  virtual void SetTitle(const std::string& title) = 0;
  // The whole strip, after an edit changed what or which pictures it holds. Thumbnails not
  // yet made show a placeholder until SetThumbnail.
  virtual void SetPictures(const std::vector<PictureRow>& rows) = 0;
  virtual void SetThumbnail(std::size_t index, const Bitmap& thumbnail) = 0;
  virtual void SetSelection(const std::vector<std::size_t>& selected) = 0;
  // The selected pictures' settings changed (or the selection did): the view reads them again
  // through Studio::PictureValue, and the show's through Studio::ShowValue.
  virtual void RefreshSettings() = 0;
  virtual void SetCommands(const CommandState& state) = 0;
  virtual void SetProblems(const std::vector<Problem>& problems) = 0;
  // A message bar over the window: what went wrong and what to do about it; "" hides it.
  virtual void ShowMessage(const std::string& text) = 0;
  // The build's progress, 0 to 1, with what it is doing; nothing: no build runs.
  virtual void SetBuildProgress(std::optional<double> fraction, const std::string& text) = 0;

  virtual SaveQuestion AskToSaveChanges(const std::string& projectName) = 0;
  // The file a project is saved as; nothing: the person cancelled.
  virtual std::optional<std::string> ChooseProjectPath() = 0;

  // The preview pane, where the selected picture's transition loops.
  virtual Window& PreviewWindow() = 0;
  // Starts the player on the test-run file in testRunDirectory (as its temporary directory),
  // full screen; Esc brings the person back.
  virtual void StartPlayer(const std::string& testRunDirectory) = 0;
};

}  // namespace morvale::studio
