/*
 * Drives the Studio window. It holds the project content, its path and the undo history, and turns
 * each command from the view into an edit, a save, a preview or a build. Every change goes through
 * Edit, which copies the content, applies the change, records it only if something differs, and
 * calls Refresh to update the strip, settings, title, commands, problems and preview. Slow work
 * runs on work queues and returns a callback that runs on the loop's thread, where the content is
 * changed. Saves and test runs write a replacement file and then swap it in.
 */
#include "studio/Studio.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>
#include <thread>
#include <utility>

#include "authoring/NaturalOrder.h"
#include "authoring/NewShowDefaults.h"
#include "authoring/PhotoFolder.h"
#include "authoring/PictureCheck.h"
#include "authoring/PreviewPicture.h"
#include "authoring/SourceCheck.h"
#include "authoring/SourceSchema.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Utf8Path.h"
#include "stage/Composition.h"
#include "stage/StyleCatalogue.h"
#include "studio/PictureSettings.h"
#include "studio/ShowSettings.h"

namespace morvale::studio {

namespace fs = std::filesystem;

// These are picture key patterns; '#' is where the picture number goes.
const char* const kSceneDuration = "File#SceneDuration";
const char* const kFitting = "File#Size";
const char* const kTransition = "File#TransitionMode";
const char* const kSound = "File#Sound";

// The last field marks files that must be pictures the show can read, which SetShowFile checks.
const ShowFileKey kBackgroundImage{"Background", "BackgroundImage", "background picture", true};
const ShowFileKey kSplashImage{"Splash", "SplashScreenImage", "splash picture", true};
const ShowFileKey kBannerFile{"CustomizeSettingDlg", "BannerFile", "banner", true};
const ShowFileKey kReadmeFile{"CustomizeSettingDlg", "TxtFile", "readme", false};
const ShowFileKey kPreviewImage{"CustomizePreviewDlg", "PreviewImage", "preview picture", true};

namespace {

// This is the most decoded preview pictures kept at once.
constexpr std::size_t kDecodedKept = 6;

const ShowFileKey* const kShowFiles[] = {&kBackgroundImage, &kSplashImage, &kBannerFile, &kReadmeFile, &kPreviewImage};

// Only the key names are compared.
bool IsBackground(const ShowFileKey& file) { return std::string_view(file.key) == kBackgroundImage.key; }

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  // Lines are joined with "\n", with no newline at the end. An empty list gives "".
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// All cores but one: the window's thread keeps one to answer the person at once while a
// thousand photos are decoded.
unsigned ThumbnailWorkers() {
  const unsigned cores = std::thread::hardware_concurrency();  // 0 where it cannot tell
  // A count of 0 or 1 still gives one worker.
  return cores > 1 ? cores - 1 : 1;
}

std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  // The bytes are copied unchanged, with no conversion.
  return std::string(bytes.begin(), bytes.end());
}

// A new show: what `morvale-pack new` starts one with, without pictures yet.
ProjectContent NewContent() {
  ProjectContent content;
  SourceDocument& d = content.document;
  // The Id comes from the current time in seconds, so two new shows started in the same second get
  // the same Id.
  d.Set("Identify", "Id", "studio-" + std::to_string(static_cast<long long>(std::time(nullptr))));
  d.Set("CustomizeSettingDlg", "ScreensaverName", "");
  d.Set("CustomizeSettingDlg", "Author", "");
  d.Set("CustomizeSettingDlg", "Company", "");
  d.Set("CustomizeSettingDlg", "website", "");
  d.Set("CustomizeSettingDlg", "BannerLink", "");
  d.Set("CustomizeSettingDlg", "UsingBannerLink", "0");
  d.Set("Picture", "ImageCount", "0");
  d.Set("Picture", "ShowImageRandomly", "0");
  d.Set("Picture", "ClearOldImage", "0");
  d.Set("Transition", "TransitionStep", "2");
  // Every style from 0 to kStyleCount-1 gets a flag: 1 for the pleasant styles, 0 for the rest.
  for (int style = 0; style < kStyleCount; ++style) {
    const auto& pleasant = pack::PleasantStyles();
    d.Set("Transition", std::to_string(style), std::find(pleasant.begin(), pleasant.end(), style) != pleasant.end() ? "1" : "0");
  }
  d.Set("Background", "BackgroundColor", "0");
  d.Set("ExitOption", "ExitOnMouseMove", "1");
  d.Set("ExitOption", "ExitOnMouseClick", "1");
  d.Set("ExitOption", "ExitOnKeyPress", "1");
  return content;
}

ProjectPicture NewPicture(std::string path) {
  ProjectPicture p;
  p.path = std::move(path);
  p.keys[kFitting] = "3";
  p.keys[kSceneDuration] = std::to_string(pack::kNewSceneSeconds);
  // -1 is the value TransitionText and the checks treat as a random transition.
  p.keys[kTransition] = "-1";
  return p;
}

// A key's default as a value, where the schema gives one ("(none)" and the like give "").
std::string DefaultOf(const std::string& pattern) {
  // "File#Sound" becomes "File0Sound", so MatchKey sees a numbered key.
  const std::optional<pack::KeyMatch> m = pack::MatchKey("Pictures", pattern.substr(0, pattern.find('#')) + "0" +
                                                                        pattern.substr(pattern.find('#') + 1));
  // A default starting with '(' gives no value.
  if (!m || m->key->byDefault[0] == '(') return {};
  return m->key->byDefault;
}

std::string TransitionText(const std::string& mode) {
  const std::optional<std::int32_t> n = ParseProfileInteger(mode);
  if (!n || *n == -1) return "random";
  // A value that is not a number reads as "random", as do missing keys, which callers pass as
  // "-1". -2, other negative values and numbers past the last style all read as "no transition". A
  // valid style such as 5 gives "5" followed by the style's name.
  if (*n == -2 || *n < 0 || *n >= kStyleCount) return "no transition";
  return std::to_string(*n) + " " + StyleAt(*n).name;
}

}  // namespace

