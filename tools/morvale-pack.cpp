// morvale-pack: builds screen-saver packages from a source profile file, lists them and
// unpacks them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "package/Manifest.h"
#include "package/PackageLayout.h"
#include "package/PackageReader.h"
#include "package/Unpacker.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PictureFile.h"
#include "tools/pack/NewSource.h"
#include "tools/pack/SourceCheck.h"

namespace fs = std::filesystem;
using namespace morvale;

namespace {

const char* kHelp = R"(Usage:
  morvale-pack new PHOTO_DIR SOURCE.ini [--captions] [--music DIR] [--force]
  morvale-pack build SOURCE.ini OUT [--player BIN | --bare] [--allow-empty]
  morvale-pack list FILE
  morvale-pack extract FILE DIR
  morvale-pack --help

new      Writes SOURCE.ini for every picture in PHOTO_DIR (JPEG, PNG, WebP, GIF and BMP by
         extension, sorted by name, at most 10000): in name order, each fitted to the screen
         keeping its aspect for 6 seconds and brought in by a random transition of a gentle set,
         every key under a comment saying what it does. --captions shows each file's name
         (without extension) as its caption; --music DIR plays the music files of DIR (WAV,
         MP3, WMA, OGG, FLAC, MIDI) in name order; --force replaces an existing SOURCE.ini.
build    Makes a screen saver: a copy of the player (default: the morvalesaver program beside
         morvale-pack; --player BIN names another) with a package appended, or with --bare the
         package alone. SOURCE.ini is written like the test-run file: file paths where a
         package has sizes and types (Musics/Music1.., Background/BackgroundImage,
         Splash/SplashScreenImage, Pictures/File0.. and File0Sound..), plus
         CustomizePreviewDlg/PreviewImage, CustomizeSettingDlg/BannerFile and
         CustomizeSettingDlg/TxtFile for the preview image, banner and readme. Relative paths
         are taken from SOURCE.ini's folder. Every other key goes into the manifest as it is.
         Before writing anything, build checks the source: unknown sections and keys and
         files the counts leave out are warnings; no pictures (unless --allow-empty), a
         missing file or a picture no decoder can read is an error.
list     Prints the manifest's summary and every stored file with its offset, size and type.
extract  Unpacks the manifest (screensaversetup.ini) and every stored file into DIR, laid out
         like the show's work directory; preview image, banner and readme go into
         DIR/customize. DIR must be new or empty, and not a symbolic link; after an error
         nothing written stays.
)";

class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One file to store, in the package's reading order.
struct Source {
  std::string section, sizeKey, typeKey;  // typeKey empty: the readme, which has none
  std::string path;
  std::string pathKey;  // the source's key that names the file
  // Whether the file is decoded as a picture here: a scene's picture that does not decode is an
  // error (the show would skip it); a splash, background, banner or preview image a warning,
  // since the player shows none or its own in its place.
  enum class Decode { No, Warn, Require } decode = Decode::No;
};

// The manifest being written: sections and keys in order, the source's first. Keys are found
// through an index: a manifest of 10,000 pictures holds some 200,000 of them.
class ManifestWriter {
 public:
  void Set(const std::string& section, const std::string& key, const std::string& value) {
    const auto [at, added] = index_.try_emplace(Lower(section) + "\n" + Lower(key), Place{0, 0});
    if (!added) {
      sections_[at->second.section].second[at->second.key].second = value;
      return;
    }
    auto s = std::find_if(sections_.begin(), sections_.end(),
                          [&](const auto& x) { return Same(x.first, section); });
    if (s == sections_.end()) {
      sections_.push_back({section, {}});
      s = std::prev(sections_.end());
    }
    s->second.push_back({key, value});
    at->second = Place{std::size_t(s - sections_.begin()), s->second.size() - 1};
  }
  std::string Text() const {
    std::string out;
    for (const auto& [name, keys] : sections_) {
      out += "[" + name + "]\r\n";
      for (const auto& [k, v] : keys) out += k + "=" + FormatProfileValue(v) + "\r\n";
    }
    return out;
  }
  static std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  static bool Same(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  }

 private:
  struct Place {
    std::size_t section, key;
  };
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections_;
  std::unordered_map<std::string, Place> index_;  // lower-case "section\nkey"
};

