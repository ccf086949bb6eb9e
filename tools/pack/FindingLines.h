#pragma once
// A build's findings as a person reads them: one line each, "SOURCE:LINE: error: TEXT", in the
// order of the source's lines, errors and warnings mixed as they stand there.
#include <string>
#include <vector>

#include "authoring/SourceCheck.h"

namespace morvale::pack {

std::vector<std::string> FindingLines(const std::string& sourceName, const SourceFindings& findings);

// "1 error in SOURCE; nothing was written", or "N errors ..."; "" when there are none.
std::string ErrorCountLine(const std::string& sourceName, const SourceFindings& findings);

}  // namespace morvale::pack