Studio::Studio(StudioView& view, EventLoop& loop, TextRenderer* text, ThumbnailMaker& thumbnails, StudioPlaces places)
    : view_(view),
      loop_(loop),
      places_(std::move(places)),
      text_(text),
      preview_(loop, view.PreviewWindow()),
      build_(loop),
      thumbnails_(loop, thumbnails, ThumbnailWorkers()),
      looks_(loop, 1),
      decodes_(loop, 1) {
  // Thumbnails come back later, matched by path, so every picture with that path gets one. A null
  // thumbnail is ignored.
  thumbnails_.OnReady = [this](const std::string& path, const Bitmap* thumbnail) {
    if (!thumbnail) return;
    for (std::size_t i = 0; i < content_.pictures.size(); ++i)
      if (content_.pictures[i].path == path) view_.SetThumbnail(i, *thumbnail);
  };
  preview_.OnSizeChanged = [this] { UpdatePreview(); };
  // The Studio starts with an untitled new show.
  Reset(NewContent(), "");
}

// Cancel asks a running build to stop at its next check.
Studio::~Studio() { build_.Cancel(); }

// ---- the project file ----

bool Studio::AskToSave() {
  // If nothing changed, the command goes ahead without asking.
  if (!Changed()) return true;
  switch (view_.AskToSaveChanges(Name())) {
    case SaveQuestion::Save: return Save();
    case SaveQuestion::Discard: return true;
    case SaveQuestion::Cancel: return false;
  }
  // Any other answer keeps the project open.
  return false;
}

void Studio::Reset(ProjectContent content, std::string path) {
  content_ = std::move(content);
  path_ = std::move(path);
  // Clear moves to a fresh state number, and recording it as saved marks the new content as
  // unchanged.
  history_.Clear();
  savedState_ = history_.State();
  selection_.clear();
  // The first picture, if there is one, starts selected.
  if (!content_.pictures.empty()) selection_ = {0};
  Refresh();
}

bool Studio::New() {
  // New and Open are refused while a build runs.
  if (build_.Running() || !AskToSave()) return false;
  Reset(NewContent(), "");
  view_.ShowMessage("");
  return true;
}

bool Studio::Open(const std::string& path) {
  if (build_.Running() || !AskToSave()) return false;
  const std::string absolute = AbsolutePath(path);
  std::string text;
  try {
    text = ReadText(absolute);
  } catch (const std::exception& e) {
    view_.ShowMessage(std::string(e.what()) + ". Choose another project file.");
    return false;
  }
  // Relative paths in the source are resolved against the opened file's folder. Empty notes clear
  // the message.
  LoadedProject loaded = ReadProject(text, Utf8FromPath(PathFromUtf8(absolute).parent_path()));
  Reset(std::move(loaded.content), absolute);
  view_.ShowMessage(Lines(loaded.notes));
  return true;
}

bool Studio::Save() {
  if (path_.empty()) return SaveAs();
  return SaveTo(path_);
}

bool Studio::SaveAs() {
  const std::optional<std::string> path = view_.ChooseProjectPath();
  return path && SaveTo(*path);
}

bool Studio::SaveTo(const std::string& path) {
  const std::string absolute = AbsolutePath(path);
  const std::string folder = Utf8FromPath(PathFromUtf8(absolute).parent_path());
  // The save works on a copy, so a failed write leaves content_ and path_ as they were.
  ProjectContent moved = content_;
  // Show-wide file keys are re-based from the current folder to the new one. For an untitled
  // project the current folder is "", so those paths are taken as written.
  MoveFileKeys(moved.document, Folder(), folder);
  // An empty screen saver name takes the file's stem: a project saved as Holiday with any
  // extension is named "Holiday".
  if (moved.document.Get("CustomizeSettingDlg", "ScreensaverName").value_or("").empty())
    moved.document.Set("CustomizeSettingDlg", "ScreensaverName", Utf8FromPath(PathFromUtf8(absolute).stem()));
  try {
    // The text goes to a replacement file first, then replaces the target. If the swap fails, the
    // replacement is removed and the error goes on to the outer handler.
    const std::string replacement = ReplacementPathFor(absolute);
    WriteNewFile(replacement, WriteProject(moved, folder));
    try {
      ReplaceFile(absolute, replacement);
    } catch (...) {
      RemoveFile(replacement);
      throw;
    }
  } catch (const std::exception& e) {
    view_.ShowMessage(std::string(e.what()) + ". Save the project in a folder you can write to (File, Save As).");
    return false;
  }
  // Only the document is taken back from the copy, because the pictures did not change. The
  // re-based paths and any filled-in name become part of the content without an undo step.
  content_.document = std::move(moved.document);
  path_ = absolute;
  // The saved number is recorded only after the file was written.
  savedState_ = history_.State();
  Refresh();
  return true;
}