// "Music12", "File3" or "File3Sound": a path key of the source, never copied into a package.
bool IsNumberedPathKey(const std::string& section, const std::string& key) {
  auto numbered = [&](const char* prefix, const char* suffix) {
    std::size_t p = std::strlen(prefix), s = std::strlen(suffix);
    if (key.size() <= p + s || !ManifestWriter::Same(key.substr(0, p), prefix) ||
        !ManifestWriter::Same(key.substr(key.size() - s), suffix))
      return false;
    return std::all_of(key.begin() + static_cast<long>(p), key.end() - static_cast<long>(s),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  if (ManifestWriter::Same(section, "Musics")) return numbered("Music", "");
  if (ManifestWriter::Same(section, "Pictures")) return numbered("File", "") || numbered("File", "Sound");
  return false;
}

bool IsFixedPathKey(const std::string& section, const std::string& key) {
  static const std::pair<const char*, const char*> kKeys[] = {
      {"Background", "BackgroundImage"}, {"Splash", "SplashScreenImage"},
      {"CustomizePreviewDlg", "PreviewImage"}, {"CustomizeSettingDlg", "BannerFile"},
      {"CustomizeSettingDlg", "TxtFile"}};
  for (const auto& [s, k] : kKeys)
    if (ManifestWriter::Same(section, s) && ManifestWriter::Same(key, k)) return true;
  return false;
}

std::vector<Source> SourcesInReadingOrder(const ProfileReader& profile, const Manifest& m) {
  std::vector<Source> list;
  using Decode = Source::Decode;
  auto add = [&](std::string section, std::string sizeKey, std::string typeKey, std::string path, std::string pathKey,
                 Decode decode) {
    if (!path.empty())
      list.push_back({std::move(section), std::move(sizeKey), std::move(typeKey), std::move(path), std::move(pathKey), decode});
  };
  add("CustomizePreviewDlg", "PreviewImageDiskSize", "PreviewImageType", m.CustomizePreviewDlg.PreviewImage, "PreviewImage", Decode::Warn);
  add("CustomizeSettingDlg", "BannerFileDiskSize", "BannerFileType", m.CustomizeSettingDlg.BannerFile, "BannerFile", Decode::Warn);
  add("CustomizeSettingDlg", "TxtFileDiskSize", "", m.CustomizeSettingDlg.TxtFile, "TxtFile", Decode::No);

  const int musicCount = std::max(0, profile.ReadInteger("Music", "MusicCount", 0));
  for (int n = 1; n <= musicCount; ++n) {
    std::string path = profile.ReadString("Musics", MusicKey(n, ""), "");
    if (path.empty()) throw std::runtime_error("Musics/" + MusicKey(n, "") + " names no file, but MusicCount is " + std::to_string(musicCount));
    add("Musics", MusicKey(n, "Size"), MusicKey(n, "Type"), path, MusicKey(n, ""), Decode::No);
  }
  if (m.Background.BackgroundMod == 2)
    add("Background", "BackgroundImageDiskSize", "BackgroundImageType", m.Background.BackgroundImage, "BackgroundImage", Decode::Warn);
  add("Splash", "SplashDiskSize", "SplashScreenImageType", m.Splash.SplashScreenImage, "SplashScreenImage", Decode::Warn);

  const int imageCount = profile.ReadInteger("Picture", "ImageCount", 0);
  if (imageCount > kMaxImageCount)
    std::fprintf(stderr, "morvale-pack: ImageCount is %d; a package holds at most %d pictures, "
                 "so only those are stored\n", imageCount, kMaxImageCount);
  for (int i = 0; i < static_cast<int>(m.Pictures.size()); ++i) {
    const ManifestPicture& p = m.Pictures[static_cast<std::size_t>(i)];
    if (p.File.empty()) throw std::runtime_error("Pictures/" + PictureKey(i, "") + " names no file");
    add("Pictures", PictureKey(i, "DiskSize"), PictureKey(i, "Type"), p.File, PictureKey(i, ""), Decode::Require);
    add("Pictures", PictureSoundKey(i, "DiskSize"), PictureSoundKey(i, "Type"), p.FileSound, PictureKey(i, "Sound"), Decode::No);
  }
  return list;
}

std::string ReadSourceText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return text;
}

// Warnings go to stderr as they are found; errors stop the build before anything is written.
void ReportFindings(const std::string& sourcePath, const pack::SourceFindings& findings) {
  auto where = [&](const pack::Finding& f) { return sourcePath + (f.line > 0 ? ":" + std::to_string(f.line) : "") + ": "; };
  for (const pack::Finding& f : findings.warnings)
    std::fprintf(stderr, "morvale-pack: %swarning: %s\n", where(f).c_str(), f.text.c_str());
  if (findings.errors.empty()) return;
  std::string text;
  for (const pack::Finding& f : findings.errors) text += (text.empty() ? "" : "\n") + where(f) + f.text;
  throw std::runtime_error(text);
}

void AppendFile(std::ofstream& out, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  out << in.rdbuf();
  if (!out) throw std::runtime_error("cannot write the output while copying " + path);
}

std::string DefaultPlayer() {
  return (fs::path(PackageFilePath("")).parent_path() / "morvalesaver").string();
}

int Build(const std::vector<std::string>& args) {
  if (args.size() < 2) throw UsageError("build needs SOURCE.ini and OUT");
  const std::string sourcePath = args[0], outPath = args[1];
  std::string player;
  bool bare = false, allowEmpty = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--bare") bare = true;
    else if (args[i] == "--allow-empty") allowEmpty = true;
    else if (args[i] == "--player" && i + 1 < args.size()) player = args[++i];
    else throw UsageError("build: unknown argument " + args[i]);
  }
  if (bare && !player.empty()) throw UsageError("build: --player and --bare exclude each other");
  if (!bare && player.empty()) player = DefaultPlayer();
  if (!FileExists(sourcePath)) throw std::runtime_error("cannot read " + sourcePath);

  const ProfileText profile(ReadSourceText(sourcePath));
  ReportFindings(sourcePath, pack::CheckSource(profile, allowEmpty));
  const Manifest source = ReadManifest(profile, ManifestKind::TestRun);
  const fs::path base = fs::absolute(sourcePath).parent_path();

  ManifestWriter manifest;
  for (const std::string& section : profile.ReadSections())
    for (const std::string& key : profile.ReadSection(section))
      if (!IsNumberedPathKey(section, key) && !IsFixedPathKey(section, key) && !pack::IsDerivedKey(section, key))
        manifest.Set(section, key, profile.ReadString(section, key, ""));

  std::vector<Source> files = SourcesInReadingOrder(profile, source);
  for (Source& f : files) {
    fs::path p = fs::path(f.path).is_absolute() ? fs::path(f.path) : base / f.path;
    f.path = p.string();
    std::error_code ec;
    if (!fs::is_regular_file(p, ec))
      throw std::runtime_error(f.section + " names " + f.path + ", which is missing or not a file");
    const std::uintmax_t size = fs::file_size(p);
    if (size == 0) throw std::runtime_error(f.path + " is empty; a stored file needs at least one byte");
    if (size > 0x7FFFFFFF) throw std::runtime_error(f.path + " is larger than 2 GiB");
    manifest.Set(f.section, f.sizeKey, std::to_string(size));
    if (!f.typeKey.empty()) {
      const std::string type = FileExtension(f.path);
      if (type.empty())
        std::fprintf(stderr, "morvale-pack: %s has no extension, so the player cannot tell its kind\n", f.path.c_str());
      else if (SafeStoredFileType(type, f.typeKey).empty())
        throw std::runtime_error(f.path + ": the extension must be a dot and 1 to 15 letters or digits");
      manifest.Set(f.section, f.typeKey, type);
    }
    if (f.decode != Source::Decode::No) {
      try {
        (void)LoadPictureFile(f.path);
      } catch (const std::exception& e) {
        const std::string text = f.section + "/" + f.pathKey + ": " + e.what();
        if (f.decode == Source::Decode::Require) throw std::runtime_error(text + "; the show would skip it");
        std::fprintf(stderr, "morvale-pack: warning: %s; the player shows none in its place\n", text.c_str());
      }
    }
  }

  const std::string text = manifest.Text();
  std::error_code ec;
  // The reader's offsets are 64-bit, so the whole may pass 4 GiB; each stored file stays below
  // 2 GiB, since its size key is a 32-bit number.
  if (!bare) (void)fs::file_size(player, ec);
  if (ec) throw std::runtime_error("cannot read the player " + player + ": " + ec.message());

  const std::string partPath = outPath + ".part";
  {
    std::ofstream out(partPath, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + partPath);
    try {
      if (!bare) AppendFile(out, player);
      for (auto f = files.rbegin(); f != files.rend(); ++f) AppendFile(out, f->path);
      out << text;
      const std::int32_t trailer[2] = {static_cast<std::int32_t>(text.size()), 1};
      for (std::int32_t v : trailer)
        for (int b = 0; b < 4; ++b) out.put(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF));
      out.close();
      if (!out) throw std::runtime_error("cannot write " + partPath);
    } catch (...) {
      fs::remove(partPath, ec);
      throw;
    }
  }
  fs::permissions(partPath, bare ? fs::perms(0644) : fs::perms(0755), ec);
  fs::rename(partPath, outPath);
  std::printf("%s: %zu stored files, manifest %zu bytes%s\n", outPath.c_str(), files.size(), text.size(),
              bare ? ", no player" : "");
  return 0;
}

