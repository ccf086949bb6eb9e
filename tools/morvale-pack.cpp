// morvale-pack: builds screen-saver packages from a source profile file, lists them and
// unpacks them; on Windows, a folder dropped on it becomes a screen saver beside the folder.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "package/Manifest.h"
#include "package/PackageLayout.h"
#include "package/PackageReader.h"
#include "package/Unpacker.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/ImageFile.h"
#include "platform/ProgramArguments.h"
#include "platform/Utf8Path.h"
#include "authoring/BuildPlan.h"
#include "authoring/PackageWriter.h"
#include "tools/pack/FindingLines.h"
#include "tools/pack/FolderDrop.h"
#include "tools/pack/NewSource.h"
#ifdef _WIN32
#include "platform/DesktopMessage.h"
#endif

namespace fs = std::filesystem;
using namespace morvale;

namespace {

// The help text is joined from adjacent raw string literals, and the folder-drop lines are
// compiled in only under _WIN32. It is printed on --help, printed to stderr when there are no
// arguments at all, and printed after every usage error.
const char* kHelp = R"(Usage:
  morvale-pack new PHOTO_DIR SOURCE.ini [--captions] [--music DIR] [--order name|taken|modified]
                   [--no-subfolders] [--name TEXT] [--author TEXT] [--company TEXT]
                   [--website URL] [--force]
  morvale-pack build SOURCE.ini OUT [--player BIN | --bare] [--allow-empty] [--skip-unreadable]
  morvale-pack list FILE
  morvale-pack extract FILE DIR
  morvale-pack --help
)"
#ifdef _WIN32
                    R"(  morvale-pack FOLDER... [--console]
)"
#endif
                    R"(
new      Writes SOURCE.ini for every picture in PHOTO_DIR and its subfolders that the show can
         show (JPEG, PNG, WebP, GIF, TIFF, HEIF and BMP, told by content; at most 10000), each fitted to the
         screen keeping its aspect for 6 seconds and brought in by a random transition of a
         gentle set, every key under a comment saying what it does. Every file left out is
         named with the reason ("empty", "cut short", "not a picture", ...); a picture whose
         name says another format is stored as what it is. Hidden files and folders stay out.
         Order: --order name (the default: each folder's files, then its subfolders, names in
         natural order, IMG_2 before IMG_10, case folded), taken (when the photo was taken, by
         its EXIF date; files without one after those, by modification time) or modified.
         --no-subfolders looks at PHOTO_DIR alone. --captions shows each file's name (without
         extension) as its caption; --music DIR plays the music files of DIR (WAV, MP3, WMA,
         OGG, FLAC, MIDI) in name order. --name, --author, --company and --website fill the
         settings dialog's texts (the name defaults to the folder's; without --website no
         address at all). The preview image is the first picture, fitted, written beside
         SOURCE.ini as NAME-preview.png. --force replaces an existing SOURCE.ini.
build    Makes a screen saver: a copy of the player (default: the one beside morvale-pack,
         morvalesaver, on Windows morvalesaver.scr; --player BIN names another) with a package
         appended, or with --bare the package alone. SOURCE.ini is written like the test-run
         file: file paths where a package has sizes and types (Musics/Music1..,
         Background/BackgroundImage, Splash/SplashScreenImage, Pictures/File0.. and File0Sound..), plus
         CustomizePreviewDlg/PreviewImage, CustomizeSettingDlg/BannerFile and
         CustomizeSettingDlg/TxtFile for the preview image, banner and readme. Relative paths
         are taken from SOURCE.ini's folder. Numbered entries may have gaps: File0, File1 and
         File5 are three pictures. Every other key goes into the manifest as it is.
         Before writing anything, build checks the whole source and reports every problem,
         each with its line: unknown sections and keys and files the counts leave out are
         warnings; a value out of its range, no pictures (unless --allow-empty), a missing or
         empty file, or a picture no decoder can read (unless --skip-unreadable, which
         leaves it out with a warning) are errors.
