/*
 * Tests the readme helpers that turn stored readme bytes into the lines the settings dialog shows.
 * They split on any line end, cut a readme longer than kReadmeShownLimit at a whole character and
 * add a notice, and break overlong lines without losing bytes. ReadmeLinesToShow gets the bytes
 * read plus the full size, and uses the size to tell whether anything was cut.
 */
#include "settingform/ReadmeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvale {
namespace {

TEST(ReadmeText, SplitsOnEveryKindOfLineEnd) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A final line end adds no empty line, a lone LF gives one empty line, LF followed by CR counts
  // as two ends, and a NUL byte becomes a blank.
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\n\rb", {"a", "", "b"}},
      {std::string("nul\0inside", 10), {"nul inside"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitReadmeLines(c.text), c.lines) << '"' << c.text << '"';
}

TEST(ReadmeText, AReadmeOverTheLimitIsCutAtAWholeCharacterAndSaysSo) {
  const std::size_t limit = kReadmeShownLimit;
  // lines of 64 bytes up to 64 bytes before the limit; each case's tail crosses it or not
  std::string filler;
  while (filler.size() < limit - 64) filler += std::string(63, 'a') + "\n";
  const std::vector<std::string> fillerLines = SplitReadmeLines(filler);
  const std::string b61(61, 'b'), b62(62, 'b'), b63(63, 'b'), b64(64, 'b');
  const std::string euro = "\xe2\x82\xac";  // three bytes in UTF-8
  struct Case {
    const char* what;
    std::string tail;
    std::vector<std::string> lines;  // after the filler's, without the notice
    bool cut;
  };
  // The cases count on the filler ending 64 bytes before the limit, so a tail's first 64 bytes are
  // the last ones read. b61 plus the three-byte euro ends exactly there and is kept; b63 plus a
  // euro leaves a partial character, which is dropped.
  const Case cases[] = {
      {"at the limit", b63 + "\n", {b63}, false},
      {"one byte over", b64 + "c", {b64}, true},
      {"lines over", b62 + "\nbb\ncc", {b62, "b"}, true},
      {"a character across the limit", b63 + euro, {b63}, true},
      {"a character ending at the limit", b61 + euro + "z", {b61 + euro}, true},
      {"a Western code page byte", b63 + "\xe9\xe9", {b63}, true},
      {"a code page byte before the last", b62 + "\xe9zz", {b62 + "\xe9z"}, true},
  };
  for (const Case& c : cases) {
    const std::string text = filler + c.tail;
    std::vector<std::string> expected = fillerLines;
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    if (c.cut) {
      // A cut readme gets an empty line and then kReadmeCutNotice after its last kept line.
      expected.emplace_back();
      expected.emplace_back(kReadmeCutNotice);
    }
    // given only what the dialog reads of it: the first `limit` bytes
    const std::string_view read = std::string_view(text).substr(0, limit);
    EXPECT_TRUE(ReadmeLinesToShow(read, std::int64_t(text.size())) == expected) << c.what;
  }
}

TEST(ReadmeText, LongLinesAreBrokenAfterABlankOrBetweenCharactersLosingNothing) {
  const std::size_t most = kReadmeLongestLine;
  std::string words;
  while (words.size() < 5000) words += "word ";
  const std::string euro = "\xe2\x82\xac";
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::size_t> pieces;  // their lengths
  };
  const Case cases[] = {
      {"short enough", std::string(most, 'a'), {most}},
      {"words", words, {most - 1, words.size() - (most - 1)}},
      {"no blank", std::string(5000, 'a'), {most, 5000 - most}},
      {"no blank, a character across the length", std::string(most - 1, 'a') + euro + "b", {most - 1, 4}},
      {"three lengths", std::string(3 * most, 'a'), {most, most, most}},
  };
  for (const Case& c : cases) {
    // The size passed is the line plus the five bytes of the line end and "next", so nothing is
    // cut and only the line breaking is seen.
    const std::vector<std::string> lines = ReadmeLinesToShow(c.line + "\nnext", std::int64_t(c.line.size() + 5));
    ASSERT_EQ(lines.size(), c.pieces.size() + 1) << c.what;
    std::string joined;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(lines[i].size(), c.pieces[i]) << c.what << ", piece " << i;
      joined += lines[i];
    }
    // Joining the pieces must give the line back, so a break after a blank keeps the blank in the
    // first piece, and a multi-byte character moves whole into the next piece.
    EXPECT_TRUE(joined == c.line) << c.what;
    EXPECT_EQ(lines.back(), "next") << c.what;
  }
}

}  // namespace
}  // namespace morvale
