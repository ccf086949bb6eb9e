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

}  // namespace
}  // namespace morvale
