/*
 * Tests the checks run on a source before building. CheckSource returns warnings and errors, each
 * with the line it concerns, or 0 when a key is absent. The findings cover unknown names, counts
 * that leave entries out or show nothing, and values outside a key's range. MatchKey maps a
 * section and key to a schema pattern with # for the number. A recording reader confirms that
 * every key ReadManifest asks for is known to the schema, and each non-derived key is checked
 * against a row of the README's table.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "package/Manifest.h"
#include "tools/FindingTexts.h"
#include "tools/pack/SourceCheck.h"
#include "tools/pack/SourceSchema.h"

namespace morvale::pack {
namespace {

TEST(SourceCheck, UnknownNamesAreWarningsWithTheLineAndTheLikelyName) {
  // The trailing comments give each line's number as cited in the expected warnings.
  const ProfileText source(
      "[Picture]\nImageCont=4\nImageCount=1\n"     // 1-3
      "[Pictures]\nFile0=a.jpg\nFile0Captoin=Sea\n"  // 4-6
      "ShowImageRandomly=0\nFile0DiskSize=12\n"       // 7-8
      "[Pictrues]\nFile1=b.jpg\n"                     // 9-10
      "[Transition]\n130=1\n5=0\n"                    // 11-13
      "[Sparkles]\nOn=1\n");                          // 14-15
  // false: an empty show is not allowed.
  const SourceFindings f = CheckSource(source, false);
  EXPECT_TRUE(f.errors.empty()) << Texts(f.errors);
  // Near-miss names get a suggestion, and a known key in the wrong section is named with its
  // section. The derived DiskSize key is ignored. In [Transition], 5 is accepted but 130 is not,
  // because numbered transition keys stop at 127. Unknown keys in an unknown section get one
  // warning, on the header line.
  const std::string expected =
      "2: unknown key ImageCont in [Picture]; did you mean ImageCount?\n"
      "6: unknown key File0Captoin in [Pictures]; did you mean File0Caption?\n"
      "7: unknown key ShowImageRandomly in [Pictures]; it belongs in [Picture]\n"
      "8: File0DiskSize is worked out by morvale-pack from the stored file; this line is ignored\n"
      "9: unknown section [Pictrues]; did you mean [Pictures]?\n"
      "12: unknown key 130 in [Transition]\n"
      "14: unknown section [Sparkles], its keys are ignored by the player\n";
  EXPECT_EQ(Texts(f.warnings), expected);
}

TEST(SourceCheck, CountsThatLeaveFilesOutOrNoPictures) {
  const struct {
    const char* name;
    const char* source;
    bool allowEmpty;
    const char* warnings;
    const char* errors;
  } cases[] = {
      {"every file counted", "[Picture]\nImageCount=2\n[Pictures]\nFile0=a\nFile1=b\n", false, "", ""},
      {"count below the files", "[Picture]\nImageCount=2\n[Pictures]\nFile0=a\nFile1=b\nFile3=d\nFile2=c\n", false,
       "2: ImageCount is 2, so File2 (line 7) and File3 (line 6) are left out\n", ""},
      {"no count", "[Pictures]\nFile0=a\nFile1=b\n", false, "",
       "0: the screen saver would show no pictures: [Picture] ImageCount is missing, though [Pictures] names File0 "
       "(line 2) and File1 (line 3); add ImageCount=2 to [Picture] (--allow-empty makes a show without pictures)\n"},
      {"nothing at all", "[Splash]\nSplashScreenImage=s.jpg\n", false, "",
       "0: the screen saver would show no pictures: [Picture] ImageCount is missing (--allow-empty makes a show "
       "without pictures)\n"},
      {"empty on purpose", "[Picture]\nImageCount=0\n", true, "", ""},
      {"count not a number", "[Picture]\nImageCount=four\n[Pictures]\nFile0=a\n", false, "",
       "2: the screen saver would show no pictures: [Picture] ImageCount is \"four\", not a number, though "
       "[Pictures] names File0 (line 4); add ImageCount=1 to [Picture] (--allow-empty makes a show without pictures)\n"},
      {"music left out", "[Picture]\nImageCount=1\n[Pictures]\nFile0=a\n[Music]\nMusicCount=1\n[Musics]\nMusic1=x\nMusic2=y\n",
       false, "6: MusicCount is 1, so Music2 (line 9) is left out\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // allowEmpty lets ImageCount=0 pass without the no-pictures error.
    const SourceFindings f = CheckSource(ProfileText(c.source), c.allowEmpty);
    EXPECT_EQ(Texts(f.warnings), c.warnings);
    EXPECT_EQ(Texts(f.errors), c.errors);
  }
}

// Values the player would take silently but show wrongly, or not at all: errors naming the line,
// the key and what the key allows.
TEST(SourceCheck, ValuesOutOfRangeAreErrorsWithTheAllowedRange) {
  // The boundaries are tested on both sides: TransitionMode -2 and 127 pass and 500 fails. For
  // colours, 16777216 is 0x1000000, one above 0xFFFFFF, and hex written with 0x or $ is accepted.
  // An empty value fails a numeric key.
  const struct {
    const char* section;
    const char* line;
    const char* error;  // "": allowed
  } cases[] = {
      {"Pictures", "File0SceneDuration=-5", "File0SceneDuration: \"-5\" is not 1 to 86400"},
      {"Pictures", "File0SceneDuration=0", "File0SceneDuration: \"0\" is not 1 to 86400"},
      {"Pictures", "File0SceneDuration=6", ""},
      {"Pictures", "File0TransitionMode=500", "File0TransitionMode: \"500\" is not -2 to 127"},
      {"Pictures", "File0TransitionMode=-2", ""},
      {"Pictures", "File0TransitionMode=127", ""},
      {"Pictures", "File0CaptionPosition=9", "File0CaptionPosition: \"9\" is not 0 to 6"},
      {"Pictures", "File0Size=0", "File0Size: \"0\" is not 1 to 3"},
      {"Pictures", "File0FontColor=red", "File0FontColor: \"red\" is not a colour 0xBBGGRR, 0 to 0xFFFFFF"},
      {"Pictures", "File0FontColor=0xFF", ""},
      {"Pictures", "File0FontColor=16777216", "File0FontColor: \"16777216\" is not a colour 0xBBGGRR, 0 to 0xFFFFFF"},
      {"Pictures", "File0ShowCaption=yes", "File0ShowCaption: \"yes\" is not 0 or 1"},
      {"Pictures", "File0CaptionFontSize=", "File0CaptionFontSize: \"\" is not 1 to 200"},
      {"Pictures", "File0Caption=anything at all", ""},
      {"Transition", "TransitionStep=0", "TransitionStep: \"0\" is not 1 to 100"},
      {"Transition", "TransitionStep=100", ""},
      {"Transition", "17=2", "17: \"2\" is not 0 or 1"},
      {"Picture", "ShowImageRandomly=True", "ShowImageRandomly: \"True\" is not 0 or 1"},
      {"Music", "MusicCount=-1", "MusicCount: \"-1\" is not 0 or more"},
      {"Background", "BackgroundMod=3", "BackgroundMod: \"3\" is not 1 to 2"},
      {"Background", "BackgroundColor=$FF00FF", ""},
      {"Splash", "SplashInterval=0", ""},
      {"Music", "PlayMusicInterval=-1", "PlayMusicInterval: \"-1\" is not 0 to 86400"},
      {"ExitOption", "ExitOnKeyPress=2", "ExitOnKeyPress: \"2\" is not 0 or 1"},
      {"CustomizeSettingDlg", "UsingBannerLink=on", "UsingBannerLink: \"on\" is not 0 or 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = "[Picture]\nImageCount=1\n[Pictures]\nFile0=a.jpg\n[" + std::string(c.section) + "]\n" + c.line + "\n";
    const SourceFindings f = CheckSource(ProfileText(text), false);
    EXPECT_EQ(Texts(f.errors), *c.error ? "6: " + std::string(c.error) + "\n" : "");
  }
  // Every problem of a source at once, not the first alone.
  const SourceFindings many = CheckSource(
      ProfileText("[Picture]\nImageCount=1\nShowImageRandomly=yes\n[Pictures]\nFile0=a.jpg\nFile0SceneDuration=-5\n"
                  "File0TransitionMode=500\nFile3Caption=lost\n[Transition]\nTransitionStep=0\n"),
      false);
  EXPECT_EQ(Texts(many.errors),
            "3: ShowImageRandomly: \"yes\" is not 0 or 1\n6: File0SceneDuration: \"-5\" is not 1 to 86400\n"
            "7: File0TransitionMode: \"500\" is not -2 to 127\n10: TransitionStep: \"0\" is not 1 to 100\n");
  // A numbered key whose File entry does not exist is only a warning.
  EXPECT_EQ(Texts(many.warnings), "8: File3Caption belongs to no picture: there is no File3; this line is ignored\n");
}

// Matching ignores case, rejects leading zeros and numbers above 127 in [Transition], and keys
// outside their own section, such as File0 in [Picture].
TEST(SourceSchema, NumberedKeysMatchAsThePlayerFormsThem) {
  const struct {
    const char* section;
    const char* key;
    const char* pattern;  // nullptr: no match
    int number;
  } cases[] = {
      {"Pictures", "File12SceneDuration", "File#SceneDuration", 12},
      {"pictures", "file3caption", "File#Caption", 3},
      {"Pictures", "FileSound4DiskSize", "FileSound#DiskSize", 4},
      {"Pictures", "File03Caption", nullptr, 0},  // the player never reads a leading zero
      {"Pictures", "FileCaption", nullptr, 0},
      {"Transition", "127", "#", 127},
      {"Transition", "128", nullptr, 0},
      {"Musics", "Music2Type", "Music#Type", 2},
      {"Picture", "File0", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    // A match carries the schema entry (key) and the number taken from the name.
    const auto m = MatchKey(c.section, c.key);
    if (!c.pattern) {
      EXPECT_FALSE(m.has_value());
      continue;
    }
    ASSERT_TRUE(m.has_value());
    EXPECT_STREQ(m->key->pattern, c.pattern);
    EXPECT_EQ(m->number, c.number);
  }
}

// Answers from a profile text and records every key asked for.
class RecordingProfile final : public ProfileReader {
 public:
  // Holds its own parsed copy of the text and answers every read from it.
  explicit RecordingProfile(std::string_view text) : text_(text) {}
  // Records each key before answering; asked is mutable because the override is const.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const override {
    asked.emplace_back(section, key);
    return text_.ReadString(section, key, def);
  }
  // Section listings pass through unrecorded, so only single-key reads are checked.
  std::vector<std::string> ReadSections() const override { return text_.ReadSections(); }
  std::vector<std::string> ReadSection(std::string_view section) const override { return text_.ReadSection(section); }
  mutable std::vector<std::pair<std::string, std::string>> asked;

 private:
  ProfileText text_;
};

// The checks must never call a key the player reads unknown.
TEST(SourceSchema, KnowsEveryKeyThePlayerReads) {
  for (ManifestKind kind : {ManifestKind::TestRun, ManifestKind::Package}) {
    // Non-zero counts and BackgroundMod=2 make ReadManifest go on to numbered keys, not only the
    // fixed ones.
    const RecordingProfile profile("[Picture]\nImageCount=2\n[Music]\nMusicCount=2\n[Musics]\nMusic1=a\nMusic2=b\n"
                                   "[Background]\nBackgroundMod=2\n");
    (void)ReadManifest(profile, kind);
    // More than 150 keys asked ensures the loop below does not pass vacuously after an early stop.
    ASSERT_GT(profile.asked.size(), 150u);
    // Both manifest kinds are covered, since each may read different keys.
    for (const auto& [section, key] : profile.asked) EXPECT_TRUE(MatchKey(section, key).has_value()) << section << "/" << key;
  }
}

// The README's source table says of every key what the checks allow.
TEST(SourceSchema, TheReadmeTableSaysWhatEachValueMayBe) {
  // MORVALE_SOURCE_DIR must name the source tree; if README.md cannot be opened, the text is empty
  // and every row fails.
  std::ifstream in(std::string(MORVALE_SOURCE_DIR) + "/README.md");
  std::stringstream readme;
  readme << in.rdbuf();
  for (const SourceKey& k : SourceKeys()) {
    // Derived keys are worked out when packing, so the README table does not list them.
    if (k.derived) continue;
    std::string key = k.pattern, meaning = k.meaning;
    for (std::string* text : {&key, &meaning})
      for (std::size_t hash; (hash = text->find('#')) != std::string::npos;) text->replace(hash, 1, "N");
    // The row must appear exactly: section and key in backticks, then the meaning, the allowed
    // values as the checks phrase them, and the default.
    const std::string row = "| `" + std::string(k.section) + "` | `" + key + "` | " + meaning + " | " +
                            AllowedValues(k.value) + " | " + k.byDefault + " |";
    EXPECT_NE(readme.str().find(row), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace morvale::pack