list     Prints the manifest's summary and every stored file with its offset, size and type.
extract  Unpacks the manifest (screensaversetup.ini) and every stored file into DIR, laid out
         like the show's work directory; preview image, banner and readme go into
         DIR/customize. DIR must be new or empty, and not a symbolic link; after an error
         nothing written stays.
)"
#ifdef _WIN32
                    R"(FOLDER   What a folder dropped on morvale-pack.exe in Explorer does: beside FOLDER, new writes
         FOLDER.ini (unless it is there: then it is used as it stands) and build makes
         FOLDER.scr from it onto morvalesaver.scr beside morvale-pack.exe, leaving out pictures
         that do not decode; the same for each folder of several dropped at once. What was
         made, or every problem with what to do, comes in a message box, or with --console on
         the console; the exit code is 1 when a screen saver could not be made, and then
         nothing written for it stays.
)"
#endif
    ;

// Thrown for a bad command line. main catches it ahead of std::exception, so a usage mistake exits
// 2 and is followed by the help text, while any other failure exits 1 with its message alone.
class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Through the file service, which refuses a FIFO or a device at once instead of waiting on it.
std::string ReadSourceText(const std::string& path) {
  // The bytes are copied unchanged into the string, so how the text is read is left entirely to
  // ProfileText.
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Every finding on stderr in line order; errors then stop the build before anything is written.
void ReportFindings(const std::string& sourcePath, const pack::SourceFindings& findings) {
  // Every line is printed first, warnings included, and only then does a non-empty error list
  // throw. Build calls this before WritePackage, so one error leaves OUT unwritten, and main turns
  // the throw into exit code 1.
  for (const std::string& line : pack::FindingLines(sourcePath, findings))
    std::fprintf(stderr, "morvale-pack: %s\n", line.c_str());
  if (!findings.errors.empty()) throw std::runtime_error(pack::ErrorCountLine(sourcePath, findings));
}

// The player beside this program: on Windows the screen saver itself.
std::string DefaultPlayer() {
#ifdef _WIN32
  const char* player = "morvalesaver.scr";
#else
  const char* player = "morvalesaver";
#endif
  // The player is looked up beside the running program's own file, not in the current directory.
  // The program path is converted from UTF-8 to a path before its folder is taken.
  return (PathFromUtf8(ProgramFilePath()).parent_path() / player).string();
}

// Adapts SaveImageFile to the preview callback that both New (options.savePreview) and Drop
// (MakeSaverBesideFolder) pass on.
void SavePreview(const Bitmap& preview, const std::string& path) { SaveImageFile(preview, path); }

// args come without the command word: SOURCE.ini and OUT first, then options in any order. For
// example, "a.ini out.scr --bare --allow-empty" builds a bare package that may hold no pictures.
int Build(const std::vector<std::string>& args) {
  if (args.size() < 2) throw UsageError("build needs SOURCE.ini and OUT");
  const std::string sourcePath = args[0], outPath = args[1];
  std::string player;
  bool bare = false;
  pack::BuildOptions options;
  for (std::size_t i = 2; i < args.size(); ++i) {
    // --player takes the next argument only when one exists. A trailing "--player" with no value
    // therefore falls through to the unknown-argument error.
    if (args[i] == "--bare") bare = true;
    else if (args[i] == "--allow-empty") options.allowEmpty = true;
    else if (args[i] == "--skip-unreadable") options.skipUnreadable = true;
    else if (args[i] == "--player" && i + 1 < args.size()) player = args[++i];
    else throw UsageError("build: unknown argument " + args[i]);
  }
  // Both flags given together are refused. The default player is filled in only when not bare, so
  // a bare build keeps player empty, and the empty string later tells WritePackage to write the
  // package alone.
  if (bare && !player.empty()) throw UsageError("build: --player and --bare exclude each other");
  if (!bare && player.empty()) player = DefaultPlayer();

  // Relative paths in the source are resolved against the absolute folder of SOURCE.ini. For
  // example, "build shows/a.ini" run from /home/u takes /home/u/shows as the base.
  const ProfileText profile(ReadSourceText(sourcePath));
  const pack::BuildPlan plan =
      pack::PlanBuild(profile, fs::absolute(PathFromUtf8(sourcePath)).parent_path().string(), options);
  ReportFindings(sourcePath, plan.findings);

  pack::WritePackage(plan, {outPath, bare ? std::string() : player});
  // %zu matches the size_t counts of stored files and manifest bytes.
  std::printf("%s: %zu stored files, manifest %zu bytes%s\n", outPath.c_str(), plan.files.size(), plan.manifest.size(),
              bare ? ", no player" : "");
  return 0;
}

// Only the three exact lowercase words are accepted, so "Name" or "date" is a usage error.
pack::PhotoOrder ParseOrder(const std::string& word) {
  if (word == "name") return pack::PhotoOrder::Name;
  if (word == "taken") return pack::PhotoOrder::Taken;
  if (word == "modified") return pack::PhotoOrder::Modified;
  throw UsageError("new: --order takes name, taken or modified, not " + word);
}

int New(const std::vector<std::string>& args) {
  if (args.size() < 2) throw UsageError("new needs PHOTO_DIR and SOURCE.ini");
  pack::NewSourceOptions options;
  for (std::size_t i = 2; i < args.size(); ++i) {
    // hasValue is computed before the comparisons. A value-taking option given last, such as a
    // trailing "--music", is therefore reported as an unknown argument.
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--captions") options.captions = true;
    else if (args[i] == "--force") options.replace = true;
    else if (args[i] == "--no-subfolders") options.subfolders = false;
    else if (args[i] == "--music" && hasValue) options.musicDir = args[++i];
    else if (args[i] == "--order" && hasValue) options.order = ParseOrder(args[++i]);
    else if (args[i] == "--name" && hasValue) options.name = args[++i];
    else if (args[i] == "--author" && hasValue) options.author = args[++i];
    else if (args[i] == "--company" && hasValue) options.company = args[++i];
    else if (args[i] == "--website" && hasValue) options.website = args[++i];
    else throw UsageError("new: unknown argument " + args[i]);
  }
  // The callback is set after parsing, because no command-line option touches it.
  options.savePreview = SavePreview;
  const pack::NewSourceResult r = pack::WriteNewSource(args[0], args[1], options);
  // Notes go to stderr and are flushed before the summary is printed on stdout. On a shared
  // console they then really stand above the line that says "(notes above)".
  for (const std::string& note : r.notes) std::fprintf(stderr, "morvale-pack: %s\n", note.c_str());
  std::fflush(stderr);
  std::printf("%s: %d pictures, %d music files%s\n", args[1].c_str(), r.pictures, r.music,
              r.notes.empty() ? "" : " (notes above)");
  return 0;
}

// The flag must be exactly 1. Any other value, for example 0, stops the command with the flag
// shown. List and Extract both check this before reading a manifest.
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
  // Offsets are worked out from the manifest's position in the file, and the layout covers every
  // stored file.
  const std::vector<StoredFile> files = LayOutPackage(m, reader.ManifestStart(), LayoutExtent::Everything);
  const auto& dlg = m.CustomizeSettingDlg;
  std::printf("Name: %s\nAuthor: %s\nCompany: %s\nId: %s\n", dlg.ScreensaverName.c_str(),
              dlg.Author.c_str(), dlg.Company.c_str(), m.Identify.Id.c_str());
  std::printf("Pictures: %d  Music files: %d  Manifest: %lld bytes at %lld\n", m.Picture.ImageCount,
              m.Music.MusicCount, static_cast<long long>(text.size()),
              static_cast<long long>(reader.ManifestStart()));
  // Everything before the appended data is counted as the player. The code takes the offset of the
  // layout's last entry as that boundary, or the manifest start when nothing is stored.
  const std::int64_t first = files.empty() ? reader.ManifestStart() : files.back().Offset;
  std::printf("Player: %lld bytes\n%12s %12s  %-6s %s\n", static_cast<long long>(first), "offset",
              "size", "type", "stored file");
  // An empty type prints as "-" so the columns stay aligned. Each row ends with the role and the
  // manifest key that gave the size.
  for (const StoredFile& f : files)
    std::printf("%12lld %12d  %-6s %s (%s)\n", static_cast<long long>(f.Offset), f.Size,
                f.Type.empty() ? "-" : f.Type.c_str(), RoleName(f.Role), f.SizeKey.c_str());
  return 0;
}

