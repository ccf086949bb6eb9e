/*
 * Writes a new, commented morvale-pack source for a folder of photos, with an optional preview
 * image beside it. WriteNewSource refuses to replace existing files unless asked, scans for
 * pictures and music, and caps the picture count. It saves the preview and then builds the text
 * through SourceText, where each key carries its schema meaning as a comment. The text goes to a
 * ".part" file that then takes the source's place. Any failure removes the part file and the
 * preview, so a preview never stays without its source.
 */
#include "tools/pack/NewSource.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "package/Manifest.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Utf8Path.h"
#include "platform/WebAddress.h"
#include "stage/StyleCatalogue.h"
#include "authoring/PreviewPicture.h"
#include "authoring/NewShowDefaults.h"
#include "authoring/SourceSchema.h"

namespace morvale::pack {

namespace fs = std::filesystem;

namespace {

// The source text, key by key, each under its meaning from the schema, its lines ended as the
// system's text files end theirs (so Notepad shows it as it is meant).
class SourceText {
 public:
  // A blank line sets each section apart from the text before it.
  void Section(const std::string& name) {
    if (!text_.empty()) text_ += kTextLineEnd;
    text_ += "[" + name + "]";
    text_ += kTextLineEnd;
  }
  // A key with no schema entry throws logic_error, so every written key is one the schema knows.
  void Key(const std::string& section, const std::string& key, const std::string& value) {
    const std::optional<KeyMatch> m = MatchKey(section, key);
    if (!m) throw std::logic_error("no schema entry for " + key);
    std::string meaning = m->key->meaning;
    // For a numbered key the first '#' in its meaning becomes the number, e.g. 3; unnumbered keys
    // keep the text whole.
    if (const std::size_t hash = meaning.find('#'); hash != std::string::npos && m->number >= 0)
      meaning.replace(hash, 1, std::to_string(m->number));
    Comment(meaning);
    text_ += key + "=" + FormatProfileValue(value);
    text_ += kTextLineEnd;
  }
  void Comment(const std::string& line) {
    text_ += "; " + line;
    text_ += kTextLineEnd;
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Relative to the source's folder where that is a plain way down or up, else absolute.
std::string PathFrom(const fs::path& sourceDir, const fs::path& file) {
  // lexically_proximate falls back to the absolute path when no relative one exists, such as
  // across drives; a relative result uses '/' separators.
  const fs::path relative = fs::absolute(file).lexically_proximate(sourceDir);
  return relative.is_absolute() ? fs::absolute(file).string() : relative.generic_string();
}

}  // namespace

std::string PreviewImagePath(const std::string& sourcePath) {
  const fs::path p = PathFromUtf8(sourcePath);
  // For example, "/x/Photos.ini" gives "/x/Photos-preview.png".
  return (p.parent_path() / PathFromUtf8(p.stem().string() + "-preview.png")).string();
}

NewSourceResult WriteNewSource(const std::string& photoDir, const std::string& sourcePath,
                               const NewSourceOptions& options) {
  std::error_code ec;
  // Both paths are checked before anything is written; an empty preview path, used when no preview
  // is saved, is skipped.
  for (const std::string& path : {sourcePath, options.savePreview ? PreviewImagePath(sourcePath) : std::string()})
    if (!options.replace && !path.empty() && fs::exists(PathFromUtf8(path), ec))
      throw std::runtime_error(path + " exists; --force replaces it");
  if (!options.website.empty() && !IsOpenableWebAddress(options.website))
    throw std::runtime_error("--website " + options.website + ": an address beginning with http:// or https://");
  NewSourceResult result;
  FolderScan scan = FindPictures(photoDir, options.subfolders, options.order);
  result.notes = std::move(scan.notes);
  std::vector<FoundPicture>& pictures = scan.pictures;
  // A distinct exception type lets a caller give advice about the pictures themselves.
  if (pictures.empty())
    throw NoPicturesFound("no pictures in " + photoDir + " that the show can show (JPEG, PNG, WebP, GIF, TIFF, HEIF or BMP)");
  if (pictures.size() > std::size_t(kMaxImageCount)) {
    // The index is zero-based, so pictures[kMaxImageCount] is the first picture left out.
    result.notes.push_back("the player shows at most " + std::to_string(kMaxImageCount) + " pictures; left out " +
                           std::to_string(pictures.size() - kMaxImageCount) + " from " +
                           pictures[kMaxImageCount].path.string() + " on");
    pictures.resize(kMaxImageCount);
  }
  const std::vector<fs::path> music =
      options.musicDir.empty() ? std::vector<fs::path>{} : FindMusic(options.musicDir, options.subfolders, result.notes);
  if (!options.musicDir.empty() && music.empty())
    result.notes.push_back("no music files in " + options.musicDir + " (WAV, MP3, WMA, OGG, FLAC or MIDI)");

  const fs::path sourceDir = fs::absolute(PathFromUtf8(sourcePath)).parent_path();
  fs::path folder = fs::absolute(PathFromUtf8(photoDir)).lexically_normal();
  // A trailing separator leaves an empty filename; stepping to the parent recovers the folder's
  // name.
  if (folder.filename().empty()) folder = folder.parent_path();
  const std::string name = options.name.empty() ? folder.filename().string() : options.name;
  std::string preview;
  if (options.savePreview) {
    const Bitmap picture = PreviewPicture(pictures.front().path.string());
    preview = PreviewImagePath(sourcePath);
    // A preview half written by a failed save is removed before the error goes on.
    try {
      options.savePreview(picture, preview);
    } catch (...) {
      RemoveFile(preview);
      throw;
    }
  }

  SourceText s;
  s.Comment("A screen saver made by morvale-pack new from " + folder.string() + ".");
  s.Comment("Edit what you like, then: morvale-pack build THIS_FILE OUT (README.md lists every key).");
  s.Section("Identify");
  char stamp[32];
  // The current time in hexadecimal is added to the Id, so shows of one name made at different
  // seconds get different Ids.
  std::snprintf(stamp, sizeof stamp, "-%lx", static_cast<unsigned long>(std::time(nullptr)));
  s.Key("Identify", "Id", name + stamp);
  s.Section("CustomizeSettingDlg");
  s.Key("CustomizeSettingDlg", "ScreensaverName", name);
  s.Key("CustomizeSettingDlg", "Author", options.author);
  s.Key("CustomizeSettingDlg", "Company", options.company);
  s.Key("CustomizeSettingDlg", "website", options.website);
  s.Key("CustomizeSettingDlg", "BannerLink", options.website);
  // The banner link is used only when a website was given.
  s.Key("CustomizeSettingDlg", "UsingBannerLink", options.website.empty() ? "0" : "1");
  if (!preview.empty()) {
    s.Section("CustomizePreviewDlg");
    s.Key("CustomizePreviewDlg", "PreviewImage", PathFrom(sourceDir, PathFromUtf8(preview)));
  }
  s.Section("Picture");
  s.Key("Picture", "ImageCount", std::to_string(pictures.size()));
  s.Key("Picture", "ShowImageRandomly", "0");
  s.Key("Picture", "ClearOldImage", "0");
  s.Section("Pictures");
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int n = int(i);
    if (!pictures[i].misnamed.empty()) s.Comment(pictures[i].misnamed);
    // Picture keys are numbered from 0; music keys below are numbered from 1.
    s.Key("Pictures", PictureKey(n, ""), PathFrom(sourceDir, pictures[i].path));
    s.Key("Pictures", PictureKey(n, "Size"), "3");
    s.Key("Pictures", PictureKey(n, "SceneDuration"), std::to_string(kNewSceneSeconds));
    s.Key("Pictures", PictureKey(n, "TransitionMode"), "-1");
    s.Key("Pictures", PictureKey(n, "ShowCaption"), options.captions ? "1" : "0");
    if (options.captions) {
      s.Key("Pictures", PictureKey(n, "Caption"), pictures[i].path.stem().string());
      s.Key("Pictures", PictureKey(n, "CaptionPosition"), "4");
    }
  }
  s.Section("Transition");
  s.Key("Transition", "TransitionStep", "2");
  s.Comment("Each style below: 1 lets the random choice draw it, 0 keeps it out (morvale-render shows them).");
  for (int style = 0; style < kStyleCount; ++style) {
    // Only the styles in PleasantStyles start switched on; every other style is written as 0.
    const bool on = std::find(PleasantStyles().begin(), PleasantStyles().end(), style) != PleasantStyles().end();
    s.Comment(std::to_string(style) + ": " + StyleAt(style).name);
    s.Key("Transition", std::to_string(style), on ? "1" : "0");
  }
  s.Section("Background");
  s.Key("Background", "BackgroundColor", "0");
  s.Section("ExitOption");
  s.Key("ExitOption", "ExitOnMouseMove", "1");
  s.Key("ExitOption", "ExitOnMouseClick", "1");
  s.Key("ExitOption", "ExitOnKeyPress", "1");
  if (!music.empty()) {
    s.Section("Music");
    s.Key("Music", "MusicCount", std::to_string(music.size()));
    s.Key("Music", "PlayMusicOrder", "1");
    s.Key("Music", "PlayMusicLoop", "1");
    s.Key("Music", "PlayMusicInterval", "3");
    s.Section("Musics");
    for (std::size_t n = 1; n <= music.size(); ++n) s.Key("Musics", MusicKey(int(n), ""), PathFrom(sourceDir, music[n - 1]));
  }

  // Whole or not at all: a ".part" file put in the source's place once written.
  const std::string part = sourcePath + ".part";
  try {
    // Writing to the ".part" file means an existing source is replaced only by a complete text.
    File out = File::Create(part, 0644);
    out.Write(s.Text());
    out.Close();
    ReplaceFile(sourcePath, part);
  } catch (...) {
    RemoveFile(part);
    // Removed along with the part file, so a failed write leaves neither a source nor a preview.
    if (!preview.empty()) RemoveFile(preview);  // a source to go with it or neither
    throw;
  }
  // Counts are taken after the cap, so they match what the source lists.
  result.pictures = int(pictures.size());
  result.music = int(music.size());
  return result;
}

}  // namespace morvale::pack
