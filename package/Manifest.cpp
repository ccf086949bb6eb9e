/*
 * Reads a profile into a Manifest, section by section, giving each key its default when it is
 * missing or unreadable, so reading never fails. ManifestKind decides whether a section's sizes
 * and types (package) or its paths (test run) are read. SectionReader ties a profile to one
 * section name, and ReadPicture uses it for each numbered picture. Music entries come only from
 * numbers that existing keys of section Musics name, which MusicNumberOf and NamedMusicNumbers
 * find. Every stored-file type goes through SafeStoredFileType, and the key builders spell the
 * numbered key names that the readers look up.
 */
#include "package/Manifest.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/FileSystem.h"

#ifndef MORVALE_MAKER_WEBSITE
// The default for website and BannerLink when the build defines no other address.
#define MORVALE_MAKER_WEBSITE "https://morvalesaver.example/"
#endif

namespace morvale {
namespace {

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // ASCII-only folding: setting bit 0x20 maps 'A'..'Z' onto 'a'..'z', and every other
           // byte is compared as it is, so no locale affects the match.
           return (x >= 'A' && x <= 'Z' ? x | 0x20 : x) == (y >= 'A' && y <= 'Z' ? y | 0x20 : y);
         });
}

// The number n of a key "Music"+n+suffix, with one of the suffixes this kind of file reads;
// 0 for any other key. n is written without leading zeros, as the keys are looked up.
int MusicNumberOf(std::string_view key, ManifestKind kind) {
  constexpr std::string_view kWord = "Music";
  // The key must be longer than "Music" so that a digit can follow it; "Music" alone gives 0.
  if (key.size() <= kWord.size() || !EqualsIgnoringCase(key.substr(0, kWord.size()), kWord)) return 0;
  std::size_t i = kWord.size();
  // A leading digit from 1 to 9 rules out 0 and leading zeros: "Music07Size" gives 0, because
  // lookups use std::to_string(n), which never writes "07".
  if (key[i] < '1' || key[i] > '9') return 0;
  std::int64_t n = 0;
  for (; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i) {
    n = n * 10 + (key[i] - '0');
    // Stopping as soon as n passes INT32_MAX keeps the 64-bit sum from overflowing and makes the
    // final cast exact; "Music99999999999Size" gives 0.
    if (n > INT32_MAX) return 0;
  }
  const std::string_view suffix = key.substr(i);
  // For a package, "music3size" gives 3. For a test run, "Music3" gives 3 and "Music3Size" gives
  // 0.
  const bool read = kind == ManifestKind::Package
                        ? EqualsIgnoringCase(suffix, "Size") || EqualsIgnoringCase(suffix, "Type")
                        : suffix.empty();
  return read ? static_cast<int>(n) : 0;
}

