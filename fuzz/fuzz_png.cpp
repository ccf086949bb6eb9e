// Arbitrary bytes for the PNG decoder.
#include "fuzz/DecoderFuzz.h"
#include "raster/decoders/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return morvale::FuzzDecoder(morvale::DecodePng, data, size);
}
