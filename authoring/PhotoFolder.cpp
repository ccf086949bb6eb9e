/*
 * Walks a folder depth first into a list of files, each folder's own files in natural name order
 * before its subfolders, and then filters that list. FindPictures keeps what LookAtPicture accepts
 * and notes every rejection and misnaming; FindMusic keeps names with a music extension. Time
 * ordering happens after the walk: SortByTime keys each picture on its EXIF date and its
 * modification time and sorts stably, so ties keep the walk's order.
 */
#include "authoring/PhotoFolder.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/FileSystem.h"
#include "platform/Utf8Path.h"
#include "raster/decoders/ExifOrientation.h"
#include "authoring/NaturalOrder.h"
#include "authoring/PictureCheck.h"

namespace morvale::pack {

namespace fs = std::filesystem;

namespace {

// A JPEG's EXIF block lies in its first segments, each at most 64 KiB.
constexpr std::size_t kExifSearchBytes = 128 * 1024;

bool NameLess(const fs::path& a, const fs::path& b) {
  return NaturalLess(Utf8FromPath(a.filename()), Utf8FromPath(b.filename()));
}

// Every file below dir in walk order: a folder's files, then each subfolder in turn.
void Walk(const fs::path& dir, bool subfolders, std::vector<fs::path>& files, std::vector<std::string>& notes) {
  std::error_code ec;
  std::vector<fs::path> here, folders;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = Utf8FromPath(it->path().filename());
    // Names starting with a dot are skipped without a note, as is an entry with an empty name.
    if (name.empty() || name[0] == '.') continue;
    // Errors while asking an entry's type land in typeEc and only leave that entry out; they never
    // end the walk.
    std::error_code typeEc;
    if (it->is_directory(typeEc)) {
      if (subfolders && !it->is_symlink(typeEc)) folders.push_back(it->path());
      continue;
    }
    if (!it->is_regular_file(typeEc)) continue;
    // A profile line cannot hold a line break.
    if (name.find_first_of("\r\n") != std::string::npos) {
      notes.push_back("left out " + Utf8FromPath(it->path()) + ": a line break in its name");
      continue;
    }
    here.push_back(it->path());
  }
  // Only an error from opening or stepping the iterator aborts the walk; the loop condition stops
  // on it and it is reported here.
  if (ec) throw std::runtime_error("cannot read the folder " + Utf8FromPath(dir) + ": " + ec.message());
  std::sort(here.begin(), here.end(), NameLess);
  std::sort(folders.begin(), folders.end(), NameLess);
  files.insert(files.end(), here.begin(), here.end());
  // Recursion comes after this folder's files are appended: files first, then each subfolder's
  // whole subtree in name order.
  for (const fs::path& folder : folders) Walk(folder, subfolders, files, notes);
}

std::vector<fs::path> WalkFolder(const std::string& dir, bool subfolders, std::vector<std::string>& notes) {
  std::error_code ec;
  if (!fs::is_directory(PathFromUtf8(dir), ec)) throw std::runtime_error(dir + " is not a folder");
  std::vector<fs::path> files;
  Walk(PathFromUtf8(dir), subfolders, files, notes);
  return files;
}

std::string DateTaken(const fs::path& path) {
  try {
    const File file = File::OpenForReading(Utf8FromPath(path));
    // Reads at most 128 KiB, fewer for a smaller file; a file that cannot be opened or read gives
    // an empty date and sorts among the undated.
    std::vector<std::uint8_t> head(std::size_t(std::min<std::int64_t>(file.Size(), kExifSearchBytes)));
    file.ReadAt(0, head.data(), head.size());
    return ExifDateTaken(JpegExifBlock(head));
  } catch (const std::exception&) {
    return {};
  }
}

fs::file_time_type Modified(const fs::path& path) {
  std::error_code ec;
  const fs::file_time_type t = fs::last_write_time(path, ec);
  // An unreadable time becomes the earliest possible one, so such files sort ahead of the rest by
  // modification time.
  return ec ? fs::file_time_type::min() : t;
}

}  // namespace

void SortByTime(std::vector<FoundPicture>& pictures, PhotoOrder order) {
  struct Keyed {
    bool hasDate;
    std::string date;
    fs::file_time_type modified;
    FoundPicture picture;
  };
  std::vector<Keyed> keyed;
  for (FoundPicture& p : pictures) {
    // Only Taken reads EXIF; with Modified every date is empty, so the comparator falls through to
    // modification time alone.
    std::string date = order == PhotoOrder::Taken ? DateTaken(p.path) : std::string();
    keyed.push_back({!date.empty(), std::move(date), Modified(p.path), std::move(p)});
  }
  // Stable: equal times keep the walk's order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    // Dated pictures come first; among them the date text decides, then the modification time.
    if (a.hasDate != b.hasDate) return a.hasDate;
    if (a.date != b.date) return a.date < b.date;
    return a.modified < b.modified;
  });
  pictures.clear();
  for (Keyed& k : keyed) pictures.push_back(std::move(k.picture));
}

bool IsMusicName(const std::string& name) {
  std::string ext = FileExtension(name);
  // The comparison ignores case: "Song.MP3" lowers to ".mp3" and matches.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* e : {".mp3", ".ogg", ".oga", ".flac", ".wav", ".wma", ".mid", ".midi"})
    if (ext == e) return true;
  return false;
}

FolderScan FindPictures(const std::string& dir, bool subfolders, PhotoOrder order) {
  FolderScan scan;
  for (const fs::path& path : WalkFolder(dir, subfolders, scan.notes)) {
    PictureLook look;
    try {
      // A throw while looking at the file, such as when it cannot be opened, becomes a note
      // instead of ending the scan.
      look = LookAtPicture(Utf8FromPath(path));
    } catch (const std::exception& e) {
      scan.notes.push_back("left out " + Utf8FromPath(path) + ": " + e.what());
      continue;
    }
    if (!look.format) {
      scan.notes.push_back("left out " + Utf8FromPath(path) + ": " + look.leftOut);
      continue;
    }
    // A misnamed picture is kept; its note goes to the person and the same text travels with the
    // picture.
    if (!look.misnamed.empty()) scan.notes.push_back(Utf8FromPath(path) + ": " + look.misnamed);
    scan.pictures.push_back({path, look.misnamed});
  }
  // Name order is already the walk's order, so only the time orders sort again.
  if (order != PhotoOrder::Name) SortByTime(scan.pictures, order);
  return scan;
}

std::vector<fs::path> FindMusic(const std::string& dir, bool subfolders, std::vector<std::string>& notes) {
  std::vector<fs::path> music;
  for (const fs::path& path : WalkFolder(dir, subfolders, notes))
    if (IsMusicName(Utf8FromPath(path.filename()))) music.push_back(path);
  return music;
}

}  // namespace morvale::pack
