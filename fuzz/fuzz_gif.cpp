// Arbitrary bytes for the GIF decoder.
#include "fuzz/DecoderFuzz.h"
#include "raster/decoders/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return morvale::FuzzDecoder(morvale::DecodeGif, data, size);
}
