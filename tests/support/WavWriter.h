#pragma once
// Short sound files made by the tests themselves: 16-bit mono PCM WAV.
#include <string>

namespace morvale::test {

// Writes lengthMs of a quiet 440 Hz tone at 8000 samples a second; throws when it cannot.
void WriteWav(const std::string& path, int lengthMs);

}  // namespace morvale::test
