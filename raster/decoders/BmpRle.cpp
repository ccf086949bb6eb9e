#include "raster/decoders/BmpRle.h"

#include <cstring>
#include <stdexcept>

namespace morvale {

namespace {

// Escape codes: a zero count followed by one of these; 3 and above start an absolute run.
enum : std::uint8_t { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

class RleReader {
 public:
  RleReader(ImageBytes codes, int bitsPerPixel, const BmpPalette& palette, Bitmap& image)
      : codes_(codes),
        bits_(bitsPerPixel),
        // A stored row is padded to 32 bits, and encoders (ImageMagick's among them) run their
        // last code into that padding; what lands there is dropped.
        paddedWidth_(int((std::int64_t(image.Width()) * bitsPerPixel + 31) / 32 * 32 / bitsPerPixel)),
        palette_(palette),
        image_(image) {}

  void Run() {
    for (;;) {
      const int count = Next();
      if (count > 0) {
        const std::uint8_t value = Next();
        Check(count);
        for (int i = 0; i < count; ++i) Put(bits_ == 8 ? value : (i & 1) ? value & 0x0F : value >> 4);
        continue;
      }
      const int code = Next();
      if (code == kEndOfBitmap) return;
      if (code == kEndOfLine) {
        x_ = 0;
        ++row_;
      } else if (code == kDelta) {
        const int dx = Next(), dy = Next();
        if (x_ + dx > image_.Width() || row_ + dy > image_.Height())
          throw std::runtime_error("run-length bitmap moves past its edge");
        x_ += dx;
        row_ += dy;
      } else {
        Absolute(code);
      }
    }
  }

 private:
  std::uint8_t Next() {
    if (position_ >= codes_.size()) throw std::runtime_error("run-length bitmap ends without its end code");
    return codes_[position_++];
  }
  // A run of count pixels must fit on the current stored row.
  void Check(int count) const {
    if (row_ >= image_.Height() || count > paddedWidth_ - x_)
      throw std::runtime_error("run-length bitmap writes past its edge");
  }
  void Put(int index) {
    if (x_ < image_.Width() && index < palette_.size)
      std::memcpy(image_.Row(image_.Height() - 1 - row_) + std::size_t(x_) * 3, palette_.colours[index], 3);
    ++x_;
  }
  // count stored indices, padded to a whole 16-bit word.
  void Absolute(int count) {
    Check(count);
    const int bytes = bits_ == 8 ? count : (count + 1) / 2;
    std::uint8_t value = 0;
    for (int i = 0; i < count; ++i) {
      if (bits_ == 8) {
        Put(Next());
      } else {
        if ((i & 1) == 0) value = Next();
        Put((i & 1) ? value & 0x0F : value >> 4);
      }
    }
    if (bytes & 1) Next();
  }

  ImageBytes codes_;
  std::size_t position_ = 0;
  int bits_;
  int paddedWidth_;
  const BmpPalette& palette_;
  Bitmap& image_;
  int x_ = 0, row_ = 0;  // row counts from the bottom, as the codes do
};

}  // namespace

void DecodeBmpRle(ImageBytes codes, int bitsPerPixel, const BmpPalette& palette, Bitmap& image) {
  RleReader(codes, bitsPerPixel, palette, image).Run();
}

}  // namespace morvale
