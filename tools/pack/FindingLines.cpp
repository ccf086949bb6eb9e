/*
 * Turns a build's findings into report lines ordered by source line, and sums the errors up in one
 * closing line.
 */
#include "tools/pack/FindingLines.h"

#include <algorithm>
#include <utility>

namespace morvale::pack {

std::vector<std::string> FindingLines(const std::string& sourceName, const SourceFindings& findings) {
  std::vector<std::pair<const Finding*, const char*>> all;
  for (const Finding& f : findings.warnings) all.push_back({&f, "warning"});
  for (const Finding& f : findings.errors) all.push_back({&f, "error"});
  // Stable, so on one line warnings, pushed first, come before errors, and each group keeps its
  // own order.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first->line < b.first->line; });
  std::vector<std::string> lines;
  for (const auto& [f, kind] : all)
    lines.push_back(sourceName + (f->line > 0 ? ":" + std::to_string(f->line) : std::string()) + ": " + kind + ": " +
                    f->text);
  return lines;
}

std::string ErrorCountLine(const std::string& sourceName, const SourceFindings& findings) {
  const std::size_t n = findings.errors.size();
  // No errors gives an empty line, so callers can test for it.
  if (n == 0) return {};
  return std::to_string(n) + (n == 1 ? " error" : " errors") + " in " + sourceName + "; nothing was written";
}

}  // namespace morvale::pack
