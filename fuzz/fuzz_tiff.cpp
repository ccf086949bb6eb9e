// Arbitrary bytes for the TIFF decoder.
#include "fuzz/DecoderFuzz.h"
#include "raster/decoders/TiffDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return morvale::FuzzDecoder(morvale::DecodeTiff, data, size);
}
