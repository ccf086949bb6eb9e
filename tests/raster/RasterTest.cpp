/*
 * Checks CopyRect, Fill and Draw, together with the clip, copy and size rules of Bitmap, against
 * reference code written pixel by pixel. Pixels are three bytes per pixel in blue, green, red
 * order, and they are read and written through the local PixelAt and SetPixel helpers.
 * ReferenceCopy is the reference for CopyRect and Draw: it maps each destination pixel to a source
 * pixel and skips pixels outside either bitmap or outside the clip. Rects are given as left, top,
 * right, bottom.
 */
#include "raster/Raster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "raster/Bitmap.h"
#include "raster/Region.h"

namespace morvale {
namespace {

TColor PixelAt(const Bitmap& b, int x, int y) {
  // Pixel x starts at byte 3x of its row, and its bytes are stored blue first, so they are
  // reversed into RGB.
  const std::uint8_t* p = b.Row(y) + x * 3;
  return RGB(p[2], p[1], p[0]);
}
void SetPixel(Bitmap& b, int x, int y, TColor c) {
  std::uint8_t* p = b.Row(y) + x * 3;
  p[0] = BlueOf(c), p[1] = GreenOf(c), p[2] = RedOf(c);
}

// Every pixel its own colour, so a copy that takes a wrong source pixel shows.
Bitmap Numbered(int w, int h, int salt = 0) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(b, x, y, RGB(std::uint8_t(x + salt), std::uint8_t(y), std::uint8_t(7 * x + 13 * y + salt)));
  return b;
}

// The copy rule written pixel by pixel: destination offset i of |dw| takes source offset
// floor((2i + 1) * sw / (2 |dw|)); a negative extent counts the offsets from d.left backwards.
void ReferenceCopy(Bitmap& dest, const Rect& d, const Bitmap& src, const Rect& s, const Region* clip) {
  const int dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
  // Extents are signed. A zero destination extent or a non-positive source extent copies nothing,
  // so only the destination can mirror.
  if (dw == 0 || dh == 0 || sw <= 0 || sh <= 0) return;
  for (int j = 0; j < std::abs(dh); ++j) {
    const int y = dh > 0 ? d.top + j : d.top - j;
    // 64-bit products cannot overflow. For 3 source pixels stretched to 5, offsets 0 to 4 give
    // 3/10, 9/10, 15/10, 21/10 and 27/10, that is 0, 0, 1, 2, 2, which is the A A B C C checked by
    // hand below.
    const int sy = s.top + int((2LL * j + 1) * sh / (2LL * std::abs(dh)));
    for (int i = 0; i < std::abs(dw); ++i) {
      const int x = dw > 0 ? d.left + i : d.left - i;
      const int sx = s.left + int((2LL * i + 1) * sw / (2LL * std::abs(dw)));
      // Pixels are skipped one by one rather than the rectangles being trimmed first, so the
      // source pixel each surviving destination pixel takes is unchanged.
      if (x < 0 || y < 0 || x >= dest.Width() || y >= dest.Height()) continue;
      if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) continue;
      if (clip && !clip->Contains(x, y)) continue;
      SetPixel(dest, x, y, PixelAt(src, sx, sy));
    }
  }
}

// d is the destination rectangle and s the source; clipped puts the shared clip on the destination
// bitmap.
struct CopyCase {
  const char* name;
  Rect d, s;
  bool clipped;
};

