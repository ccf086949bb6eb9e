// The first frame of animations composed on their canvas, at full size and reduced: arbitrary
// bytes as an animated WebP or GIF file, and as the frame of an animated WebP whose canvas size
// and frame offset the first bytes choose, so the search reaches the composition at once
// instead of first having to find the container's layout.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/DecoderFuzz.h"
#include "raster/decoders/GifDecoder.h"
#include "raster/decoders/WebpDecoder.h"

namespace {

void Append(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int b = 0; b < bytes; ++b) out.push_back(std::uint8_t(value >> (8 * b)));
}

void AppendChunk(std::vector<std::uint8_t>& out, const char* fourcc, const std::vector<std::uint8_t>& payload) {
  out.insert(out.end(), fourcc, fourcc + 4);
  Append(out, std::uint32_t(payload.size()), 4);
  out.insert(out.end(), payload.begin(), payload.end());
  if (payload.size() % 2) out.push_back(0);
}

// header: canvas width and height (2 bytes each), frame x and y (1 byte each, halved as stored);
// frame: the frame's chunks (a VP8L or ALPH + VP8 chunk), as an ANMF chunk carries them.
std::vector<std::uint8_t> AnimationAround(const std::uint8_t* header, const std::uint8_t* frame, std::size_t size) {
  const std::uint32_t width = 1 + (header[0] | header[1] << 8) % 4096, height = 1 + (header[2] | header[3] << 8) % 4096;
  std::vector<std::uint8_t> vp8x = {0x12, 0, 0, 0}, anim(6, 0), anmf;
  Append(vp8x, width - 1, 3);
  Append(vp8x, height - 1, 3);
  Append(anmf, header[4], 3);
  Append(anmf, header[5], 3);
  Append(anmf, 15, 3);  // a 16x16 frame: the frame's own header may say otherwise
  Append(anmf, 15, 3);
  Append(anmf, 100, 3);
  anmf.push_back(0);
  anmf.insert(anmf.end(), frame, frame + size);
  std::vector<std::uint8_t> body = {'W', 'E', 'B', 'P'};
  AppendChunk(body, "VP8X", vp8x);
  AppendChunk(body, "ANIM", anim);
  AppendChunk(body, "ANMF", anmf);
  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
  Append(file, std::uint32_t(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvale;
  if (size < 1) return 0;
  const std::uint8_t mode = data[0] % 3;
  ++data, --size;
  // A budget far below the fuzzer's limits, so most pictures take the reduced way.
  const long long reduced = 1 + (size ? data[0] : 0) * 64;
  if (mode == 0) {
    FuzzDecoder(DecodeGif, data, size);
    FuzzDecoder(DecodeGif, data, size, reduced);
  } else if (mode == 1) {
    FuzzDecoder(DecodeWebp, data, size);
    FuzzDecoder(DecodeWebp, data, size, reduced);
  } else if (size >= 6) {
    const std::vector<std::uint8_t> file = AnimationAround(data, data + 6, size - 6);
    FuzzDecoder(DecodeWebp, file.data(), file.size());
    FuzzDecoder(DecodeWebp, file.data(), file.size(), reduced);
  }
  return 0;
}
