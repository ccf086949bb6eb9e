/*
 * Holds the table of every key a source may contain and matches written keys against it. Each row
 * names a section, a key pattern in which '#' stands for a decimal number, help text, a default,
 * the allowed value and whether morvale-pack works the key out itself. MatchKey walks the rows in
 * order and returns the first whose section and pattern fit, ignoring case. ValueFault judges a
 * value against its row, and for keys that fit nothing, NearestSection and NearestKey offer the
 * table name a small case-insensitive edit distance away.
 */
#include "authoring/SourceSchema.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/IniFile.h"

namespace morvale::pack {

namespace {

// Compares byte by byte, ignoring ASCII case only; strings of different lengths never match.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Edits (insert, delete, replace, swap of neighbours) from a to b, ignoring case.
std::size_t Distance(std::string_view a0, std::string_view b0) {
  // d[i][j] counts the edits that turn the first i letters of a into the first j of b, so the
  // answer is the bottom-right cell: "Autohr" to "Author" is 1, one swap.
  const std::string a = Lower(a0), b = Lower(b0);
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      // The swap case: when the last two letters are each other's, such as "oh" against "ho", the
      // cost can be the cell two back plus one.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// Close enough to be a slip of the keyboard rather than another word.
bool Close(std::string_view written, std::string_view known) {
  // The limit is a quarter of the known name's length, at least 1: "ImageCount" (10 letters)
  // allows 2 edits, "Id" only 1.
  return Distance(written, known) <= std::max<std::size_t>(1, known.size() / 4);
}

// The first run of digits in key, or -1.
int NumberIn(std::string_view key) {
  const auto first = std::find_if(key.begin(), key.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  if (first == key.end()) return -1;
  int n = 0;
  // Digits stop being added once n reaches 100000, which keeps n inside int: "File1234567" gives
  // 123456.
  for (auto it = first; it != key.end() && std::isdigit(static_cast<unsigned char>(*it)) && n < 100000; ++it)
    n = n * 10 + (*it - '0');
  return n;
}

std::optional<int> MatchPattern(std::string_view pattern, std::string_view key) {
  const char* hash = std::strchr(pattern.data(), '#');
  // A pattern without '#' matches only the whole key, ignoring case, and reports the number -1.
  if (!hash) return SameText(pattern, key) ? std::optional<int>(-1) : std::nullopt;
  const std::string_view prefix = pattern.substr(0, std::size_t(hash - pattern.data()));
  const std::string_view suffix = pattern.substr(prefix.size() + 1);
  // At least one character must lie between prefix and suffix; the test also keeps the substrings
  // below in range.
  if (key.size() <= prefix.size() + suffix.size()) return std::nullopt;
  if (!SameText(key.substr(0, prefix.size()), prefix) || !SameText(key.substr(key.size() - suffix.size()), suffix))
    return std::nullopt;
  // For "File#Size" and "file12size", the prefix "File" and the suffix "Size" leave "12", giving
  // 12; "File012Size" is refused for its leading zero and "File123456Size" for having six digits.
  const std::string_view digits = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
  // Numbers as the player forms them: decimal, no leading zeros, no sign.
  if (digits.size() > 5 || (digits.size() > 1 && digits[0] == '0') ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // At most five digits get here, so stoi cannot overflow.
  return std::stoi(std::string(digits));
}

// Seconds in a day; kMax32, the largest 32-bit signed value, is read by AllowedValues as no upper
// limit.
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kMax32 = 0x7FFFFFFF;
// Shorthands for the table's value column; Int builds an integer range that allows both ends.
constexpr SourceValue Txt{SourceValue::Text};
constexpr SourceValue Fil{SourceValue::File};
constexpr SourceValue Bool{SourceValue::Boolean, 0, 1};
constexpr SourceValue Col{SourceValue::Colour, 0, 0xFFFFFF};
constexpr SourceValue Int(std::int64_t min, std::int64_t max) { return {SourceValue::Integer, min, max}; }

}  // namespace

std::string AllowedValues(const SourceValue& value) {
  switch (value.kind) {
    case SourceValue::Text: return "any text";
    case SourceValue::File: return "a file";
    case SourceValue::Boolean: return "0 or 1";
    case SourceValue::Colour: return "a colour 0xBBGGRR, 0 to 0xFFFFFF";
    case SourceValue::Integer:
      // An upper bound of kMax32 prints as open-ended: Int(0, kMax32) gives "0 or more", Int(1, 3)
      // gives "1 to 3".
      return value.max == kMax32 ? std::to_string(value.min) + " or more"
                                 : std::to_string(value.min) + " to " + std::to_string(value.max);
  }
  return {};
}

std::string ValueFault(const SourceValue& value, std::string_view text) {
  // Text and file values accept anything; an empty result means the value is acceptable.
  if (value.kind == SourceValue::Text || value.kind == SourceValue::File) return {};
  const std::optional<std::int32_t> number = ParseProfileInteger(text);
  if (number && *number >= value.min && *number <= value.max) return {};
  // Booleans and colours go through the same integer parse and range check: "2" for a Boolean
  // gives "2" is not 0 or 1.
  return "\"" + std::string(text) + "\" is not " + AllowedValues(value);
}

const std::vector<SourceKey>& SourceKeys() {
  // Built once on first call. Row order matters because MatchKey returns the first row that fits;
  // the derived rows, flagged true, come last.
  static const std::vector<SourceKey> keys = {
      {"Identify", "Id", "names this screen saver; the viewer's settings apply while it stays the same", "(empty)", Txt},
      {"CustomizeSettingDlg", "ScreensaverName", "the name the settings dialog shows", "Untitled Screen Saver", Txt},
      {"CustomizeSettingDlg", "Author", "the author the settings dialog shows", "NONAME USER", Txt},
      {"CustomizeSettingDlg", "Company", "the company the settings dialog shows", "NONAME COMPANY", Txt},
      {"CustomizeSettingDlg", "website", "the address the dialog's web-site button opens", "the maker's web site", Txt},
      {"CustomizeSettingDlg", "BannerFile", "picture file shown as the dialog's banner", "(none: a drawn banner)", Fil},
      {"CustomizeSettingDlg", "BannerLink", "the address a click on the banner opens", "the maker's web site", Txt},
      {"CustomizeSettingDlg", "UsingBannerLink", "1: a click on the banner opens BannerLink; 0: it opens nothing", "1", Bool},
      {"CustomizeSettingDlg", "TxtFile", "text file shown as the dialog's readme", "(none)", Fil},
      {"CustomizePreviewDlg", "PreviewImage", "picture file drawn in the control panel's small preview", "(none: a built-in picture)", Fil},
      {"CustomizePreviewDlg", "PreviewLink", "an address that belongs to the preview (not opened on Linux)", "(empty)", Txt},
      {"Picture", "ImageCount", "the pictures are the File entries numbered below it, gaps skipped (at most 10000; a player that knows only 99 shows the first 99)", "0", Int(0, kMax32)},
      {"Picture", "ShowImageRandomly", "1: pictures in random order; 0: in number order", "1", Bool},
      {"Picture", "ClearOldImage", "1: the screen is cleared to the background before each picture", "0", Bool},
      {"Pictures", "File#", "picture file number # (JPEG, PNG, WebP, GIF, TIFF, HEIF or BMP)", "(none)", Fil},
      {"Pictures", "File#Size", "fitting: 1 own size, centred; 2 stretched to the screen; 3 fitted keeping its aspect", "3", Int(1, 3)},
      {"Pictures", "File#SceneDuration", "seconds the picture stays after its transition", "3", Int(1, kDay)},
      {"Pictures", "File#TransitionMode", "transition that brings it in: -1 a random allowed one, -2 none, 0 to 127 that style", "-1", Int(-2, 127)},
      {"Pictures", "File#Sound", "sound file played as the picture comes in", "(none)", Fil},
      {"Pictures", "File#ShowCaption", "1: the picture shows its caption", "0", Bool},
      {"Pictures", "File#Caption", "the caption's text", "(empty: no caption)", Txt},
      {"Pictures", "File#CaptionPosition", "0-2 top left/centre/right, 3-5 bottom left/centre/right, 6 at CaptionX, CaptionY", "0", Int(0, 6)},
      {"Pictures", "File#CaptionX", "caption's left edge in pixels, with CaptionPosition 6", "10", Int(0, 32767)},
      {"Pictures", "File#CaptionY", "caption's top edge in pixels, with CaptionPosition 6", "10", Int(0, 32767)},
      {"Pictures", "File#CaptionShadow", "1: a black shadow under the caption", "1", Bool},
      {"Pictures", "File#CaptionFontName", "caption font family", "Verdana", Txt},
      {"Pictures", "File#CaptionFontSize", "caption font size in points", "12", Int(1, 200)},
      {"Pictures", "File#FontColor", "caption colour as 0xBBGGRR (255 is red, 16777215 white)", "16777215", Col},
      {"Pictures", "File#FfsBold", "1: bold caption", "0", Bool},
      {"Pictures", "File#FfsItalic", "1: italic caption", "0", Bool},
      {"Pictures", "File#FfsUnderline", "1: underlined caption", "0", Bool},
      {"Pictures", "File#FfsStrikeOut", "1: struck-out caption", "0", Bool},
      {"Transition", "TransitionStep", "percent a transition moves each 40 ms frame: 1 slow, 2 about 2 s, 100 at once", "2", Int(1, 100)},
      {"Transition", "#", "1: style # (0 to 127, see morvale-render --list) may be drawn at random; 0: it may not", "1", Bool},
      {"Background", "BackgroundColor", "colour behind the pictures as 0xBBGGRR", "0 (black)", Col},
      {"Background", "BackgroundMod", "2: a background image lies behind the pictures; 1: the colour only", "1", Int(1, 2)},
      {"Background", "BackgroundImage", "the background image file, used with BackgroundMod 2", "(none)", Fil},
      {"Background", "BackgroundImageMode", "1: the background image is tiled; 2: stretched over the screen", "1", Int(1, 2)},
      {"Splash", "SplashScreenImage", "picture shown before the first scene", "(none)", Fil},
      {"Splash", "SplashInterval", "seconds the splash picture stays", "3", Int(0, kDay)},
      {"Splash", "SplashFadeOut", "1: the splash picture fades in; 0: it appears at once", "1", Bool},
      {"Splash", "SplashFullScreen", "1: the splash picture is fitted to the screen; 0: own size", "1", Bool},
      {"Music", "MusicCount", "the music files are the Music entries numbered 1 to it, gaps skipped", "0", Int(0, kMax32)},
      {"Music", "PlayMusicOrder", "1: music in number order; 2: random order", "1", Int(1, 2)},
      {"Music", "PlayMusicLoop", "1: the music starts again after the last file; 0: it plays once", "1", Bool},
      {"Music", "PlayMusicInterval", "seconds of silence between two music files", "3", Int(0, kDay)},
      {"Musics", "Music#", "music file number # from 1 (WAV, MP3, WMA, OGG, FLAC or MIDI)", "(none)", Fil},
      {"ExitOption", "ExitOnMouseMove", "1: moving the mouse ends the show", "1", Bool},
      {"ExitOption", "ExitOnMouseClick", "1: a click ends the show", "1", Bool},
      {"ExitOption", "ExitOnKeyPress", "1: any key ends the show (Esc always does)", "1", Bool},
      // Worked out by morvale-pack from the files it stores.
      {"Pictures", "File#Type", "", "", Txt, true},
      {"Pictures", "File#DiskSize", "", "", Txt, true},
      {"Pictures", "FileSound#Type", "", "", Txt, true},
      {"Pictures", "FileSound#DiskSize", "", "", Txt, true},
      {"Musics", "Music#Size", "", "", Txt, true},
      {"Musics", "Music#Type", "", "", Txt, true},
      {"Background", "BackgroundImageDiskSize", "", "", Txt, true},
      {"Background", "BackgroundImageType", "", "", Txt, true},
      {"Splash", "SplashDiskSize", "", "", Txt, true},
      {"Splash", "SplashScreenImageType", "", "", Txt, true},
      {"CustomizePreviewDlg", "PreviewImageDiskSize", "", "", Txt, true},
      {"CustomizePreviewDlg", "PreviewImageType", "", "", Txt, true},
      {"CustomizeSettingDlg", "BannerFileDiskSize", "", "", Txt, true},
      {"CustomizeSettingDlg", "BannerFileType", "", "", Txt, true},
      {"CustomizeSettingDlg", "TxtFileDiskSize", "", "", Txt, true},
  };
  return keys;
}

std::optional<KeyMatch> MatchKey(std::string_view section, std::string_view key) {
  for (const SourceKey& k : SourceKeys()) {
    if (!SameText(k.section, section)) continue;
    if (const std::optional<int> number = MatchPattern(k.pattern, key)) {
      // The bare "#" pattern in Transition accepts up to five digits, but here only 0 to 127
      // count; a larger number skips the row, and with no other row fitting, the key is unknown.
      if (std::string_view(k.pattern) == "#" && *number > 127) continue;
      // The pointer points into the static table, so it stays valid for the whole run.
      return KeyMatch{&k, *number};
    }
  }
  return std::nullopt;
}

bool KnownSection(std::string_view section) {
  // True when any row, derived ones included, uses that section, ignoring case.
  return std::any_of(SourceKeys().begin(), SourceKeys().end(), [&](const SourceKey& k) { return SameText(k.section, section); });
}

std::string KeyName(const SourceKey& key, int number) {
  std::string name = key.pattern;
  // Only the first '#' is replaced: "File#Size" with 4 gives "File4Size"; a name without '#' comes
  // back unchanged.
  if (const std::size_t hash = name.find('#'); hash != std::string::npos) name.replace(hash, 1, std::to_string(number));
  return name;
}

std::string NearestSection(std::string_view section) {
  std::string best;
  std::size_t bestDistance = SIZE_MAX;
  for (const SourceKey& k : SourceKeys())
    if (const std::size_t d = Distance(section, k.section); Close(section, k.section) && d < bestDistance) {
      bestDistance = d;
      best = k.section;
    }
  return best;
}

std::optional<Suggestion> NearestKey(std::string_view section, std::string_view key) {
  // The key's own number, or 0 when it has none, fills each pattern, so "File7Captoin" is compared
  // with "File7Caption".
  const int number = std::max(NumberIn(key), 0);
  std::optional<Suggestion> best;
  std::size_t bestDistance = SIZE_MAX;
  for (const SourceKey& k : SourceKeys()) {
    // Derived rows are never offered as suggestions.
    if (k.derived) continue;
    const std::string name = KeyName(k, number);
    // A key of another section, written exactly, belongs there.
    if (!SameText(k.section, section) && MatchPattern(k.pattern, key)) return Suggestion{k.section, name};
    // Passes over rows of other sections, the key's own exact name (nothing to suggest) and names
    // beyond Close's limit.
    if (!SameText(k.section, section) || SameText(key, name) || !Close(key, name)) continue;
    // Only a strictly smaller distance replaces the best, so ties keep the earlier row.
    if (const std::size_t d = Distance(key, name); d < bestDistance) {
      bestDistance = d;
      best = Suggestion{k.section, name};
    }
  }
  // Empty when no row is close enough.
  return best;
}

}  // namespace morvale::pack
