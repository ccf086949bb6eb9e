#include "raster/decoders/WebpDecoder.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <string>
#include <vector>

#include "raster/decoders/AlphaOverBlack.h"

namespace morvale {

namespace {

[[noreturn]] void Fail(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA: throw std::runtime_error("WebP file is truncated");
    case VP8_STATUS_INVALID_PARAM:  // no data at all
    case VP8_STATUS_BITSTREAM_ERROR: throw std::runtime_error("not a WebP file, or a corrupt one");
    case VP8_STATUS_UNSUPPORTED_FEATURE: throw std::runtime_error("WebP file uses a feature libwebp cannot decode");
    case VP8_STATUS_OUT_OF_MEMORY: throw std::runtime_error("out of memory decoding the WebP file");
    default: throw std::runtime_error("cannot decode the WebP file (libwebp status " + std::to_string(int(status)) + ")");
  }
}

struct AnimDecoderDeleter {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// The first frame of an animation, composed on the canvas as the animation shows it.
Bitmap FirstFrame(ImageBytes data, const ImageLimits& limits) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) throw std::runtime_error("libwebp version mismatch");
  options.color_mode = MODE_BGRA;
  options.use_threads = 0;
  const WebPData bytes{data.data(), data.size()};
  const std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(WebPAnimDecoderNew(&bytes, &options));
  if (!decoder) throw std::runtime_error("corrupt WebP animation");
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) throw std::runtime_error("corrupt WebP animation");
  CheckImageSize(info.canvas_width, info.canvas_height, limits);
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp))
    throw std::runtime_error("cannot decode the first frame of the WebP animation");
  Bitmap image(int(info.canvas_width), int(info.canvas_height));
  ComposeOverBlack(canvas, std::size_t(info.canvas_width) * 4, image);
  return image;
}

// Decodes a still picture into memory of ours, `stride` bytes a row.
void DecodeStill(ImageBytes data, WEBP_CSP_MODE mode, std::uint8_t* pixels, std::size_t size, std::size_t stride) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw std::runtime_error("libwebp version mismatch");
  config.output.colorspace = mode;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels;
  config.output.u.RGBA.size = size;
  config.output.u.RGBA.stride = int(stride);
  const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) Fail(status);
}

}  // namespace

Bitmap DecodeWebp(ImageBytes data, const ImageLimits& limits) {
  WebPBitstreamFeatures features;
  if (const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features); status != VP8_STATUS_OK)
    Fail(status);
  // For an animation this is the canvas, checked before the animation decoder allocates it.
  CheckImageSize(features.width, features.height, limits);
  if (features.has_animation) return FirstFrame(data, limits);

  Bitmap image(features.width, features.height);
  if (!features.has_alpha) {
    DecodeStill(data, MODE_BGR, image.Row(0), image.Stride() * std::size_t(image.Height()), image.Stride());
    return image;
  }
  const std::size_t stride = std::size_t(features.width) * 4;
  std::vector<std::uint8_t> bgra(stride * std::size_t(features.height));
  DecodeStill(data, MODE_BGRA, bgra.data(), bgra.size(), stride);
  ComposeOverBlack(bgra.data(), stride, image);
  return image;
}

}  // namespace morvale
