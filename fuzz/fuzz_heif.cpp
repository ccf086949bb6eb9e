// Arbitrary bytes for the HEIF decoder (libheif's box parser and libde265's HEVC decoder).
#include "fuzz/DecoderFuzz.h"
#include "raster/decoders/HeifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return morvale::FuzzDecoder(morvale::DecodeHeif, data, size);
}
