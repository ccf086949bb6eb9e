/*
 * Keeps the monitors that are non-empty and share no pixel with shown, dropping exact repeats so a
 * monitor listed twice is blanked once, in first-seen order.
 */
#include "platform/MonitorLayout.h"

#include <algorithm>

namespace morvale {

std::vector<Rect> MonitorsBeside(const std::vector<Rect>& monitors, const Rect& shown) {
  std::vector<Rect> beside;
  for (const Rect& m : monitors) {
    if (m.IsEmpty() || !Intersect(m, shown).IsEmpty()) continue;
    if (std::find(beside.begin(), beside.end(), m) == beside.end()) beside.push_back(m);
  }
  return beside;
}

}  // namespace morvale
