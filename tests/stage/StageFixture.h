#pragma once
// A slide stage on the virtual-time loop and a fake window, with its events recorded as text:
// "start", "before P", "after P", "progress P", "complete", "change".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/VirtualEventLoop.h"
#include "stage/SlideStage.h"
#include "support/FakeWindow.h"
#include "support/PixelMasks.h"

namespace morvale::testing {

class StageFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 40, kHeight = 30;

  StageFixture() { Record(stage); }

  void Record(TCustomSlideStage& s) {
    s.OnStart = [this](TCustomSlideStage&) { events.push_back("start"); };
    s.OnComplete = [this](TCustomSlideStage&) { events.push_back("complete"); };
    s.OnChange = [this](TCustomSlideStage&) { events.push_back("change"); };
    s.OnProgress = [this](TCustomSlideStage& sender) {
      events.push_back("progress " + std::to_string(sender.Progress()));
    };
    s.OnBeforeNewFrame = [this](TCustomSlideStage& sender, Bitmap&, Bitmap&) {
      events.push_back("before " + std::to_string(sender.Progress()));
    };
    s.OnAfterNewFrame = [this](TCustomSlideStage& sender, Bitmap&, Bitmap&) {
      events.push_back("after " + std::to_string(sender.Progress()));
    };
  }

  // A picture of the client's size, so that the composed new image is the picture itself.
  void LoadPicture(std::uint32_t seed) {
    stage.SetPicture(Picture::FromBitmap(PatternBitmap(kWidth, kHeight, seed)));
    events.clear();
  }

  // The expected events of one frame at progress p.
  static std::vector<std::string> Frame(int p) {
    return {"before " + std::to_string(p), "after " + std::to_string(p),
            "progress " + std::to_string(p)};
  }
  static void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
  }

  VirtualEventLoop loop;
  FakeWindow window{kWidth, kHeight};
  TSlideStage stage{window, loop};
  std::vector<std::string> events;
};

}  // namespace morvale::testing
