#include "show/ShowStartup.h"

#include <algorithm>
#include <stdexcept>

#include "package/PackageLayout.h"
#include "package/Unpacker.h"
#include "package/UserSettings.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace morvale {
namespace {

// Where the work directory keeps a stored file; empty when the package does not hold it.
std::string UnpackedPath(const UnpackedPackage& unpacked, StoredFileRole role, int number = 0) {
  const StoredFile* file = FindStoredFile(unpacked.Files, role, number);
  if (!file || file->WorkPath.empty()) return {};
  return unpacked.WorkDirectory + "/" + file->WorkPath;
}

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

  for (int n = 1; n <= model.MusicCount; ++n)
    model.MusicFiles.push_back(UnpackedPath(unpacked, StoredFileRole::Music, n));
  // The viewer may switch the background picture off; it is then neither used nor looked for.
  if (model.BackgroundMod == 2 && model.UserShowBackground)
    model.BackgroundImage = UnpackedPath(unpacked, StoredFileRole::BackgroundImage);
  model.SplashFile = UnpackedPath(unpacked, StoredFileRole::SplashImage);
  for (int i = 0; i < model.ImageCount; ++i) {
    model.Pictures[i].PictureFile = UnpackedPath(unpacked, StoredFileRole::Picture, i);
    model.Pictures[i].SoundFile = UnpackedPath(unpacked, StoredFileRole::PictureSound, i);
  }
}

void LoadTestRun(const ShowSources& sources, ShowModel& model, Manifest& manifest) {
  manifest = ReadManifest(IniFile(sources.TestRunFile), ManifestKind::TestRun);
  // A test run never looks at the viewer's settings.
  ApplyUserSettings(PackageDefaults(manifest), model);
  ApplyManifest(manifest, model);

  for (int n = 1; n <= model.MusicCount; ++n) model.MusicFiles.push_back(manifest.Musics[n - 1].Path);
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
