/*
 * Builds a one-picture manifest text from a project picture, reads it back through the show's own
 * manifest reader, and maps the result onto the stage's composition settings for the preview pane.
 */
#include "studio/PictureSettings.h"

#include "authoring/SourceSchema.h"
#include "platform/IniFile.h"
#include "show/SceneRules.h"

namespace morvale::studio {

ManifestPicture ReadPictureSettings(const ProjectPicture& picture) {
  // With ImageCount 1 and the picture as File0, the reader takes every key written below as the
  // keys of picture 0.
  std::string text = "[Picture]\nImageCount=1\n[Pictures]\nFile0=" + FormatProfileValue(picture.path) + "\n";
  for (const auto& [pattern, value] : picture.keys) {
    std::string key = pattern;
    // The '#' in the pattern becomes the number 0, so "File#SceneDuration" is written as
    // "File0SceneDuration".
    key.replace(key.find('#'), 1, "0");
    text += key + "=" + FormatProfileValue(value) + "\n";
  }
  const Manifest manifest = ReadManifest(ProfileText(text), ManifestKind::TestRun);
  // If the reader yields no picture, a default ManifestPicture comes back.
  return manifest.Pictures.empty() ? ManifestPicture{} : manifest.Pictures.front();
}

CompositionSettings CompositionFor(const ManifestPicture& picture, TColor background) {
  CompositionSettings c;
  c.color = background;
  const Fitting fitting = FittingFor(picture.FileSize);
  c.stretch = fitting.Stretch;
  c.stretchFine = fitting.StretchFine;
  // A caption is drawn only when it is switched on and has text.
  c.showCaption = picture.ShowCaption && !picture.Caption.empty();
  c.caption = picture.Caption;
  c.showCaptionShadow = picture.CaptionShadow;
  c.captionPosition = picture.CaptionPosition;
  c.captionX = picture.CaptionX;
  c.captionY = picture.CaptionY;
  c.captionFont.name = picture.CaptionFontName;
  c.captionFont.size = picture.CaptionFontSize;
  c.captionFont.color = TColor(picture.FontColor);
  c.captionFont.bold = picture.FfsBold;
  c.captionFont.italic = picture.FfsItalic;
  c.captionFont.underline = picture.FfsUnderline;
  c.captionFont.strikeOut = picture.FfsStrikeOut;
  return c;
}

}  // namespace morvale::studio
