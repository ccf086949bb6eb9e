// Only the OS backends (backends/) include an OS or toolkit header: the portable layers must
// build for every target unchanged. And each layer includes only the layers below it.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace morvale {
namespace {

namespace fs = std::filesystem;

// The folders that hold portable code, and the one that holds every OS and toolkit call.
const char* const kPortableFolders[] = {"raster",  "package", "stage", "show", "settingform",
                                        "screensaver", "tools", "platform", "authoring", "studio"};
const char* const kBackendsFolder = "backends";

bool InBackends(const std::string& path) { return path.rfind(std::string(kBackendsFolder) + "/", 0) == 0; }

// The header an #include line names, or "" for any other line.
std::string IncludedHeader(std::string_view line) {
  const std::size_t hash = line.find_first_not_of(" \t");
  if (hash == std::string_view::npos || line[hash] != '#') return {};
  line.remove_prefix(hash + 1);
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  if (line.substr(0, 7) != "include") return {};
  line.remove_prefix(7);
  const std::size_t open = line.find_first_of("<\"");
  if (open == std::string_view::npos) return {};
  const char close = line[open] == '<' ? '>' : '"';
  const std::size_t end = line.find(close, open + 1);
  if (end == std::string_view::npos) return {};
  return std::string(line.substr(open + 1, end - open - 1));
}

bool IsOsHeader(std::string header) {
  for (char& c : header) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const char* const kHeaders[] = {"unistd.h", "fcntl.h",  "dirent.h", "windows.h",
                                         "io.h",     "direct.h", "pthread.h", "poll.h",
                                         "termios.h", "dlfcn.h", "shlobj.h", "shellapi.h",
                                         "process.h"};
  static const char* const kFolders[] = {"sys/",  "linux/", "asm/",  "glib", "gio/",  "gtk/",
                                         "gdk/",  "gdk-pixbuf/", "gst/", "x11/", "pango/",
                                         "cairo", "xcb/", "wayland"};
  for (const char* h : kHeaders)
    if (header == h) return true;
  for (const char* f : kFolders)
    if (header.rfind(f, 0) == 0) return true;
  // The Win32 headers: windows.h, winbase.h, winuser.h and the like.
  const bool topLevel = header.find('/') == std::string::npos;
  return topLevel && header.rfind("win", 0) == 0 && header.ends_with(".h");
}

TEST(Layering, TheCheckKnowsAnOsHeaderWhenItSeesOne) {
  struct Case {
    const char* line;
    bool os;
  };
  const Case cases[] = {
      {"#include <unistd.h>", true},       {"#  include <sys/stat.h>", true},
      {"#include <Windows.h>", true},      {"#include <glib-object.h>", true},
      {"#include <gtk/gtk.h>", true},      {"#include <gdk-pixbuf/gdk-pixbuf.h>", true},
      {"#include <gst/gst.h>", true},      {"#include <X11/Xlib.h>", true},
      {"#include <winbase.h>", true},      {"  #include \"fcntl.h\"", true},
      {"#include <string>", false},        {"#include <filesystem>", false},
      {"#include <jpeglib.h>", false},     {"#include \"platform/FileSystem.h\"", false},
      {"// #include <unistd.h>", false},   {"#include <cstdio>  // not <unistd.h>", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOsHeader(IncludedHeader(c.line)), c.os) << c.line;
}

// Calls visit(file, line number, header) for every #include of every source file of the
// folders above and of the backends, the file named from the source root; gives the number of
// files read.
std::size_t ForEachInclude(const std::function<void(const std::string&, int, const std::string&)>& visit) {
  const fs::path root = MORVALE_SOURCE_DIR;
  std::size_t filesRead = 0;
  std::vector<const char*> folders(std::begin(kPortableFolders), std::end(kPortableFolders));
  folders.push_back(kBackendsFolder);
  for (const char* folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
      const std::string relative = path.lexically_relative(root).generic_string();
      std::ifstream in(path);
      if (!in) {
        ADD_FAILURE() << "cannot read " << relative;
        continue;
      }
      ++filesRead;
      std::string line;
      for (int number = 1; std::getline(in, line); ++number)
        if (const std::string header = IncludedHeader(line); !header.empty()) visit(relative, number, header);
    }
  }
  return filesRead;
}

TEST(Layering, NoOsHeaderOutsideTheBackends) {
  std::vector<std::string> offences;
  const std::size_t filesRead = ForEachInclude([&](const std::string& file, int number, const std::string& header) {
    if (!InBackends(file) && IsOsHeader(header)) offences.push_back(file + ":" + std::to_string(number) + ": #include <" + header + ">");
  });
  EXPECT_GT(filesRead, 50u) << "the source tree was not found at " << MORVALE_SOURCE_DIR;
  std::string list;
  for (const std::string& o : offences) list += "\n  " + o;
  EXPECT_TRUE(offences.empty()) << "OS headers belong in backends/posix, gtk, gst, win32, gtkstudio or win32studio:"
                                << list;
}

// The layers from the bottom: a file may include its own layer's headers and those of layers
// below, never one beside or above it. The OS backends stand above the run modes they serve; the programs' entry points put everything together on top.
struct Layer {
  const char* name;
  int level;
};
const Layer kLayers[] = {
    {"raster", 0},   {"platform", 1},    {"package", 2},     {"stage", 2},       {"show", 3},
    {"settingform", 3}, {"authoring", 3}, {"screensaver", 4}, {"studio", 4},     {"backends", 5},
    {"entry points", 6},
};

// The layer of a file or an included header, by its path from the source root; "" for none.
std::string LayerOf(const std::string& path) {
  if (path.rfind("tools/", 0) == 0 || path == "screensaver/main.cpp") return "entry points";
  const std::string top = path.substr(0, path.find('/'));
  for (const Layer& layer : kLayers)
    if (top == layer.name && path.find('/') != std::string::npos) return top;
  return {};
}

int LevelOf(const std::string& layer) {
  for (const Layer& l : kLayers)
    if (layer == l.name) return l.level;
  return -1;
}

TEST(Layering, EachLayerIncludesOnlyTheLayersBelowIt) {
  std::vector<std::string> offences;
  const std::size_t filesRead = ForEachInclude([&](const std::string& file, int number, const std::string& header) {
    const std::string layer = LayerOf(file), included = LayerOf(header);
    if (included.empty() || included == layer) return;
    if (LevelOf(included) >= LevelOf(layer))
      offences.push_back(file + ":" + std::to_string(number) + ": " + layer + " includes " + header + " (" +
                         included + ")");
  });
  EXPECT_GT(filesRead, 50u) << "the source tree was not found at " << MORVALE_SOURCE_DIR;
  std::string list;
  for (const std::string& o : offences) list += "\n  " + o;
  EXPECT_TRUE(offences.empty()) << "a layer includes one beside or above it:" << list;
}

TEST(Layering, TheOrderCheckKnowsEachFilesLayer) {
  struct Case {
    const char* path;
    const char* layer;
  };
  const Case cases[] = {
      {"raster/Bitmap.h", "raster"},        {"platform/Window.h", "platform"},
      {"backends/gtk/ShowWindow.h", "backends"}, {"backends/win32studio/EmbeddedPlayer.h", "backends"},
      {"screensaver/RunModes.h", "screensaver"}, {"screensaver/main.cpp", "entry points"},
      {"tools/morvale-pack.cpp", "entry points"}, {"support/ScratchDirectory.h", ""},
      {"backends/posix/PosixFileSystem.cpp", "backends"}, {"gtest/gtest.h", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LayerOf(c.path), c.layer) << c.path;
  EXPECT_LT(LevelOf("stage"), LevelOf("show"));
  EXPECT_LT(LevelOf("screensaver"), LevelOf("backends"));
}

}  // namespace
}  // namespace morvale
