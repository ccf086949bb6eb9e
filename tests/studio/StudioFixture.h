#pragma once
// A Studio on the fake view and the virtual-time loop, over a scratch folder of pictures. Work
// off the window's thread (looking at files, thumbnails, decoding, building) runs on real
// threads; Settle serves the loop until it has all come back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "studio/Studio.h"
#include "support/DecoderChecks.h"
#include "support/ImageFixtures.h"
#include "support/ScratchDirectory.h"
#include "support/VirtualEventLoop.h"
#include "tests/studio/FakeStudioView.h"

namespace morvale::studio::test {

// Thumbnails as small as can be, except for files named "unthumbable".
class TinyThumbnails : public ThumbnailMaker {
 public:
  Bitmap Make(const std::string& path) override {
    if (path.find("unthumbable") != std::string::npos) throw std::runtime_error("no thumbnail");
    return Bitmap(2, 2);
  }
};

class StudioFixture : public ::testing::Test {
 protected:
  StudioFixture() {
    places.linuxPlayer = dir.Write("player", std::string(4000, 'P'));
    places.playDirectory = dir / "play";
  }

  Studio& Make() {
    studio = std::make_unique<Studio>(view, loop, nullptr, thumbnails, places);
    return *studio;
  }

  // A JPEG of flat colour blocks in the scratch folder.
  std::string Photo(const std::string& name, int w = 32, int h = 24) {
    const std::string path = dir / name;
    morvale::test::WriteFile(path, morvale::test::EncodeJpeg(morvale::test::Blocks(w, h)));
    return path;
  }

  // Serves the loop until done() (at most ten seconds of real time).
  void SettleUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      loop.ProcessPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    loop.ProcessPendingEvents();
    ASSERT_TRUE(done()) << "the work off the window's thread never came back";
  }
  void Settle() {
    SettleUntil([this] { return !studio->Busy(); });
  }

  // A studio holding the photos named, added as one edit and saved as show.ini.
  Studio& WithPhotos(const std::vector<std::string>& names) {
    Make();
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(Photo(n));
    studio->AddFiles(paths);
    Settle();
    EXPECT_TRUE(studio->SaveTo(dir / "show.ini"));
    return *studio;
  }

  // A section's lines as saved (blank lines too), or "(none)" when the file has no such section.
  std::string SavedSection(const std::string& name) {
    EXPECT_TRUE(studio->Save());
    const std::string text = morvale::test::ReadFileText(dir / "show.ini");
    const std::string header = "[" + name + "]\n";
    const std::size_t at = text.find(header);
    if (at == std::string::npos) return "(none)";
    const std::size_t from = at + header.size(), end = text.find("\n[", from);
    std::string lines = text.substr(from, end == std::string::npos ? std::string::npos : end + 1 - from);
    while (lines.size() >= 2 && lines.compare(lines.size() - 2, 2, "\n\n") == 0) lines.pop_back();
    return lines;
  }
  std::string SavedPictures() { return SavedSection("Pictures"); }

  morvale::test::ScratchDirectory dir;
  VirtualEventLoop loop;
  FakeStudioView view;
  TinyThumbnails thumbnails;
  StudioPlaces places;
  std::unique_ptr<Studio> studio;
};

}  // namespace morvale::studio::test
