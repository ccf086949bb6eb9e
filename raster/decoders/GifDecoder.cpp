/*
 * Decodes the first image of an in-memory GIF onto a canvas the size of its logical screen. giflib
 * pulls bytes through ReadInput from a MemoryInput cursor. ReadUpToFirstImage skips extension
 * records until the image descriptor and returns its transparent index. DecodeGif then reads every
 * row (in four passes when interlaced) and keeps only rows and columns on the reduction grid.
 * giflib errors become std::runtime_error through Fail, and GifHandle closes the file whichever
 * way decoding ends.
 */
#include "raster/decoders/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace morvale {

namespace {

struct MemoryInput {
  ImageBytes data;
  std::size_t position = 0;
};

int ReadInput(GifFileType* gif, GifByteType* buffer, int wanted) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  // A negative request is clamped to zero, and reads never pass the end of the data; near the end,
  // fewer bytes than wanted are returned.
  const std::size_t n = std::min<std::size_t>(std::size_t(std::max(wanted, 0)), in->data.size() - in->position);
  std::memcpy(buffer, in->data.data() + in->position, n);
  in->position += n;
  return int(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

[[noreturn]] void Fail(int code) {
  const char* text = GifErrorString(code);
  throw std::runtime_error(text ? text : "GIF error " + std::to_string(code));
}

// Skips extensions up to the first image, remembering the transparent colour of its graphic
// control block. Returns that colour index, or -1.
int ReadUpToFirstImage(GifFileType* gif) {
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) Fail(gif->Error);
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) Fail(gif->Error);
      return transparent;
    }
    if (type == TERMINATE_RECORD_TYPE) throw std::runtime_error("GIF file holds no image");
    if (type != EXTENSION_RECORD_TYPE) throw std::runtime_error("GIF file has an unknown record");
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) Fail(gif->Error);
    // block[0] is the block's length, bit 0 of block[1] flags transparency and block[4] holds the
    // index; a later graphic control block replaces an earlier one's value.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 1) ? block[4] : -1;
    // The remaining sub-blocks are drained so that the next record type is read from the right
    // place.
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) Fail(gif->Error);
    }
  }
}

}  // namespace

Bitmap DecodeGif(ImageBytes data, const ImageLimits& limits) {
  MemoryInput input{data};
  int error = 0;
  GifHandle gif(DGifOpen(&input, ReadInput, &error));
  if (!gif) Fail(error);

  const int transparent = ReadUpToFirstImage(gif.get());
  const GifImageDesc& desc = gif->Image;
  const long long left = desc.Left, top = desc.Top, width = desc.Width, height = desc.Height;
  CheckImageSize(width, height, limits);
  long long screenWidth = gif->SWidth, screenHeight = gif->SHeight;
  // With a zero screen and an image at (10, 5) sized 100x50, the canvas becomes 110x55.
  if (screenWidth <= 0 || screenHeight <= 0) screenWidth = left + width, screenHeight = top + height;
  CheckImageSize(screenWidth, screenHeight, limits);
  const ColorMapObject* palette = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!palette) throw std::runtime_error("GIF file has no colour table");

  // A screen above the pixel budget is composed reduced: only every step-th row and column is
  // kept, so a huge screen with a tiny image costs what its reduced canvas costs.
  const long long step = ReductionStep(screenWidth, screenHeight, limits.pixelBudget);
  Bitmap canvas{static_cast<int>(ReducedSide(screenWidth, step)), static_cast<int>(ReducedSide(screenHeight, step))};
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  // Interlaced images come in four passes of rows.
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  // The image's columns that land on the screen, the first of them a kept one.
  long long from = std::max(0LL, -left);
  // Advances to the first column whose screen position is a multiple of step: left 1, step 3 gives
  // from 2 (screen column 3).
  from += (step - (left + from) % step) % step;
  // Columns past the screen's right edge are dropped.
  const long long to = std::min(width, screenWidth - left);
  for (int pass = 0; pass < passes; ++pass) {
    const int start = desc.Interlace ? kStart[pass] : 0, rowStep = desc.Interlace ? kStep[pass] : 1;
    for (long long row = start; row < height; row += rowStep) {
      // Every row is read, even a dropped one, since giflib hands out lines only in file order.
      if (DGifGetLine(gif.get(), line.data(), int(width)) == GIF_ERROR) Fail(gif->Error);
      const long long y = top + row;
      if (y < 0 || y >= screenHeight || y % step != 0) continue;
      std::uint8_t* out = canvas.Row(int(y / step));
      for (long long i = from; i < to; i += step) {
        const int index = line[std::size_t(i)];
        // Transparent or out-of-palette indices leave the canvas pixel as it was.
        if (index == transparent || index >= palette->ColorCount) continue;
        const GifColorType& c = palette->Colors[index];
        // The canvas column is the screen column divided by step, at three bytes a pixel.
        std::uint8_t* p = out + (left + i) / step * 3;
        p[0] = c.Blue;
        p[1] = c.Green;
        p[2] = c.Red;
      }
    }
  }
  return canvas;
}

}  // namespace morvale
