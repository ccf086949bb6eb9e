// POSIX calls make the files and links some cases need; those cases are POSIX only.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "support/ScratchDirectory.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace morvale {
namespace {

using test::ReadFileText;
using test::ScratchDirectory;

// Each row pairs a text with what ParseProfileInteger must give, or nullopt where the whole text
// must be refused. A leading "$", "0x" or "0X" marks hex. One sign is taken. Trailing letters, a
// decimal point, a doubled sign or a bare prefix refuse the text rather than giving the digits
// read so far.
TEST(ProfileInteger, ConvertsAsTheProfileServiceDoes) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> expected;
  };
  // Hex takes up to 32 bits and reads them as signed, so "$FFFFFFFF" gives -1 while the nine-digit
  // "$100000000" is refused. Decimal keeps the int32 range: "2147483648" is refused but
  // "-2147483648" is accepted. It is written -2147483647 - 1 because the literal 2147483648 does
  // not fit an int.
  const Case cases[] = {
      {"7", 7},           {"+5", 5},          {"-12", -12},         {"007", 7},
      {"$1F", 31},        {"$ff", 255},       {"$FFFFFFFF", -1},    {"$100000000", std::nullopt},
      {"0x1", 1},         {"0X1f", 31},       {"0xFF", 255},        {"0x", std::nullopt},
      {"0x1g", std::nullopt}, {"$", std::nullopt}, {"", std::nullopt}, {"yes", std::nullopt},
      {"True", std::nullopt}, {"1.5", std::nullopt}, {"12abc", std::nullopt}, {"--1", std::nullopt},
      {"-", std::nullopt}, {"2147483647", 2147483647}, {"2147483648", std::nullopt},
      {"-2147483648", -2147483647 - 1}, {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  // The text is streamed after the check so a failure names the row that broke.
  for (const Case& c : cases) EXPECT_EQ(ParseProfileInteger(c.text), c.expected) << c.text;
}

// Reading trims blanks around a value and then removes one pair of matching quotes, double or
// single. Blanks inside the quotes stay.
TEST(ProfileText, ValuesLoseBlanksAndOnePairOfQuotes) {
  // 3000 characters, longer than a value is kept; the Long row expects it cut to 2047.
  const std::string longValue(3000, 'x');
  ProfileText profile(
      "[S]\n"
      "Plain=value\n"
      "Blanks=   7   \n"
      "Double=\"  quoted  \"\n"
      "Single='single'\n"
      "Nested=\"\"twice\"\"\n"
      "Unbalanced=\"open\n"
      "Mixed=\"mixed'\n"
      "Empty=\n"
      "Inner=a = b\n"
      "Long=" + longValue + "\n");
  struct Case {
    const char* key;
    std::string expected;
  };
  // Nested loses only its outer pair. Unbalanced and Mixed keep their quotes because the two ends
  // differ. Inner shows that only the first "=" splits key from value.
  const Case cases[] = {
      {"Plain", "value"},         {"Blanks", "7"},          {"Double", "  quoted  "},
      {"Single", "single"},       {"Nested", "\"twice\""},  {"Unbalanced", "\"open"},
      {"Mixed", "\"mixed'"},      {"Empty", ""},            {"Inner", "a = b"},
      {"Long", std::string(2047, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(profile.ReadString("S", c.key, "default"), c.expected) << c.key;
  // A key absent from the section, or a section absent from the text, gives the caller's default.
  EXPECT_EQ(profile.ReadString("S", "Missing", "default"), "default");
  EXPECT_EQ(profile.ReadString("Other", "Plain", "default"), "default");
}

// Section and key names match whatever their case, and lines may end in CR LF. A header repeated
// later with blanks inside and around its brackets joins the first section of that name. Of two
// spellings of one key, the first line wins. A line without "=" is no key.
TEST(ProfileText, NamesCompareWithoutCaseAndTheFirstValueCounts) {
  ProfileText profile(
      "\xEF\xBB\xBF; a comment\r\n"
      "orphan=before any section\r\n"
      "[userSetting]\r\n"
      "transitionstep = 5\r\n"
      "TransitionStep=9\r\n"
      "line without equals\r\n"
      "[Other]\r\n"
      "Key=1\r\n"
      "  [ USERSETTING ]  \r\n"
      "Extra=joined\r\n");
  // "transitionstep = 5" comes before "TransitionStep=9", so the answer is 5, not 9 and not the
  // default 2.
  EXPECT_EQ(profile.ReadInteger("UserSetting", "TransitionStep", 2), 5);
  EXPECT_EQ(profile.ReadString("usersetting", "EXTRA", ""), "joined");
  // "orphan" stands before any header, so not even an empty section name reaches it.
  EXPECT_EQ(profile.ReadString("", "orphan", "none"), "none");
  // Each section is listed once, in the order first seen and in its first spelling, even though it
  // is asked for in another case.
  EXPECT_EQ(profile.ReadSections(), (std::vector<std::string>{"userSetting", "Other"}));
  // The second TransitionStep is not listed again, and "line without equals" is not a key.
  EXPECT_EQ(profile.ReadSection("USERSETTING"), (std::vector<std::string>{"transitionstep", "Extra"}));
  EXPECT_EQ(profile.ReadSection("other"), (std::vector<std::string>{"Key"}));
}

// ReadBool goes through the integer rules: any nonzero integer, "0x1" and "-1" included, is true,
// and 0 is false. Text that is no integer ("yes", "True", empty) and a missing key give the
// default, as the two columns show.
TEST(ProfileText, BooleansAreIntegers) {
  ProfileText profile("[E]\nHex=0x1\nYes=yes\nTrue=True\nZero=0\nTwo=2\nMinus=-1\nBlank=\n");
  struct Case {
    const char* key;
    bool withDefaultFalse;
    bool withDefaultTrue;
  };
  const Case cases[] = {
      {"Hex", true, true},     {"Yes", false, true},   {"True", false, true}, {"Zero", false, false},
      {"Two", true, true},     {"Minus", true, true},  {"Blank", false, true}, {"Missing", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(profile.ReadBool("E", c.key, false), c.withDefaultFalse) << c.key;
    EXPECT_EQ(profile.ReadBool("E", c.key, true), c.withDefaultTrue) << c.key;
  }
}

// Each test gets its own scratch directory; the settings file in it does not exist until a test
// makes it.
class IniFileTest : public ::testing::Test {
 protected:
  ScratchDirectory dir;
  // Members start in the order declared, so dir is ready before path is built from it.
  std::string path = dir / "settings.ini";
};

// Reading a file that is not there gives each default and must not make the file.
TEST_F(IniFileTest, AMissingFileGivesEveryDefault) {
  IniFile file(path);
  EXPECT_EQ(file.ReadString("S", "K", "d"), "d");
  EXPECT_EQ(file.ReadInteger("S", "K", 42), 42);
  EXPECT_TRUE(file.ReadBool("S", "K", true));
  EXPECT_TRUE(file.ReadSections().empty());
  EXPECT_FALSE(test::ReadFileText(path).size());  // opening created nothing
  EXPECT_FALSE(FileExists(path));
}

#ifndef _WIN32  // POSIX modes, links or times
// A relative name becomes absolute when the IniFile is made; on POSIX that text starts with '/'.
TEST_F(IniFileTest, OpeningKeepsTheAbsolutePath) {
  IniFile file("relative.ini");
  EXPECT_EQ(file.FileName().front(), '/');
  EXPECT_NE(file.FileName().find("relative.ini"), std::string::npos);
}
#endif

// The first write makes the file, and new sections and keys are added in the order written.
// Booleans are written as 0 or 1. Writing a key again under another spelling replaces its value
// and keeps the first spelling "Name".
TEST_F(IniFileTest, WritesCreateFileSectionAndKeyAndReplaceValues) {
  IniFile file(path);
  file.WriteString("UserSetting", "Name", "first");
  file.WriteInteger("UserSetting", "TransitionStep", -7);
  file.WriteBool("ExitOption", "ExitOnKeyPress", false);
  file.WriteBool("ExitOption", "ExitOnMouseMove", true);
  file.WriteString("usersetting", "NAME", "second");  // same key, other spelling
  // A new file ends its lines as the system's text files do: CR LF on Windows.
  EXPECT_EQ(ReadFileText(path), test::WithSystemLineEnds("[UserSetting]\nName=second\nTransitionStep=-7\n"
                                                         "[ExitOption]\nExitOnKeyPress=0\nExitOnMouseMove=1\n"));
  EXPECT_EQ(file.ReadInteger("UserSetting", "TransitionStep", 2), -7);
  EXPECT_FALSE(file.ReadBool("ExitOption", "ExitOnKeyPress", true));
}

// The comment, blank lines and CR LF ends of a hand-written file are kept. A new key goes after
// the last key of the first [A], before its blank line, not into the later [A]. A new section goes
// at the end.
TEST_F(IniFileTest, WritesKeepTheRestOfTheFile) {
  test::WriteFileText(path,
                      "; written by hand\r\n[A]\r\nOne=1\r\n\r\n[B]\r\nTwo=2\r\n\r\n[A]\r\nLater=3\r\n");
  IniFile file(path);
  file.WriteString("A", "New", "n");
  file.WriteString("B", "Two", "22");
  file.WriteString("C", "Three", "3");
  EXPECT_EQ(ReadFileText(path),
            "; written by hand\r\n[A]\r\nOne=1\r\nNew=n\r\n\r\n[B]\r\nTwo=22\r\n\r\n[A]\r\nLater=3\r\n"
            "[C]\r\nThree=3\r\n");
}

// A file keeps the line ends it has, whichever the system's are.
TEST_F(IniFileTest, WritesKeepTheFilesOwnLineEnds) {
  // A file ending its lines in LF alone keeps LF for the added lines too.
  test::WriteFileText(path, "[A]\nOne=1\n");
  IniFile file(path);
  file.WriteString("A", "Two", "2");
  file.WriteString("B", "Three", "3");
  EXPECT_EQ(ReadFileText(path), "[A]\nOne=1\nTwo=2\n[B]\nThree=3\n");
  EXPECT_EQ(file.ReadString("B", "Three", ""), "3");
}

// Values that reading would trim or unquote must still come back as written. A fresh IniFile reads
// each one back, so nothing held in the writing object can answer.
TEST_F(IniFileTest, WrittenValuesReadBackUnchanged) {
  IniFile file(path);
  const std::string values[] = {"  blanks around  ", "\"quoted\"", "'single'", "a=b;c", "", "x"};
  for (const std::string& v : values) {
    file.WriteString("S", "K", v);
    EXPECT_EQ(IniFile(path).ReadString("S", "K", "default"), v);
  }
}

// A folder that is not there makes the write fail with a runtime_error whose message is exactly
// "Unable to write to " and the path as given.
TEST_F(IniFileTest, ARefusedWriteNamesTheFile) {
  const std::string unwritable = dir / "no-such-folder/settings.ini";
  IniFile file(unwritable);
  try {
    file.WriteString("S", "K", "v");
    FAIL() << "the write should have been refused";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + unwritable);
  }
}

// The new text goes to a file beside the old one first; when that or the move fails, the old
// file stays whole and nothing is left beside it.
TEST_F(IniFileTest, AFailedWriteKeepsTheOldFile) {
  // A new IniFile for every attempt, so each write starts from the file on disk.
  auto expectRefused = [&](const std::string& target) {
    try {
      IniFile(target).WriteString("S", "K", "new");
      ADD_FAILURE() << "the write should have failed";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + target);
    }
  };
  // The new file cannot be made: a directory stands where it goes.
  test::WriteFileText(path, "[S]\nK=old\n");
  // ReplacementPathFor(path) minus path is the suffix added for the new file. Putting it after
  // "settings.ini" makes the directory stand exactly where that file would be written.
  dir.Write("settings.ini" + ReplacementPathFor(path).substr(path.size()) + "/inside", "x");
  expectRefused(path);
  EXPECT_EQ(ReadFileText(path), "[S]\nK=old\n");

  // The new file is written but cannot take the place of a directory; it is removed again.
  const std::string folder = dir / "folder.ini";
  // folder.ini is a directory: the replacement can be written beside it but cannot be moved over
  // it.
  dir.Write("folder.ini/inside", "x");
  expectRefused(folder);
  EXPECT_EQ(ReadFileText(folder + "/inside"), "x");
  // The replacement written for the failed move is removed again.
  EXPECT_FALSE(FileExists(ReplacementPathFor(folder)));
}

// Line breaks or NUL in a value, "=" in a key, "]" or a line break in a section, and an empty key
// all throw invalid_argument. The file keeps the one value written before.
TEST_F(IniFileTest, TextThatWouldAddLinesIsRefused) {
  IniFile file(path);
  file.WriteString("S", "K", "kept");
  struct Case {
    const char* section;
    const char* key;
    std::string value;
  };
  const Case cases[] = {
      {"S", "K", "two\nlines"},  {"S", "K", "cr\rhere"},      {"S", "K", std::string("n\0ul", 4)},
      {"S", "K=1", "v"},         {"S]x", "K", "v"},           {"S\n[T", "K", "v"},
      {"S", "", "v"},
  };
  for (const Case& c : cases)
    EXPECT_THROW(file.WriteString(c.section, c.key, c.value), std::invalid_argument) << c.key;
  EXPECT_EQ(ReadFileText(path), test::WithSystemLineEnds("[S]\nK=kept\n"));
}

#ifndef _WIN32  // POSIX modes, links or times
// A reader looks at the file on each read instead of answering from what it read before. Size,
// modification time and inode each tell it the file changed.
TEST_F(IniFileTest, ReadsSeeTheFileAsItIsNow) {
  IniFile reader(path);
  EXPECT_EQ(reader.ReadString("S", "K", "none"), "none");

  IniFile writer(path);
  writer.WriteString("S", "K", "one");
  EXPECT_EQ(reader.ReadString("S", "K", "none"), "one");

  // Same size, same inode, new content: the modification time tells.
  test::WriteFileText(path, "[S]\nK=two\n");
  // The UTIME_OMIT entry leaves the access time alone. The other sets the modification time to
  // 1000 s and 1 ns, unlike the time of the write just made. "[S]\nK=two\n" and the text it
  // replaces are both 10 bytes, so only the time differs.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000, 1}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(reader.ReadString("S", "K", "none"), "two");

  // Same size and modification time, but another file moved over it: the inode tells.
  const std::string other = dir.Write("other.ini", "[S]\nK=six\n");
  // The other file gets the same size and time, so after the rename only its inode differs.
  ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
  ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
  EXPECT_EQ(reader.ReadString("S", "K", "none"), "six");

  // With the file gone, reads give the default again.
  std::remove(path.c_str());
  EXPECT_EQ(reader.ReadString("S", "K", "none"), "none");
}
#endif

#ifndef _WIN32  // POSIX modes, links or times
// The write makes a new file in place of the old, so mode 0600 must be carried over to it for this
// check to pass.
TEST_F(IniFileTest, WritesKeepTheFilePermissions) {
  test::WriteFileText(path, "[S]\nK=1\n");
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  IniFile(path).WriteString("S", "K", "2");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}
#endif

// A mode 0444 file refuses the write with the usual message, and both its text and its mode stay
// as they were.
TEST_F(IniFileTest, AFileMarkedReadOnlyIsRefusedAndKept) {
  test::WriteFileText(path, "[S]\nK=old\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  try {
    IniFile(path).WriteString("S", "K", "new");
    ADD_FAILURE() << "the write should have been refused";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
  EXPECT_EQ(ReadFileText(path), "[S]\nK=old\n");
  EXPECT_EQ(PermissionsOf(path), 0444u);
}

#ifndef _WIN32  // symbolic links as POSIX has them
// A link is written through to the file it leads to, which is replaced whole as any other;
// the link itself stays.
TEST_F(IniFileTest, ALinkIsWrittenThroughToItsFile) {
  struct Case {
    const char* what;
    std::string link;
    std::string linkText;  // what the link holds
    std::string file;      // where the text must land
    bool fileExists;
  };
  const std::string elsewhere = dir / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  const Case cases[] = {
      {"absolute", dir / "a.ini", elsewhere + "/a.ini", elsewhere + "/a.ini", true},
      {"relative", dir / "b.ini", "elsewhere/b.ini", elsewhere + "/b.ini", true},
      {"a link to a link", dir / "c.ini", "b.ini", elsewhere + "/b.ini", true},
      {"to a file not there yet", dir / "d.ini", "elsewhere/d.ini", elsewhere + "/d.ini", false},
  };
  for (const Case& c : cases) {
    // "a link to a link" ends at the same elsewhere/b.ini as "relative", which already holds that
    // case's value, so it is not written again.
    if (c.fileExists && !FileExists(c.file)) test::WriteFileText(c.file, "[S]\nK=old\nOther=kept\n");
    // create_symlink stores the target text as given; a relative target is resolved from the
    // link's own folder.
    std::filesystem::create_symlink(c.linkText, c.link);
    const std::optional<FileStamp> before = StampOf(c.file);

    IniFile(c.link).WriteString("S", "K", c.what);

    EXPECT_TRUE(std::filesystem::is_symlink(c.link)) << c.what;
    EXPECT_EQ(IniFile(c.file).ReadString("S", "K", ""), c.what) << c.what;
    if (c.fileExists) {
      EXPECT_EQ(IniFile(c.file).ReadString("S", "Other", ""), "kept") << c.what;
      // A new inode shows the text was written to a new file that then took the old one's place.
      EXPECT_NE(StampOf(c.file)->inode, before->inode) << c.what << ": replaced, not rewritten in place";
    }
    EXPECT_FALSE(FileExists(ReplacementPathFor(c.file))) << c.what;
  }
  // nothing else was left beside them: the four links and the folder
  const auto entries = std::filesystem::directory_iterator(dir.Path());
  // The four links and the elsewhere folder make five entries; any leftover replacement file would
  // add more.
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 5);
}
#endif

#ifndef _WIN32  // symbolic links as POSIX has them
// Two links pointing at each other never reach a file, so the write must fail with the usual
// message.
TEST_F(IniFileTest, ALoopOfLinksIsRefused) {
  std::filesystem::create_symlink("loop-b.ini", dir / "loop-a.ini");
  std::filesystem::create_symlink("loop-a.ini", dir / "loop-b.ini");
  const std::string looped = dir / "loop-a.ini";
  try {
    IniFile(looped).WriteString("S", "K", "v");
    ADD_FAILURE() << "the write should have been refused";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + looped);
  }
}
#endif

}  // namespace
}  // namespace morvale
