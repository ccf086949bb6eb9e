/*
 * Fills the show model from one of two sources, tried in order: the package unpacked by
 * UnpackForShow, or else the test-run file, unless a package is required. Both branches apply user
 * settings first, then ApplyManifest, which sets ImageCount and resizes Pictures. Only after that
 * does each branch fill in where files lie. A package branch locates each stored file through
 * StoredFiles, an index built once over the unpacked files. A test-run branch copies paths
 * straight from the manifest. The order matters: the per-picture loops index Pictures up to
 * ImageCount, and the background choice reads UserShowBackground.
 */
#include "show/ShowStartup.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "package/PackageLayout.h"
#include "package/PackageReader.h"
#include "package/Unpacker.h"
#include "package/UserSettings.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace morvale {
namespace {

// Each stored file of the package by its role and number; a file the package does not hold has
// none. One pass over the files, so a manifest with many pictures costs no more than its size.
class StoredFiles {
 public:
  // Holds pointers into unpacked.Files, so an index must not outlive unpacked; LoadPackage keeps
  // it local.
  explicit StoredFiles(const UnpackedPackage& unpacked) : workDirectory_(unpacked.WorkDirectory) {
    for (const StoredFile& file : unpacked.Files)
      files_.emplace(std::make_pair(file.Role, file.Number), &file);
  }
  StoredFile Of(StoredFileRole role, int number = 0) const {
    const auto it = files_.find(std::make_pair(role, number));
    // Gives a copy of the stored record, or a default-constructed one when the package holds no
    // file of that role and number.
    return it == files_.end() ? StoredFile{} : *it->second;
  }
  // Where the work directory keeps it (a music file, or a sound once its picture comes).
  std::string PathOf(StoredFileRole role, int number = 0) const {
    const auto it = files_.find(std::make_pair(role, number));
    // The path joins the work directory and the file's WorkPath with a slash; for a file not held
    // it is empty.
    return it == files_.end() ? std::string() : workDirectory_ + "/" + it->second->WorkPath;
  }