bool Studio::Close() {
  // A running build is cancelled before the question, and whatever the answer, it stays cancelled.
  if (build_.Running()) build_.Cancel();
  return AskToSave();
}

// ---- pictures ----

void Studio::AddFiles(const std::vector<std::string>& paths) {
  // pendingLooks_ counts looks not yet finished. It goes up here and down in the callback on the
  // loop's thread.
  ++pendingLooks_;
  // The outer lambda runs on looks_, which has one worker, so looks finish in the order they were
  // asked for. It returns the inner lambda, which runs on the loop's thread.
  looks_.Push([this, paths]() -> std::function<void()> {
    std::vector<std::string> usable, notes;
    for (const std::string& path : paths) {
      // A drop from a web browser brings addresses, not files.
      if (path.find("://") != std::string::npos) {
        notes.push_back("left out " + path + ": not a file on this computer; save it in a folder first, then add it");
        continue;
      }
      try {
        const pack::PictureLook look = pack::LookAtPicture(path);
        if (!look.format) {
          notes.push_back("left out " + path + ": " + look.leftOut);
          continue;
        }
        if (!look.misnamed.empty()) notes.push_back(path + ": " + look.misnamed);
        // A misnamed picture is noted but still added.
        usable.push_back(AbsolutePath(path));
      } catch (const std::exception& e) {
        notes.push_back("left out " + path + ": " + e.what());
      }
    }
    return [this, usable = std::move(usable), notes = std::move(notes)]() mutable {
      --pendingLooks_;
      AddPictures(std::move(usable), std::move(notes));
    };
  });
}

void Studio::AddFolder(const std::string& dir) {
  ++pendingLooks_;
  looks_.Push([this, dir]() -> std::function<void()> {
    std::vector<std::string> usable, notes;
    try {
      pack::FolderScan scan = pack::FindPictures(dir, true, pack::PhotoOrder::Name);
      for (const pack::FoundPicture& p : scan.pictures) usable.push_back(AbsolutePath(Utf8FromPath(p.path)));
      notes = std::move(scan.notes);
      if (usable.empty()) notes.push_back("no pictures in " + dir + " that the show can show (JPEG, PNG, WebP, GIF or BMP)");
    } catch (const std::exception& e) {
      notes.push_back(e.what());
    }
    return [this, usable = std::move(usable), notes = std::move(notes)]() mutable {
      --pendingLooks_;
      AddPictures(std::move(usable), std::move(notes));
    };
  });
}

void Studio::AddPictures(std::vector<std::string> paths, std::vector<std::string> notes) {
  // room is 0 when the project already holds kMaxImageCount pictures or more; the min keeps the
  // subtraction from wrapping.
  const std::size_t room = std::size_t(kMaxImageCount) - std::min(content_.pictures.size(), std::size_t(kMaxImageCount));
  if (paths.size() > room) {
    notes.push_back("a screen saver holds at most " + std::to_string(kMaxImageCount) + " pictures; " +
                    std::to_string(paths.size() - room) + " were not added");
    paths.resize(room);
  }
  // Adds that end together (a drop of folders and files) are said together.
  addNotes_.insert(addNotes_.end(), notes.begin(), notes.end());
  // The message covers every note gathered since the last batch of looks finished.
  std::string message = Lines(addNotes_);
  // A picture named for another format is added all the same: only files left out ask for more.
  if (std::any_of(addNotes_.begin(), addNotes_.end(), [](const std::string& n) { return n.rfind("left out ", 0) == 0; }))
    message += "\nThese files were not added: the show cannot show them. Convert them to JPEG or PNG to use them.";
  // Notes are cleared only when no look is pending, so a drop of several folders is reported as
  // one message.
  if (pendingLooks_ == 0) addNotes_.clear();
  if (!paths.empty()) {
    // New pictures go after the last index in the selection list, which may not be the largest, or
    // at the end when nothing is selected.
    const std::size_t at = selection_.empty() ? content_.pictures.size() : selection_.back() + 1;
    Edit(paths.size() == 1 ? "Add picture" : "Add " + std::to_string(paths.size()) + " pictures",
         [&](ProjectContent& c) {
           std::vector<ProjectPicture> added;
           for (std::string& p : paths) added.push_back(NewPicture(std::move(p)));
           c.pictures.insert(c.pictures.begin() + std::ptrdiff_t(at), added.begin(), added.end());
         });
    selection_.clear();
    // The added pictures become the selection.
    for (std::size_t i = at; i < at + paths.size(); ++i) selection_.push_back(i);
    view_.SetSelection(selection_);
    view_.RefreshSettings();
    RefreshCommands();
    UpdatePreview();
  }
  view_.ShowMessage(message);
}

