/*
 * Counts the pixels at which two bitmaps of one size differ and notes where, in row order, the
 * first difference lies.
 */
#include "support/PixelDiff.h"

#include "support/BmpWriter.h"

namespace morvale::test {

int DifferingPixels(const Bitmap& a, const Bitmap& b, Point& first) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int differing = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (PixelAt(a, x, y) != PixelAt(b, x, y) && differing++ == 0) first = {x, y};
  return differing;
}

}  // namespace morvale::test