// The music numbers 1 to count that the section Musics names, ascending, each once. Only keys
// that exist are looked at, so a huge MusicCount costs nothing.
std::vector<int> NamedMusicNumbers(const ProfileReader& profile, ManifestKind kind, int count) {
  std::vector<int> numbers;
  for (const std::string& key : profile.ReadSection("Musics"))
    if (const int n = MusicNumberOf(key, kind); n >= 1 && n <= count) numbers.push_back(n);
  std::sort(numbers.begin(), numbers.end());
  // A package names each number twice (Size and Type), so sorting and removing duplicates turns
  // [1, 1] into [1].
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

class SectionReader {
 public:
  SectionReader(const ProfileReader& profile, std::string_view section)
      : profile_(profile), section_(section) {}
  std::string Text(std::string_view key, std::string_view def) const {
    return profile_.ReadString(section_, key, def);
  }
  int Int(std::string_view key, int def) const { return profile_.ReadInteger(section_, key, def); }
  bool Bool(std::string_view key, bool def) const { return profile_.ReadBool(section_, key, def); }
  // A missing key reads as "" and stays "" without a warning; a present but unsafe type also
  // becomes "", with a warning.
  std::string Type(std::string_view key) const { return SafeStoredFileType(Text(key, ""), key); }

 private:
  const ProfileReader& profile_;
  // Only a view is held, so the section name must outlive the reader; every caller here passes a
  // string literal.
  std::string_view section_;
};

ManifestPicture ReadPicture(const SectionReader& s, int i, ManifestKind kind) {
  ManifestPicture p;
  // For i = 7, key("Type") gives "File7Type".
  auto key = [i](std::string_view suffix) { return PictureKey(i, suffix); };
  if (kind == ManifestKind::Package) {
    p.FileType = s.Type(key("Type"));
    p.FileDiskSize = s.Int(key("DiskSize"), 0);
    p.FileSoundType = s.Type(PictureSoundKey(i, "Type"));
    p.FileSoundDiskSize = s.Int(PictureSoundKey(i, "DiskSize"), 0);
  } else {
    p.File = s.Text(key(""), "");
    p.FileSound = s.Text(key("Sound"), "");
  }
  // These keys are read the same way for both kinds.
  p.FileSize = s.Int(key("Size"), 3);
  p.SceneDuration = s.Int(key("SceneDuration"), 3);
  p.ShowCaption = s.Bool(key("ShowCaption"), false);
  p.Caption = s.Text(key("Caption"), "");
  p.CaptionShadow = s.Bool(key("CaptionShadow"), true);
  p.CaptionPosition = s.Int(key("CaptionPosition"), 0);
  p.CaptionX = s.Int(key("CaptionX"), 10);
  p.CaptionY = s.Int(key("CaptionY"), 10);
  p.CaptionFontName = s.Text(key("CaptionFontName"), "Verdana");
  p.CaptionFontSize = s.Int(key("CaptionFontSize"), 12);
  p.FontColor = s.Int(key("FontColor"), 16777215);
  p.FfsBold = s.Bool(key("FfsBold"), false);
  p.FfsItalic = s.Bool(key("FfsItalic"), false);
  p.FfsUnderline = s.Bool(key("FfsUnderline"), false);
  p.FfsStrikeOut = s.Bool(key("FfsStrikeOut"), false);
  p.TransitionMode = s.Int(key("TransitionMode"), -1);
  return p;
}

}  // namespace

std::string TestRunFilePath() { return TempDirectory() + std::string(kTestRunFileName); }

std::string MakerWebSite() { return MORVALE_MAKER_WEBSITE; }

std::string SafeStoredFileType(std::string_view type, std::string_view key) {
  // ".jpg" passes. "jpg", ".", ".tar.gz" and a dot followed by 16 characters fail.
  bool safe = type.size() >= 2 && type.size() <= 16 && type.front() == '.' &&
              std::all_of(type.begin() + 1, type.end(), IsAsciiLetterOrDigit);
  if (safe || type.empty()) return safe ? std::string(type) : std::string();
  // At most 64 bytes of the type are printed, so a huge value cannot flood stderr.
  std::fprintf(stderr, "morvalesaver: ignoring the file type \"%.*s\" of %.*s: not a dot and "
               "1 to 15 letters or digits\n", static_cast<int>(std::min<std::size_t>(type.size(), 64)),
               type.data(), static_cast<int>(key.size()), key.data());
  return {};
}

std::string PictureKey(int i, std::string_view suffix) {
  return "File" + std::to_string(i) + std::string(suffix);
}

std::string PictureSoundKey(int i, std::string_view suffix) {
  return "FileSound" + std::to_string(i) + std::string(suffix);
}

std::string MusicKey(int n, std::string_view suffix) {
  return "Music" + std::to_string(n) + std::string(suffix);
}