void Studio::RemoveSelected() {
  if (selection_.empty()) return;
  // The set sorts the indices and drops duplicates.
  const std::set<std::size_t> gone(selection_.begin(), selection_.end());
  const std::size_t first = *gone.begin();
  Edit(gone.size() == 1 ? "Remove picture" : "Remove " + std::to_string(gone.size()) + " pictures",
       [&](ProjectContent& c) {
         std::size_t i = 0;
         // i counts pictures as they are visited, pairing each picture with its index.
         std::erase_if(c.pictures, [&](const ProjectPicture&) { return gone.count(i++) > 0; });
       });
  selection_.clear();
  // The selection moves to the picture now at the first removed index, or to the last picture if
  // that index is past the end.
  if (!content_.pictures.empty()) selection_ = {std::min(first, content_.pictures.size() - 1)};
  Refresh();
}

void Studio::MoveSelected(std::size_t before) {
  if (selection_.empty()) return;
  std::vector<std::size_t> moving = selection_;
  // The indices are sorted so binary_search works and the moved block keeps its order.
  std::sort(moving.begin(), moving.end());
  before = std::min(before, content_.pictures.size());
  // at is before less the moving pictures ahead of it. With five pictures, {1, 3} moving and
  // before = 4, at = 2. The rest is p0, p2, p4, and the result is p0, p2, p1, p3, p4.
  const std::size_t at = before - std::size_t(std::count_if(moving.begin(), moving.end(), [&](std::size_t i) { return i < before; }));
  Edit(moving.size() == 1 ? "Move picture" : "Move " + std::to_string(moving.size()) + " pictures", [&](ProjectContent& c) {
    std::vector<ProjectPicture> block, rest;
    for (std::size_t i = 0; i < c.pictures.size(); ++i)
      (std::binary_search(moving.begin(), moving.end(), i) ? block : rest).push_back(std::move(c.pictures[i]));
    rest.insert(rest.begin() + std::ptrdiff_t(at), block.begin(), block.end());
    c.pictures = std::move(rest);
  });
  selection_.clear();
  for (std::size_t i = 0; i < moving.size(); ++i) selection_.push_back(at + i);
  Refresh();
}

void Studio::Sort(pack::PhotoOrder order) {
  Edit(order == pack::PhotoOrder::Name ? "Sort by name" : "Sort by time taken", [&](ProjectContent& c) {
    std::vector<pack::FoundPicture> found;
    // Pictures are grouped by path, so pictures sharing a path each come back once, in their old
    // order.
    std::map<std::string, std::vector<ProjectPicture>> byPath;
    for (ProjectPicture& p : c.pictures) {
      found.push_back({PathFromUtf8(p.path), ""});
      byPath[p.path].push_back(std::move(p));
    }
    // Sorting by name compares file names only, in natural order. The sort is stable, so equal
    // names keep their current order.
    if (order == pack::PhotoOrder::Name)
      std::stable_sort(found.begin(), found.end(), [](const pack::FoundPicture& a, const pack::FoundPicture& b) {
        return pack::NaturalLess(Utf8FromPath(a.path.filename()), Utf8FromPath(b.path.filename()));
      });
    else
      pack::SortByTime(found, order);
    c.pictures.clear();
    for (const pack::FoundPicture& f : found) {
      std::vector<ProjectPicture>& same = byPath[Utf8FromPath(f.path)];
      c.pictures.push_back(std::move(same.front()));
      same.erase(same.begin());
    }
  });
}

void Studio::Select(const std::vector<std::size_t>& indices) {
  selection_.clear();
  for (std::size_t i : indices)
    if (i < content_.pictures.size()) selection_.push_back(i);
  view_.RefreshSettings();
  RefreshCommands();
  UpdatePreview();
}

// ---- settings ----

void Studio::SetPictureValue(const std::string& pattern, const std::string& value) {
  const std::optional<pack::KeyMatch> m =
      pack::MatchKey("Pictures", pattern.substr(0, pattern.find('#')) + "0" + pattern.substr(pattern.find('#') + 1));
  // Nothing happens with no selection, an unknown pattern, a derived key or the path key.
  if (selection_.empty() || !m || m->key->derived || pattern == "File#") return;
  // An empty value skips the check: it removes the key, so the default applies.
  if (const std::string fault = pack::ValueFault(m->key->value, value); !fault.empty() && !value.empty()) {
    view_.ShowMessage(fault + ": " + m->key->meaning + ".");
    view_.RefreshSettings();
    return;
  }
  std::string meaning = m->key->meaning;
  // The menu name is the key's meaning up to its first colon.
  Edit("Set " + meaning.substr(0, meaning.find(':')), [&](ProjectContent& c) {
    for (std::size_t i : selection_) {
      if (value.empty()) c.pictures[i].keys.erase(pattern);
      else c.pictures[i].keys[pattern] = value;
    }
  });
}

std::optional<std::string> Studio::PictureValue(const std::string& pattern) const {
  std::optional<std::string> shared;
  const std::string byDefault = DefaultOf(pattern);
  for (std::size_t i : selection_) {
    const auto& keys = content_.pictures[i].keys;
    const auto it = keys.find(pattern);
    // A missing key counts as its default, so an absent key and an explicit default compare equal.
    const std::string& value = it == keys.end() ? byDefault : it->second;
    // nullopt means the selected pictures differ. It is also the result when nothing is selected.
    if (shared && *shared != value) return std::nullopt;
    shared = value;
  }
  return shared;
}

