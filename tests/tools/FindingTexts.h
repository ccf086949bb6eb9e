#pragma once
// Findings of the source checks as one text, "LINE: TEXT" a line, for comparing in the tests.
#include <string>
#include <vector>

#include "tools/pack/SourceCheck.h"

namespace morvale::pack {

inline std::string Texts(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) out += std::to_string(f.line) + ": " + f.text + "\n";
  return out;
}

}  // namespace morvale::pack
