#include "authoring/BuildPlan.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <new>
#include <optional>

#include "package/Manifest.h"
#include "platform/FileSystem.h"
#include "platform/Utf8Path.h"
#include "raster/Picture.h"
#include "raster/PictureFormats.h"
#include "authoring/ManifestWriter.h"
#include "authoring/PictureCheck.h"
#include "authoring/SourceSchema.h"

namespace morvale::pack {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kLargestStoredFile = 0x7FFFFFFF;

// Whether a stored file is decoded here: a scene's picture that does not decode is an error (the
// show would skip it); a splash, background, banner or preview image a warning, since the player
// shows none or its own in its place.
enum class Decode { No, Warn, Require };

// One key of the source that names a file.
struct Named {
  std::string section, key;
  int number = -1;  // of a numbered entry
  int line = 0;
  std::string path;
};

// The numbered entries of a path pattern ("File#", "Music#") from `from` to below `below`, in
// number order.
std::vector<Named> NumberedEntries(const ProfileText& source, const char* section, const char* pattern, int from,
                                   std::int64_t below) {
  std::vector<Named> found;
  for (const std::string& key : source.ReadSection(section)) {
    const std::optional<KeyMatch> m = MatchKey(section, key);
    if (m && std::string_view(m->key->pattern) == pattern && m->number >= from && m->number < below)
      found.push_back({section, key, m->number, source.LineOf(section, key), source.ReadString(section, key, "")});
  }
  std::sort(found.begin(), found.end(), [](const Named& a, const Named& b) { return a.number < b.number; });
  return found;
}

Named Fixed(const ProfileText& source, const char* section, const char* key) {
  return {section, key, -1, source.LineOf(section, key), source.ReadString(section, key, "")};
}

class Planner {
 public:
  Planner(const std::string& sourceDir, const BuildOptions& options, BuildPlan& plan)
      : base_(PathFromUtf8(sourceDir)), options_(options), plan_(plan) {}

  // Checks the file `named` names and, when it may be stored, records it and its size and type
  // under sizeKey and typeKey (no typeKey: the readme, which has none). False: left out.
  bool Store(const Named& named, const std::string& sizeSection, const std::string& sizeKey,
             const std::string& typeKey, Decode decode) {
    const std::string what = named.key + "=" + named.path;
    if (named.path.empty()) return Error(named.line, named.key + " names no file");
    const fs::path p = PathFromUtf8(named.path).is_absolute() ? PathFromUtf8(named.path) : base_ / PathFromUtf8(named.path);
    const std::string file = Utf8FromPath(p);
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return Error(named.line, what + ": no such file (" + file + ")");
    const std::uintmax_t size = fs::file_size(p, ec);
    if (ec) return Error(named.line, what + ": cannot read it: " + ec.message());
    if (size == 0) return Error(named.line, what + ": the file is empty; a stored file needs at least one byte");
    if (size > std::uintmax_t(kLargestStoredFile)) return Error(named.line, what + ": the file is larger than 2 GiB");

    // A picture goes in with the type of its content, whatever its name says, so that the player
    // picks the right decoder.
    const PictureFormat* content = decode == Decode::No ? nullptr : ContentFormat(file);
    const std::string type = StoredPictureType(content, file);
    if (!typeKey.empty()) {
      if (type.empty())
        plan_.findings.warnings.push_back({named.line, what + ": no extension, so the player cannot tell its kind"});
      else if (SafeStoredFileType(type, typeKey).empty())
        return Error(named.line, what + ": the extension must be a dot and 1 to 15 letters or digits");
    }
    if (decode != Decode::No && !Decodes(file, type, named, decode)) return false;
    stored_.push_back({{file, std::int64_t(size)}, sizeSection, sizeKey, typeKey, type});
    return true;
  }

  // The files recorded since `from`, taken back (a picture whose sound fails leaves with it).
  std::size_t Mark() const { return stored_.size(); }
  void DropFrom(std::size_t from) { stored_.resize(from); }

  void Finish(ManifestWriter& manifest) {
    for (const Record& r : stored_) {
      plan_.files.push_back(r.file);
      manifest.Set(r.section, r.sizeKey, std::to_string(r.file.size));
      if (!r.typeKey.empty()) manifest.Set(r.section, r.typeKey, r.type);
    }
  }

 private:
  struct Record {
    StoredSource file;
    std::string section, sizeKey, typeKey, type;
  };

  bool Error(int line, std::string text) {
    plan_.findings.errors.push_back({line, std::move(text)});
    return false;
  }

  static const PictureFormat* ContentFormat(const std::string& path) {
    try {
      const File file = File::OpenForReading(path);
      std::vector<std::uint8_t> head(std::size_t(std::min<std::int64_t>(file.Size(), std::int64_t(kPictureHeadBytes))));
      file.ReadAt(0, head.data(), head.size());
      return PictureFormatOfContent(head);
    } catch (const std::exception&) {
      return nullptr;  // the decode below says what is wrong
    }
  }

  // Whether the picture decodes as type; false: it is left out (an error, or with
  // --skip-unreadable a warning). A splash, background, banner or preview image that does not
  // decode stays in with a warning.
  bool Decodes(const std::string& path, const std::string& type, const Named& named, Decode decode) {
    try {
      (void)Picture::Decode(ReadWholeFile(path), type);
      return true;
    } catch (const std::bad_alloc&) {
      return Unreadable(named, decode, "out of memory decoding it");
    } catch (const std::exception& e) {
      return Unreadable(named, decode, e.what());
    }
  }

