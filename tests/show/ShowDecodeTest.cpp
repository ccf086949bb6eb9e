// Pictures decoded while the loop goes on: a key or a termination signal that comes while the
// background, the splash or a scene's picture decodes ends the show at once, the decode dropped
// and the work directory removed; a slow decode holds up only its own picture.
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "show/ShowFixture.h"
#include "support/HeldPictureDecoder.h"

namespace morvale::test {
namespace {

class Decode : public ShowTest {
 protected:
  Decode() { decoder = &held; }
  ~Decode() override { form.reset(); }  // the show lets its decoder go before the decoder goes

  // Serves the show until its n-th decode has started (and is held).
  void AdvanceUntilDecodeStarts(int n) {
    for (int i = 0; i < 200 && held.started < n; ++i) loop.AdvanceBy(100);
    ASSERT_EQ(held.started, n);
    ASSERT_TRUE(held.Busy());
  }

  HeldPictureDecoder held;
};

TEST_F(Decode, EndingWhileAnyPictureDecodesClosesAtOnceAndDropsIt) {
  enum class Way { Escape, Signal };
  struct Case {
    const char* what;
    int decode;  // 1 the background, 2 the splash, 3 the first scene's picture
    Way way;
  };
  const Case cases[] = {
      {"background, Esc", 1, Way::Escape}, {"background, signal", 1, Way::Signal},
      {"splash, Esc", 2, Way::Escape},     {"splash, signal", 2, Way::Signal},
      {"picture, Esc", 3, Way::Escape},    {"picture, signal", 3, Way::Signal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form.reset();
    window = FakeWindow(64, 48);
    held = HeldPictureDecoder();
    transitions.clear();
    StartPackage(TwoPicturePackage(""));
    for (int n = 1; n < c.decode; ++n) {
      AdvanceUntilDecodeStarts(n);
      held.Finish();
    }
    AdvanceUntilDecodeStarts(c.decode);
    const std::size_t shown = transitions.size();
    const std::int64_t at = loop.NowMs();
    if (c.way == Way::Escape)
      window.PressKey(kKeyEscape);
    else
      form->EndShow();  // what the signal watch calls
    EXPECT_EQ(loop.NowMs(), at);
    EXPECT_TRUE(window.Closed());
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(held.Busy());
    EXPECT_EQ(held.abandoned, 1);
    loop.AdvanceBy(20000);
    EXPECT_EQ(transitions.size(), shown);  // nothing more comes
    EXPECT_EQ(held.started, c.decode);
    form.reset();
    EXPECT_FALSE(DirectoryExists(sources.WorkDirectory));
    EXPECT_TRUE(window.CursorVisible());
  }
}

TEST_F(Decode, ASlowDecodeHoldsUpOnlyItsOwnPicture) {
  StartPackage(TwoPicturePackage(""));
  AdvanceUntilDecodeStarts(1);
  held.Finish();
  AdvanceUntilDecodeStarts(2);
  held.Finish();
  ASSERT_EQ(transitions.size(), 1u);  // the splash
  AdvanceUntilDecodeStarts(3);
  const std::int64_t started = loop.NowMs();
  loop.AdvanceBy(4000);  // four seconds of decoding
  EXPECT_EQ(transitions.size(), 1u);
  held.Finish();
  ASSERT_EQ(transitions.size(), 2u);
  EXPECT_EQ(transitions[1].centre, kPictureColours[form->Model().CurrentPicture]);
  EXPECT_GE(transitions[1].endMs, started + 4000);
  // The scene loop goes on from there: the second picture's decode starts after the first
  // picture's scene.
  AdvanceUntilDecodeStarts(4);
  EXPECT_FALSE(window.Closed());
}

}  // namespace
}  // namespace morvale::test