 private:
  std::string workDirectory_;
  // emplace leaves an existing key alone, so when two files share role and number the first in
  // unpacked.Files wins.
  std::map<std::pair<StoredFileRole, int>, const StoredFile*> files_;  // the first of each kept
};

void ApplyUserSettings(const UserSettings& settings, ShowModel& model) {
  model.UserShowCaption = settings.UserShowCaption;
  model.UserShowBackground = settings.UserShowBackground;
  model.UserPlayMusic = settings.UserPlayMusic;
  model.UserShowTransition = settings.UserShowTransition;
  model.TransitionStep = settings.TransitionStep;
  model.ExitOnMouseMove = settings.ExitOnMouseMove;
  model.ExitOnMouseClick = settings.ExitOnMouseClick;
  model.ExitOnKeyPress = settings.ExitOnKeyPress;
}

// The fields both branches read alike; the file paths are left to the branch.
void ApplyManifest(const Manifest& manifest, ShowModel& model) {
  model.ShowImageRandomly = manifest.Picture.ShowImageRandomly;
  model.ClearOldImage = manifest.Picture.ClearOldImage;
  model.MusicCount = manifest.Music.MusicCount;
  model.PlayMusicOrder = manifest.Music.PlayMusicOrder;
  model.PlayMusicLoop = manifest.Music.PlayMusicLoop;
  model.PlayMusicInterval = manifest.Music.PlayMusicInterval;
  model.BackgroundMod = manifest.Background.BackgroundMod;
  model.BackgroundColor = TColor(manifest.Background.BackgroundColor);
  model.BackgroundImageMode = manifest.Background.BackgroundImageMode;
  model.SplashInterval = manifest.Splash.SplashInterval;
  model.SplashFadeOut = manifest.Splash.SplashFadeOut;
  model.SplashFullScreen = manifest.Splash.SplashFullScreen;
  for (int s = 0; s < kTransitionStyleCount; ++s)
    model.TransitionEnabled[s] = manifest.Transition.Allowed[s];

  // The count is bounded by both kMaxPictures and the entries actually read. For example,
  // ImageCount 5 with 3 picture entries gives 3, and a negative count gives 0.
  model.ImageCount = std::clamp(manifest.Picture.ImageCount, 0,
                                std::min<int>(kMaxPictures, int(manifest.Pictures.size())));
  // Replaces every earlier entry and keeps at least one slot, so an ImageCount of 0 still leaves
  // Pictures[0] for the scene loop.
  model.Pictures.assign(std::size_t(std::max(1, model.ImageCount)), PictureEntry{});
  for (int i = 0; i < model.ImageCount; ++i) {
    const ManifestPicture& from = manifest.Pictures[std::size_t(i)];
    PictureEntry& to = model.Pictures[std::size_t(i)];
    to.SizeMode = from.FileSize;
    to.SceneDuration = from.SceneDuration;
    to.ShowCaption = from.ShowCaption;
    to.Caption = from.Caption;
    to.CaptionShadow = from.CaptionShadow;
    to.CaptionPosition = from.CaptionPosition;
    to.CaptionX = from.CaptionX;
    to.CaptionY = from.CaptionY;
    to.CaptionFontName = from.CaptionFontName;
    to.CaptionFontSize = from.CaptionFontSize;
    to.FontColor = TColor(from.FontColor);
    to.Bold = from.FfsBold;
    to.Italic = from.FfsItalic;
    to.Underline = from.FfsUnderline;
    to.StrikeOut = from.FfsStrikeOut;
    to.TransitionMode = from.TransitionMode;
  }
}

void LoadPackage(const ShowSources& sources, const UnpackedPackage& unpacked, ShowModel& model,
                 Manifest& manifest) {
  model.WorkDirectory = unpacked.WorkDirectory;
  model.Package = unpacked.Package;
  // The manifest is copied out before the user settings are read, since reading them takes it.
  manifest = unpacked.Manifest;
  ApplyUserSettings(ReadUserSettingsForShow(sources.UserSettingsFile, manifest), model);
  ApplyManifest(manifest, model);

  const StoredFiles stored(unpacked);
  // MusicFiles follows the order of manifest.Musics; a music the package does not hold leaves an
  // empty path at its index.
  for (const ManifestMusic& music : manifest.Musics)
    model.MusicFiles.push_back(stored.PathOf(StoredFileRole::Music, music.Number));
  // The viewer may switch the background picture off; it is then neither used nor looked for.
  if (model.BackgroundMod == 2 && model.UserShowBackground)
    model.StoredBackground = stored.Of(StoredFileRole::BackgroundImage);
  model.StoredSplash = stored.Of(StoredFileRole::SplashImage);
  for (int i = 0; i < model.ImageCount; ++i) {
    PictureEntry& picture = model.Pictures[std::size_t(i)];
    // Pictures and their sounds are looked up by their zero-based slot i.
    picture.StoredPicture = stored.Of(StoredFileRole::Picture, i);
    picture.StoredSound = stored.Of(StoredFileRole::PictureSound, i);
    picture.SoundFile = stored.PathOf(StoredFileRole::PictureSound, i);
  }
}

void LoadTestRun(const ShowSources& sources, ShowModel& model, Manifest& manifest) {
  manifest = ReadManifest(IniFile(sources.TestRunFile), ManifestKind::TestRun);
  // A test run never looks at the viewer's settings.
  ApplyUserSettings(PackageDefaults(manifest), model);
  ApplyManifest(manifest, model);

  for (const ManifestMusic& music : manifest.Musics) model.MusicFiles.push_back(music.Path);
  // Unlike the package branch, no user setting is checked here.
  if (model.BackgroundMod == 2) model.BackgroundImage = manifest.Background.BackgroundImage;
  model.SplashFile = manifest.Splash.SplashScreenImage;
  for (int i = 0; i < model.ImageCount; ++i) {
    model.Pictures[std::size_t(i)].PictureFile = manifest.Pictures[std::size_t(i)].File;
    model.Pictures[std::size_t(i)].SoundFile = manifest.Pictures[std::size_t(i)].FileSound;
  }
}

}  // namespace

void LoadShowModel(const ShowSources& sources, ShowModel& model, Manifest& manifest,
                   const UnpackCheckpoint& checkpoint) {
  // A package found in PackageFile always wins; the test-run file is read only when there is none
  // and none is required.
  if (auto unpacked = UnpackForShow(sources.PackageFile, sources.WorkDirectory, checkpoint))
    LoadPackage(sources, *unpacked, model, manifest);
  else if (sources.PackageRequired)
    throw std::runtime_error(NoPackageMessage(sources.PackageFile));
  else if (!FileExists(sources.TestRunFile))
    throw std::runtime_error("This player holds no screen saver package, and there is no test-run file " +
                             sources.TestRunFile + ".");
  else
    LoadTestRun(sources, model, manifest);
}

}  // namespace morvale
