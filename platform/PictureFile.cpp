/*
 * Reads the whole file and decodes it, turning every failure into a runtime_error that names the
 * path.
 */
#include "platform/PictureFile.h"

#include <new>
#include <stdexcept>

#include "platform/FileSystem.h"

namespace morvale {

Picture LoadPictureFile(const std::string& path, long long shownPixels) {
  try {
    return Picture::Decode(ReadWholeFile(path), path, shownPixels);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("cannot load picture \"" + path + "\": out of memory");
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot load picture \"" + path + "\": " + e.what());
  }
}

}  // namespace morvale
