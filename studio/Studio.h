#pragma once
// The Studio's logic, free of any toolkit: the project (a morvale-pack source) and its file,
// every edit with undo and redo, the checks, the thumbnails, the preview of the selected
// picture's transition, play and build. It drives a StudioView, which the GTK window and the
// tests' fake implement; the view calls the commands below as the person works.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authoring/PhotoFolder.h"
#include "platform/EventLoop.h"
#include "platform/Text.h"
#include "raster/Picture.h"
#include "studio/BuildJob.h"
#include "studio/EditHistory.h"
#include "studio/Project.h"
#include "studio/StudioView.h"
#include "studio/ThumbnailQueue.h"
#include "studio/TransitionPreview.h"
#include "studio/WorkQueue.h"

namespace morvale::studio {

// Where the Studio finds what it builds with.
struct StudioPlaces {
  std::string linuxPlayer;    // the bare player a Linux screen saver is made of; "": none beside
  std::string windowsPlayer;  // the 32-bit Windows player a .scr is made of; "": none installed
  std::string playDirectory;  // a private folder for the test-run file of Play
};

// The settings of a picture the Studio edits, by their source key patterns.
extern const char* const kSceneDuration;   // "File#SceneDuration"
extern const char* const kFitting;         // "File#Size"
extern const char* const kTransition;      // "File#TransitionMode"
extern const char* const kSound;           // "File#Sound"

// A show-wide file key: its section and key, what it is to the person, whether it is a picture.
struct ShowFileKey {
  const char* section;
  const char* key;
  const char* what;  // "splash picture"
  bool picture;
};
extern const ShowFileKey kBackgroundImage, kSplashImage, kBannerFile, kReadmeFile, kPreviewImage;

class Studio {
 public:
  Studio(StudioView& view, EventLoop& loop, TextRenderer* text, ThumbnailMaker& thumbnails, StudioPlaces places);
  ~Studio();
  Studio(const Studio&) = delete;
  Studio& operator=(const Studio&) = delete;

  // Project file. Each asks first, when the project has changes, whether to save them; false:
  // the person cancelled or it could not be done (the message bar says why).
  bool New();
  bool Open(const std::string& path);
  bool Save();
  bool SaveAs();
  bool SaveTo(const std::string& path);
  // The window is closing: true when it may.
  bool Close();

  // Pictures. Files and folders are looked at off the window's thread; the ones the show cannot
  // show (and addresses, "https://...", which a drop may bring) are named in the message bar
  // with the reason, the others added after the selection (or at the end) as one edit.
  void AddFiles(const std::vector<std::string>& paths);
  void AddFolder(const std::string& dir);
  void RemoveSelected();
  // Moves the selected pictures, in their order, before the picture at `before` (the count: to
  // the end), as dragging them there does.
  void MoveSelected(std::size_t before);
  void Sort(pack::PhotoOrder order);
  void Select(const std::vector<std::size_t>& indices);

  // The selected pictures' setting (a key pattern such as kSceneDuration) for all of them at
  // once; "" takes the key out (its default).
  void SetPictureValue(const std::string& pattern, const std::string& value);
  // The value all selected pictures share (written or default), nothing when they differ or
  // none is selected.
  std::optional<std::string> PictureValue(const std::string& pattern) const;
  // A show-wide key ("Transition", "TransitionStep"); "" takes it out.
  void SetShowValue(const std::string& section, const std::string& key, const std::string& value);
  std::string ShowValue(const std::string& section, const std::string& key) const;
  // Whether the selected pictures' captions all stand at CaptionX, CaptionY (position 6).
  bool CaptionAtXY() const { return PictureValue("File#CaptionPosition") == "6"; }

  // A show-wide file (kBackgroundImage, kSplashImage, kBannerFile, kReadmeFile, kPreviewImage)
  // as an absolute path; written relative to the project. A picture the show cannot show or a
  // missing file is refused with the reason in the message bar. The background picture turns
  // BackgroundMod on (2) and, cleared, off (1). "" clears it.
  void SetShowFile(const ShowFileKey& file, const std::string& path);
  std::string ShowFile(const ShowFileKey& file) const;

  // The music, in playing order, as absolute paths. Files whose names do not say music are
  // named in the message bar and left out.
  std::vector<std::string> MusicFiles() const;
  void AddMusic(const std::vector<std::string>& paths);
  void RemoveMusic(std::size_t index);
  // One place up (towards the first) or down.
  void MoveMusic(std::size_t index, bool up);

  // The styles (1 to 127) a random transition may draw; style 0 (Swap) never is.
  std::vector<int> AllowedStyles() const;
  void SetStyleAllowed(int style, bool allowed);
  // The styles given allowed at once, the others not, as the edit `name`.
  void AllowOnlyStyles(const std::vector<int>& styles, const std::string& name);
  // The quick choices: every style, the gentle ones a new show starts with, none.
  enum class StyleChoice { All, Gentle, None };
  void AllowStyles(StyleChoice choice);

  void Undo();
  void Redo();

  // Plays the show from the selected picture through the bare player and a test-run file.
  void Play();
  // Builds the screen savers beside the project file (saving it first).
  void Build();
  void CancelBuild();
  // Goes to the picture a problem names.
  void ShowProblem(std::size_t index);

  // For the view and the tests.
  const ProjectContent& Content() const { return content_; }
  const std::string& Path() const { return path_; }
  bool Changed() const { return history_.State() != savedState_; }
  const std::vector<std::size_t>& Selection() const { return selection_; }
  const std::vector<Problem>& Problems() const { return problems_; }
  const TransitionPreview& Preview() const { return preview_; }
  bool Busy() const { return pendingLooks_ > 0 || build_.Running(); }
  // The source text as Save writes it.
  std::string SourceText() const;
  // Where Build writes: the Linux screen saver when a Linux player is there, then the .scr when a
  // Windows player is.
  std::vector<pack::PackageTarget> BuildTargets() const;

 private:
  template <typename Fn>
  void Edit(const std::string& name, Fn&& change);
  bool AskToSave();
  void Reset(ProjectContent content, std::string path);
  void AddPictures(std::vector<std::string> paths, std::vector<std::string> notes);
  void Refresh();  // after anything changed the content
  void RefreshStrip();
  void RefreshTitle();
  void RefreshCommands();
  void RunChecks();
  void UpdatePreview();
  std::shared_ptr<const Picture> DecodedPicture(const std::string& path) const;
  std::string Folder() const;
  std::string Name() const;

  StudioView& view_;
  EventLoop& loop_;
  StudioPlaces places_;
  ProjectContent content_;
  std::string path_;
  EditHistory history_;
  std::uint64_t savedState_ = 0;
  std::vector<std::size_t> selection_;
  std::vector<Problem> problems_;
  int pendingLooks_ = 0;
  std::vector<std::string> addNotes_;  // left out by the adds still running
  // Decoded pictures for the preview, by path (the last few).
  std::map<std::string, std::shared_ptr<const Picture>> decoded_;
  std::uint64_t previewRequest_ = 0;
  TextRenderer* text_;
  TransitionPreview preview_;
  BuildJob build_;
  ThumbnailQueue thumbnails_;
  WorkQueue looks_;    // adding files and folders
  WorkQueue decodes_;  // the preview's pictures
};

}  // namespace morvale::studio
