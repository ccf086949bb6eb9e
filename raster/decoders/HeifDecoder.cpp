#include "raster/decoders/HeifDecoder.h"

#include <libheif/heif.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "raster/decoders/AlphaOverBlack.h"

namespace morvale {

namespace {

struct ContextFreer {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleReleaser {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageReleaser {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFreer {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// The error's text lives in the context: the exception is made while that still exists.
void Check(const heif_error& error) {
  if (error.code == heif_error_Ok) return;
  const std::string detail = std::string(" (") + (error.message ? error.message : "") + ")";
  switch (error.code) {
    case heif_error_Invalid_input:
      if (error.subcode == heif_suberror_End_of_data) throw std::runtime_error("HEIF file is truncated" + detail);
      throw std::runtime_error("corrupt HEIF file" + detail);
    case heif_error_Unsupported_filetype: throw std::runtime_error("not a HEIF file" + detail);
    case heif_error_Unsupported_feature:
      throw std::runtime_error("HEIF file coded in a way this build cannot decode" + detail);
    case heif_error_Memory_allocation_error:
      if (error.subcode == heif_suberror_Security_limit_exceeded)
        throw std::runtime_error("picture too large for the HEIF decoder" + detail);
      throw std::runtime_error("out of memory decoding the HEIF file" + detail);
    case heif_error_Decoder_plugin_error:
      throw std::runtime_error("the HEIF file's image data is corrupt or cut short" + detail);
    default: throw std::runtime_error("cannot decode the HEIF file" + detail);
  }
}

// Every step-th pixel of every step-th row of the decoded picture (all of them at step 1), stored
// red, green, blue (and alpha when `bytes` is 4), into the bitmap's blue, green, red; alpha not
// premultiplied is composed over black.
void CopySampled(const std::uint8_t* pixels, std::size_t stride, int bytes, bool composeAlpha, int step,
                 Bitmap& dest) {
  std::vector<std::uint8_t> rgba;
  Bitmap composed;
  if (composeAlpha) {
    rgba.resize(4 * std::size_t(dest.Width()));
    composed.SetSize(dest.Width(), 1);
  }
  for (int y = 0; y < dest.Height(); ++y) {
    const std::uint8_t* in = pixels + std::size_t(y) * std::size_t(step) * stride;
    const std::size_t advance = std::size_t(bytes) * std::size_t(step);
    std::uint8_t* out = dest.Row(y);
    if (composeAlpha) {
      for (int x = 0; x < dest.Width(); ++x, in += advance) std::copy_n(in, 4, &rgba[4 * std::size_t(x)]);
      ComposeRgbaOverBlack(rgba.data(), rgba.size(), composed);
      std::copy_n(composed.Row(0), 3 * std::size_t(dest.Width()), out);
      continue;
    }
    for (int x = 0; x < dest.Width(); ++x, in += advance, out += 3) out[0] = in[2], out[1] = in[1], out[2] = in[0];
  }
}

}  // namespace

bool IsHeifFile(ImageBytes data) {
  if (data.size() < 12) return false;
  return heif_check_filetype(data.data(), int(std::min<std::size_t>(data.size(), INT_MAX))) != heif_filetype_no;
}

Bitmap DecodeHeif(ImageBytes data, const ImageLimits& limits) {
  if (!IsHeifFile(data)) throw std::runtime_error("not a HEIF file");
  const std::unique_ptr<heif_context, ContextFreer> context(heif_context_alloc());
  if (!context) throw std::runtime_error("out of memory decoding the HEIF file");
  // libheif's own check covers every image in the file, tiles and thumbnails too.
  heif_context_set_maximum_image_size_limit(context.get(), int(std::min<long long>(limits.maxSide, INT_MAX)));
  heif_context_set_max_decoding_threads(context.get(), 0);
  Check(heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr));

  heif_image_handle* primary = nullptr;
  Check(heif_context_get_primary_image_handle(context.get(), &primary));
  const std::unique_ptr<heif_image_handle, HandleReleaser> handle(primary);
  const int fullWidth = heif_image_handle_get_width(primary), fullHeight = heif_image_handle_get_height(primary);
  CheckImageSize(fullWidth, fullHeight, limits);
  // libheif (1.15) decodes a picture whole, never reduced. Up to twice the budget (the 48 and 50
  // megapixel photos of recent phones) it is decoded whole and reduced while it is copied, so
  // only libheif's own planes hold the whole picture, for a moment; above that it is refused
  // from its header, before any pixel is decoded.
  if (double(fullWidth) * fullHeight > 2.0 * double(limits.pixelBudget))
    throw std::runtime_error("HEIF picture too large: " + std::to_string(fullWidth) + "x" + std::to_string(fullHeight) +
                             " pixels, over twice the budget of " + std::to_string(limits.pixelBudget) +
                             " pixels, and it cannot be decoded reduced");
  const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;

  const std::unique_ptr<heif_decoding_options, OptionsFreer> options(heif_decoding_options_alloc());
  if (!options) throw std::runtime_error("out of memory decoding the HEIF file");
  options->convert_hdr_to_8bit = 1;
  heif_image* decoded = nullptr;
  Check(heif_decode_image(primary, &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get()));
  const std::unique_ptr<heif_image, ImageReleaser> rgb(decoded);
  const int width = heif_image_get_width(decoded, heif_channel_interleaved);
  const int height = heif_image_get_height(decoded, heif_channel_interleaved);
  CheckImageSize(width, height, limits);
  int stride = 0;
  const std::uint8_t* pixels = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  if (!pixels || stride <= 0) throw std::runtime_error("the HEIF decoder returned no pixels");

  const int step = ReductionStep(width, height, limits.pixelBudget);
  Bitmap image(int(ReducedSide(width, step)), int(ReducedSide(height, step)));
  // Premultiplied colours are already what black behind them shows.
  CopySampled(pixels, std::size_t(stride), alpha ? 4 : 3, alpha && !heif_image_is_premultiplied_alpha(decoded), step,
              image);
  return image;
}

}  // namespace morvale