void Studio::SetShowValue(const std::string& section, const std::string& key, const std::string& value) {
  // Keys the schema does not know are set without a check.
  if (const std::optional<pack::KeyMatch> m = pack::MatchKey(section, key)) {
    if (const std::string fault = pack::ValueFault(m->key->value, value); !fault.empty() && !value.empty()) {
      view_.ShowMessage(fault + ": " + m->key->meaning + ".");
      view_.RefreshSettings();
      return;
    }
  }
  // An empty value removes the key's line along with the comment lines directly above it.
  Edit("Set " + key, [&](ProjectContent& c) {
    if (value.empty()) c.document.Remove(section, key);
    else c.document.Set(section, key, value);
  });
}

std::string Studio::ShowValue(const std::string& section, const std::string& key) const {
  return content_.document.Get(section, key).value_or("");
}

void Studio::SetShowFile(const ShowFileKey& file, const std::string& path) {
  std::string written;
  if (!path.empty()) {
    const std::string absolute = AbsolutePath(path);
    std::string fault;
    if (!FileExists(absolute)) {
      fault = absolute + " is not a file";
    } else if (file.picture) {
      try {
        if (const pack::PictureLook look = pack::LookAtPicture(absolute); !look.format) fault = absolute + ": " + look.leftOut;
      } catch (const std::exception& e) {
        fault = e.what();
      }
    }
    if (!fault.empty()) {
      view_.ShowMessage("The " + std::string(file.what) + " was not changed: " + fault + ". Choose " +
                        (file.picture ? "a picture the show can show (JPEG, PNG, WebP, GIF, TIFF, HEIF or BMP)."
                                      : "a file that is there."));
      view_.RefreshSettings();
      return;
    }
    // The path is stored relative to the project folder. For an untitled project the folder is "",
    // so the path is kept absolute.
    written = RelativePath(absolute, Folder());
  }
  Edit((written.empty() ? "Clear " : "Set ") + std::string(file.what), [&](ProjectContent& c) {
    if (written.empty()) c.document.Remove(file.section, file.key);
    else c.document.Set(file.section, file.key, written);
    // The player reads the background picture only with BackgroundMod 2.
    if (IsBackground(file)) c.document.Set("Background", "BackgroundMod", written.empty() ? "1" : "2");
  });
}

std::string Studio::ShowFile(const ShowFileKey& file) const {
  // The written value is resolved against the project folder; an empty value stays empty.
  return ResolvePath(ShowValue(file.section, file.key), Folder());
}

// ---- music ----

std::vector<std::string> Studio::MusicFiles() const {
  std::vector<std::string> files;
  for (const std::string& written : MusicList(content_.document)) files.push_back(ResolvePath(written, Folder()));
  return files;
}

void Studio::AddMusic(const std::vector<std::string>& paths) {
  // The list keeps the values as written. New files are added relative to the project folder.
  std::vector<std::string> list = MusicList(content_.document), notes;
  std::size_t added = 0;
  for (const std::string& path : paths) {
    const std::string absolute = AbsolutePath(path);
    if (!FileExists(absolute)) {
      notes.push_back("left out " + absolute + ": not a file");
    } else if (!pack::IsMusicName(absolute)) {
      notes.push_back("left out " + absolute + ": its name does not say music");
    } else {
      list.push_back(RelativePath(absolute, Folder()));
      ++added;
    }
  }
  // An edit is made only when something was added. The message is always shown, so empty notes
  // clear it.
  if (added > 0)
    Edit(added == 1 ? "Add music" : "Add " + std::to_string(added) + " music files",
         [&](ProjectContent& c) { WriteMusicList(c.document, list); });
  if (!notes.empty()) notes.push_back("The show plays WAV, MP3, WMA, OGG, FLAC and MIDI files: convert these to one of them to use them.");
  view_.ShowMessage(Lines(notes));
}

void Studio::RemoveMusic(std::size_t index) {
  std::vector<std::string> list = MusicList(content_.document);
  if (index >= list.size()) return;
  list.erase(list.begin() + std::ptrdiff_t(index));
  Edit("Remove music", [&](ProjectContent& c) { WriteMusicList(c.document, list); });
}

void Studio::MoveMusic(std::size_t index, bool up) {
  std::vector<std::string> list = MusicList(content_.document);
  // Out-of-range indices, and moves past either end, are ignored.
  if (index >= list.size() || (up && index == 0) || (!up && index + 1 == list.size())) return;
  std::swap(list[index], list[up ? index - 1 : index + 1]);
  Edit(up ? "Move music up" : "Move music down", [&](ProjectContent& c) { WriteMusicList(c.document, list); });
}

// ---- the styles drawn at random ----

std::vector<int> Studio::AllowedStyles() const { return studio::AllowedStyles(content_.document); }

void Studio::SetStyleAllowed(int style, bool allowed) {
  // Style 0 and numbers outside the style range are refused with a message.
  if (style < 1 || style >= kStyleCount) {
    view_.ShowMessage("Style " + std::to_string(style) + " is never drawn at random; choose it for a picture instead (Picture tab, Comes in with).");
    view_.RefreshSettings();
    return;
  }
  Edit((allowed ? "Allow style " : "Leave out style ") + std::to_string(style),
       [&](ProjectContent& c) { c.document.Set("Transition", std::to_string(style), allowed ? "1" : "0"); });
}

void Studio::AllowOnlyStyles(const std::vector<int>& styles, const std::string& name) {
  Edit(name, [&](ProjectContent& c) { WriteAllowedStyles(c.document, styles); });
}

