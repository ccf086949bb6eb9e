// morvale-render: renders transition frames the way the slide stage draws them, to PNG or BMP
// files: one frame, every frame of a run, or a contact sheet of all 128 styles.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "package/Manifest.h"
#include "platform/Arith.h"
#include "platform/Backend.h"
#include "platform/ImageFile.h"
#include "platform/PictureFile.h"
#include "platform/ProgramArguments.h"
#include "raster/Picture.h"
#include "raster/Raster.h"
#include "stage/Composition.h"
#include "stage/FrameRenderer.h"
#include "stage/StyleCatalogue.h"

namespace fs = std::filesystem;
using namespace morvale;

namespace {

// Printed on --help or -h anywhere on the command line, with exit 0. Usage errors point to it
// rather than printing it.
const char* kHelp = R"(Usage:
  morvale-render [OPTIONS] OLD NEW -o OUT.png|OUT.bmp     one frame
  morvale-render [OPTIONS] OLD NEW --frames DIR           every frame of a whole run
  morvale-render [OPTIONS] OLD NEW --sheet OUT.png        all 128 styles at one progress
  morvale-render --help

OLD and NEW are pictures (JPEG, GIF, PNG, WebP, TIFF, HEIF or Windows bitmap). Each is
composed onto a client area of --size the way the slide stage composes a new picture: the
colour, then the picture placed, stretched or fitted, then (for NEW only) the caption, in the
text engine of the system the program runs on (Pango on Linux, GDI on Windows). The frame of the style for the
progress is then drawn over OLD, exactly as on screen.

Options:
  --style N          transition style 0..127 (default 0, "Swap"); see --list
  --progress P       percent shown, 0..100 (default 50)
  --step N           the stage's Step, 1..100 (default 4): the step between frames of --frames,
                     and the snap margin of the bar styles
  --size WxH         client size (default 640x480; a cell of the sheet: 192x144)
  --color RRGGBB     colour under the pictures, hexadecimal red green blue (default 000000)
  --stretch          stretch the picture to the client area
  --fine             with --stretch: keep the picture's aspect ratio
  --center           centre the unstretched picture (the default)
  --no-center        put it at the top left corner
  --caption TEXT     caption drawn on NEW
  --caption-position N   0..5 top left, top centre, top right, bottom left, bottom centre,
                     bottom right; 6 at --caption-x/--caption-y (default 0)
  --caption-x X, --caption-y Y   (default 10 and 10)
  --shadow, --no-shadow  a black shadow under the caption, or none (default: a shadow)
  --font NAME        caption font (default "Verdana", or the nearest installed)
  --font-size PT     caption size in points (default 12)
  --font-color RRGGBB    caption colour (default FFFFFF)
                     The caption's defaults are those of a source that leaves the keys out.
  --bold, --italic, --underline, --strikeout
  --seed N           seed of the random styles (shreds, speckles, squares; default 1)
  --list             prints every style number and name
  -o, --output FILE  the frame; .png or .bmp
  --frames DIR       writes frame-000.png (the old picture), then one file a step up to 100
  --sheet FILE       a grid of all styles at --progress, each labelled with number and name
)";

// Separates command-line mistakes, which exit 2 with a hint, from failures while loading or
// writing, which exit 1.
class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Filled by ParseArguments. The paths and output fields stay empty with --list, which needs none
// of them.
struct Options {
  int style = 0;
  int progress = 50;
  int step = 4;
  int width = 0, height = 0;  // 0: the default of the mode
  unsigned seed = 1;
  CompositionSettings composition;
  std::string oldPath, newPath, output, framesDir, sheet;
  bool list = false;
};

// stol parses in base 10 and used must cover the whole text, so "12px" is refused. A non-number,
// or a value beyond long, throws, and used is set to 0 so it ends in the same message. Bounds are
// inclusive: "--progress 101" fails and 100 passes.
int ParseInt(const std::string& text, const std::string& option, int low, int high) {
  std::size_t used = 0;
  long value = 0;
  try {
    value = std::stol(text, &used, 10);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty() || value < low || value > high)
    throw UsageError(option + " wants a number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not '" + text + "'");
  return int(value);
}

