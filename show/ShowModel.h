#pragma once
// Everything start-up reads for one show: the show-wide settings, the playlist and the picture
// table. The scene loop, the music and the exit handlers only read it, apart from the few
// fields marked as theirs.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "package/Manifest.h"
#include "package/PackageLayout.h"
#include "package/PackageReader.h"
#include "raster/Geometry.h"

namespace morvale {

constexpr int kMaxPictures = kMaxImageCount;

struct PictureEntry {
  std::string PictureFile;  // a test run: the picture's file
  StoredFile StoredPicture;  // a package: where the picture lies in it (Size 0: nowhere)
  int SizeMode = 0;
  int SceneDuration = 0;
  // A test run: the sound's file. A package: where the sound goes in the work directory when
  // its picture first comes, from StoredSound. Empty: no sound.
  std::string SoundFile;
  StoredFile StoredSound;
  bool ShowCaption = false;
  std::string Caption;
  bool CaptionShadow = false;
  int CaptionPosition = 0, CaptionX = 0, CaptionY = 0;
  std::string CaptionFontName;
  int CaptionFontSize = 0;
  TColor FontColor = 0;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  int TransitionMode = 0;
};

struct ShowModel {
  std::string WorkDirectory;  // empty in a test run

  bool UserShowCaption = false, UserShowBackground = false, UserPlayMusic = false,
       UserShowTransition = false;
  int TransitionStep = 0;
  bool ExitOnMouseMove = false, ExitOnMouseClick = false, ExitOnKeyPress = false;

  bool ShowImageRandomly = false, ClearOldImage = false;

  int MusicCount = 0, PlayMusicOrder = 0, PlayMusicInterval = 0;
  bool PlayMusicLoop = false;
  std::vector<std::string> MusicFiles;  // music n at index n - 1; the playlist keeps their states

  int BackgroundMod = 0;  // start-up turns it to 1 when the background image is missing
  TColor BackgroundColor = 0;
  std::string BackgroundImage;     // a test run: the background picture's file
  StoredFile StoredBackground;     // a package: where it lies (Size 0: none)
  int BackgroundImageMode = 0;

  std::string SplashFile;          // a test run: the splash picture's file
  StoredFile StoredSplash;         // a package: where it lies (Size 0: none)
  int SplashInterval = 0;
  bool SplashFadeOut = false, SplashFullScreen = false;

  std::array<bool, 128> TransitionEnabled{};

  int ImageCount = 0;  // 0 .. kMaxPictures
  // ImageCount entries, and at least one: the scene loop may look at slot 0 of an empty table.
  std::vector<PictureEntry> Pictures = std::vector<PictureEntry>(1);

  // The package file, open for the whole show; nothing in a test run.
  std::shared_ptr<const PackageReader> Package;

  // Owned by the scene loop and the splash step (the playlist keeps CurrentMusic).
  int CurrentPicture = 0;
  Point StartCursorPos;
};

}  // namespace morvale