// Extracting goes only into a new or empty directory, never through a symbolic link: nothing of
// the user's is overwritten or mixed in, and no link planted in the way redirects a file.
void PrepareExtractDirectory(const std::string& dir) {
  // The error_code overloads are used so that filesystem failures become the messages below rather
  // than filesystem_error exceptions.
  std::error_code ec;
  const fs::path path = PathFromUtf8(dir);
  // symlink_status does not follow a link, so a link at DIR is seen as a link and not as whatever
  // it points to.
  const fs::file_status status = fs::symlink_status(path, ec);
  // not_found is tested before ec, so a missing DIR goes to creation whatever ec holds.
  // create_directories also makes missing parents, and it resets ec for the check after it.
  if (status.type() == fs::file_type::not_found) {
    fs::create_directories(path, ec);
    if (ec) throw std::runtime_error("cannot create " + dir + ": " + ec.message());
    return;
  }
  if (ec) throw std::runtime_error("cannot look at " + dir + ": " + ec.message());
  if (fs::is_symlink(status)) throw std::runtime_error(dir + " is a symbolic link; extract into a new or empty directory");
  if (!fs::is_directory(status)) throw std::runtime_error(dir + " is not a directory");
  // A failure to read the directory is refused the same way as a non-empty one.
  if (!fs::is_empty(path, ec) || ec)
    throw std::runtime_error(dir + " is not empty; extract into a new or empty directory");
}