// Exactly six characters parsed as hexadecimal. For example, "FF8000" gives 0xFF8000, which splits
// into red 255, green 128 and blue 0.
TColor ParseColour(const std::string& text, const std::string& option) {
  std::size_t used = 0;
  unsigned long rgb = 0;
  try {
    rgb = std::stoul(text, &used, 16);
  } catch (const std::exception&) {
    used = 0;
  }
  if (text.size() != 6 || used != 6) throw UsageError(option + " wants RRGGBB, not '" + text + "'");
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Splits at the first lowercase 'x': "800x600" gives 800 and 600, each within 1..16384. "800X600"
// has no 'x' and is refused.
void ParseSize(const std::string& text, Options& o) {
  const auto x = text.find('x');
  if (x == std::string::npos) throw UsageError("--size wants WxH, not '" + text + "'");
  o.width = ParseInt(text.substr(0, x), "--size", 1, 16384);
  o.height = ParseInt(text.substr(x + 1), "--size", 1, 16384);
}

Options ParseArguments(const std::vector<std::string>& args) {
  Options o;
  // Black under the pictures unless --color is given.
  o.composition.color = 0;
  // Captions as the show draws a picture's whose source leaves their keys out.
  const ManifestPicture defaults;
  o.composition.showCaptionShadow = defaults.CaptionShadow;
  o.composition.captionPosition = defaults.CaptionPosition;
  o.composition.captionX = defaults.CaptionX;
  o.composition.captionY = defaults.CaptionY;
  o.composition.captionFont.name = defaults.CaptionFontName;
  o.composition.captionFont.size = defaults.CaptionFontSize;
  o.composition.captionFont.color = TColor(defaults.FontColor);
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Each call advances i past the option's value, so the loop never takes that value for an
    // argument of its own. A missing value is reported with the option's name.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError(arg + " wants a value");
      return args[++i];
    };
    CompositionSettings& c = o.composition;
    if (arg == "--style") o.style = ParseInt(value(), arg, 0, kStyleCount - 1);
    else if (arg == "--progress") o.progress = ParseInt(value(), arg, 0, 100);
    else if (arg == "--step") o.step = ParseInt(value(), arg, 1, 100);
    else if (arg == "--size") ParseSize(value(), o);
    else if (arg == "--color") c.color = ParseColour(value(), arg);
    else if (arg == "--stretch") c.stretch = true;
    else if (arg == "--fine") c.stretchFine = true;
    else if (arg == "--center") c.center = true;
    else if (arg == "--no-center") c.center = false;
    else if (arg == "--caption") {
      c.caption = value();
      c.showCaption = true;
    } else if (arg == "--caption-position") c.captionPosition = ParseInt(value(), arg, -1000, 1000);
    else if (arg == "--caption-x") c.captionX = ParseInt(value(), arg, -100000, 100000);
    else if (arg == "--caption-y") c.captionY = ParseInt(value(), arg, -100000, 100000);
    else if (arg == "--shadow") c.showCaptionShadow = true;
    else if (arg == "--no-shadow") c.showCaptionShadow = false;
    else if (arg == "--font") c.captionFont.name = value();
    else if (arg == "--font-size") c.captionFont.size = ParseInt(value(), arg, 1, 1000);
    else if (arg == "--font-color") c.captionFont.color = ParseColour(value(), arg);
    else if (arg == "--bold") c.captionFont.bold = true;
    else if (arg == "--italic") c.captionFont.italic = true;
    else if (arg == "--underline") c.captionFont.underline = true;
    else if (arg == "--strikeout") c.captionFont.strikeOut = true;
    else if (arg == "--seed") o.seed = unsigned(ParseInt(value(), arg, 0, 2147483647));
    else if (arg == "--list") o.list = true;
    else if (arg == "-o" || arg == "--output") o.output = value();
    else if (arg == "--frames") o.framesDir = value();
    else if (arg == "--sheet") o.sheet = value();
    else if (arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option " + arg);
    else positional.push_back(arg);
  }
  // --list returns before the pictures and outputs are checked, so it works on its own.
  if (o.list) return o;
  if (positional.size() != 2) throw UsageError("give the OLD and the NEW picture");
  o.oldPath = positional[0];
  o.newPath = positional[1];
  // Each non-empty destination adds 1, so none or two of them is a usage error.
  const int outputs = !o.output.empty() + !o.framesDir.empty() + !o.sheet.empty();
  if (outputs != 1) throw UsageError("give exactly one of -o, --frames and --sheet");
  // Only width is tested, because ParseSize always sets both. The sheet's default is the size of
  // one cell, 192x144, and the other modes default to 640x480.
  if (o.width == 0) {
    o.width = o.sheet.empty() ? 640 : 192;
    o.height = o.sheet.empty() ? 480 : 144;
  }
  return o;
}

// Writes a 24-bit bitmap; the format follows the extension, .png or .bmp.
void WriteImage(const Bitmap& bitmap, const std::string& path) {
  // The extension is lowercased, so "OUT.PNG" passes. The check runs before anything is written.
  std::string ext = fs::path(path).extension().string();
  for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  if (ext != ".png" && ext != ".bmp") throw UsageError(path + ": the output must end in .png or .bmp");
  SaveImageFile(bitmap, path);
}

// OLD and NEW composed at the same client size, ready for the transition to draw between them.
struct Scene {
  Bitmap old, target;
};

