// Arbitrary bytes for the Windows bitmap decoder.
#include "fuzz/DecoderFuzz.h"
#include "raster/decoders/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return morvale::FuzzDecoder(morvale::DecodeBmp, data, size);
}
