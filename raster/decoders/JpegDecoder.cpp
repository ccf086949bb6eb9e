#include "raster/decoders/JpegDecoder.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>

#include "raster/UprightRows.h"
#include "raster/decoders/ExifOrientation.h"

namespace morvale {

namespace {

// Progressive files can hold any number of scans; a hostile one makes decoding crawl.
constexpr int kMaxScans = 1000;
// Rows decoded before they are converted or turned into the picture: a quarter turn then writes
// runs of this many neighbouring pixels into each picture row, and the band (a megabyte at the
// widest common photo) stays in the cache.
constexpr int kBandRows = 64;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX + 64];
};

[[noreturn]] void JumpOut(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

[[noreturn]] void OnError(j_common_ptr cinfo) {
  (*cinfo->err->format_message)(cinfo, reinterpret_cast<ErrorManager*>(cinfo->err)->message);
  JumpOut(cinfo);
}

void OnMessage(j_common_ptr cinfo, int level) {
  // The library only warns about a file that ends early and fills the rest with grey; a
  // truncated picture is an error here. Other warnings (stray bytes) leave a usable picture.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) OnError(cinfo);
}

void OnProgress(j_common_ptr cinfo) {
  auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->input_scan_number > kMaxScans) {
    std::snprintf(reinterpret_cast<ErrorManager*>(cinfo->err)->message, JMSG_LENGTH_MAX,
                  "more than %d scans", kMaxScans);
    JumpOut(cinfo);
  }
}

inline std::uint8_t Scale(unsigned a, unsigned b) { return std::uint8_t((a * b + 127) / 255); }

// The orientation of the file's first EXIF block that names one; 1 without.
int SavedOrientation(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
    if (m->marker != JPEG_APP0 + 1) continue;
    const int orientation = ExifOrientation(ImageBytes(m->data, m->data_length));
    if (orientation != 1) return orientation;
  }
  return 1;
}

// CMYK as almost every file stores it, Adobe's way inverted (255 = no ink), or plain.
void CmykToBgr(const std::uint8_t* in, std::uint8_t* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x, in += 4, out += 3) {
    unsigned c = in[0], m = in[1], yl = in[2], k = in[3];
    if (!inverted) c = 255 - c, m = 255 - m, yl = 255 - yl, k = 255 - k;
    out[0] = Scale(yl, k);
    out[1] = Scale(m, k);
    out[2] = Scale(c, k);
  }
}

// Decodes into image. Kept free of objects with destructors, since errors leave it through
// longjmp; the caller turns a failure into an exception.
bool DecodeInto(ImageBytes data, const ImageLimits& limits, Bitmap& image, char* failure, std::size_t failureSize) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_progress_mgr progress;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  err.message[0] = '\0';
  progress.progress_monitor = OnProgress;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::snprintf(failure, failureSize, "%s", err.message);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  // The camera's EXIF block says which way up the picture was taken.
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);

  try {
    CheckImageSize(cinfo.image_width, cinfo.image_height, limits);
  } catch (const std::exception& e) {
    jpeg_destroy_decompress(&cinfo);
    std::snprintf(failure, failureSize, "%s", e.what());
    return false;
  }
  // Above the pixel budget the library scales while it decodes (M/8 of each side, in its
  // inverse DCT), so no full-size row exists at any time. A progressive file's coefficients
  // cover the whole picture whatever the scale: their memory is held to a multiple of the
  // budget, and a file needing more fails.
  const long long fullPixels = static_cast<long long>(cinfo.image_width) * cinfo.image_height;
  if (fullPixels > limits.pixelBudget) {
    unsigned eighths = 7;
    auto side = [&](unsigned full) { return (static_cast<long long>(full) * eighths + 7) / 8; };
    while (eighths > 1 && side(cinfo.image_width) * side(cinfo.image_height) > limits.pixelBudget) --eighths;
    cinfo.scale_num = eighths;
    cinfo.scale_denom = 8;
  }
  cinfo.mem->max_memory_to_use =
      static_cast<long>(std::min<long long>(10 * std::max(limits.pixelBudget, kMinPixelBudget), 0x7fffffffL));
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);

  const int width = int(cinfo.output_width), height = int(cinfo.output_height);
  const UprightRows upright(SavedOrientation(cinfo), width, height);
  try {
    image.SetSize(upright.Width(), upright.Height());
  } catch (const std::exception&) {
    jpeg_destroy_decompress(&cinfo);
    std::snprintf(failure, failureSize, "out of memory for %dx%d pixels", width, height);
    return false;
  }
  if (!cmyk && upright.Upright()) {
    // The common case: rows go straight into the picture.
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = image.Row(int(cinfo.output_scanline));
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
  } else {
    // A band of rows, converted from CMYK where needed, then put in its upright place. The
    // buffers belong to the library's pool, which a failure releases.
    auto pool = [&](JDIMENSION bytes) {
      return (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, bytes, 1)[0];
    };
    const std::size_t bgrStride = std::size_t(width) * 3, decodedStride = cmyk ? std::size_t(width) * 4 : bgrStride;
    JSAMPROW bgr = pool(JDIMENSION(bgrStride * kBandRows));
    JSAMPROW decoded = cmyk ? pool(JDIMENSION(decodedStride * kBandRows)) : bgr;
    JSAMPROW band[kBandRows];
    for (int k = 0; k < kBandRows; ++k) band[k] = decoded + std::size_t(k) * decodedStride;
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
      const int first = int(cinfo.output_scanline);
      // The library hands out a few rows a call; the band is filled before it is placed.
      int rows = 0;
      while (rows < kBandRows && cinfo.output_scanline < cinfo.output_height)
        rows += int(jpeg_read_scanlines(&cinfo, band + rows, JDIMENSION(kBandRows - rows)));
      if (cmyk)
        for (int k = 0; k < rows; ++k) CmykToBgr(band[k], bgr + std::size_t(k) * bgrStride, width, inverted);
      upright.Place(image, first, bgr, bgrStride, rows);
    }
  }
  // Every row is decoded; what may follow the image data does not matter.
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

Bitmap DecodeJpeg(ImageBytes data, const ImageLimits& limits) {
  Bitmap image;
  char failure[JMSG_LENGTH_MAX + 64] = {};
  if (!DecodeInto(data, limits, image, failure, sizeof failure)) throw std::runtime_error(failure);
  return image;
}

}  // namespace morvale