Scene Compose(const Options& o, TextRenderer* text) {
  // Decoded within the budget for the frame they are drawn on, as the show does for its screen.
  const long long shownPixels = static_cast<long long>(o.width) * o.height;
  const Picture oldPicture = LoadPictureFile(o.oldPath, shownPixels);
  const Picture newPicture = LoadPictureFile(o.newPath, shownPixels);
  Scene scene{Bitmap(o.width, o.height), Bitmap(o.width, o.height)};
  CompositionSettings settings = o.composition;
  settings.picture = &oldPicture;
  settings.showCaption = false;  // the caption belongs to the new picture
  ComposeTarget(scene.old, settings, text);
  // The settings are copied afresh from the options, which restores the caption switch that was
  // turned off for OLD.
  settings = o.composition;
  settings.picture = &newPicture;
  ComposeTarget(scene.target, settings, text);
  return scene;
}

// Reseeding before each frame makes the output depend only on the arguments. Every cell of the
// sheet therefore starts from the same random sequence.
Bitmap RenderOne(const Scene& scene, int style, int progress, int step, unsigned seed) {
  RandSeed(seed);
  Bitmap screen;
  // The returned frame information is not needed here; only the drawn screen is kept.
  RenderTransitionFrame(style, progress, step, scene.old, scene.target, screen);
  return screen;
}

// Seeded once for the whole run, so the random styles advance from frame to frame. Each next
// request is the progress the renderer reports plus the step, capped at 100, and the loop ends
// once it reports 100. With step 30 the requests are 0, 30, 60, 90 and 100: five files.
void WriteFrames(const Options& o, const Scene& scene) {
  fs::create_directories(o.framesDir);
  RandSeed(o.seed);
  Bitmap screen;
  int index = 0;
  for (int progress = 0;;) {
    const RenderedFrame frame =
        RenderTransitionFrame(o.style, progress, o.step, scene.old, scene.target, screen);
    char name[32];
    // Three-digit zero padding keeps the names in frame order when sorted; step 1 gives 101
    // frames.
    std::snprintf(name, sizeof name, "frame-%03d.png", index++);
    WriteImage(screen, (fs::path(o.framesDir) / name).string());
    if (frame.progress >= 100) break;
    progress = std::min(frame.progress + o.step, 100);
  }
  std::printf("%d frames in %s\n", index, o.framesDir.c_str());
}

void WriteSheet(const Options& o, const Scene& scene, TextRenderer* text) {
  constexpr int kColumns = 8, kGap = 4, kLabel = 18;
  // The row count is rounded up. With 128 styles and 8 columns there are 16 rows, and at 192x144
  // each cell is 196 by 166 pixels, giving a sheet of 1572 by 2660.
  const int rows = (kStyleCount + kColumns - 1) / kColumns;
  const int cellW = o.width + kGap, cellH = o.height + kLabel + kGap;
  Bitmap sheet(kColumns * cellW + kGap, rows * cellH + kGap);
  Fill(sheet, sheet.Bounds(), RGB(32, 32, 32));
  Font label;
  label.name = "Sans";
  label.size = 8;
  label.color = RGB(230, 230, 230);
  for (int style = 0; style < kStyleCount; ++style) {
    // For example, style 10 lies in column 2, row 1, so it is drawn at x = 4 + 2*196 = 396 and y =
    // 4 + 166 = 170.
    const int x = kGap + (style % kColumns) * cellW, y = kGap + (style / kColumns) * cellH;
    Draw(sheet, x, y, RenderOne(scene, style, o.progress, o.step, o.seed));
    // Without a text renderer the grid is written with no labels.
    if (!text) continue;
    // Cut the label to its cell, so that long names do not run into the next one.
    Bitmap strip(o.width, kLabel);
    Fill(strip, strip.Bounds(), RGB(32, 32, 32));
    text->TextOut(strip, 2, 2, label, std::to_string(style) + " " + StyleAt(style).name);
    Draw(sheet, x, y + o.height, strip);
  }
  WriteImage(sheet, o.sheet);
}

int Run(const std::vector<std::string>& args) {
  // Help is looked for before parsing, so "--style x --help" prints the help instead of an error.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
  const Options o = ParseArguments(args);
  if (o.list) {
    for (int style = 0; style < kStyleCount; ++style)
      std::printf("%3d  %s\n", style, StyleAt(style).name);
    return 0;
  }
  // A single renderer serves both the caption on NEW and the labels of the sheet.
  std::unique_ptr<TextRenderer> text = CreateTextRenderer();
  const Scene scene = Compose(o, text.get());
  // ParseArguments has ensured that exactly one of the three destinations is set.
  if (!o.output.empty())
    WriteImage(RenderOne(scene, o.style, o.progress, o.step, o.seed), o.output);
  else if (!o.framesDir.empty())
    WriteFrames(o, scene);
  else
    WriteSheet(o, scene, text.get());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(ProgramArguments(argc, argv));
  } catch (const UsageError& error) {
    std::fprintf(stderr, "morvale-render: %s\nTry morvale-render --help.\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "morvale-render: %s\n", error.what());
    return 1;
  }
}
