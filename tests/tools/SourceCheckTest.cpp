#include <gtest/gtest.h>

#include <string>

#include "package/Manifest.h"
#include "tools/pack/SourceCheck.h"
#include "tools/pack/SourceSchema.h"

namespace morvale::pack {
namespace {

std::string Texts(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) out += std::to_string(f.line) + ": " + f.text + "\n";
  return out;
}

TEST(SourceCheck, UnknownNamesAreWarningsWithTheLineAndTheLikelyName) {
  const ProfileText source(
      "[Picture]\nImageCont=4\nImageCount=1\n"     // 1-3
      "[Pictures]\nFile0=a.jpg\nFile0Captoin=Sea\n"  // 4-6
      "ShowImageRandomly=0\nFile0DiskSize=12\n"       // 7-8
      "[Pictrues]\nFile1=b.jpg\n"                     // 9-10
      "[Transition]\n130=1\n5=0\n"                    // 11-13
      "[Sparkles]\nOn=1\n");                          // 14-15
  const SourceFindings f = CheckSource(source, false);
  EXPECT_TRUE(f.errors.empty()) << Texts(f.errors);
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
    const SourceFindings f = CheckSource(ProfileText(c.source), c.allowEmpty);
    EXPECT_EQ(Texts(f.warnings), c.warnings);
    EXPECT_EQ(Texts(f.errors), c.errors);
  }
}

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
  explicit RecordingProfile(std::string_view text) : text_(text) {}
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const override {
    asked.emplace_back(section, key);
    return text_.ReadString(section, key, def);
  }
  std::vector<std::string> ReadSections() const override { return text_.ReadSections(); }
  std::vector<std::string> ReadSection(std::string_view section) const override { return text_.ReadSection(section); }
  mutable std::vector<std::pair<std::string, std::string>> asked;

 private:
  ProfileText text_;
};

// The checks must never call a key the player reads unknown.
TEST(SourceSchema, KnowsEveryKeyThePlayerReads) {
  for (ManifestKind kind : {ManifestKind::TestRun, ManifestKind::Package}) {
    const RecordingProfile profile("[Picture]\nImageCount=2\n[Music]\nMusicCount=2\n[Musics]\nMusic1=a\nMusic2=b\n"
                                   "[Background]\nBackgroundMod=2\n");
    (void)ReadManifest(profile, kind);
    ASSERT_GT(profile.asked.size(), 150u);
    for (const auto& [section, key] : profile.asked) EXPECT_TRUE(MatchKey(section, key).has_value()) << section << "/" << key;
  }
}

}  // namespace
}  // namespace morvale::pack
