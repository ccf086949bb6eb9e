// Arbitrary bytes for the JPEG decoder.
#include "fuzz/DecoderFuzz.h"
#include "raster/decoders/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return morvale::FuzzDecoder(morvale::DecodeJpeg, data, size);
}
