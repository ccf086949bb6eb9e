#pragma once
// A show on virtual time: a fake window and fake players, a scratch directory holding the
// test-run file or a package, and a record of every transition that ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/BmpWriter.h"
#include "support/FakeMediaPlayer.h"
#include "support/FakeWindow.h"
#include "support/ScratchDirectory.h"
#include "tests/support/VirtualEventLoop.h"
#include "show/ScreensaverForm.h"

namespace morvale::test {

// Distinct picture colours: picture i is Colours[i].
inline constexpr TColor kPictureColours[] = {RGB(200, 30, 30), RGB(30, 200, 30),
                                             RGB(30, 30, 200), RGB(200, 200, 30)};

struct Transition {
  std::int64_t endMs;
  TColor centre;  // the colour in the middle of the screen when it ended
  int style;
  friend bool operator==(const Transition&, const Transition&) = default;
};

// Builds a package file the way the authoring tool does: stored files in their fixed order
// before the manifest, then the 8-byte trailer.
class PackageBuilder {
 public:
  // Stored files in the order the reader meets them going backwards from the manifest.
  void Store(const std::string& bytes) { stored_.push_back(bytes); }
  void Write(const std::string& path, const std::string& manifest) const;

 private:
  std::vector<std::string> stored_;
};

class ShowTest : public ::testing::Test {
 protected:
  ShowTest();
  ~ShowTest() override;

  // A solid picture file of colour kPictureColours[i] in the scratch directory.
  std::string PictureFile(int i, const std::string& name = "");
  // Writes the test-run file and starts the show on it (no package).
  void StartTestRun(const std::string& ini);
  // Starts the show on the package at path.
  void StartPackage(const std::string& path);
  void Start();
  // A package of two pictures (the second with a sound), a splash picture, a background
  // picture and one music file, at dir / "saver".
  std::string TwoPicturePackage(const std::string& manifestExtra);

  // The colour in the middle of the window.
  TColor Centre() const;
  std::vector<TColor> CentresOfTransitions() const;

  ScratchDirectory dir;
  VirtualEventLoop loop;
  FakeWindow window{64, 48};
  FakeMediaPlayer music{&loop};
  FakeMediaPlayer sound{&loop};
  ShowSources sources;
  TextRenderer* text = nullptr;  // captions and the start-up error are drawn with it
  int loaded = 0;                // how often the show said its start-up was over
  std::function<bool()> endRequested;  // a termination signal, as start-up sees it
  PictureDecoder* decoder = nullptr;   // nothing: the show decodes at once
  std::unique_ptr<TScreensaverForm> form;
  std::vector<Transition> transitions;
};

}  // namespace morvale::test
