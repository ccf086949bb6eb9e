/*
 * Builds HEIF test files with libheif. EncodeHeif fills either a monochrome Y plane (with an
 * optional alpha plane) or one interleaved RGB or RGBA plane from a Bitmap. It then encodes with
 * the HEVC encoder at the layout's quality and orientation, and collects the written file through
 * a writer callback. Check turns any libheif error into std::runtime_error, so the first failing
 * step stops the encoding.
 */
#include "support/HeifFixtures.h"

#include <libheif/heif.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace morvale::test {

namespace {

void Check(const heif_error& error) {
  if (error.code != heif_error_Ok) throw std::runtime_error(std::string("HEIF encoding failed: ") + error.message);
}

// libheif calls this with pieces of the file. userdata is the Bytes vector given to
// heif_context_write, so the pieces are appended in order.
heif_error Append(heif_context*, const void* data, std::size_t size, void* userdata) {
  auto* out = static_cast<Bytes*>(userdata);
  out->insert(out->end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
  return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// One plane's samples, 8 bits, or 10 bits in 16-bit little-endian words.
void Fill(heif_image* image, heif_channel channel, int bitDepth, int channels,
          const std::function<std::uint8_t(int x, int y, int c)>& sample, int w, int h) {
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, channel, &stride);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        const std::uint8_t v = sample(x, y, c);
        if (bitDepth == 8) {
          plane[std::size_t(y) * std::size_t(stride) + std::size_t(x * channels + c)] = v;
        } else {
          // Widens 8 bits to 10 by repeating the top two bits at the bottom, so full scale maps to
          // full scale: 255 becomes 1023, and 128 becomes 512 + 2 = 514.
          const unsigned wide = unsigned(v) << 2 | v >> 6;
          // Each 10-bit sample takes two bytes, low byte first, which matches the little-endian
          // chroma chosen for 10 bits.
          std::uint8_t* p = plane + std::size_t(y) * std::size_t(stride) + std::size_t(x * channels + c) * 2;
          p[0] = std::uint8_t(wide), p[1] = std::uint8_t(wide >> 8);
        }
      }
}

}  // namespace

Bytes EncodeHeif(const Bitmap& image, const HeifLayout& layout) {
  const int w = image.Width(), h = image.Height();
  const bool alpha = bool(layout.alpha);
  // Bitmap rows store blue, green, red, so c = 0 is blue and c = 2 is red.
  auto bgr = [&](int x, int y, int c) { return image.Row(y)[x * 3 + c]; };
  heif_image* raw = nullptr;
  if (layout.grey) {
    Check(heif_image_create(w, h, heif_colorspace_monochrome, heif_chroma_monochrome, &raw));
    Check(heif_image_add_plane(raw, heif_channel_Y, w, h, layout.bitDepth));
    Fill(raw, heif_channel_Y, layout.bitDepth, 1, [&](int x, int y, int) { return bgr(x, y, 1); }, w, h);
    if (alpha) {
      Check(heif_image_add_plane(raw, heif_channel_Alpha, w, h, layout.bitDepth));
      Fill(raw, heif_channel_Alpha, layout.bitDepth, 1, [&](int x, int y, int) { return layout.alpha(x, y); }, w, h);
    }
  } else {
    const heif_chroma chroma = layout.bitDepth == 8 ? (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB)
                                                    : (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE);
    Check(heif_image_create(w, h, heif_colorspace_RGB, chroma, &raw));
    Check(heif_image_add_plane(raw, heif_channel_interleaved, w, h, layout.bitDepth));
    // Interleaved channels run R, G, B, A, so 2 - c turns the plane's order into the bitmap's BGR
    // index; channel 3 is taken from the alpha callback.
    Fill(raw, heif_channel_interleaved, layout.bitDepth, alpha ? 4 : 3,
         [&](int x, int y, int c) { return c == 3 ? layout.alpha(x, y) : bgr(x, y, 2 - c); }, w, h);
  }
  // From here the image is owned, so it is released once encoding ends.
  const std::unique_ptr<heif_image, decltype(&heif_image_release)> picture(raw, heif_image_release);
  const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
  heif_encoder* rawEncoder = nullptr;
  Check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder));
  const std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(rawEncoder, heif_encoder_release);
  Check(heif_encoder_set_lossy_quality(encoder.get(), layout.quality));
  const std::unique_ptr<heif_encoding_options, decltype(&heif_encoding_options_free)> options(
      heif_encoding_options_alloc(), heif_encoding_options_free);
  options->image_orientation = heif_orientation(layout.orientation);
  Check(heif_context_encode_image(context.get(), picture.get(), encoder.get(), options.get(), nullptr));
  Bytes out;
  // The first field is the writer API version that libheif expects.
  heif_writer writer{1, Append};
  Check(heif_context_write(context.get(), &writer, &out));
  return out;
}

}  // namespace morvale::test
