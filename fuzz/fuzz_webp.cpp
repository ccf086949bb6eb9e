// Arbitrary bytes for the WebP decoder.
#include "fuzz/DecoderFuzz.h"
#include "raster/decoders/WebpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return morvale::FuzzDecoder(morvale::DecodeWebp, data, size);
}