TEST(CopyRect, MatchesThePixelRule) {
  const CopyCase cases[] = {
      {"equal sizes", {3, 2, 13, 9}, {1, 1, 11, 8}, false},
      {"whole bitmap", {0, 0, 24, 18}, {0, 0, 24, 18}, false},
      {"stretch 2x", {0, 0, 20, 14}, {2, 2, 12, 9}, false},
      {"stretch 3 to 5", {1, 1, 6, 4}, {0, 0, 3, 2}, false},
      {"shrink", {2, 2, 9, 7}, {0, 0, 24, 18}, false},
      {"mirror x", {15, 2, 3, 9}, {1, 1, 13, 8}, false},
      {"mirror y", {3, 14, 13, 2}, {1, 1, 11, 13}, false},
      {"mirror both, stretched", {20, 15, 1, 0}, {3, 2, 10, 9}, false},
      {"out left and top", {-5, -4, 10, 8}, {0, 0, 15, 12}, false},
      {"out right and bottom, stretched", {14, 10, 40, 30}, {0, 0, 13, 10}, false},
      {"mirrored out of the bitmap", {3, 4, -12, -6}, {0, 0, 15, 10}, false},
      {"wholly outside", {30, 30, 40, 40}, {0, 0, 10, 10}, false},
      {"source beyond its bitmap", {0, 0, 12, 12}, {-4, 10, 8, 22}, false},
      {"source beyond, stretched", {0, 0, 24, 18}, {-3, -3, 10, 9}, false},
      {"zero width", {5, 5, 5, 9}, {0, 0, 4, 4}, false},
      {"empty source", {5, 5, 9, 9}, {3, 3, 3, 7}, false},
      {"clipped equal sizes", {0, 0, 24, 18}, {0, 0, 24, 18}, true},
      {"clipped stretch", {-2, 1, 30, 17}, {4, 4, 12, 10}, true},
      {"clipped mirror", {22, 16, 1, 0}, {0, 0, 21, 16}, true},
  };
  // A rounded rectangle with a rectangular hole cut out by Xor, so the clipped cases meet curved
  // edges and inner edges.
  Region clip = Region::FromRoundRect(2, 1, 21, 16, 12, 10);
  Region::Combine(clip, clip, Region::FromRect(8, 6, 14, 9), Region::Mode::Xor);
  // 24 pixels make rows of whole words; 23 leaves padding at each row's end.
  for (const int width : {24, 23}) {
    for (const CopyCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", width " << width);
      const Bitmap src = Numbered(width, 18);
      // The destination uses a different salt from the source, so a copied pixel always differs
      // from the one it replaces.
      Bitmap dest = Numbered(width, 18, 100), expected = dest;
      // CopyRect must honour the clip stored in dest, while the reference is handed the same clip
      // explicitly.
      if (c.clipped) dest.ClipTo(clip);
      ReferenceCopy(expected, c.d, src, c.s, c.clipped ? &clip : nullptr);
      CopyRect(dest, c.d, src, c.s);
      EXPECT_TRUE(dest == expected);
    }
  }
}

