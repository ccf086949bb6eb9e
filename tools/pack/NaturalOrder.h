#pragma once
// Names in the order a person expects: "IMG_2" before "IMG_10", "beach" beside "Beach".
#include <string_view>

namespace morvale::pack {

// Runs of digits compare as numbers, letters without regard to case (ASCII; other bytes as
// they are); names equal so far compare byte by byte, so the order is total.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace morvale::pack
