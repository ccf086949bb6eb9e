/*
 * Builds PNG and WebP test files with libpng and libwebp, collecting the encoders' output in
 * memory. EncodePng packs each row from the layout's sample callback with PackRow and hands rows
 * to libpng one at a time, or all at once when interlaced. EncodeWebp encodes a BGR bitmap
 * directly, or copies it into packed BGRA first when an alpha callback is given.
 * EncodeAnimatedWebp feeds each frame at 100 ms steps to libwebp's animation encoder and assembles
 * the file.
 */
#include "support/PngWebpFixtures.h"

#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <csetjmp>
#include <stdexcept>

namespace morvale::test {

namespace {

// libpng's write callback: the io pointer set in EncodePng is the output vector, and each chunk of
// bytes is appended to it.
void AppendOutput(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Grey and palette pictures, and any unknown type, carry one sample per pixel.
int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// One stored row: samples packed high bits first below 8 bits, big-endian at 16.
Bytes PackRow(const PngLayout& l, int y) {
  const int channels = Channels(l.colourType);
  const std::size_t bits = std::size_t(l.width) * std::size_t(channels) * std::size_t(l.bitDepth);
  // Row bytes round up: width 3, one channel, depth 2 is 6 bits, so one byte.
  Bytes row((bits + 7) / 8, 0);
  std::size_t bit = 0;
  for (int x = 0; x < l.width; ++x) {
    const auto s = l.samples(x, y);
    for (int c = 0; c < channels; ++c, bit += std::size_t(l.bitDepth)) {
      const std::uint16_t v = s[std::size_t(c)];
      if (l.bitDepth == 16) {
        // Sixteen-bit samples always start on a byte boundary, so two whole bytes are written high
        // first.
        row[bit / 8] = std::uint8_t(v >> 8);
        row[bit / 8 + 1] = std::uint8_t(v);
      } else {
        // Samples fill each byte from its top bits; depth 2 at bit offset 2 shifts by 8-2-2 = 4. A
        // sample not below 2^bitDepth spills into the bits of its neighbours.
        row[bit / 8] |= std::uint8_t(v << (8 - l.bitDepth - int(bit % 8)));
      }
    }
  }
  return row;
}

}  // namespace

Bytes EncodePng(const PngLayout& l) {
  Bytes out;
  // With no error handlers given, libpng reports errors by jumping back to the setjmp below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<Bytes> rows;
  std::vector<png_bytep> pointers;
  // Reached again only after a libpng error: the structures are freed and the failure becomes an
  // exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("EncodePng failed");
  }
  png_set_write_fn(png, &out, AppendOutput, nullptr);
  png_set_IHDR(png, info, png_uint_32(l.width), png_uint_32(l.height), l.bitDepth, l.colourType,
               l.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // The layout's red, green, blue triples map one to one onto png_color entries.
  for (const auto& c : l.palette) palette.push_back({c[0], c[1], c[2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  if (!l.paletteAlpha.empty())
    png_set_tRNS(png, info, l.paletteAlpha.data(), int(l.paletteAlpha.size()), nullptr);
  if (l.compressionLevel >= 0) png_set_compression_level(png, l.compressionLevel);
  // The filter is fixed to none only when every row is alike; otherwise libpng picks one per row.
  if (l.rowsAlike) png_set_filter(png, 0, PNG_FILTER_NONE);  // no search for the best filter a row
  png_write_info(png, info);
  if (l.interlace) {
    // An interlaced write needs every row at once, so all packed rows are kept alive and their
    // pointers passed together.
    for (int y = 0; y < l.height; ++y) rows.push_back(PackRow(l, y));
    for (Bytes& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());  // handles the seven passes of an interlaced file
  } else {
    // Row by row, so that a huge picture costs only its compressed bytes.
    const Bytes first = PackRow(l, 0);
    // The temporary row from PackRow lives until the end of the full expression, so its data
    // pointer stays valid during the call.
    for (int y = 0; y < l.height; ++y) png_write_row(png, l.rowsAlike ? first.data() : PackRow(l, y).data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes EncodeWebp(const Bitmap& image, bool lossless, const std::function<std::uint8_t(int, int)>& alpha) {
  const int w = image.Width(), h = image.Height();
  std::uint8_t* encoded = nullptr;
  std::size_t size = 0;
  if (!alpha) {
    // The bitmap's rows are read from row 0 with its stride, in blue, green, red order; lossy
    // encoding uses quality 100.
    size = lossless ? WebPEncodeLosslessBGR(image.Row(0), w, h, int(image.Stride()), &encoded)
                    : WebPEncodeBGR(image.Row(0), w, h, int(image.Stride()), 100, &encoded);
  } else {
    // The alpha path copies each pixel's three bytes and adds its alpha into a tightly packed
    // buffer, w * 4 bytes a row.
    Bytes bgra(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = bgra.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
        std::copy(image.Row(y) + x * 3, image.Row(y) + x * 3 + 3, p);
        p[3] = alpha(x, y);
      }
    size = lossless ? WebPEncodeLosslessBGRA(bgra.data(), w, h, w * 4, &encoded)
                    : WebPEncodeBGRA(bgra.data(), w, h, w * 4, 100, &encoded);
  }
  // libwebp's simple encoders return size 0 on failure, leaving nothing to free.
  if (size == 0) throw std::runtime_error("WebP encoding failed");
  Bytes out(encoded, encoded + size);
  WebPFree(encoded);
  return out;
}

Bytes EncodeAnimatedWebp(const std::vector<Bitmap>& frames) {
  // An empty frame list throws here through at(); every frame takes the first frame's size.
  const int w = frames.at(0).Width(), h = frames.at(0).Height();
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(w, h, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  int timestamp = 0;
  for (const Bitmap& frame : frames) {
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = w;
    picture.height = h;
    // ARGB pictures are used since the frames are encoded losslessly.
    picture.use_argb = 1;
    WebPPictureImportBGR(&picture, frame.Row(0), int(frame.Stride()));
    WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    WebPPictureFree(&picture);
    // Each frame starts 100 ms after the one before.
    timestamp += 100;
  }
  // The closing call with no picture sets the end time of the last frame.
  WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
  WebPData data;
  WebPDataInit(&data);
  const bool ok = WebPAnimEncoderAssemble(encoder, &data);
  WebPAnimEncoderDelete(encoder);
  if (!ok) throw std::runtime_error("WebP animation encoding failed");
  Bytes out(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  return out;
}

}  // namespace morvale::test
