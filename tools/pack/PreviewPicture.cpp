/*
 * Makes the preview image: PreviewPicture decodes a picture by the format its first bytes show,
 * works out the largest size of the picture's aspect that fits the preview without enlarging it,
 * and AverageInto box-averages the pixels into that rectangle, centred in a preview-sized Bitmap.
 */
#include "tools/pack/PreviewPicture.h"

#include <algorithm>
#include <vector>

#include "platform/FileSystem.h"
#include "raster/Picture.h"
#include "raster/PictureFormats.h"

namespace morvale::pack {

namespace {

// Each destination pixel the mean of the source pixels it covers (whole pixels, so a scale
// between 1 and 2 still takes one or two).
void AverageInto(const Bitmap& src, Bitmap& dest, int left, int top, int width, int height) {
  // Three channel sums per destination column, reset for each destination row; both bitmaps are
  // read and written as 3 bytes a pixel.
  std::vector<std::uint32_t> sums(std::size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    const int y0 = int(std::int64_t(y) * src.Height() / height);
    const int y1 = std::max(y0 + 1, int(std::int64_t(y + 1) * src.Height() / height));
    std::fill(sums.begin(), sums.end(), 0);
    std::vector<int> counts(std::size_t(width), 0);
    for (int sy = y0; sy < y1; ++sy) {
      const std::uint8_t* row = src.Row(sy);
      for (int x = 0; x < width; ++x) {
        // For a 500-wide source into 320, x=0 takes column 0 alone and x=1 takes columns 1 and 2;
        // the max keeps at least one column when a band rounds to nothing.
        const int x0 = int(std::int64_t(x) * src.Width() / width);
        const int x1 = std::max(x0 + 1, int(std::int64_t(x + 1) * src.Width() / width));
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 3; ++c) sums[std::size_t(x) * 3 + std::size_t(c)] += row[sx * 3 + c];
        // Added once per source row of the band, so the divisor is exactly the number of pixels
        // summed into that column.
        counts[std::size_t(x)] += x1 - x0;
      }
    }
    std::uint8_t* out = dest.Row(top + y) + std::size_t(left) * 3;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        out[x * 3 + c] = std::uint8_t(sums[std::size_t(x) * 3 + std::size_t(c)] / std::uint32_t(counts[std::size_t(x)]));
  }
}

}  // namespace

Bitmap PreviewPicture(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  const std::size_t headSize = std::min(bytes.size(), kPictureHeadBytes);
  const PictureFormat* format = PictureFormatOfContent(ImageBytes(bytes.data(), headSize));
  // Decoding by content lets a misnamed file decode; when the head matches no format, the path is
  // handed over instead.
  const Picture picture = Picture::Decode(bytes, format ? format->extensions.front() : path.c_str());
  const Bitmap& image = picture.Image();
  // The largest size of the picture's aspect that fits, never larger than the picture.
  int width = kPreviewWidth, height = int(std::int64_t(image.Height()) * kPreviewWidth / image.Width());
  // A 3000x4000 portrait first gets 320x426; too tall, it becomes 180x240, placed 70 pixels from
  // the left.
  if (height > kPreviewHeight) {
    height = kPreviewHeight;
    width = int(std::int64_t(image.Width()) * kPreviewHeight / image.Height());
  }
  // A 100x50 picture stays 100x50 rather than growing to 320x160; a 10000x1 strip works out height
  // 0, which the clamp raises to 1.
  width = std::clamp(std::min(width, image.Width()), 1, kPreviewWidth);
  height = std::clamp(std::min(height, image.Height()), 1, kPreviewHeight);
  Bitmap out(kPreviewWidth, kPreviewHeight);
  AverageInto(image, out, (kPreviewWidth - width) / 2, (kPreviewHeight - height) / 2, width, height);
  return out;
}

}  // namespace morvale::pack
