#pragma once
// The manifest schema: every section and key with its default, read into plain structs. The
// same schema serves the package's manifest (sizes and types of stored files) and the test-run
// file of the bare player (file paths instead); ManifestKind says which keys are read.
// Field names are the key names.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"

namespace morvale {

enum class ManifestKind {
  Package,  // the manifest of a package: sizes and types, no paths
  TestRun,  // the test-run file: paths, no sizes or types; TransitionStep defaults to 4
};

// The pictures a package may hold. Their keys simply go on past File98: a player that knows
// only 99 pictures clamps ImageCount and never reaches the rest, which lie before picture 98 in
// the file, so it still plays the first 99.
inline constexpr int kMaxImageCount = 10000;
// What such a player shows at most; a package of no more pictures plays exactly as it always did.
inline constexpr int kClassicImageCount = 99;
inline constexpr int kTransitionStyleCount = 128;

// The name of the test-run file in the temporary directory.
inline constexpr std::string_view kTestRunFileName = "globalscreensaverini.ini";
// TempDirectory() + kTestRunFileName.
std::string TestRunFilePath();
// The address the web-site button and the banner open when the manifest names none.
std::string MakerWebSite();

// A stored file's type becomes the end of a file name, so only a dot followed by 1 to 15 ASCII
// letters or digits passes; anything else gives "" and a warning on stderr naming `key`.
std::string SafeStoredFileType(std::string_view type, std::string_view key);

struct ManifestMusic {  // section Musics
  int Number = 0;         // n, from 1: the music file's number in its key names
  std::int32_t Size = 0;  // "Music"+n+"Size" (package)
  std::string Type;       // "Music"+n+"Type" (package)
  std::string Path;       // "Music"+n (test run)
};

struct ManifestPicture {  // section Pictures, i = 0, 1, ...
  std::string FileType;               // "File"+i+"Type" (package)
  std::int32_t FileDiskSize = 0;      // "File"+i+"DiskSize" (package)
  std::string File;                   // "File"+i (test run)
  int FileSize = 3;                   // "File"+i+"Size": the fitting, 1, 2 or other
  int SceneDuration = 3;              // "File"+i+"SceneDuration", seconds
  std::string FileSoundType;          // "FileSound"+i+"Type" (package)
  std::int32_t FileSoundDiskSize = 0; // "FileSound"+i+"DiskSize" (package)
  std::string FileSound;              // "File"+i+"Sound" (test run)
  bool ShowCaption = false;           // "File"+i+"ShowCaption"
  std::string Caption;                // "File"+i+"Caption"
  bool CaptionShadow = true;          // "File"+i+"CaptionShadow"
  int CaptionPosition = 0;            // "File"+i+"CaptionPosition"
  int CaptionX = 10;                  // "File"+i+"CaptionX"
  int CaptionY = 10;                  // "File"+i+"CaptionY"
  std::string CaptionFontName = "Verdana";  // "File"+i+"CaptionFontName"
  int CaptionFontSize = 12;           // "File"+i+"CaptionFontSize", points
  std::int32_t FontColor = 16777215;  // "File"+i+"FontColor", 0x00BBGGRR
  bool FfsBold = false;               // "File"+i+"FfsBold"
  bool FfsItalic = false;             // "File"+i+"FfsItalic"
  bool FfsUnderline = false;          // "File"+i+"FfsUnderline"
  bool FfsStrikeOut = false;          // "File"+i+"FfsStrikeOut"
  int TransitionMode = -1;            // "File"+i+"TransitionMode": -2 none, -1 random, else style
};

struct Manifest {
  ManifestKind Kind = ManifestKind::Package;

  struct {
    std::string Id;  // package only
  } Identify;

  struct {
    int TransitionStep = 2;  // 4 in the test-run file
    // Flag n allows style n in the random choice; a missing flag allows it.
    std::array<bool, kTransitionStyleCount> Allowed{};
  } Transition;

  struct {
    bool ExitOnMouseMove = true;
    bool ExitOnMouseClick = true;
    bool ExitOnKeyPress = true;
  } ExitOption;

  struct {
    bool ShowImageRandomly = true;
    bool ClearOldImage = false;
    int ImageCount = 0;  // 0 to kMaxImageCount: negatives count as 0, more as kMaxImageCount
  } Picture;

  struct {
    // Negatives count as 0. Only music files 1 to MusicCount that some key of section Musics
    // names are listed (a package: "Music"+n+"Size" or "Type"; a test-run file: "Music"+n);
    // a number no key names holds nothing to play. So MusicCount == Musics.size(), at most the
    // number of keys in the section, whatever MusicCount the manifest claims.
    int MusicCount = 0;
    int PlayMusicOrder = 1;  // 1: number order, else random
    bool PlayMusicLoop = true;
    int PlayMusicInterval = 3;  // seconds
  } Music;

  std::vector<ManifestMusic> Musics;  // ascending Number

  struct {
    int BackgroundMod = 1;  // 2: a background image lies behind the pictures
    std::int32_t BackgroundColor = 0;
    int BackgroundImageMode = 1;  // 1: tiled, else stretched
    std::int32_t BackgroundImageDiskSize = 0;  // package
    std::string BackgroundImageType;           // package
    std::string BackgroundImage;               // test run: path
  } Background;

  struct {
    std::int32_t SplashDiskSize = 0;     // package
    std::string SplashScreenImageType;   // package
    std::string SplashScreenImage;       // test run: path
    int SplashInterval = 3;              // seconds
    bool SplashFadeOut = true;
    bool SplashFullScreen = true;
  } Splash;

  std::vector<ManifestPicture> Pictures;  // Picture.ImageCount entries

  struct {
    std::int32_t PreviewImageDiskSize = 0;  // package
    std::string PreviewImageType;           // package
    std::string PreviewLink;
    std::string PreviewImage;  // test run (morvale-pack sources): path
  } CustomizePreviewDlg;

  struct {
    std::int32_t BannerFileDiskSize = 0;  // package
    std::string BannerFileType;           // package
    std::int32_t TxtFileDiskSize = 0;     // package
    std::string ScreensaverName = "Untitled Screen Saver";
    std::string Author = "NONAME USER";
    std::string Company = "NONAME COMPANY";
    std::string website;     // default MakerWebSite()
    std::string BannerLink;  // default MakerWebSite()
    bool UsingBannerLink = true;
    std::string BannerFile;  // test run (morvale-pack sources): path
    std::string TxtFile;     // test run (morvale-pack sources): path
  } CustomizeSettingDlg;
};

// Reads every section and key with its default. Never fails.
Manifest ReadManifest(const ProfileReader& profile, ManifestKind kind);

// Key names of the numbered keys, e.g. PictureKey(7, "SceneDuration") is "File7SceneDuration".
std::string PictureKey(int i, std::string_view suffix);
std::string PictureSoundKey(int i, std::string_view suffix);  // "FileSound"+i+suffix
std::string MusicKey(int n, std::string_view suffix);         // "Music"+n+suffix

}  // namespace morvale