void Studio::AllowStyles(StyleChoice choice) {
  std::vector<int> all;
  // all holds styles 1 to kStyleCount-1; style 0 is never included.
  for (int style = 1; style < kStyleCount; ++style) all.push_back(style);
  switch (choice) {
    case StyleChoice::All: return AllowOnlyStyles(all, "Allow every style");
    case StyleChoice::Gentle: return AllowOnlyStyles(pack::PleasantStyles(), "Allow the gentle styles");
    // None writes every flag as 0.
    case StyleChoice::None: return AllowOnlyStyles({}, "Allow no style");
  }
}

// ---- undo ----

template <typename Fn>
void Studio::Edit(const std::string& name, Fn&& change) {
  ProjectContent before = content_;
  change(content_);
  // An edit that changes nothing makes no history step and no refresh. The document is compared by
  // its whole text.
  if (content_.pictures == before.pictures && content_.document.Text() == before.document.Text()) return;
  // Record also clears redo, so a new edit ends any redo branch.
  history_.Record(name, std::move(before));
  Refresh();
}

void Studio::Undo() {
  if (!history_.CanUndo()) return;
  history_.Undo(content_);
  Refresh();
}

void Studio::Redo() {
  if (!history_.CanRedo()) return;
  history_.Redo(content_);
  Refresh();
}

// ---- what the view shows ----

void Studio::Refresh() {
  // Indices past the end, left by an undo or a removal, are dropped.
  std::erase_if(selection_, [&](std::size_t i) { return i >= content_.pictures.size(); });
  RefreshStrip();
  view_.SetSelection(selection_);
  view_.RefreshSettings();
  RefreshTitle();
  RefreshCommands();
  RunChecks();
  UpdatePreview();
}

void Studio::RefreshStrip() {
  std::vector<PictureRow> rows;
  std::vector<std::string> paths;
  for (const ProjectPicture& p : content_.pictures) {
    const auto duration = p.keys.find(kSceneDuration);
    const auto mode = p.keys.find(kTransition);
    rows.push_back({Utf8FromPath(PathFromUtf8(p.path).filename()),
                    (duration == p.keys.end() ? DefaultOf(kSceneDuration) : duration->second) + " s · " +
                        TransitionText(mode == p.keys.end() ? "-1" : mode->second)});
    paths.push_back(p.path);
  }
  view_.SetPictures(rows);
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (const Bitmap* thumbnail = thumbnails_.Find(paths[i])) view_.SetThumbnail(i, *thumbnail);
  // Cached thumbnails show at once. The rest arrive through OnReady.
  thumbnails_.Request(paths);
}

void Studio::RefreshTitle() {
  // A leading "*" marks unsaved changes.
  view_.SetTitle((Changed() ? "*" : "") + Name() + " — MorvaleSaver Studio");
}

void Studio::RefreshCommands() {
  CommandState state;
  state.undoName = history_.UndoName();
  state.redoName = history_.RedoName();
  state.haveSelection = !selection_.empty();
  state.havePictures = !content_.pictures.empty();
  state.building = build_.Running();
  view_.SetCommands(state);
}

void Studio::RunChecks() {
  const std::string text = SourceText();
  // The checks run on the text as it would be saved, and PictureAtLine maps each finding's line to
  // a picture or to -1.
  const pack::SourceFindings findings = pack::CheckSource(ProfileText(text), false);
  problems_.clear();
  // Errors go in first, then warnings.
  for (const auto& [list, error] : {std::pair{&findings.errors, true}, std::pair{&findings.warnings, false}})
    for (const pack::Finding& f : *list) problems_.push_back({f.text, PictureAtLine(text, f.line), error});
  for (std::size_t i = 0; i < content_.pictures.size(); ++i) {
    const ProjectPicture& p = content_.pictures[i];
    // A picture's path and its sound are absolute in the content, so they are tested directly.
    if (!FileExists(p.path))
      problems_.push_back({p.path + " is missing: put it back, or remove the picture and add it again", int(i), true});
    const auto sound = p.keys.find(kSound);
    if (sound != p.keys.end() && !sound->second.empty() && !FileExists(sound->second))
      problems_.push_back({"the sound " + sound->second + " is missing: choose another sound or none", int(i), true});
  }
  // A missing BackgroundMod reads as 1. The background file is checked only when BackgroundMod is
  // 2.
  const bool backgroundPicture = ParseProfileInteger(ShowValue("Background", "BackgroundMod")).value_or(1) == 2;
  for (const ShowFileKey* file : kShowFiles) {
    const std::string path = ShowFile(*file);
    if (!path.empty() && !FileExists(path) && (backgroundPicture || !IsBackground(*file)))
      problems_.push_back({"the " + std::string(file->what) + " " + path +
                               " is missing: put it back, or choose another or none on the Show tab",
                           -1, true});
  }
  for (const std::string& music : MusicFiles())
    if (!FileExists(music))
      problems_.push_back({"the music file " + music + " is missing: put it back, or remove it from the music on the Show tab", -1, true});
  // A picture with no transition key counts as random, like -1.
  const bool randomPicture = std::any_of(content_.pictures.begin(), content_.pictures.end(), [](const ProjectPicture& p) {
    const auto mode = p.keys.find(kTransition);
    return mode == p.keys.end() || ParseProfileInteger(mode->second) == -1;
  });
  // This is a warning, not an error.
  if (randomPicture && AllowedStyles().empty())
    problems_.push_back({"no style may be drawn at random, so the pictures set to Random come in without a transition: "
                         "allow some styles on the Show tab",
                         -1, false});
  view_.SetProblems(problems_);
}

