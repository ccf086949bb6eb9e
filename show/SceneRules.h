#pragma once
// The choices of the scene loop and the exit handlers, as plain functions of the show model.
#include <array>
#include <vector>

#include "raster/Geometry.h"

namespace morvale {

// How a picture is fitted to the screen, from its SizeMode: 1 own size centred, 2 stretched,
// anything else scaled with its proportions kept.
struct Fitting {
  bool Stretch = true;
  bool StretchFine = true;
  friend bool operator==(const Fitting&, const Fitting&) = default;
};
Fitting FittingFor(int sizeMode);

// The next picture: in table order the one after current (wrapping to 0), in random order any
// but current, unless it is the only one.
int ChoosePicture(bool randomOrder, int imageCount, int currentPicture);

// The show's order of pictures. Up to kClassicImageCount pictures it is ChoosePicture, as the
// show has always played. Beyond, random order goes in rounds: every picture once, in random
// order, before any comes again (with a thousand pictures, drawing afresh each time would
// bring some back within minutes and leave others unseen for hours); a round never begins
// with the picture that ended the one before, unless it is the only one.
class PictureOrder {
 public:
  int Next(bool randomOrder, int imageCount, int currentPicture);

 private:
  std::vector<int> left_;  // the pictures this round has still to show
  int roundCount_ = 0;     // the ImageCount the round was dealt for
};

// The style for a picture's TransitionMode: -2 style 0, -1 a random enabled style of 1..127,
// else the value itself. The random draw happens even with transitions switched off, which
// then give style 0. With no style of 1..127 enabled the random choice is style 0.
int ChooseStyle(int transitionMode, const std::array<bool, 128>& transitionEnabled,
                bool userShowTransition);

// Esc always ends the show; any other key only when ExitOnKeyPress is on.
bool KeyEndsShow(int key, bool exitOnKeyPress);

// A movement of more than 10 pixels on either axis since the last movement event.
bool MovementEndsShow(Point reference, Point now);

}  // namespace morvale
