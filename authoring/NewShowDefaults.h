#pragma once
// What a new show starts with, in `morvale-pack new` and in the Studio alike.
#include <vector>

namespace morvale::pack {

// How long each new picture stays, in seconds.
constexpr int kNewSceneSeconds = 6;

// The transition styles a new show lets the show draw at random: soft reveals, slides,
// curves, circles, diagonals and the fade.
const std::vector<int>& PleasantStyles();

}  // namespace morvale::pack
