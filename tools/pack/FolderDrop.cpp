/*
 * Makes FOLDER.scr beside a dropped folder and returns a report for a message box.
 * MakeSaverBesideFolder checks the drop and works out every path with PlacesOf. It writes
 * FOLDER.ini through WriteNewSource unless that file already exists, then reads the source back,
 * plans the build with unreadable pictures skipped, and writes the package onto the player. Each
 * failure returns a Failed report, and undo first removes the source and preview this drop wrote.
 * Success returns a Made report with new's notes and the plan's findings.
 */
#include "tools/pack/FolderDrop.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "authoring/BuildPlan.h"
#include "authoring/PackageWriter.h"
#include "package/Manifest.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Utf8Path.h"
#include "tools/pack/FindingLines.h"
#include "tools/pack/NewSource.h"

namespace morvale::pack {

namespace fs = std::filesystem;

namespace {

// A report stays readable in a message box: the notes beyond these are counted, not listed.
constexpr std::size_t kListedNotes = 12;

// Filled only by PlacesOf: source, preview and saver all lie in parent, beside the folder, and are
// named after it.
struct Places {
  std::string folder, parent, name;  // the folder without a separator at its end, where it lies
  std::string sourceName, saverName;
  std::string source, preview, saver;
};

// Nothing for a folder without a parent to put the files in: a drive's root.
std::optional<Places> PlacesOf(const std::string& folder) {
  // Absolute and normalised, so a relative drop or one with ".." still yields a real name and
  // parent.
  fs::path path = fs::absolute(PathFromUtf8(folder)).lexically_normal();
  if (path.filename().empty() && path.has_relative_path()) path = path.parent_path();  // "C:\Photos\"
  // A root such as "C:\" has no relative path, or no name left once its separator is stripped, so
  // nothing can go beside it.
  if (!path.has_relative_path() || path.filename().empty()) return std::nullopt;
  Places p;
  p.folder = path.string();
  p.parent = path.parent_path().string();
  p.name = path.filename().string();
  p.sourceName = p.name + ".ini";
  p.saverName = p.name + ".scr";
  p.source = (path.parent_path() / PathFromUtf8(p.sourceName)).string();
  // Named after the source's stem, e.g. parent/Photos.ini gives parent/Photos-preview.png.
  p.preview = PreviewImagePath(p.source);
  p.saver = (path.parent_path() / PathFromUtf8(p.saverName)).string();
  return p;
}

struct Problem {
  std::string what, todo;
};

// Every failure report has made false and one heading; each problem follows as a sentence and its
// advice.
FolderDropReport Failed(const std::string& folder, const std::vector<Problem>& problems) {
  FolderDropReport r{false, "No screen saver made", "No screen saver was made from " + folder + ".\n"};
  for (const Problem& p : problems) {
    std::string what = p.what;  // the file service's messages begin in lower case
    // Only an ASCII lower-case first letter is raised; other first bytes stay as they are.
    if (what[0] >= 'a' && what[0] <= 'z') what[0] = char(what[0] - 'a' + 'A');
    r.text += "\n" + what + "\nWhat to do: " + p.todo + "\n";
  }
  return r;
}

std::string WriteAdvice(const Places& p) {
  return "check that the disk has room and that you may write in " + p.parent +
         " (if not, copy the folder into your Pictures folder and drop the copy), then drop the folder again.";
}

// For example, 15 notes list the first 12, then "- and 3 more".
void AddNotes(std::string& text, const std::vector<std::string>& notes) {
  if (notes.empty()) return;
  text += "\nNotes:\n";
  for (std::size_t i = 0; i < notes.size() && i < kListedNotes; ++i) text += "- " + notes[i] + "\n";
  if (notes.size() > kListedNotes) text += "- and " + std::to_string(notes.size() - kListedNotes) + " more\n";
}

FolderDropReport Made(const Places& p, const BuildPlan& plan, bool reused, std::vector<std::string> notes) {
  // The manifest is read back so that the name and picture count are those the package holds,
  // after unreadable pictures were left out.
  const Manifest m = ReadManifest(ProfileText(plan.manifest), ManifestKind::Package);
  const int pictures = m.Picture.ImageCount;
  FolderDropReport r{true, "Screen saver made",
                     "Made the screen saver \"" + m.CustomizeSettingDlg.ScreensaverName + "\" of " +
                         std::to_string(pictures) + (pictures == 1 ? " picture:\n" : " pictures:\n") + p.saver + "\n\n"};
  if (reused)
    r.text += "Its settings came from " + p.sourceName + ", already beside the folder, as it stands: pictures added "
              "to the folder since it was written are not in it. To make it afresh from the folder, delete " +
              p.sourceName + " and drop the folder again.\n";
  else
    r.text += p.sourceName + " beside it now holds the show's settings, each explained. To change the show, edit it "
              "(with Notepad) and drop the folder again.\n";
  // Plan findings follow new's notes and share the limit of listed notes; any errors have already
  // stopped the drop before this point.
  for (const std::string& line : FindingLines(p.sourceName, plan.findings)) notes.push_back(line);
  AddNotes(r.text, notes);
  r.text += "\nTo try the screen saver, right-click " + p.saverName + " and choose Test; to use it, choose Install.\n";
  return r;
}

}  // namespace

FolderDropReport MakeSaverBesideFolder(const std::string& folder, const std::string& player,
                                       const std::function<void(const Bitmap&, const std::string&)>& savePreview) {
  std::error_code ec;
  // The error_code keeps a failed status query from throwing, so the drop is reported as not being
  // a folder.
  if (!fs::is_directory(PathFromUtf8(folder), ec))
    return Failed(folder, {{folder + " is not a folder.",
                            "drop a folder of pictures: the screen saver is made of the pictures in it."}});
  const std::optional<Places> places = PlacesOf(folder);
  if (!places)
    return Failed(folder, {{folder + " is a whole drive: the screen saver goes beside the folder dropped.",
                            "drop a folder of pictures, such as one in your Pictures folder."}});
  const Places& p = *places;

  // The missing player and the preview in the way are gathered first, so one report names both.
  std::vector<Problem> problems;
  if (!FileExists(player))
    problems.push_back({"The player " + player + " is missing: a screen saver is a copy of it with the pictures.",
                        "put morvalesaver.scr back beside morvale-pack.exe (they come together), then drop the "
                        "folder again."});
  // An existing FOLDER.ini is used as it stands and is never rewritten or removed by this drop.
  const bool reused = FileExists(p.source);
  // Checked only when a new source is to be written, before anything is written, so the report can
  // say what to move.
  if (!reused && FileExists(p.preview))
    problems.push_back({p.preview + " is in the way: " + p.sourceName + ", made now, would write its preview "
                        "image there.",
                        "move or rename it, then drop the folder again."});
  if (!problems.empty()) return Failed(p.folder, problems);

  std::vector<std::string> notes;
  if (!reused) {
    try {
      NewSourceOptions options;
      options.savePreview = savePreview;
      notes = WriteNewSource(p.folder, p.source, options).notes;
    } catch (const NoPicturesFound& e) {
      return Failed(p.folder, {{std::string(e.what()) + ".",
                                "put the pictures in the folder (or in folders inside it), then drop it again."}});
    } catch (const std::exception& e) {
      return Failed(p.folder, {{e.what(), WriteAdvice(p)}});
    }
  }
  // What this drop wrote goes again when it makes no screen saver: the next drop starts afresh.
  const auto undo = [&] {
    // A reused source and its preview belonged to the folder before this drop, so they stay.
    if (reused) return;
    RemoveFile(p.source);
    RemoveFile(p.preview);
  };
  try {
    // Read back from disk even when just written, so a new source and a reused one are built the
    // same way.
    const std::vector<std::uint8_t> bytes = ReadWholeFile(p.source);
    BuildOptions options;
    options.skipUnreadable = true;  // a picture that will not decode is left out, and named
    // Relative paths are taken from the parent, where the source lies beside the folder.
    const BuildPlan plan = PlanBuild(ProfileText(std::string(bytes.begin(), bytes.end())), p.parent, options);
    // Errors leave nothing behind, and the advice depends on whether the source was written by
    // this drop or was already there.
    if (!plan.findings.errors.empty()) {
      undo();
      std::string what = ErrorCountLine(p.sourceName, plan.findings) + ":";
      for (const std::string& line : FindingLines(p.sourceName, plan.findings)) what += "\n- " + line;
      return Failed(p.folder,
                    {{what, reused ? "open " + p.sourceName + " (with Notepad), put right the lines named, save it and "
                                     "drop the folder again; or delete " + p.sourceName +
                                     " and drop the folder again to have it made afresh from the folder."
                                   : "put right (or remove) the files named in the folder, then drop it again."}});
    }
    // Reached only with a plan free of errors; a throw from here goes to the catch below, which
    // undoes a new source.
    WritePackage(plan, {p.saver, player});
    return Made(p, plan, reused, std::move(notes));
  } catch (const std::exception& e) {
    undo();
    return Failed(p.folder, {{e.what(), WriteAdvice(p)}});
  }
}

}  // namespace morvale::pack