void Studio::ShowProblem(std::size_t index) {
  // Problems tied to no picture (-1) do nothing when clicked.
  if (index >= problems_.size() || problems_[index].picture < 0) return;
  Select({std::size_t(problems_[index].picture)});
  view_.SetSelection(selection_);
}

// ---- the preview ----

namespace {

// One of the preview's two pictures, taken to the worker that decodes and composes it.
struct PreviewSide {
  // An empty path gives the background alone.
  std::string path;  // "": the background alone
  // The picture is already decoded when the cache held it, so Load skips it.
  std::shared_ptr<const Picture> picture;
  CompositionSettings settings;

  void Load() {
    // Load does nothing with no path or an already decoded picture.
    if (path.empty() || picture) return;
    try {
      picture = std::make_shared<const Picture>(pack::LoadPictureByContent(path));
    } catch (const std::exception&) {
      // The empty picture is cached like any other, so a file that fails is not decoded again
      // while it stays in the cache.
      picture = std::make_shared<const Picture>();  // drawn as the background alone
    }
  }
  // Everything but the caption: that needs the text renderer, which lives on the window's thread.
  Bitmap Compose(int width, int height) const {
    CompositionSettings c = settings;
    c.picture = picture.get();
    // The caption is added later on the loop's thread.
    c.showCaption = false;
    Bitmap out(width, height);
    ComposeTarget(out, c, nullptr);
    return out;
  }
};

}  // namespace

void Studio::UpdatePreview() {
  // Each request is numbered; results from older requests are dropped before anything is drawn.
  ++previewRequest_;
  decodes_.Clear();
  if (selection_.empty()) {
    preview_.Stop();
    return;
  }
  const std::size_t i = selection_.front();
  const TColor background = TColor(ParseProfileInteger(ShowValue("Background", "BackgroundColor")).value_or(0));
  const ManifestPicture shown = ReadPictureSettings(content_.pictures[i]);
  // Cached decodes are passed in, so the worker decodes only what the cache lacks.
  PreviewSide before, after{content_.pictures[i].path, DecodedPicture(content_.pictures[i].path), CompositionFor(shown, background)};
  if (i > 0) {
    before = {content_.pictures[i - 1].path, DecodedPicture(content_.pictures[i - 1].path),
              CompositionFor(ReadPictureSettings(content_.pictures[i - 1]), background)};
  } else {
    // Before the first picture, the other side has no path, so it shows the background with no
    // caption.
    before.settings = CompositionFor(ManifestPicture{}, background);  // the first comes in over the background
    before.settings.showCaption = false;
  }
  PreviewFrames frames;
  // Random (-1) uses every allowed style, and a valid style uses that style alone. Anything else,
  // or no allowed styles, falls back to style 0.
  if (shown.TransitionMode == -1) {
    frames.styles = AllowedStyles();
  } else if (shown.TransitionMode >= 0 && shown.TransitionMode < kStyleCount) {
    frames.styles = {shown.TransitionMode};
  }
  if (frames.styles.empty()) frames.styles = {0};
  // A missing TransitionStep reads as 2, and the value is clamped to 1..100: 250 becomes 100.
  frames.step = std::clamp(int(ParseProfileInteger(ShowValue("Transition", "TransitionStep")).value_or(2)), 1, 100);

  // Decoding a photo and scaling it to the pane take far longer than a frame: off the window's thread.
  const int width = std::max(1, preview_.Width()), height = std::max(1, preview_.Height());
  // The pane size is at least 1 by 1. The worker gets copies of both sides and the frames and
  // never touches content_.
  decodes_.Push([this, before, after, frames, width, height, request = previewRequest_]() mutable -> std::function<void()> {
    before.Load();
    after.Load();
    frames.old = before.Compose(width, height);
    frames.target = after.Compose(width, height);
    return [this, before, after, frames = std::move(frames), request]() mutable {
      // Decoded pictures are cached even when the request is out of date, so a later request can
      // reuse them.
      for (const PreviewSide* side : {&before, &after}) {
        if (side->path.empty()) continue;
        // With kDecodedKept entries held, a new path evicts the first entry in decoded_'s order.
        if (decoded_.size() >= kDecodedKept && !decoded_.count(side->path)) decoded_.erase(decoded_.begin());
        decoded_[side->path] = side->picture;
      }
      if (request != previewRequest_) return;
      // The outgoing picture's caption is drawn only when there is a picture, so it is skipped for
      // the background-only side.
      if (text_ && before.picture && before.settings.showCaption) DrawCaption(frames.old, before.settings, *text_);
      if (text_ && after.settings.showCaption) DrawCaption(frames.target, after.settings, *text_);
      preview_.Play(std::move(frames));
    };
  });
}

std::shared_ptr<const Picture> Studio::DecodedPicture(const std::string& path) const {
  const auto it = decoded_.find(path);
  return it == decoded_.end() ? nullptr : it->second;
}

