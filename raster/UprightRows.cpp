#include "raster/UprightRows.h"

#include <algorithm>
#include <cstring>

namespace morvale {

UprightRows::UprightRows(int exifOrientation, int storedWidth, int storedHeight)
    : storedWidth_(storedWidth), storedHeight_(storedHeight) {
  struct Turn {
    bool transpose, mirrorColumns, mirrorRows;
  };
  static constexpr Turn kTurns[9] = {
      {false, false, false},  // (not an orientation)
      {false, false, false},  // 1: as stored
      {false, true, false},   // 2: mirrored left to right
      {false, true, true},    // 3: half turn
      {false, false, true},   // 4: mirrored top to bottom
      {true, false, false},   // 5: mirrored along the main diagonal
      {true, false, true},    // 6: stored a quarter turn anticlockwise; turned clockwise to show
      {true, true, true},     // 7: mirrored along the other diagonal
      {true, true, false},    // 8: stored a quarter turn clockwise
  };
  const Turn& t = kTurns[exifOrientation >= 1 && exifOrientation <= 8 ? exifOrientation : 1];
  transpose_ = t.transpose;
  mirrorColumns_ = t.mirrorColumns;
  mirrorRows_ = t.mirrorRows;
}

void UprightRows::Place(Bitmap& dest, int first, const std::uint8_t* rows, std::size_t stride, int count) const {
  const int from = std::max(first, 0), to = std::min(first + count, storedHeight_);
  if (!transpose_) {
    for (int sy = from; sy < to; ++sy) {
      const std::uint8_t* in = rows + std::size_t(sy - first) * stride;
      std::uint8_t* out = dest.Row(mirrorRows_ ? storedHeight_ - 1 - sy : sy);
      if (!mirrorColumns_) {
        std::memcpy(out, in, std::size_t(storedWidth_) * 3);
        continue;
      }
      const std::uint8_t* p = in + std::size_t(storedWidth_ - 1) * 3;
      for (int x = 0; x < storedWidth_; ++x, p -= 3, out += 3) std::memcpy(out, p, 3);
    }
    return;
  }
  // A stored column becomes an upright row. Walking the band column by column keeps its few
  // rows in the cache and writes short runs of neighbouring pixels.
  for (int sx = 0; sx < storedWidth_; ++sx) {
    std::uint8_t* out = dest.Row(mirrorColumns_ ? storedWidth_ - 1 - sx : sx);
    const std::uint8_t* in = rows + std::size_t(from - first) * stride + std::size_t(sx) * 3;
    for (int sy = from; sy < to; ++sy, in += stride) {
      const int dx = mirrorRows_ ? storedHeight_ - 1 - sy : sy;
      std::memcpy(out + std::size_t(dx) * 3, in, 3);
    }
  }
}

}  // namespace morvale