  bool Unreadable(const Named& named, Decode decode, const std::string& why) {
    const std::string text = named.key + "=" + named.path + ": cannot load picture: " + why;
    if (decode == Decode::Warn) {
      plan_.findings.warnings.push_back({named.line, text + "; the player shows none in its place"});
      return true;
    }
    if (options_.skipUnreadable) {
      plan_.findings.warnings.push_back({named.line, text + "; left out (--skip-unreadable)"});
      return false;
    }
    return Error(named.line, text + "; the show would skip it (--skip-unreadable leaves it out)");
  }

  fs::path base_;
  BuildOptions options_;
  BuildPlan& plan_;
  std::vector<Record> stored_;
};

// Path keys are the source's own; sizes and types morvale-pack works out itself.
bool SourceOnly(const SourceKey& key) { return key.derived || key.value.kind == SourceValue::File; }

bool NumberedPictureKey(const std::optional<KeyMatch>& m) {
  return m && m->number >= 0 && std::string_view(m->key->section) == "Pictures";
}

}  // namespace

BuildPlan PlanBuild(const ProfileText& source, const std::string& sourceDir, const BuildOptions& options,
                    const PlanProgress& onPicture) {
  BuildPlan plan;
  plan.findings = CheckSource(source, options.allowEmpty);
  Planner planner(sourceDir, options, plan);
  ManifestWriter manifest;

  // Every key as written but file names, what morvale-pack works out, and the pictures' keys
  // (renumbered below).
  for (const std::string& section : source.ReadSections())
    for (const std::string& key : source.ReadSection(section)) {
      const std::optional<KeyMatch> m = MatchKey(section, key);
      manifest.Section(section);
      if (!m || (!SourceOnly(*m->key) && !NumberedPictureKey(m)))
        manifest.Set(section, key, source.ReadString(section, key, ""));
    }

  // In the package's reading order: preview image, banner, readme, music, background, splash,
  // then each picture and its sound.
  const auto fixed = [&](const char* section, const char* key, const char* sizeKey, const char* typeKey, Decode decode) {
    if (const Named n = Fixed(source, section, key); n.line) planner.Store(n, section, sizeKey, typeKey, decode);
  };
  fixed("CustomizePreviewDlg", "PreviewImage", "PreviewImageDiskSize", "PreviewImageType", Decode::Warn);
  fixed("CustomizeSettingDlg", "BannerFile", "BannerFileDiskSize", "BannerFileType", Decode::Warn);
  fixed("CustomizeSettingDlg", "TxtFile", "TxtFileDiskSize", "", Decode::No);

  const int musicCount = std::max(0, source.ReadInteger("Music", "MusicCount", 0));
  int music = 0;
  for (const Named& n : NumberedEntries(source, "Musics", "Music#", 1, std::int64_t(musicCount) + 1))
    if (planner.Store(n, "Musics", MusicKey(music + 1, "Size"), MusicKey(music + 1, "Type"), Decode::No)) ++music;
  if (source.LineOf("Music", "MusicCount") || music > 0) manifest.Set("Music", "MusicCount", std::to_string(music));

  if (source.ReadInteger("Background", "BackgroundMod", 1) == 2)
    fixed("Background", "BackgroundImage", "BackgroundImageDiskSize", "BackgroundImageType", Decode::Warn);
  fixed("Splash", "SplashScreenImage", "SplashDiskSize", "SplashScreenImageType", Decode::Warn);

  const int imageCount = source.ReadInteger("Picture", "ImageCount", 0);
  std::vector<Named> pictures = NumberedEntries(source, "Pictures", "File#", 0, imageCount);
  if (pictures.size() > std::size_t(kMaxImageCount)) {
    plan.findings.warnings.push_back(
        {source.LineOf("Picture", "ImageCount"), "a package holds at most " + std::to_string(kMaxImageCount) +
                                                     " pictures, so only the first " + std::to_string(kMaxImageCount) +
                                                     " are stored; " + pictures[kMaxImageCount].key + " and later are left out"});
    pictures.resize(kMaxImageCount);
  }
  // Each picture's own keys by its number in the source.
  std::map<int, std::vector<std::pair<const SourceKey*, std::string>>> pictureKeys;
  for (const std::string& key : source.ReadSection("Pictures")) {
    const std::optional<KeyMatch> m = MatchKey("Pictures", key);
    if (NumberedPictureKey(m) && !SourceOnly(*m->key))
      pictureKeys[m->number].push_back({m->key, source.ReadString("Pictures", key, "")});
  }
  int shown = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Named& picture = pictures[i];
    if (onPicture) onPicture(i, pictures.size());
    const std::size_t mark = planner.Mark();
    if (!planner.Store(picture, "Pictures", PictureKey(shown, "DiskSize"), PictureKey(shown, "Type"), Decode::Require))
      continue;
    const std::string soundKey = PictureKey(picture.number, "Sound");
    if (const Named sound{"Pictures", soundKey, picture.number, source.LineOf("Pictures", soundKey),
                          source.ReadString("Pictures", soundKey, "")};
        sound.line && !planner.Store(sound, "Pictures", PictureSoundKey(shown, "DiskSize"), PictureSoundKey(shown, "Type"),
                                     Decode::No)) {
      planner.DropFrom(mark);
      continue;
    }
    for (const auto& [key, value] : pictureKeys[picture.number]) manifest.Set("Pictures", KeyName(*key, shown), value);
    ++shown;
  }
  if (source.LineOf("Picture", "ImageCount") || shown > 0) manifest.Set("Picture", "ImageCount", std::to_string(shown));
  if (shown == 0 && !pictures.empty() && !options.allowEmpty && plan.findings.errors.empty())
    plan.findings.errors.push_back({source.LineOf("Picture", "ImageCount"),
                                    "every picture was left out; the screen saver would show none"});

  planner.Finish(manifest);
  plan.manifest = manifest.Text();
  return plan;
}

}  // namespace morvale::pack
