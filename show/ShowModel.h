#pragma once
// Everything start-up reads for one show: the show-wide settings, the playlist and the picture
// table. The scene loop, the music and the exit handlers only read it, apart from the few
// fields marked as theirs.
#include <array>
#include <string>
#include <vector>

#include "raster/Geometry.h"

namespace morvale {

constexpr int kMaxPictures = 99;

struct PictureEntry {
  std::string PictureFile;
  int SizeMode = 0;
  int SceneDuration = 0;
  std::string SoundFile;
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
  std::string BackgroundImage;
  int BackgroundImageMode = 0;

  std::string SplashFile;
  int SplashInterval = 0;
  bool SplashFadeOut = false, SplashFullScreen = false;

  std::array<bool, 128> TransitionEnabled{};

  int ImageCount = 0;  // 0 .. kMaxPictures
  // Slot kMaxPictures stays empty; the scene loop may look at slot 0 of an empty table.
  std::array<PictureEntry, kMaxPictures + 1> Pictures;

  // Owned by the scene loop and the splash step (the playlist keeps CurrentMusic).
  int CurrentPicture = 0;
  Point StartCursorPos;
};

}  // namespace morvale