int New(const std::vector<std::string>& args) {
  if (args.size() < 2) throw UsageError("new needs PHOTO_DIR and SOURCE.ini");
  pack::NewSourceOptions options;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--captions") options.captions = true;
    else if (args[i] == "--force") options.replace = true;
    else if (args[i] == "--music" && i + 1 < args.size()) options.musicDir = args[++i];
    else throw UsageError("new: unknown argument " + args[i]);
  }
  const pack::NewSourceResult r = pack::WriteNewSource(args[0], args[1], options);
  for (const std::string& note : r.notes) std::fprintf(stderr, "morvale-pack: %s\n", note.c_str());
  std::printf("%s: %d pictures, %d music files\n", args[1].c_str(), r.pictures, r.music);
  return 0;
}

void RequirePackage(const PackageReader& reader) {
  if (std::int32_t flag = reader.ReadPackageFlag(); flag != 1)
    throw std::runtime_error(reader.Path() + " holds no package (package flag " + std::to_string(flag) + ")");
}

int List(const std::vector<std::string>& args) {
  if (args.size() != 1) throw UsageError("list needs FILE");
  PackageReader reader(args[0]);
  RequirePackage(reader);
  const std::string text = reader.ReadManifest();
  const Manifest m = ReadManifest(ProfileText(text), ManifestKind::Package);
  const std::vector<StoredFile> files = LayOutPackage(m, reader.ManifestStart(), LayoutExtent::Everything);
  const auto& dlg = m.CustomizeSettingDlg;
  std::printf("Name: %s\nAuthor: %s\nCompany: %s\nId: %s\n", dlg.ScreensaverName.c_str(),
              dlg.Author.c_str(), dlg.Company.c_str(), m.Identify.Id.c_str());
  std::printf("Pictures: %d  Music files: %d  Manifest: %lld bytes at %lld\n", m.Picture.ImageCount,
              m.Music.MusicCount, static_cast<long long>(text.size()),
              static_cast<long long>(reader.ManifestStart()));
  const std::int64_t first = files.empty() ? reader.ManifestStart() : files.back().Offset;
  std::printf("Player: %lld bytes\n%12s %12s  %-6s %s\n", static_cast<long long>(first), "offset",
              "size", "type", "stored file");
  for (const StoredFile& f : files)
    std::printf("%12lld %12d  %-6s %s (%s)\n", static_cast<long long>(f.Offset), f.Size,
                f.Type.empty() ? "-" : f.Type.c_str(), RoleName(f.Role), f.SizeKey.c_str());
  return 0;
}