Manifest ReadManifest(const ProfileReader& profile, ManifestKind kind) {
  Manifest m;
  m.Kind = kind;
  const bool package = kind == ManifestKind::Package;

  if (package) m.Identify.Id = profile.ReadString("Identify", "Id", "");

  SectionReader transition(profile, "Transition");
  m.Transition.TransitionStep = transition.Int("TransitionStep", package ? 2 : 4);
  // The flags are keys "0" to "127", and each is allowed unless it says otherwise.
  for (int n = 0; n < kTransitionStyleCount; ++n)
    m.Transition.Allowed[static_cast<std::size_t>(n)] = transition.Bool(std::to_string(n), true);

  SectionReader exit(profile, "ExitOption");
  m.ExitOption.ExitOnMouseMove = exit.Bool("ExitOnMouseMove", true);
  m.ExitOption.ExitOnMouseClick = exit.Bool("ExitOnMouseClick", true);
  m.ExitOption.ExitOnKeyPress = exit.Bool("ExitOnKeyPress", true);

  SectionReader picture(profile, "Picture");
  m.Picture.ShowImageRandomly = picture.Bool("ShowImageRandomly", true);
  m.Picture.ClearOldImage = picture.Bool("ClearOldImage", false);
  // A negative count becomes 0 and a larger one becomes kMaxImageCount, so the picture loop below
  // runs at most 10000 times.
  m.Picture.ImageCount = std::clamp(picture.Int("ImageCount", 0), 0, kMaxImageCount);

  SectionReader music(profile, "Music");
  // The claimed count only bounds which music numbers are accepted; it never sizes an allocation.
  const int claimedMusic = std::max(0, music.Int("MusicCount", 0));
  m.Music.PlayMusicOrder = music.Int("PlayMusicOrder", 1);
  m.Music.PlayMusicLoop = music.Bool("PlayMusicLoop", true);
  m.Music.PlayMusicInterval = music.Int("PlayMusicInterval", 3);

  SectionReader musics(profile, "Musics");
  // The numbers arrive ascending, so Musics is in Number order.
  for (const int n : NamedMusicNumbers(profile, kind, claimedMusic)) {
    ManifestMusic entry;
    entry.Number = n;
    if (package) {
      entry.Size = musics.Int(MusicKey(n, "Size"), 0);
      entry.Type = musics.Type(MusicKey(n, "Type"));
    } else {
      entry.Path = musics.Text(MusicKey(n, ""), "");
    }
    m.Musics.push_back(std::move(entry));
  }
  // The claimed count is replaced by the number of entries actually listed.
  m.Music.MusicCount = static_cast<int>(m.Musics.size());

  SectionReader background(profile, "Background");
  m.Background.BackgroundMod = background.Int("BackgroundMod", 1);
  m.Background.BackgroundColor = background.Int("BackgroundColor", 0);
  m.Background.BackgroundImageMode = background.Int("BackgroundImageMode", 1);
  if (package) {
    m.Background.BackgroundImageDiskSize = background.Int("BackgroundImageDiskSize", 0);
    m.Background.BackgroundImageType = background.Type("BackgroundImageType");
  } else {
    m.Background.BackgroundImage = background.Text("BackgroundImage", "");
  }

  SectionReader splash(profile, "Splash");
  if (package) {
    m.Splash.SplashDiskSize = splash.Int("SplashDiskSize", 0);
    m.Splash.SplashScreenImageType = splash.Type("SplashScreenImageType");
  } else {
    m.Splash.SplashScreenImage = splash.Text("SplashScreenImage", "");
  }
  m.Splash.SplashInterval = splash.Int("SplashInterval", 3);
  m.Splash.SplashFadeOut = splash.Bool("SplashFadeOut", true);
  m.Splash.SplashFullScreen = splash.Bool("SplashFullScreen", true);

  SectionReader pictures(profile, "Pictures");
  // Every index from 0 to ImageCount - 1 gets an entry, read with its defaults even where no key
  // for it exists.
  for (int i = 0; i < m.Picture.ImageCount; ++i) m.Pictures.push_back(ReadPicture(pictures, i, kind));

  SectionReader preview(profile, "CustomizePreviewDlg");
  if (package) {
    m.CustomizePreviewDlg.PreviewImageDiskSize = preview.Int("PreviewImageDiskSize", 0);
    m.CustomizePreviewDlg.PreviewImageType = preview.Type("PreviewImageType");
  } else {
    m.CustomizePreviewDlg.PreviewImage = preview.Text("PreviewImage", "");
  }
  m.CustomizePreviewDlg.PreviewLink = preview.Text("PreviewLink", "");

  SectionReader setting(profile, "CustomizeSettingDlg");
  auto& dlg = m.CustomizeSettingDlg;
  if (package) {
    dlg.BannerFileDiskSize = setting.Int("BannerFileDiskSize", 0);
    dlg.BannerFileType = setting.Type("BannerFileType");
    dlg.TxtFileDiskSize = setting.Int("TxtFileDiskSize", 0);
  } else {
    dlg.BannerFile = setting.Text("BannerFile", "");
    dlg.TxtFile = setting.Text("TxtFile", "");
  }
  dlg.ScreensaverName = setting.Text("ScreensaverName", "Untitled Screen Saver");
  dlg.Author = setting.Text("Author", "NONAME USER");
  dlg.Company = setting.Text("Company", "NONAME COMPANY");
  // MakerWebSite() supplies the default for both links.
  dlg.website = setting.Text("website", MakerWebSite());
  dlg.BannerLink = setting.Text("BannerLink", MakerWebSite());
  dlg.UsingBannerLink = setting.Bool("UsingBannerLink", true);
  return m;
}

}  // namespace morvale
