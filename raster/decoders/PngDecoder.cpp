#include "raster/decoders/PngDecoder.h"

#include <png.h>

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

}  // namespace

Bitmap DecodePng(ImageBytes data, const ImageLimits& limits) {
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) throw std::runtime_error("not a PNG file");
  PngImage png;
  if (!png_image_begin_read_from_memory(png.get(), data.data(), data.size())) png.Fail();
  CheckImageSize(png->width, png->height, limits);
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
