/*
 * Plain choices of the scene loop: fitting from SizeMode, the next picture in list or random
 * order, rounds without repeats for large random shows, the transition style, and which input ends
 * the show.
 */
#include "show/SceneRules.h"

#include <cstdlib>

#include "package/Manifest.h"
#include "platform/Arith.h"
#include "platform/Window.h"

namespace morvale {

Fitting FittingFor(int sizeMode) {
  switch (sizeMode) {
    case 1: return {false, false};
    case 2: return {true, false};
    default: return {true, true};
  }
}

int ChoosePicture(bool randomOrder, int imageCount, int currentPicture) {
  if (!randomOrder) {
    int next = currentPicture + 1;
    // With 3 pictures and current 2, next is 3, which wraps to 0; a current of -1 gives 0.
    return next >= imageCount ? 0 : next;
  }
  int choice = Random(imageCount);
  while (choice == currentPicture && imageCount > 1) choice = Random(imageCount);
  return choice;
}

int PictureOrder::Next(bool randomOrder, int imageCount, int currentPicture) {
  if (!randomOrder || imageCount <= kClassicImageCount)
    return ChoosePicture(randomOrder, imageCount, currentPicture);
  // A round is dealt afresh as 0..imageCount-1 when the last ran out or the picture count differs
  // from the one it was dealt for.
  if (left_.empty() || roundCount_ != imageCount) {
    left_.resize(std::size_t(imageCount));
    for (int i = 0; i < imageCount; ++i) left_[std::size_t(i)] = i;
    roundCount_ = imageCount;
  }
  // Draws from the pictures left, avoiding current unless it is the only one left; swapping with
  // the back and popping removes it in constant time.
  std::size_t k = std::size_t(Random(int(left_.size())));
  while (left_[k] == currentPicture && left_.size() > 1) k = std::size_t(Random(int(left_.size())));
  const int choice = left_[k];
  left_[k] = left_.back();
  left_.pop_back();
  return choice;
}

int ChooseStyle(int transitionMode, const std::array<bool, 128>& transitionEnabled,
                bool userShowTransition) {
  int style = transitionMode;
  if (transitionMode == -2) {
    style = 0;
  } else if (transitionMode == -1) {
    bool anyEnabled = false;
    // Index 0 is not counted, since the draw below only yields 1..127.
    for (int s = 1; s < 128; ++s) anyEnabled = anyEnabled || transitionEnabled[s];
    // Drawing until an enabled style comes up would never end with none enabled.
    style = 0;
    if (anyEnabled) {
      do style = 1 + Random(127);
      while (!transitionEnabled[style]);
    }
  } else if (transitionMode < 0 || transitionMode > 127) {
    style = 0;  // no such style: show the picture without a transition
  }
  return userShowTransition ? style : 0;
}

bool KeyEndsShow(int key, bool exitOnKeyPress) { return key == kKeyEscape || exitOnKeyPress; }

bool MovementEndsShow(Point reference, Point now) {
  return std::abs(now.x - reference.x) > 10 || std::abs(now.y - reference.y) > 10;
}

}  // namespace morvale
