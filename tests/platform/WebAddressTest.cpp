/*
 * Checks which addresses may be handed on for opening. IsOpenableWebAddress accepts http and https
 * with a host and mailto with text after the colon, in any letter case, and refuses everything
 * else. OpenWebAddress calls the launcher only for accepted addresses and returns false when the
 * launcher refuses or is empty.
 */
#include "platform/WebAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvale {
namespace {

struct AddressCase {
  const char* address;
  bool openable;
};

TEST(WebAddress, OnlyHttpHttpsAndMailtoWithAHostAreOpenable) {
  const AddressCase cases[] = {
      {"http://www.example.com", true},
      {"https://example.com/path?q=1#top", true},
      {"HTTPS://Example.com", true},
      {"http://user@example.com:8080/", true},
      {"mailto:someone@example.com", true},
      {"MailTo:someone@example.com", true},
      {"", false},
      {"mailto:", false},
      {"http://", false},
      {"https:///etc/passwd", false},
      {"http://:80/", false},
      {"http://user@/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"/usr/bin/xterm", false},
      {"www.example.com", false},
      {"-e http://example.com", false},
      {"http://example.com/a b", false},
      {"http://example.com/\nsecond line", false},
      {"http://example.com/\x7f", false},
      {" http://example.com", false},
  };
  for (const AddressCase& c : cases)
    EXPECT_EQ(IsOpenableWebAddress(c.address), c.openable) << '"' << c.address << '"';
}

TEST(WebAddress, OpenHandsOnlyAllowedAddressesToTheLauncher) {
  std::vector<std::string> launched;
  AddressLauncher launch = [&](const std::string& a) {
    launched.push_back(a);
    return true;
  };
  EXPECT_TRUE(OpenWebAddress("https://example.com", launch));
  EXPECT_FALSE(OpenWebAddress("", launch));
  EXPECT_FALSE(OpenWebAddress("file:///etc/passwd", launch));
  EXPECT_FALSE(OpenWebAddress("sh -c reboot", launch));
  // Only the accepted address reached the launcher; the refused ones never called it.
  EXPECT_EQ(launched, std::vector<std::string>{"https://example.com"});
}

TEST(WebAddress, ARefusalOfTheDesktopIsReportedAsNotOpened) {
  AddressLauncher refuse = [](const std::string&) { return false; };
  EXPECT_FALSE(OpenWebAddress("https://example.com", refuse));
  // An empty launcher gives false, so OpenWebAddress must check it before calling it.
  EXPECT_FALSE(OpenWebAddress("https://example.com", AddressLauncher{}));
}

}  // namespace
}  // namespace morvale
