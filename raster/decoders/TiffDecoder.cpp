#include "raster/decoders/TiffDecoder.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "raster/UprightRows.h"

namespace morvale {

namespace {

// The file's bytes, read through libtiff's client procedures.
struct MemoryFile {
  ImageBytes data;
  std::uint64_t position = 0;
};

tmsize_t ReadFile(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size <= 0 || file->position >= file->data.size()) return 0;
  const std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(size), file->data.size() - file->position);
  std::memcpy(buffer, file->data.data() + file->position, std::size_t(n));
  file->position += n;
  return tmsize_t(n);
}

tmsize_t WriteFile(thandle_t, void*, tmsize_t) { return 0; }

// Offsets wrap as libtiff's unsigned ones do; a position past the end reads nothing.
toff_t SeekFile(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  const std::uint64_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->data.size() : 0;
  file->position = base + offset;
  return file->position;
}

int CloseFile(thandle_t) { return 0; }
toff_t FileSize(thandle_t handle) { return static_cast<MemoryFile*>(handle)->data.size(); }
// libtiff reads a mapped file in place and never writes to it (it maps files read-only itself).
// Its unmapped reading of tiles fails in this version ("Invalid tile byte count").
int MapFile(thandle_t handle, void** base, toff_t* size) {
  auto* file = static_cast<MemoryFile*>(handle);
  *base = const_cast<std::uint8_t*>(file->data.data());
  *size = file->data.size();
  return 1;
}
void UnmapFile(thandle_t, void*, toff_t) {}

// The first error libtiff reports for this file, which names the fault best; warnings are dropped.
int KeepFirstError(TIFF*, void* userData, const char* module, const char* format, va_list args) {
  auto* first = static_cast<std::string*>(userData);
  if (first->empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    *first = module && *module ? std::string(module) + ": " + text : std::string(text);
  }
  return 1;
}

int DropWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

struct RgbaImageEnder {
  void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// Opens the bytes, errors going to `firstError`; a strip or tile larger than a whole picture
// of the limits in 16-bit RGBA is refused before it is allocated.
std::unique_ptr<TIFF, TiffCloser> Open(MemoryFile& file, const ImageLimits& limits, std::string& firstError) {
  // A few libtiff calls still report through the process-wide handlers, which print to stderr.
  static std::once_flag quiet;
  std::call_once(quiet, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) throw std::runtime_error("out of memory opening the TIFF file");
  const long long largest = std::min<long long>(limits.maxPixels * 8, std::numeric_limits<tmsize_t>::max());
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(largest));
  TIFFOpenOptionsSetErrorHandlerExtR(options, KeepFirstError, &firstError);
  TIFFOpenOptionsSetWarningHandlerExtR(options, DropWarning, nullptr);
  TIFF* tiff = TIFFClientOpenExt("TIFF file", "r", &file, ReadFile, WriteFile, SeekFile, CloseFile, FileSize,
                                 MapFile, UnmapFile, options);
  TIFFOpenOptionsFree(options);
  return std::unique_ptr<TIFF, TiffCloser>(tiff);
}

[[noreturn]] void Fail(const std::string& what, const std::string& detail) {
  throw std::runtime_error(detail.empty() ? what : what + " (" + detail + ")");
}

// Rows decoded at a time: whole strips or rows of tiles, so that none is decoded twice.
std::uint32_t BandRows(TIFF* tiff, std::uint32_t height) {
  std::uint32_t unit = 0;
  if (TIFFIsTiled(tiff)) TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unit);
  else TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit);
  unit = std::clamp<std::uint32_t>(unit, 1, height);
  constexpr std::uint32_t kFewestRows = 64;
  const std::uint32_t units = std::max<std::uint32_t>(1, (kFewestRows + unit - 1) / unit);
  return std::uint32_t(std::min<std::uint64_t>(std::uint64_t(unit) * units, height));
}

}  // namespace

bool IsTiffFile(ImageBytes data) {
  if (data.size() < 4) return false;
  const std::uint8_t* p = data.data();
  // 42 for TIFF, 43 for BigTIFF, in the byte order the first two bytes name.
  if (p[0] == 'I' && p[1] == 'I') return (p[2] == 42 || p[2] == 43) && p[3] == 0;
  if (p[0] == 'M' && p[1] == 'M') return p[2] == 0 && (p[3] == 42 || p[3] == 43);
  return false;
}

Bitmap DecodeTiff(ImageBytes data, const ImageLimits& limits) {
  if (!IsTiffFile(data)) throw std::runtime_error("not a TIFF file");
  MemoryFile file{data};
  std::string error;
  const std::unique_ptr<TIFF, TiffCloser> tiff = Open(file, limits, error);
  if (!tiff) Fail("damaged or truncated TIFF file", error);

  std::uint32_t width = 0, height = 0;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  CheckImageSize(width, height, limits);

  char refusal[1024] = {};
  if (!TIFFRGBAImageOK(tiff.get(), refusal)) Fail("TIFF picture that libtiff cannot turn into colours", refusal);
  TIFFRGBAImage rgba;
  // Stop at the first strip or tile that does not decode: a cut-short file is an error.
  if (!TIFFRGBAImageBegin(&rgba, tiff.get(), 1, refusal)) Fail("TIFF picture that libtiff cannot read", refusal);
  const std::unique_ptr<TIFFRGBAImage, RgbaImageEnder> ender(&rgba);
  // Rows as stored; UprightRows turns them as the Orientation tag says.
  rgba.req_orientation = rgba.orientation;
  // Above the pixel budget only every step-th row and column of each band is kept.
  const std::uint32_t step = std::uint32_t(ReductionStep(width, height, limits.pixelBudget));
  const std::uint32_t keptWidth = std::uint32_t(ReducedSide(width, step));
  const UprightRows upright(rgba.orientation, int(keptWidth), int(ReducedSide(height, step)));

  Bitmap image(upright.Width(), upright.Height());
  const std::uint32_t band = BandRows(tiff.get(), height);
  std::vector<std::uint32_t> pixels(std::size_t(width) * band);
  const std::size_t stride = std::size_t(width) * 3;
  std::vector<std::uint8_t> bgr(stride * band);
  for (std::uint32_t first = 0; first < height; first += band) {
    const std::uint32_t rows = std::min(band, height - first);
    rgba.row_offset = int(first);
    rgba.col_offset = 0;
    if (!TIFFRGBAImageGet(&rgba, pixels.data(), width, rows)) Fail("damaged or truncated TIFF file", error);
    // libtiff hands out colours already multiplied by their opacity: composed over black.
    std::uint8_t* out = bgr.data();
    const std::uint32_t firstKept = (first + step - 1) / step * step;
    int keptRows = 0;
    for (std::uint32_t y = firstKept; y < first + rows; y += step, ++keptRows) {
      const std::uint32_t* in = pixels.data() + std::size_t(y - first) * width;
      for (std::uint32_t x = 0; x < width; x += step, out += 3) {
        out[0] = std::uint8_t(TIFFGetB(in[x]));
        out[1] = std::uint8_t(TIFFGetG(in[x]));
        out[2] = std::uint8_t(TIFFGetR(in[x]));
      }
    }
    if (keptRows > 0) upright.Place(image, int(firstKept / step), bgr.data(), std::size_t(keptWidth) * 3, keptRows);
  }
  return image;
}

}  // namespace morvale
