#include "show/ShowStartup.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "package/PackageLayout.h"
#include "package/Unpacker.h"
#include "package/UserSettings.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace morvale {
namespace {

// Where the work directory keeps each stored file; a file the package does not hold has no
// entry. One pass over the files, so a manifest with many music files costs no more than its size.
class UnpackedPaths {
 public:
  explicit UnpackedPaths(const UnpackedPackage& unpacked) {
    for (const StoredFile& file : unpacked.Files)
      if (!file.WorkPath.empty())
        paths_.emplace(std::make_pair(file.Role, file.Number),
                       unpacked.WorkDirectory + "/" + file.WorkPath);
  }
  std::string Of(StoredFileRole role, int number = 0) const {
    const auto it = paths_.find(std::make_pair(role, number));
    return it == paths_.end() ? std::string() : it->second;
  }

 private:
  std::map<std::pair<StoredFileRole, int>, std::string> paths_;  // the first of each kept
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

  model.ImageCount = std::clamp(manifest.Picture.ImageCount, 0,
                                std::min<int>(kMaxPictures, int(manifest.Pictures.size())));
  for (int i = 0; i < model.ImageCount; ++i) {
    const ManifestPicture& from = manifest.Pictures[i];
    PictureEntry& to = model.Pictures[i];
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
  manifest = unpacked.Manifest;
  ApplyUserSettings(ReadUserSettingsForShow(sources.UserSettingsFile, manifest), model);
  ApplyManifest(manifest, model);

  const UnpackedPaths paths(unpacked);
  for (const ManifestMusic& music : manifest.Musics)
    model.MusicFiles.push_back(paths.Of(StoredFileRole::Music, music.Number));
  // The viewer may switch the background picture off; it is then neither used nor looked for.
  if (model.BackgroundMod == 2 && model.UserShowBackground)
    model.BackgroundImage = paths.Of(StoredFileRole::BackgroundImage);
  model.SplashFile = paths.Of(StoredFileRole::SplashImage);
  for (int i = 0; i < model.ImageCount; ++i) {
    model.Pictures[i].PictureFile = paths.Of(StoredFileRole::Picture, i);
    model.Pictures[i].SoundFile = paths.Of(StoredFileRole::PictureSound, i);
  }
}

void LoadTestRun(const ShowSources& sources, ShowModel& model, Manifest& manifest) {
  manifest = ReadManifest(IniFile(sources.TestRunFile), ManifestKind::TestRun);
  // A test run never looks at the viewer's settings.
  ApplyUserSettings(PackageDefaults(manifest), model);
  ApplyManifest(manifest, model);

  for (const ManifestMusic& music : manifest.Musics) model.MusicFiles.push_back(music.Path);
  if (model.BackgroundMod == 2) model.BackgroundImage = manifest.Background.BackgroundImage;
  model.SplashFile = manifest.Splash.SplashScreenImage;
  for (int i = 0; i < model.ImageCount; ++i) {
    model.Pictures[i].PictureFile = manifest.Pictures[i].File;
    model.Pictures[i].SoundFile = manifest.Pictures[i].FileSound;
  }
}

}  // namespace

void LoadShowModel(const ShowSources& sources, ShowModel& model, Manifest& manifest,
                   const UnpackCheckpoint& checkpoint) {
  if (auto unpacked = UnpackForShow(sources.PackageFile, sources.WorkDirectory, checkpoint))
    LoadPackage(sources, *unpacked, model, manifest);
  else if (sources.PackageRequired)
    throw std::runtime_error(sources.PackageFile + " holds no screen saver package.");
  else if (!FileExists(sources.TestRunFile))
    throw std::runtime_error("This player holds no screen saver package, and there is no test-run file " +
                             sources.TestRunFile + ".");
  else
    LoadTestRun(sources, model, manifest);
}

}  // namespace morvale
