#pragma once
// Which monitors a full-screen show leaves uncovered, for both backends: each finds its monitors
// in its own way and blanks the ones this gives.
#include <vector>

#include "raster/Geometry.h"

namespace morvale {

// The monitors that share no pixel with shown, each place once: what a window over shown leaves
// uncovered. A monitor that overlaps shown (a clone, or one screen holding another) is left
// out, as covering it would cover shown too.
std::vector<Rect> MonitorsBeside(const std::vector<Rect>& monitors, const Rect& shown);

}  // namespace morvale
