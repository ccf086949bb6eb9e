#include "raster/decoders/PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "raster/decoders/AlphaOverBlack.h"

namespace morvale {

namespace {

// libpng's simplified reader keeps its state behind `opaque`; this releases it on every path.
class PngImage {
 public:
  PngImage() {
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image_); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  png_image* operator->() { return &image_; }
  png_image* get() { return &image_; }

  [[noreturn]] void Fail() const {
    throw std::runtime_error(std::string("damaged or truncated PNG file (") + image_.message + ")");
  }

 private:
  png_image image_;
};

struct MemoryInput {
  ImageBytes data;
  std::size_t position = 0;
  char failure[200] = {};
};

void ReadInput(png_structp png, png_bytep out, std::size_t size) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (size > in->data.size() - in->position) png_error(png, "the file ends early");
  std::memcpy(out, in->data.data() + in->position, size);
  in->position += size;
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  std::snprintf(in->failure, sizeof in->failure, "damaged or truncated PNG file (%s)", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Keeps every step-th pixel of a row of blue-green-red-alpha pixels, composed over black.
void PlaceReduced(const std::uint8_t* bgra, int sourceWidth, int step, std::uint8_t* out) {
  for (int x = 0; x < sourceWidth; x += step, out += 3) {
    const std::uint8_t* p = bgra + std::size_t(x) * 4;
    const unsigned a = p[3];
    for (int c = 0; c < 3; ++c) out[c] = std::uint8_t((p[c] * a + 127) / 255);
  }
}

// A picture above the pixel budget, read one row at a time and reduced as it comes: only every
// step-th row and column is kept. An interlaced file's last pass holds every odd row whole, so
// it is the rows of that pass that are kept (step is even then). Kept free of objects with
// destructors, since libpng leaves through longjmp; row holds one row of 4-byte pixels.
bool DecodeReducedInto(MemoryInput& in, int step, Bitmap& image, std::uint8_t* row) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &in, ReadInput);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, row, nullptr);
      if (y % png_uint_32(step) == 0) PlaceReduced(row, int(width), step, image.Row(int(y / png_uint_32(step))));
    }
  } else {
    for (int pass = 0; pass < 7; ++pass) {
      if (PNG_PASS_COLS(width, pass) == 0) continue;
      const png_uint_32 rows = PNG_PASS_ROWS(height, pass);
      for (png_uint_32 r = 0; r < rows; ++r) {
        png_read_row(png, row, nullptr);
        const png_uint_32 y = 2 * r;  // the last pass's row r is the picture's row 2r + 1
        if (pass == 6 && y % png_uint_32(step) == 0)
          PlaceReduced(row, int(width), step, image.Row(int(y / png_uint_32(step))));
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

Bitmap DecodeReduced(ImageBytes data, int width, int height, bool interlaced, long long budget) {
  int step = ReductionStep(width, height, budget);
  if (interlaced && step % 2 != 0) ++step;
  // An interlaced picture's kept rows are its odd ones: 1, step + 1, 2 step + 1, ...
  Bitmap image(int(ReducedSide(width, step)), int(ReducedSide(interlaced ? height - 1 : height, step)));
  std::vector<std::uint8_t> row(std::size_t(width) * 4);
  MemoryInput in{data};
  if (!DecodeReducedInto(in, step, image, row.data()))
    throw std::runtime_error(in.failure[0] ? in.failure : "out of memory decoding the PNG file");
  return image;
}

// Every chunk's declared length must lie within the file: libpng sets aside a text chunk's
// declared length before it reads the chunk, so a file of a hundred bytes claiming a gigabyte of
// text would cost a gigabyte. A file cut short inside a chunk's length and type is left to
// libpng.
void CheckChunkLengths(ImageBytes data) {
  std::size_t at = 8;  // after the signature
  while (data.size() - at >= 8) {
    const std::uint32_t length = std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 |
                                 std::uint32_t(data[at + 2]) << 8 | std::uint32_t(data[at + 3]);
    // The chunk: its length and type, its data and its checksum.
    if (std::uint64_t(length) + 12 > data.size() - at)
      throw std::runtime_error("damaged or truncated PNG file (a chunk claims " + std::to_string(length) +
                               " bytes, more than the file holds)");
    const bool end = std::memcmp(data.data() + at + 4, "IEND", 4) == 0;
    at += 12 + std::size_t(length);
    if (end) return;
  }
}

}  // namespace

Bitmap DecodePng(ImageBytes data, const ImageLimits& limits) {
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) throw std::runtime_error("not a PNG file");
  CheckChunkLengths(data);
  PngImage png;
  if (!png_image_begin_read_from_memory(png.get(), data.data(), data.size())) png.Fail();
  CheckImageSize(png->width, png->height, limits);
  // The header, checked above, is the first chunk: its interlace method is byte 28 of the file.
  if (static_cast<long long>(png->width) * png->height > limits.pixelBudget)
    return DecodeReduced(data, int(png->width), int(png->height), data[28] != 0,
                         limits.pixelBudget);
  png->flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  const bool alpha = (png->format & PNG_FORMAT_FLAG_ALPHA) != 0;
  const int width = int(png->width), height = int(png->height);
  Bitmap image(width, height);
  if (!alpha) {
    png->format = PNG_FORMAT_BGR;
    if (!png_image_finish_read(png.get(), nullptr, image.Row(0), png_int_32(image.Stride()), nullptr)) png.Fail();
    return image;
  }
  // libpng would compose in linear light; viewers and GIF pictures compose the stored values.
  png->format = PNG_FORMAT_BGRA;
  const std::size_t stride = std::size_t(width) * 4;
  std::vector<std::uint8_t> bgra(stride * std::size_t(height));
  if (!png_image_finish_read(png.get(), nullptr, bgra.data(), png_int_32(stride), nullptr)) png.Fail();
  ComposeOverBlack(bgra.data(), stride, image);
  return image;
}

}  // namespace morvale
