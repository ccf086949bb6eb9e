/*
 * Tests ReadCommandLine, which turns the argument list and an optional XSCREENSAVER_WINDOW value,
 * null when unset, into a CommandLine. Long options are taken out first, and the first argument
 * left picks the mode. Also covers ParseWindowId and the help text, and checks that bad input
 * throws a CommandLineError naming the bad part.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screensaver/CommandLine.h"

namespace morvale {
namespace {

using Args = std::vector<std::string>;

// The cases show one leading character such as '/', '-' or '1' is dropped, then the letter decides
// case-insensitively: c is Configure, p is Preview only when a valid id follows as its own
// argument, and anything else is Show. No argument gives Configure.
TEST(CommandLine, TheModeParameterPicksTheRunMode) {
  struct Case {
    Args args;
    RunMode mode;
    unsigned long parent;
  };
  const Case cases[] = {
      {{}, RunMode::Configure, 0},
      {{"/S"}, RunMode::Show, 0},
      {{"/s"}, RunMode::Show, 0},
      {{"-s"}, RunMode::Show, 0},
      {{"s"}, RunMode::Show, 0},
      {{"/screen"}, RunMode::Show, 0},
      {{"/c"}, RunMode::Configure, 0},
      {{"-C"}, RunMode::Configure, 0},
      {{"/c:4242"}, RunMode::Configure, 0},
      {{"/p", "4242"}, RunMode::Preview, 4242},
      {{"/P", "0x1c00007"}, RunMode::Preview, 0x1c00007},
      {{"p", "0"}, RunMode::Preview, 0},
      {{"/p"}, RunMode::Show, 0},
      {{"/p", "abc"}, RunMode::Show, 0},
      {{"/p", "-5"}, RunMode::Show, 0},
      {{"/p", "4294967296"}, RunMode::Show, 0},
      {{"/p", ""}, RunMode::Show, 0},
      {{"/p:4242"}, RunMode::Show, 0},
      {{"/x"}, RunMode::Show, 0},
      {{"1s"}, RunMode::Show, 0},
      {{"1c"}, RunMode::Configure, 0},
      {{"//c"}, RunMode::Show, 0},  // only one leading character goes
      {{""}, RunMode::Show, 0},
      {{"/"}, RunMode::Show, 0},
      {{"/c", "/s"}, RunMode::Configure, 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    CommandLine cl = ReadCommandLine(c.args, nullptr);
    EXPECT_EQ(cl.Mode, c.mode) << shown;
    EXPECT_EQ(cl.PreviewParent, c.parent) << shown;
    // Reading the mode alone never sets the xscreensaver window, root or help fields.
    EXPECT_FALSE(cl.HasShowWindow || cl.ShowOnRoot || cl.Help) << shown;
  }
}

// The display control panel's "/c:HWND" names the window the dialog is modal to.
TEST(CommandLine, ConfigureTakesItsOwnerWindow) {
  struct Case {
    std::string arg;
    unsigned long owner;
  };
  // The owner is read only right after "c:". A missing, non-numeric or over-32-bit number leaves
  // it 0 instead of raising an error, and the mode stays Configure.
  const Case cases[] = {
      {"/c:1234", 1234}, {"/C:0x1F", 31}, {"-c:7", 7}, {"c:8", 8}, {"/c", 0},
      {"/c:", 0},  // no number: no owner
      {"/c:12ab", 0}, {"/c:99999999999", 0}, {"/cx:5", 0},
  };
  for (const Case& c : cases) {
    CommandLine cl = ReadCommandLine({c.arg}, nullptr);
    EXPECT_EQ(cl.Mode, RunMode::Configure) << c.arg;
    EXPECT_EQ(cl.DialogOwner, c.owner) << c.arg;
  }
}

TEST(CommandLine, LongOptionsAreTakenOutBeforeTheMode) {
  // The long option and its value are removed before the mode is read, so "/p 77" after them still
  // gives Preview.
  CommandLine a = ReadCommandLine({"--package", "/tmp/Sunset.scr", "/p", "77"}, nullptr);
  EXPECT_EQ(a.PackagePath, "/tmp/Sunset.scr");
  EXPECT_EQ(a.Mode, RunMode::Preview);
  EXPECT_EQ(a.PreviewParent, 77u);

  CommandLine b = ReadCommandLine({"/c", "--package=x.scr"}, nullptr);
  EXPECT_EQ(b.PackagePath, "x.scr");
  EXPECT_EQ(b.Mode, RunMode::Configure);

  CommandLine c = ReadCommandLine({"--package", "only.scr"}, nullptr);
  EXPECT_EQ(c.Mode, RunMode::Configure);  // nothing left: no mode parameter

  for (const char* help : {"--help", "-h", "-help"}) EXPECT_TRUE(ReadCommandLine({help}, nullptr).Help) << help;
  // The mode's own dashes stay the mode: -s, -S, -screen, -c:4242, -p with a window.
  EXPECT_EQ(ReadCommandLine({"-screen"}, nullptr).Mode, RunMode::Show);
  EXPECT_EQ(ReadCommandLine({"-c:4242"}, nullptr).Mode, RunMode::Configure);
  // The dash form of preview with a bad id falls back to Show, as "/p -5" does, rather than being
  // taken as an unknown option.
  EXPECT_EQ(ReadCommandLine({"-P", "-5"}, nullptr).Mode, RunMode::Show);
  EXPECT_EQ(ReadCommandLine({}, nullptr).PackagePath, "");
}

// A window-id option sets the window directly. With -root or --root the window comes from the
// variable, or ShowOnRoot is set when it is null or empty. The mode is Show in every case, even
// after "/c".
TEST(CommandLine, XscreensaverGetsTheShowInItsWindow) {
  struct Case {
    Args args;
    const char* env;
    bool hasWindow;
    unsigned long window;
    bool onRoot;
  };
  const Case cases[] = {
      {{"-window-id", "0x2a00003"}, nullptr, true, 0x2a00003, false},
      {{"--window-id", "123"}, "0x99", true, 123, false},  // the option wins over the variable
      {{"-root"}, "0x400001", true, 0x400001, false},
      {{"--root"}, "0x400001", true, 0x400001, false},  // as xscreensaver 6 passes it
      {{"--root", "--package", "/x/show.scr"}, nullptr, false, 0, true},
      {{"-root"}, "4194305", true, 4194305, false},
      {{"-root"}, nullptr, false, 0, true},
      {{"-root"}, "", false, 0, true},
      {{"/c", "-root"}, nullptr, false, 0, true},
  };
  for (const Case& c : cases) {
    CommandLine cl = ReadCommandLine(c.args, c.env);
    EXPECT_EQ(cl.Mode, RunMode::Show) << c.args[0];
    EXPECT_EQ(cl.HasShowWindow, c.hasWindow) << c.args[0];
    EXPECT_EQ(cl.ShowWindow, c.window) << c.args[0];
    EXPECT_EQ(cl.ShowOnRoot, c.onRoot) << c.args[0];
  }
  // Without -root the variable alone changes nothing.
  EXPECT_EQ(ReadCommandLine({}, "0x400001").Mode, RunMode::Configure);
}

// Each message must contain the offending text: the option whose value is missing, the bad value
// itself, or the variable's name. Unknown dashed options, also after --package, are errors rather
// than modes.
TEST(CommandLine, MalformedOptionsAreErrorsThatNameThem) {
  struct Case {
    Args args;
    const char* env;
    const char* named;
  };
  const Case cases[] = {
      {{"--package"}, nullptr, "--package"},
      {{"--package="}, nullptr, "--package"},
      {{"-window-id"}, nullptr, "-window-id"},
      {{"--window-id", "abc"}, nullptr, "abc"},
      {{"--window-id", "0x"}, nullptr, "0x"},
      {{"-root"}, "not-a-window", "XSCREENSAVER_WINDOW"},
      {{"--root"}, "not-a-window", "XSCREENSAVER_WINDOW"},
      {{"--fullscreen"}, nullptr, "--fullscreen"},
      {{"-x"}, nullptr, "-x"},
      {{"-fullscreen"}, nullptr, "-fullscreen"},
      {{"-1"}, nullptr, "-1"},
      {{"--package", "a.scr", "-geometry", "10x10"}, nullptr, "-geometry"},
  };
  for (const Case& c : cases) {
    try {
      ReadCommandLine(c.args, c.env);
      // Getting here means ReadCommandLine returned without throwing.
      ADD_FAILURE() << "no error for " << c.args[0];
    } catch (const CommandLineError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

// Decimal, or hexadecimal after 0x or 0X, up to 0xFFFFFFFF is accepted. A sign, trailing letters,
// a bare 0x, hex without its prefix, or empty text fails, and on failure id is not checked.
TEST(CommandLine, WindowIdsAreDecimalOrHexadecimal) {
  struct Case {
    const char* text;
    bool ok;
    unsigned long id;
  };
  const Case cases[] = {
      {"4242", true, 4242},        {"0x10", true, 16},          {"0XfF", true, 255},
      {"4294967295", true, 4294967295UL}, {"0xFFFFFFFF", true, 4294967295UL},
      {"4294967296", false, 0},    {"0x100000000", false, 0},   {"", false, 0},
      {"12a", false, 0},           {"-1", false, 0},            {"+1", false, 0},
      {"0x", false, 0},            {"ff", false, 0},
  };
  for (const Case& c : cases) {
    unsigned long id = 0;
    EXPECT_EQ(ParseWindowId(c.text, id), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(id, c.id) << c.text;
    }
  }
}

TEST(CommandLine, HelpNamesEveryOption) {
  // Every spelling of each option must appear in the text.
  const std::string help = CommandLineHelp("morvalesaver");
  for (const char* word : {"/s", "/c", "/p WINDOW", "--package FILE", "--window-id ID", "-window-id", "--root", "-root",
                           "XSCREENSAVER_WINDOW", "--help"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace morvale
