#include "raster/decoders/WebpDecoder.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <string>
#include <vector>

#include "raster/Raster.h"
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

// Decodes a still picture, or an animation's frame, into memory of ours, `stride` bytes a row;
// scaled to width x height while it is decoded when those are not its own.
void DecodeStill(ImageBytes data, WEBP_CSP_MODE mode, int width, int height, std::uint8_t* pixels, std::size_t size,
                 std::size_t stride) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw std::runtime_error("libwebp version mismatch");
  if (const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &config.input); status != VP8_STATUS_OK)
    Fail(status);
  if (width != config.input.width || height != config.input.height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = width;
    config.options.scaled_height = height;
  }
  config.output.colorspace = mode;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels;
  config.output.u.RGBA.size = size;
  config.output.u.RGBA.stride = int(stride);
  const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) Fail(status);
}

// width x height pixels decoded from data, transparency composed over black.
Bitmap DecodeOverBlack(ImageBytes data, bool hasAlpha, int width, int height) {
  Bitmap image(width, height);
  if (!hasAlpha) {
    DecodeStill(data, MODE_BGR, width, height, image.Row(0), image.Stride() * std::size_t(height), image.Stride());
    return image;
  }
  const std::size_t stride = std::size_t(width) * 4;
  std::vector<std::uint8_t> bgra(stride * std::size_t(height));
  DecodeStill(data, MODE_BGRA, width, height, bgra.data(), bgra.size(), stride);
  ComposeOverBlack(bgra.data(), stride, image);
  return image;
}

struct DemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

// The first frame of an animation on its canvas, as the animation shows it: the canvas starts
// transparent, so outside the frame it is black. Composed here at the reduced size when the
// canvas is above the pixel budget: a huge canvas with a tiny frame costs only the reduced
// canvas, never a composition at full size.
Bitmap FirstFrame(ImageBytes data, const ImageLimits& limits) {
  const WebPData bytes{data.data(), data.size()};
  const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&bytes));
  if (!demux) throw std::runtime_error("corrupt WebP animation");
  const long long canvasWidth = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const long long canvasHeight = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  CheckImageSize(canvasWidth, canvasHeight, limits);
  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) throw std::runtime_error("WebP animation holds no frame");
  const struct FrameRelease {
    WebPIterator& frame;
    ~FrameRelease() { WebPDemuxReleaseIterator(&frame); }
  } release{frame};
  const long long step = ReductionStep(canvasWidth, canvasHeight, limits.pixelBudget);
  Bitmap canvas(int(ReducedSide(canvasWidth, step)), int(ReducedSide(canvasHeight, step)));
  const Bitmap picture = DecodeOverBlack(ImageBytes(frame.fragment.bytes, frame.fragment.size), frame.has_alpha != 0,
                                         int(ReducedSide(frame.width, step)), int(ReducedSide(frame.height, step)));
  Draw(canvas, int(frame.x_offset / step), int(frame.y_offset / step), picture);
  return canvas;
}

}  // namespace

Bitmap DecodeWebp(ImageBytes data, const ImageLimits& limits) {
  WebPBitstreamFeatures features;
  if (const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features); status != VP8_STATUS_OK)
    Fail(status);
  // For an animation this is the canvas, checked before anything is allocated.
  CheckImageSize(features.width, features.height, limits);
  if (features.has_animation) return FirstFrame(data, limits);
  // Above the pixel budget libwebp scales while it decodes, row by row.
  const long long step = ReductionStep(features.width, features.height, limits.pixelBudget);
  return DecodeOverBlack(data, features.has_alpha != 0, int(ReducedSide(features.width, step)),
                         int(ReducedSide(features.height, step)));
}

}  // namespace morvale