// ---- play and build ----

std::string Studio::SourceText() const { return WriteProject(content_, Folder()); }

void Studio::Play() {
  if (content_.pictures.empty()) {
    view_.ShowMessage("Add pictures first (Pictures, Add Folder), then play the show.");
    return;
  }
  ProjectContent run = content_;
  const std::size_t first = selection_.empty() ? 0 : selection_.front();
  // The selected picture plays first; the ones before it follow at the end.
  std::rotate(run.pictures.begin(), run.pictures.begin() + std::ptrdiff_t(first), run.pictures.end());
  // Folder "" makes the show-wide file paths absolute, since the test-run file lives in
  // playDirectory.
  MoveFileKeys(run.document, Folder(), "");
  // Random order is turned off so the selected picture starts the test run.
  run.document.Set("Picture", "ShowImageRandomly", "0");
  // A test-run file without a step plays at another speed than the screen saver will.
  run.document.Set("Transition", "TransitionStep", ShowValue("Transition", "TransitionStep").empty()
                                                       ? "2" : ShowValue("Transition", "TransitionStep"));
  try {
    MakePrivateDirectoryIfMissing(places_.playDirectory);
    const std::string file = Utf8FromPath(PathFromUtf8(places_.playDirectory) / std::string(kTestRunFileName));
    const std::string replacement = ReplacementPathFor(file);
    // With folder "", the picture paths are written absolute too.
    WriteNewFile(replacement, WriteProject(run, ""));
    ReplaceFile(file, replacement);
    view_.StartPlayer(places_.playDirectory);
  } catch (const std::exception& e) {
    view_.ShowMessage(std::string("Cannot play the show: ") + e.what() + ".");
  }
}

std::vector<pack::PackageTarget> Studio::BuildTargets() const {
  std::vector<pack::PackageTarget> targets;
  if (path_.empty()) return targets;
  // The targets sit beside the project file: a project named Show gives "Show" for the Linux
  // player and "Show.scr" for the Windows player.
  const fs::path base = PathFromUtf8(path_).parent_path() / PathFromUtf8(path_).stem();
  if (!places_.linuxPlayer.empty()) targets.push_back({Utf8FromPath(base), places_.linuxPlayer});
  if (!places_.windowsPlayer.empty()) targets.push_back({Utf8FromPath(base) + ".scr", places_.windowsPlayer});
  return targets;
}

void Studio::Build() {
  if (build_.Running()) return;
  // The project is saved first, and a save that fails or is cancelled stops the build, so it runs
  // on the saved text.
  if (!Save()) return;
  BuildRequest request{SourceText(), Folder(), BuildTargets()};
  // Every player file is checked before anything starts.
  for (const pack::PackageTarget& target : request.targets)
    if (!FileExists(target.playerPath)) {
      view_.ShowMessage("The player is not installed beside the Studio (" + target.playerPath +
                        "). Install MorvaleSaver again.");
      return;
    }
  if (request.targets.empty()) {
    view_.ShowMessage("No player is installed beside the Studio. Install MorvaleSaver again.");
    return;
  }
  view_.ShowMessage("");
  // Running was checked above, so Start is not expected to refuse here.
  build_.Start(
      std::move(request), [this](double fraction, const std::string& text) { view_.SetBuildProgress(fraction, text); },
      [this](BuildOutcome outcome) {
        // Clears the build's progress display.
        view_.SetBuildProgress(std::nullopt, "");
        RefreshCommands();
        switch (outcome.result) {
          case BuildOutcome::Built: {
            std::string list;
            for (const std::string& w : outcome.written) list += (list.empty() ? "" : " and ") + w;
            view_.ShowMessage("Built " + list + "." +
                              (places_.windowsPlayer.empty() ? " No Windows player is installed, so no .scr was made." : ""));
            break;
          }
          case BuildOutcome::Stopped: {
            const std::string text = SourceText();
            problems_.clear();
            // A stopped build replaces the problem list with its own findings, mapped to pictures
            // by line in the current source text.
            for (const pack::Finding& f : outcome.findings.errors) problems_.push_back({f.text, PictureAtLine(text, f.line), true});
            for (const pack::Finding& f : outcome.findings.warnings) problems_.push_back({f.text, PictureAtLine(text, f.line), false});
            view_.SetProblems(problems_);
            view_.ShowMessage("Nothing was built: " + std::to_string(outcome.findings.errors.size()) +
                              " problems stop it. Click a problem to go to its picture.");
            break;
          }
          case BuildOutcome::Cancelled: view_.ShowMessage("The build was cancelled; nothing was written."); break;
          case BuildOutcome::Failed:
            view_.ShowMessage("The build failed: " + outcome.message + ". Nothing was written.");
            break;
        }
      });
  // The commands are refreshed after Start so they show the build running.
  RefreshCommands();
}

void Studio::CancelBuild() { build_.Cancel(); }

// ---- names ----

std::string Studio::Folder() const { return path_.empty() ? std::string() : Utf8FromPath(PathFromUtf8(path_).parent_path()); }

// An untitled project is named "Untitled"; otherwise the name is the file's stem.
std::string Studio::Name() const { return path_.empty() ? "Untitled" : Utf8FromPath(PathFromUtf8(path_).stem()); }

}  // namespace morvale::studio