// Extracting goes only into a new or empty directory, never through a symbolic link: nothing of
// the user's is overwritten or mixed in, and no link planted in the way redirects a file.
void PrepareExtractDirectory(const std::string& dir) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(dir, ec);
  if (status.type() == fs::file_type::not_found) {
    fs::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot create " + dir + ": " + ec.message());
    return;
  }
  if (ec) throw std::runtime_error("cannot look at " + dir + ": " + ec.message());
  if (fs::is_symlink(status)) throw std::runtime_error(dir + " is a symbolic link; extract into a new or empty directory");
  if (!fs::is_directory(status)) throw std::runtime_error(dir + " is not a directory");
  if (!fs::is_empty(dir, ec) || ec)
    throw std::runtime_error(dir + " is not empty; extract into a new or empty directory");
}

int Extract(const std::vector<std::string>& args) {
  if (args.size() != 2) throw UsageError("extract needs FILE and DIR");
  PackageReader reader(args[0]);
  RequirePackage(reader);
  const Manifest m = ReadManifest(ProfileText(reader.ReadManifest()), ManifestKind::Package);
  const std::vector<StoredFile> files = LayOutPackage(m, reader.ManifestStart(), LayoutExtent::Everything);
  PrepareExtractDirectory(args[1]);
  WriteStoredFiles(reader, files, args[1]);
  std::printf("%s: manifest and %zu stored files\n", args[1].c_str(), files.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  try {
    if (command == "new") return New(args);
    if (command == "build") return Build(args);
    if (command == "list") return List(args);
    if (command == "extract") return Extract(args);
    throw UsageError("unknown command " + command);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "morvale-pack: %s\n%s", e.what(), kHelp);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvale-pack: %s\n", e.what());
    return 1;
  }
}
