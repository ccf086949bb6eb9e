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
  const std::string euro = "\xe2\x82\xac";  // three bytes in UTF-8
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;  // without the notice
    bool cut;
  };
  const Case cases[] = {
      {"at the limit", std::string(limit, 'a'), {std::string(limit, 'a')}, false},
      {"one byte over", std::string(limit + 1, 'a'), {std::string(limit, 'a')}, true},
      {"lines over", std::string(limit - 2, 'a') + "\nbb\ncc", {std::string(limit - 2, 'a'), "b"}, true},
      {"a character across the limit", std::string(limit - 1, 'a') + euro, {std::string(limit - 1, 'a')}, true},
      {"a character ending at the limit", std::string(limit - 3, 'a') + euro + "z",
       {std::string(limit - 3, 'a') + euro}, true},
      {"a Western code page byte", std::string(limit - 1, 'a') + "\xe9\xe9", {std::string(limit - 1, 'a')}, true},
      {"a code page byte before the last", std::string(limit - 2, 'a') + "\xe9zz", {std::string(limit - 2, 'a') + "\xe9z"}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = c.lines;
    if (c.cut) {
      expected.emplace_back();
      expected.emplace_back(kReadmeCutNotice);
    }
    // given only what the dialog reads of it: the first `limit` bytes
    const std::string_view read = std::string_view(c.text).substr(0, limit);
    EXPECT_TRUE(ReadmeLinesToShow(read, std::int64_t(c.text.size())) == expected) << c.what;
  }
}

}  // namespace
}  // namespace morvale
