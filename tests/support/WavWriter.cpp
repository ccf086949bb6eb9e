/*
 * Writes a test sound file as a 16-bit mono PCM WAV. The whole file is built in memory first: a
 * 44-byte header with RIFF, fmt and data chunks, then a 440 Hz sine at amplitude 2000 sampled 8000
 * times a second. It is then written in one call.
 */
#include "support/WavWriter.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace morvale::test {
namespace {

// Appends the low `bytes` bytes of value, least significant first, as WAV requires.
void PutLE(std::vector<char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteWav(const std::string& path, int lengthMs) {
  constexpr std::uint32_t kRate = 8000;
  // Rounds down: 250 ms gives 2000 samples and 4000 data bytes.
  const std::uint32_t samples = kRate * static_cast<std::uint32_t>(lengthMs) / 1000;
  const std::uint32_t dataBytes = samples * 2;
  std::vector<char> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after this field: the 36 remaining header bytes plus the data.
  PutLE(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLE(out, 16, 4);          // format chunk size
  PutLE(out, 1, 2);           // PCM
  PutLE(out, 1, 2);           // mono
  PutLE(out, kRate, 4);
  PutLE(out, kRate * 2, 4);   // bytes a second
  PutLE(out, 2, 2);           // bytes a frame
  PutLE(out, 16, 2);          // bits a sample
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLE(out, dataBytes, 4);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double s = std::sin(2 * std::numbers::pi * 440.0 * i / kRate);
    // Going through int16 keeps negative samples in two's complement, so -2000 is written as 0x30
    // 0xF8.
    PutLE(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 2000)), 2);
  }
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // Checked after the write, so either a failed open or a failed write throws.
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace morvale::test