// The package is opened, checked and laid out before DIR is prepared. A file that holds no package
// therefore leaves no new directory behind.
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

#ifdef _WIN32
// What Explorer passes when folders are dropped on morvale-pack.exe: their paths and nothing else
// (--console after them, for scripts). A command word is never taken for one.
bool IsDrop(const std::vector<std::string>& args) {
  // A trailing --console is left out of the count only. For example, ["D:\\Pics", "--console"]
  // counts one path and is a drop if D:\\Pics exists. Each path need only exist; it may be any
  // kind of entry, not just a folder.
  std::size_t paths = args.size();
  if (paths > 0 && args[paths - 1] == "--console") --paths;
  if (paths == 0) return false;
  // A first argument equal to a command word means a command, even when an entry of that name
  // exists.
  for (const char* command : {"new", "build", "list", "extract", "help"})
    if (args[0] == command) return false;
  for (std::size_t i = 0; i < paths; ++i) {
    std::error_code ec;
    if (!fs::exists(PathFromUtf8(args[i]), ec)) return false;
  }
  return true;
}

// A screen saver beside each folder dropped. Whoever dropped them sees no console, so the report
// comes in a message box; --console prints it instead.
int Drop(std::vector<std::string> paths) {
  // IsDrop returned true, so at least one path stands before any --console, and back() and the
  // loop always have an element.
  const bool console = paths.back() == "--console";
  if (console) paths.pop_back();
  // The summary starts as a success with no title and no text, and each folder's report is folded
  // into it.
  pack::FolderDropReport all{true, "", ""};
  for (const std::string& folder : paths) {
    std::printf("morvale-pack: making a screen saver of %s\n", folder.c_str());
    std::fflush(stdout);
    const pack::FolderDropReport report = pack::MakeSaverBesideFolder(folder, DefaultPlayer(), SavePreview);
    // Reports are joined by newlines, with no newline before the first one.
    all.text += (all.text.empty() ? "" : "\n") + report.text;
    // The title comes from the first folder, and it is replaced once, by the first folder that
    // fails. With three folders where the second fails, the second folder's title is kept, because
    // all.made is already false when the third is handled.
    if (all.title.empty() || (all.made && !report.made)) all.title = report.title;
    all.made = all.made && report.made;
  }
  // On the console the whole text goes to stdout when every folder succeeded, and to stderr when
  // any failed.
  if (console) std::fputs(all.text.c_str(), all.made ? stdout : stderr);
  else ShowDesktopMessage(all.title, all.text, !all.made);
  // The exit code is 1 if any single folder failed, even when the others were made.
  return all.made ? 0 : 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = ProgramArguments(argc, argv);
#ifdef _WIN32
  // Drop detection runs before the help and command handling, so dropped paths never reach the
  // command dispatch.
  if (IsDrop(args)) return Drop(args);
  // Started from Explorer with nothing dropped on it: the help would flash by in a console.
  if (args.empty() && ConsoleIsOwn()) {
    ShowDesktopMessage("morvale-pack",
                       "To make a screen saver, drag a folder of pictures onto morvale-pack.exe: FOLDER.ini "
                       "and FOLDER.scr appear beside the folder.\n\nThe commands (new, build, list, "
                       "extract) are for a command prompt: morvale-pack.exe --help lists them.",
                       false);
    // Exits with 2, the same code as a bare run without arguments on other platforms.
    return 2;
  }
#endif
  // Help that was asked for goes to stdout with exit 0. No arguments at all is treated as a usage
  // mistake: the help goes to stderr and the exit code is 2.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string command = args[0];
  // The command word is removed, so each handler sees only its own arguments.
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
