/*
 * Checks LoadPictureFile: a file is decoded by its extension whatever its case. Every failure, be
 * it bytes of another kind, a missing file or a directory, throws a runtime_error whose message
 * starts with the quoted path.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/PictureFile.h"
#include "support/ImageFixtures.h"
#include "support/ScratchDirectory.h"

namespace morvale {
namespace {

TEST(PictureFile, LoadsByTheFilesExtension) {
  test::ScratchDirectory dir;
  Bitmap image(16, 8);
  const std::string jpeg = dir / "photo.JPG";
  test::WriteFile(jpeg, test::EncodeJpeg(image));
  const Picture p = LoadPictureFile(jpeg);
  EXPECT_EQ(p.Width(), 16);
  EXPECT_EQ(p.Height(), 8);
}

TEST(PictureFile, ErrorsNameTheFile) {
  test::ScratchDirectory dir;
  const test::Bytes jpeg = test::EncodeJpeg(Bitmap(16, 8));
  const std::string wrongKind = dir / "photo.gif";
  test::WriteFile(wrongKind, jpeg);
  // JPEG bytes under a .gif name, a file that is not there, and the scratch directory itself.
  const std::string cases[] = {wrongKind, dir / "missing.jpg", dir.Path()};
  for (const std::string& path : cases) {
    try {
      LoadPictureFile(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const std::runtime_error& e) {
      // rfind at 0 checks that the message starts with the quoted path; any reason may follow.
      EXPECT_EQ(std::string(e.what()).rfind("cannot load picture \"" + path + "\": ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace morvale
