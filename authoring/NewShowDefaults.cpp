/*
 * Keeps the transition style numbers a new show allows, built once on first call and returned by
 * reference.
 */
#include "authoring/NewShowDefaults.h"

namespace morvale::pack {

const std::vector<int>& PleasantStyles() {
  static const std::vector<int> styles = {3,  4,  5,  6,  11, 12, 20, 21, 22,  23,  28,  53,  54,
                                          58, 59, 69, 70, 84, 85, 110, 111, 112, 113, 118};
  return styles;
}

}  // namespace morvale::pack