TEST(CopyRect, HandCheckedStretchAndMirror) {
  Bitmap src(3, 1);
  for (int x = 0; x < 3; ++x) SetPixel(src, x, 0, RGB(10 * (x + 1), 0, 0));  // A B C
  Bitmap dest(8, 1);
  CopyRect(dest, {0, 0, 5, 1}, src, {0, 0, 3, 1});  // 3 to 5: A A B C C
  const int stretched[] = {10, 10, 20, 30, 30, 0, 0, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(RedOf(PixelAt(dest, x, 0)), stretched[x]) << x;

  Bitmap mirrored(8, 1);
  CopyRect(mirrored, {5, 0, 2, 1}, src, {0, 0, 3, 1});  // covers columns 3..5, A lands on 5
  const int expected[] = {0, 0, 0, 30, 20, 10, 0, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(RedOf(PixelAt(mirrored, x, 0)), expected[x]) << x;
}

TEST(CopyRect, OntoItselfReadsThePixelsAsTheyWere) {
  // Each move is done once from a separate copy and once in place. Equal results mean overlapping
  // copies read each source pixel before overwriting it, in either direction; the last pair gives
  // the source a negative extent.
  const Rect moves[][2] = {{{1, 0, 20, 18}, {0, 0, 19, 18}}, {{0, 0, 19, 18}, {1, 0, 20, 18}},
                           {{0, 3, 24, 18}, {0, 0, 24, 15}}, {{0, 0, 24, 18}, {23, 17, -1, -1}}};
  for (const auto& m : moves) {
    Bitmap self = Numbered(24, 18);
    const Bitmap original = self;
    Bitmap expected = self;
    CopyRect(expected, m[0], original, m[1]);
    CopyRect(self, m[0], self, m[1]);
    EXPECT_TRUE(self == expected);
  }
}

TEST(Fill, FillsInsideTheBitmapAndTheClip) {
  Bitmap b = Numbered(10, 8);
  // The rectangle reaches past the left and bottom edges, so only columns 0 to 3 of rows 6 and 7
  // are inside the bitmap.
  Fill(b, {-3, 6, 4, 20}, RGB(1, 2, 3));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x < 4 && y >= 6;
      EXPECT_EQ(PixelAt(b, x, y) == RGB(1, 2, 3), inside) << x << "," << y;
    }
  const std::uint8_t* p = b.Row(6);
  EXPECT_EQ(p[0], 3);  // blue first
  EXPECT_EQ(p[2], 1);

  Bitmap clipped = Numbered(10, 8);
  // An 8x6 rectangle with a 3x2 hole, built by Xor.
  const Region ring = [] {
    Region r;
    Region::Combine(r, Region::FromRect(1, 1, 9, 7), Region::FromRect(3, 3, 6, 5), Region::Mode::Xor);
    return r;
  }();
  clipped.ClipTo(ring);
  Fill(clipped, clipped.Bounds(), 0xFFFFFF);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(PixelAt(clipped, x, y) == 0xFFFFFF, ring.Contains(x, y)) << x << "," << y;
}

TEST(Draw, CopiesTheWholeBitmapUnscaled) {
  const Bitmap small = Numbered(4, 3, 50);
  Bitmap b = Numbered(10, 8);
  Bitmap expected = b;
  // Only small's columns 0 to 1 and rows 1 to 2 land, because columns 10 to 11 and row -1 fall
  // outside the 10x8 bitmap.
  ReferenceCopy(expected, {8, -1, 12, 2}, small, small.Bounds(), nullptr);
  Draw(b, 8, -1, small);
  EXPECT_TRUE(b == expected);
  EXPECT_EQ(PixelAt(b, 9, 0), PixelAt(small, 1, 1));
}

TEST(BitmapClip, IntersectsWithTheClipAlreadySetAndIsRemoved) {
  Bitmap b(10, 10);
  EXPECT_EQ(b.Clip(), nullptr);
  b.ClipTo(Region::FromRect(0, 0, 6, 6));
  // The second clip is intersected with the first, leaving 4,4 to 6,6. The fill then whitens only
  // that 2x2 area, so (6, 6) keeps the zero a new Bitmap starts with.
  b.ClipTo(Region::FromRect(4, 4, 10, 10));
  ASSERT_NE(b.Clip(), nullptr);
  EXPECT_EQ(*b.Clip(), Region::FromRect(4, 4, 6, 6));
  Fill(b, b.Bounds(), 0xFFFFFF);
  EXPECT_EQ(PixelAt(b, 4, 4), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(b, 6, 6), 0u);
  b.ClipTo(Region());  // an empty clip lets nothing through
  Fill(b, b.Bounds(), 0x123456);
  EXPECT_EQ(PixelAt(b, 4, 4), 0xFFFFFFu);
  b.RemoveClip();
  Fill(b, b.Bounds(), 0x123456);
  EXPECT_EQ(PixelAt(b, 9, 9), 0x123456u);
}

TEST(Bitmap, SizeCopiesAndEquality) {
  struct Case {
    int w, h, width, height;
    bool empty;
  } cases[] = {{5, 3, 5, 3, false}, {0, 3, 0, 3, true}, {5, 0, 5, 0, true}, {-4, 2, 0, 2, true}, {1, 1, 1, 1, false}};
  for (const Case& c : cases) {
    Bitmap b(c.w, c.h);
    EXPECT_EQ(b.Width(), c.width);
    EXPECT_EQ(b.Height(), c.height);
    EXPECT_EQ(b.Empty(), c.empty);
    EXPECT_GE(b.Stride(), std::size_t(c.width) * 3);
  }
  Bitmap a = Numbered(7, 5);
  a.ClipTo(Region::FromRect(0, 0, 2, 2));
  // The copy carries the clip as well as the pixels.
  Bitmap copy = a;
  EXPECT_TRUE(copy == a);
  ASSERT_NE(copy.Clip(), nullptr);
  EXPECT_EQ(*copy.Clip(), *a.Clip());
  SetPixel(copy, 6, 4, 1);
  EXPECT_FALSE(copy == a);
  EXPECT_FALSE(Bitmap(7, 5) == Bitmap(5, 7));
  a.SetSize(7, 5);  // unchanged size keeps the image
  EXPECT_EQ(PixelAt(a, 3, 2), PixelAt(Numbered(7, 5), 3, 2));
}

}  // namespace
}  // namespace morvale
